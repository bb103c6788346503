// The daily page of the task window: four pages of small tasks and a chest each.
#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/data/gDailyReward.h"
#include "app/data/gItem.h"
#include "app/data/gUIeffect.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/Animation.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/preLoad.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/task/TaskCommon.h"
#include "app/views/task/TaskInfo.h"
#include "app/views/task/TaskReward.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"

using engine::Json;
using engine::NodePtr;

namespace {

// Pages are numbered from 1, so page p reads entry p - 1. The words are the tails of layout node
// names: page 1 looks for "btn_develop" and "listview_develop". Renaming or reordering an entry
// means changing the layout as well.
constexpr const char* kPageNames[TaskInfo::kPages] = {"develop", "battle", "army_group", "vip"};
constexpr const char* kChestClosed = "res/pic/task/chest_closed.png";
constexpr const char* kChestReady = "res/pic/task/chest_ready.png";
constexpr const char* kChestOpen = "res/pic/task/chest_open.png";

// Guards the page - 1 index into kPageNames; a page of 0 or kPages + 1 would read outside the
// array. Callers with a page from outside check it here, while the loops run from 1 to kPages and
// need no check.
bool validPage(int page) { return page >= 1 && page <= TaskInfo::kPages; }

std::string pageButton(int page) { return std::string("btn_") + kPageNames[page - 1]; }
std::string pageList(int page) { return std::string("listview_") + kPageNames[page - 1]; }
// Key of a page's task list in the task data: page 2 gives "task2DailyVOs".
std::string pageField(int page) { return "task" + std::to_string(page) + "DailyVOs"; }

using TaskCommon::setHighlight;
using TaskCommon::taskData;

// The chest record of a page; null when the server sent none.
Json* chestOf(int page) {
    // The result points into the live task data, so a write through it changes the stored record;
    // getTaskDailyAllReward relies on that. A claim reply can replace the whole array, so look the
    // record up again each time instead of keeping the pointer.
    Json* task = taskData();
    if (!task || !task->contains("taskDailyShowVOs") || !(*task)["taskDailyShowVOs"].is_array()) return nullptr;
    for (Json& record : (*task)["taskDailyShowVOs"]) {
        // A chest belongs to a page by its rewardId, not by its place in the array. With
        // duplicates the first one wins.
        if (record.is_object() && JsonRecord::getInt(record, "rewardId") == page) return &record;
    }
    return nullptr;
}

// State 1 means finished but not yet claimed. Anything but an array counts as no tasks.
int claimable(const Json& list) {
    int n = 0;
    if (!list.is_array()) return 0;
    for (const Json& vo : list) n += JsonRecord::getInt(vo, "state") == 1 ? 1 : 0;
    return n;
}

// Finds the table row behind a server record. The id is range-checked as 64 bits before it is
// narrowed to int, so a huge value cannot wrap round to some other task's id.
const gDailyTask::Row* dailyRowOf(const Json& vo) {
    const int64_t id = JsonRecord::getInt(vo, "id");
    const gDailyTask::Row* row = id > 0 && id < 1000000000 ? gDailyTask::get(static_cast<int>(id)) : nullptr;
    if (!row) engine::logf("TaskInfo: daily task {} is not in the daily task table; no row", id);
    return row;
}

// Joins the rewards into one toast line after the "task_get" text. An item without a table row
// still shows its amount, only without a name. withGuildcap is passed on to shownRewards, which
// picks the entries to show.
std::string dailyNotice(const gDailyTask::Reward& reward, bool withGuildcap) {
    std::string out = StringRes::text("task_get");
    for (const auto& shown : gDailyTask::shownRewards(reward, withGuildcap)) {
        if (shown.kind == "item") {
            const gItem::Row* item = gItem::get(shown.itemId);
            out += (item ? StringRes::text(item->name) : std::string()) + " x" + std::to_string(shown.amount);
        } else {
            out += StringRes::text(gTask::rewardLabelKey(shown.kind)) + " x" + std::to_string(shown.amount) + " ";
        }
    }
    return out;
}

}  // namespace

// ---- rules ---------------------------------------------------------------------------------

long long TaskInfo::dailySortScore(const Json& record) {
    // The state picks a band and the id orders within it, smaller ids first. Task 7 scores 1000043
    // when claimable (1), 10043 when unfinished (0) and 143 when claimed (2). A record without a
    // state falls to the lowest band. The bands for 0 and 2 lie 9900 apart, so the order by state
    // holds while ids differ by less than that.
    const int64_t state = JsonRecord::getInt(record, "state", -1);
    const long long base = state == 1 ? 1000000 : state == 0 ? 10000 : state == 2 ? 100 : 1;
    return base + 50 - JsonRecord::getInt(record, "id");
}

// Writes a fresh score into each record and then sorts the stored list itself, highest first. The
// scores must be renewed on each call because a claim changes the state. The sort is stable, so
// equal scores keep the order they had.
void TaskInfo::sortDailyList(Json& list) {
    if (!list.is_array()) return;
    for (Json& vo : list) {
        if (vo.is_object()) vo["sortScore"] = dailySortScore(vo);
    }
    std::stable_sort(list.begin(), list.end(), [](const Json& a, const Json& b) {
        return JsonRecord::getInt(a, "sortScore") > JsonRecord::getInt(b, "sortScore");
    });
}

// The number for one page's badge: its claimable tasks, plus one if its chest is ready. Three
// tasks in state 1 and a chest in state 1 give 4.
int TaskInfo::getLittleDailyTaskOverNum(int page) {
    Json* task = taskData();
    if (!task || !validPage(page)) return 0;
    const Json* chest = chestOf(page);
    const int chestReady = chest && JsonRecord::getInt(*chest, "state") == 1 ? 1 : 0;
    return chestReady + claimable(JsonRecord::field(*task, pageField(page)));
}

// Total for the tab's warning count. The walk goes over the chest records and takes the page from
// each rewardId, so a page adds to the sum only through its chest record.
int TaskInfo::getDailyTaskOverNum() {
    Json* task = taskData();
    if (!task) return 0;
    int sum = 0;
    const Json& chests = JsonRecord::field(*task, "taskDailyShowVOs");
    if (!chests.is_array()) return 0;
    for (const Json& chest : chests) {
        const int64_t page = JsonRecord::getInt(chest, "rewardId");
        if (validPage(static_cast<int>(page))) sum += getLittleDailyTaskOverNum(static_cast<int>(page));
    }
    return sum;
}

// The toast text comes from the table, not from the server's reply. An unknown id leaves just the
// "task_get" text.
std::string TaskInfo::getLittleDayNotice(int taskId) {
    const gDailyTask::Row* row = gDailyTask::get(taskId);
    return row ? dailyNotice(row->reward, false) : StringRes::text("task_get");
}

// Chest rewards are looked up by page number, and unlike the small tasks they are listed with
// withGuildcap set.
std::string TaskInfo::getBigDayNotice(int page) {
    const gDailyReward::Row* row = gDailyReward::get(page);
    return row ? dailyNotice(row->reward, true) : StringRes::text("task_get");
}

// ---- the page ----------------------------------------------------------------------------------

std::shared_ptr<engine::ListView> TaskInfo::dailyList(int page) const {
    return validPage(page) ? dailyPage_.find<engine::ListView>(pageList(page)) : nullptr;
}

// Switching pages builds no rows and asks the server nothing: freshDayTask has already filled the
// lists of all pages, and viewLittleDayTask only changes which one is visible.
void TaskInfo::setCurrentPage(int page) {
    if (!validPage(page)) return;
    currentPage_ = page;
    viewLittleDayTask();
}

// Runs once, right after the layout is loaded. The handlers hold the window weakly, because the
// buttons hang below it and a strong pointer would keep the window alive through its own children.
// shared_from_this needs the window to be owned by a shared_ptr already, so this can't run from a
// constructor.
void TaskInfo::wireDailyPage() {
    std::weak_ptr<TaskInfo> weak = std::static_pointer_cast<TaskInfo>(shared_from_this());
    for (int page = 1; page <= kPages; ++page) {
        auto button = dailyPage_.find<engine::Button>(pageButton(page));
        if (!button) continue;
        button->setTitleText(StringRes::text("task_page_" + std::to_string(page)));
        DialogUtil::onTouchEnded(button, [weak, page] {
            if (auto self = weak.lock()) self->setCurrentPage(page);
        });
    }
    if (auto info = dailyPage_.find("btn_chest_info")) {
        DialogUtil::onTouchEnded(info, [weak] {
            // The page and its chest are read at the moment of the tap, so this one button serves
            // every page and shows the latest record.
            auto self = weak.lock();
            if (!self) return;
            if (const Json* chest = chestOf(self->currentPage_)) TaskReward::showBigDaily(self, *chest);
        });
    }
    if (auto get = dailyPage_.find<engine::Button>("btn_chest_get")) {
        get->setTitleText(StringRes::text("task_btn_get"));
        DialogUtil::onTouchEnded(get, [weak] {
            if (auto self = weak.lock()) self->getTaskDailyAllReward();
        });
    }
}

void TaskInfo::freshDayTask() {
    // Loading and wiring happen on the first call only. If the layout fails to load, the root
    // stays empty and the next call tries again.
    if (!dailyPage_.root) {
        dailyPage_ = engine::LayoutLoader::load(kDailyLayout);
        if (!dailyPage_.root) {
            engine::logf("TaskInfo: no daily page {}", kDailyLayout);
            return;
        }
        addChild(dailyPage_.root);
        dailyPage_.root->setVisible(false);
        // Taken before any row is made: the rows carry the template's name.
        if (auto holder = dailyPage_.root->getChildByName("panel_daily")) {
            // The holder and the row template inside it carry the same name, hence the two lookups
            // in a row.
            dailyTemplate_ = holder->getChildByName("panel_daily");
        }
        currentPage_ = 1;
        wireDailyPage();
    }
    Json* task = taskData();
    if (!task) return;
    // The counts come from the task data and not from the row widgets, so the badges can be set
    // before the lists are rebuilt.
    setWarningCount(2, getDailyTaskOverNum());
    showLittleDailyTaskNum();
    viewLittleDayTask();
    // All lists are emptied before the first new row is requested, with updateRelese in between.
    // dailyRow takes its rows from the preLoad pool, so keep the three steps in this order: no row
    // is then asked for while an old one still sits in a list.
    for (int page = 1; page <= kPages; ++page) {
        if (auto list = dailyList(page)) list->removeAllItems();
    }
    preLoad::updateRelese();
    for (int page = 1; page <= kPages; ++page) {
        auto list = dailyList(page);
        // A page without a field in the task data is skipped before the [] lookup, and its list
        // stays empty.
        if (!task->contains(pageField(page))) continue;
        Json& vos = (*task)[pageField(page)];
        // Sorts the stored records even when the list widget is missing.
        sortDailyList(vos);
        if (!list || !vos.is_array()) continue;
        for (const Json& vo : vos) {
            // dailyRow gives null for a task that isn't in the table; that record gets no row and
            // the others still appear.
            if (auto row = engine::nodeCast<engine::Widget>(dailyRow(vo))) list->pushBackCustomItem(row);
        }
    }
}

void TaskInfo::showLittleDailyTaskNum() {
    auto badge = dailyPage_.find("img_badge");
    for (int page = 1; page <= kPages; ++page) {
        auto button = dailyPage_.find(pageButton(page));
        if (!button || !badge) continue;
        const int count = getLittleDailyTaskOverNum(page);
        if (count > 0) {
            // The badge node from the layout serves as the pattern for all page buttons. What is
            // made visible afterwards is the button's own child of the same name, not the pattern.
            Animation::showNum(button, badge, count);
            if (auto shown = button->getChildByName(badge->getName())) shown->setVisible(true);
        } else {
            Animation::hideNum(button, badge);
        }
    }
}

// Redraws the page buttons, list visibility and chest panel from stored data alone, so it can be
// called after any change of page or record.
void TaskInfo::viewLittleDayTask() {
    if (!dailyPage_.root) return;
    for (int page = 1; page <= kPages; ++page) {
        const bool current = page == currentPage_;
        if (auto button = dailyPage_.find<engine::Button>(pageButton(page))) {
            // The current page's button is dimmed and takes no touches, so tapping it again does
            // nothing.
            button->setBright(!current);
            button->setTouchEnabled(!current);
        }
        if (auto list = dailyList(page)) list->setVisible(current);
    }
    const Json* chest = chestOf(currentPage_);
    auto panel = dailyPage_.find("panel_chest");
    // Without a chest record the whole panel is hidden, and the return below keeps the rest from
    // reading through a null pointer.
    if (panel) panel->setVisible(chest != nullptr);
    if (!chest) return;
    const int64_t count = JsonRecord::getInt(*chest, "rewardCount");
    const int64_t all = JsonRecord::getInt(*chest, "allCount");
    const int64_t state = JsonRecord::getInt(*chest, "state");
    // A chest without a target counts as reached; nothing divides by it.
    const float percent = all > 0 ? std::clamp(100.0f * static_cast<float>(count) / static_cast<float>(all), 0.0f, 100.0f)
                                  : 100.0f;
    // Only the bar is clamped, not the text: 3 of 4 fills it to 75, while 5 of 4 fills it to 100
    // and the label reads 5/4.
    if (auto bar = dailyPage_.find<engine::LoadingBar>("loadingbar_chest")) bar->setPercent(percent);
    CardUtil::setText(dailyPage_, "text_chest_count", std::to_string(count) + "/" + std::to_string(all));
    const gDailyReward::Row* row = gDailyReward::get(currentPage_);
    CardUtil::setText(dailyPage_, "text_chest_title", row ? StringRes::text(row->desc) : std::string());
    if (auto icon = dailyPage_.find<engine::ImageView>("img_chest")) {
        // Any state other than 1 or 2 shows the closed chest.
        icon->loadTexture(state == 2 ? kChestOpen : state == 1 ? kChestReady : kChestClosed);
    }
    auto get = dailyPage_.find<engine::Button>("btn_chest_get");
    if (get) get->setVisible(state == 1);
    setHighlight(get, state == 1);
    CardUtil::setVisible(dailyPage_, "img_chest_done", state == 2);
}

// Fills one row, taken from the pool or, if that has none, cloned from the template. Button and
// mark visibility is set both ways from the state, so it doesn't matter what the row showed
// before.
NodePtr TaskInfo::dailyRow(const Json& vo) {
    const gDailyTask::Row* task = dailyRowOf(vo);
    if (!task) return nullptr;
    NodePtr row = preLoad::getPanel(kDailyPool);
    if (!row) {
        if (dailyTemplate_) row = CardUtil::cloneRow(dailyTemplate_);
    }
    if (!row) return nullptr;
    row->setVisible(true);
    const int64_t state = JsonRecord::getInt(vo, "state");
    if (auto icon = engine::nodeCast<engine::ImageView>(row->seekNodeByName("Image_icon"))) {
        icon->loadTexture(task->icon);
        icon->setScale(static_cast<float>(task->iconzoom));
    }
    CardUtil::setText(row->seekNodeByName("Text_title"), StringRes::text(task->name));
    // States 1 and 2 share the finished text; the claim button and the done mark tell them apart.
    CardUtil::setText(row->seekNodeByName("Text_progress"),
                      state != 0 ? StringRes::text("task_finish")
                                 : std::to_string(JsonRecord::getInt(vo, "count")) + "/" +
                                       std::to_string(JsonRecord::getInt(vo, "allCount")));
    std::weak_ptr<TaskInfo> weak = std::static_pointer_cast<TaskInfo>(shared_from_this());
    // The id and the jump are copied out because the handlers run long after this call has
    // returned.
    const int id = task->id;
    const JumpRecord jump{task->gotothere, task->jumptip};
    auto info = engine::nodeCast<engine::Button>(row->seekNodeByName("btn_info"));
    auto go = engine::nodeCast<engine::Button>(row->seekNodeByName("btn_go"));
    auto get = engine::nodeCast<engine::Button>(row->seekNodeByName("btn_get"));
    if (info) {
        // The record is captured by value: vo refers into the stored list, which later replies may
        // change, and the card shows the task as it was when the row was built.
        DialogUtil::onTouchEnded(info, [weak, vo] {
            if (auto self = weak.lock()) TaskReward::showDaily(self, vo);
        });
    }
    if (go) {
        go->setTitleText(StringRes::text("task_btn_go"));
        go->setVisible(state == 0);
        DialogUtil::onTouchEnded(go, [weak, jump] {
            if (auto self = weak.lock()) self->GotoHere(jump);
        });
    }
    if (get) {
        get->setTitleText(StringRes::text("task_btn_get"));
        get->setVisible(state == 1);
        DialogUtil::onTouchEnded(get, [weak, id] {
            if (auto self = weak.lock()) self->getTaskDailyReward(id);
        });
    }
    setHighlight(get, state == 1);
    if (auto done = row->seekNodeByName("img_done")) done->setVisible(state == 2);
    // Only a claimable row has its button highlighted, so only such a row needs the hook that
    // switches the highlight off on release. The button is held weakly, since it belongs to the
    // row the hook is set on.
    if (state == 1) {
        std::weak_ptr<engine::Button> claim = get;
        preLoad::setOnRelease(row, [claim] { setHighlight(claim.lock(), false); });
    }
    return row;
}

// ---- claims --------------------------------------------------------------------------------------

void TaskInfo::getTaskDailyReward(int taskId) {
    std::weak_ptr<TaskInfo> weak = std::static_pointer_cast<TaskInfo>(shared_from_this());
    // The reply first updates the shared player data, which must happen even if the window has
    // been closed meanwhile. Only after that is the window locked, redrawn from the new data and
    // the toast shown.
    Connect::sendMsg(kAction, "getTaskDailyReward", Json{{"taskId", taskId}}, [weak, taskId](const Json& reply) {
        TaskCommon::applyPlayerRecord(reply);
        if (Json* task = taskData()) {
            const Json& chests = JsonRecord::field(reply, "taskDailyShowVOs");
            // A claim can move the chest progress, so the chest records are taken from the reply.
            // If it carries no array, the old ones stay.
            if (chests.is_array()) (*task)["taskDailyShowVOs"] = chests;
            // The request knows only the task id and not its page, so all pages are searched and
            // the task is marked claimed in place. The redraw then sorts it down and offers no
            // claim button.
            for (int page = 1; page <= kPages; ++page) {
                if (!task->contains(pageField(page)) || !(*task)[pageField(page)].is_array()) continue;
                for (Json& vo : (*task)[pageField(page)]) {
                    if (vo.is_object() && JsonRecord::getInt(vo, "id") == taskId) vo["state"] = 2;
                }
            }
        }
        auto self = weak.lock();
        if (!self) return;
        self->freshDayTask();
        FlyWordPrompt::prompt(getLittleDayNotice(taskId));
    });
}

void TaskInfo::getTaskDailyAllReward() {
    // The page is fixed when the request is sent. The player may switch pages before the reply
    // arrives, and the reply must still mark and announce the chest that was asked for.
    const int page = currentPage_;
    std::weak_ptr<TaskInfo> weak = std::static_pointer_cast<TaskInfo>(shared_from_this());
    Connect::sendMsg(kAction, "getTaskDailyAllReward", Json{{"id", page}}, [weak, page](const Json& reply) {
        TaskCommon::applyPlayerRecord(reply);
        // Here the chest is marked claimed locally; this handler reads no chest list from the
        // reply.
        if (Json* chest = chestOf(page)) (*chest)["state"] = 2;
        auto self = weak.lock();
        if (!self) return;
        self->freshDayTask();
        FlyWordPrompt::prompt(getBigDayNotice(page));
    });
}
