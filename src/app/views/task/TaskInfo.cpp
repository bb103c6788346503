/*
 * Draws the task window from the task data kept in the player state and lets the player claim
 * rewards or jump to the screen a task needs. Selecting a tab rebuilds both pages and then shows
 * one of them. A claim goes to the server, and its reply overwrites the shared task data before
 * the page is redrawn, so rows are drawn from that data and not patched in place. A task's state
 * drives its row: 0 offers the go button, 1 the claim button with its highlight, and 2 neither.
 * Leaving by the close event or by a jump releases the row template and asks the city to reload
 * the base.
 */
#include "app/views/task/TaskInfo.h"

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gUIeffect.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/Animation.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/preLoad.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/task/TaskCommon.h"
#include "app/views/task/TaskReward.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"

using engine::Json;
using engine::NodePtr;

namespace {

// The order matters twice: freshTask pairs these names by index with its section titles, and
// resetMainTask promotes the first finished task it meets in this order.
constexpr const char* kSideLists[] = {"playerTasks", "buildingTasks", "resourceTasks"};

using TaskCommon::taskData;
using TaskCommon::texts;

// The id is checked before it is narrowed to int. An id outside the range or absent from the table
// is logged and gives null, and the callers then leave that row out.
const gTask::Row* taskRow(const Json& vo) {
    const int64_t id = JsonRecord::getInt(vo, "taskId");
    const gTask::Row* row = id > 0 && id < 1000000000 ? gTask::get(static_cast<int>(id)) : nullptr;
    if (!row) engine::logf("TaskInfo: task {} is not in the task table; no row", id);
    return row;
}

std::shared_ptr<engine::Button> buttonIn(const NodePtr& row, const char* name) {
    return row ? engine::nodeCast<engine::Button>(row->seekNodeByName(name)) : nullptr;
}

// A tab badge through the window's own badge rule; hidden at 0.
void setBadge(PanelTabLayer& window, int tab, int count) { window.setWarningCount(tab, count); }

}  // namespace

// ---- the window ----------------------------------------------------------------------

NodePtr TaskInfo::create(const NodePtr& scene) {
    if (!scene) {
        engine::log("TaskInfo: no scene; no window");
        return nullptr;
    }
    auto window = PanelTabLayer::create<TaskInfo>(
        scene, {StringRes::text("task"),
                std::vector<std::string>{StringRes::text("task"), StringRes::text("dailyTask_Title")}});
    // A separate step after construction, because init uses shared_from_this, which needs a
    // shared_ptr that already owns the window.
    window->init();
    return window;
}

// The template and the tab handlers are set up before tab 1 is selected, so the first drawing can
// use them.
void TaskInfo::init() {
    setName(kName);
    template_ = engine::LayoutLoader::load(kRowTemplate);
    // Not fatal: the window still opens. Main task rows and section titles need this template,
    // while side rows can come from the pool.
    if (!template_.root) engine::logf("TaskInfo: no row template {}", kRowTemplate);
    std::weak_ptr<TaskInfo> weak = std::static_pointer_cast<TaskInfo>(shared_from_this());
    for (int i = 1; i <= 2; ++i) {
        registerTabEvent(i, [weak, i] {
            if (auto self = weak.lock()) self->showTab(i);
        });
    }
    // The base reload stands outside the window check, so the city is refreshed even if the window
    // has already been destroyed.
    registerCloseEvent([weak](const NodePtr&) {
        if (auto self = weak.lock()) self->releaseTemplate();
        CityView::reloadBase();
    });
    setTabSelect(1);
    NoviceGuide::complete(kName, "0", ptr());
}

void TaskInfo::releaseTemplate() { template_ = engine::LayoutResult(); }

// The pages are loaded on demand by the refresh calls, so visibility is set after them; before the
// first refresh there is no root to show or hide.
void TaskInfo::showTab(int index) {
    freshTask();
    freshDayTask();
    if (taskPage_.root) taskPage_.root->setVisible(index == 1);
    if (dailyPage_.root) dailyPage_.root->setVisible(index == 2);
}

std::shared_ptr<engine::ListView> TaskInfo::taskList() const { return taskPage_.find<engine::ListView>("listview"); }

// ---- the task page ---------------------------------------------------------------------

void TaskInfo::freshTask() {
    // The page is loaded and attached once, and later calls just refill its list. After a failed
    // load the root stays empty, so the next call tries again.
    if (!taskPage_.root) {
        taskPage_ = engine::LayoutLoader::load(kTaskPageLayout);
        if (!taskPage_.root) {
            engine::logf("TaskInfo: no task page {}", kTaskPageLayout);
            return;
        }
        // The production page's own controls stay hidden here.
        CardUtil::setVisible(taskPage_, "text_info", false);
        CardUtil::setVisible(taskPage_, "btn_ok", false);
        addChild(taskPage_.root);
    }
    auto list = taskList();
    // Cleared before the data check, so that missing task data leaves an empty list and a badge of
    // 0 instead of old rows.
    if (list) list->removeAllItems();
    Json* task = taskData();
    if (!task) {
        setBadge(*this, 1, 0);
        return;
    }
    // Must come before mainTaskShowVO is read below, because it may put a finished side task
    // there.
    resetMainTask();
    setBadge(*this, 1, getTaskOverNum());
    const Json& main = JsonRecord::field(*task, "mainTaskShowVO");
    if (main.is_object() && !main.empty()) {
        if (auto row = engine::nodeCast<engine::Widget>(mainRow(main)); row && list) list->pushBackCustomItem(row);
    }
    // Called after the old rows have left the list and before sideRow asks the same pool for
    // panels.
    preLoad::updateRelese();
    const std::pair<const char*, gTask::List> sections[] = {{"player_task", gTask::List::player},
                                                            {"base_task", gTask::List::building},
                                                            {"res_task", gTask::List::resource}};
    for (size_t i = 0; i < 3; ++i) {
        const Json& vos = JsonRecord::field(*task, kSideLists[i]);
        // A section without tasks is skipped whole, so no title stands above an empty group.
        if (!vos.is_array() || vos.empty() || !list) continue;
        if (auto header = template_.find("Panel_title")) {
            if (auto copy = CardUtil::cloneRow(header)) {
                copy->setVisible(true);
                CardUtil::setText(copy->seekNodeByName("Text_title"), StringRes::text(sections[i].first));
                list->pushBackCustomItem(copy);
            }
        }
        for (const Json& vo : vos) {
            if (auto row = engine::nodeCast<engine::Widget>(sideRow(vo, sections[i].second))) list->pushBackCustomItem(row);
        }
    }
}

// Copies the window's own main panel, never a pooled one, so it needs no release hook as sideRow
// does. Null when the task has no table row or the panel is missing.
NodePtr TaskInfo::mainRow(const Json& vo) {
    const gTask::Row* task = taskRow(vo);
    auto panel = template_.find("Panel_main");
    if (!task || !panel) return nullptr;
    auto row = CardUtil::cloneRow(panel);
    if (!row) return nullptr;
    row->setVisible(true);
    fillTaskRow(row, vo, *task, gTask::List::main);
    return row;
}

NodePtr TaskInfo::sideRow(const Json& vo, gTask::List list) {
    const gTask::Row* task = taskRow(vo);
    if (!task) return nullptr;
    NodePtr row = preLoad::getPanel(kTaskPool);
    // Without the pool (it has not started) the window's own template serves.
    if (!row) {
        if (auto panel = template_.find("Panel_1")) row = CardUtil::cloneRow(panel);
    }
    if (!row) return nullptr;
    row->setVisible(true);
    fillTaskRow(row, vo, *task, list);
    // State 1 is the one case in which fillTaskRow switches the highlight on, so just these rows
    // need it stopped on release; otherwise the pooled row would carry it to its next task. The
    // pointer is weak so that the hook does not keep the button alive.
    if (JsonRecord::getInt(vo, "state") == 1) {
        std::weak_ptr<engine::Button> claim = buttonIn(row, "btn_get");
        preLoad::setOnRelease(row, [claim] { TaskCommon::setHighlight(claim.lock(), false); });
    }
    return row;
}

// Serves fresh copies and pooled rows alike. A pooled row arrives with the content of its last
// use, so texts, icon, button visibility and highlight are set again for the new task.
void TaskInfo::fillTaskRow(const NodePtr& row, const Json& vo, const gTask::Row& task, gTask::List list) {
    const int64_t state = JsonRecord::getInt(vo, "state");
    if (auto icon = engine::nodeCast<engine::ImageView>(row->seekNodeByName("Image_icon"))) {
        icon->loadTexture(task.icon);
        icon->setScale(static_cast<float>(task.iconzoom));
    }
    CardUtil::setText(row->seekNodeByName("Text_title"), gTask::title(task, list, texts()));
    CardUtil::setText(row->seekNodeByName("Text_progress"),
                      gTask::progress(task, static_cast<int>(state), currentProduce(vo), texts()));
    // The buttons sit inside the window and keep these handlers, so a shared pointer in them would
    // form a cycle and the window would never be freed.
    std::weak_ptr<TaskInfo> weak = std::static_pointer_cast<TaskInfo>(shared_from_this());
    const int taskId = task.id;
    // The handler keeps its own copy of the jump. A task without a jumptip gets an empty text,
    // which means no toast on refusal.
    const JumpRecord jump{task.gotothere, task.jumptip.value_or("")};
    auto info = buttonIn(row, "btn_info");
    auto go = buttonIn(row, "btn_go");
    auto get = buttonIn(row, "btn_get");
    if (info) {
        // The record is captured by value, since a claim's reply replaces the lists it came from
        // while the row may still be on screen.
        DialogUtil::onTouchEnded(info, [weak, vo] {
            if (auto self = weak.lock()) self->showAboutInfo(vo);
        });
    }
    if (go) {
        go->setTitleText(StringRes::text("task_btn_go"));
        DialogUtil::onTouchEnded(go, [weak, jump] {
            if (auto self = weak.lock()) self->GotoHere(jump);
        });
    }
    if (get) {
        get->setTitleText(StringRes::text("task_btn_get"));
        DialogUtil::onTouchEnded(get, [weak, taskId] {
            if (auto self = weak.lock()) self->getReward(taskId);
        });
    }
    // A claimed task (state 2) has nothing left to do: no buttons (a pooled
    // row would otherwise keep the buttons of its last use).
    if (go) go->setVisible(state == 0);
    if (get) get->setVisible(state == 1);
    // Called for the other states too, because passing false removes a highlight left from the
    // row's last use. A missing button is tolerated.
    TaskCommon::setHighlight(get, state == 1);
}

// ---- rules -------------------------------------------------------------------------------

int TaskInfo::currentProduce(const Json& vo) {
    auto n = [&](const char* key) { return static_cast<int>(JsonRecord::getInt(vo, key)); };
    // The argument order is the priority: with tankcount 0, buildingcount 3 and lv 5 the figure is
    // 3.
    return gTask::progressFigure(n("tankcount"), n("buildingcount"), n("lv"), n("collect"));
}

// States 0, 1 and 2 in the lists count as 2, since claimed tasks are included. The main task is
// not looked at, so a side task copied into its place is not counted twice.
int TaskInfo::getTaskOverNum() {
    const Json* task = taskData();
    if (!task) return 0;
    int count = 0;
    for (const char* name : kSideLists) {
        const Json& list = JsonRecord::field(*task, name);
        if (!list.is_array()) continue;
        for (const Json& vo : list) count += JsonRecord::getInt(vo, "state") != 0 ? 1 : 0;
    }
    return count;
}

// Works only when a main task is already present, and replaces it whatever its own state is. The
// side task is copied, not moved, so it also stays in its own list.
void TaskInfo::resetMainTask() {
    Json* task = taskData();
    if (!task) return;
    const Json& main = JsonRecord::field(*task, "mainTaskShowVO");
    if (!main.is_object() || main.empty()) return;
    for (const char* name : kSideLists) {
        const Json& list = JsonRecord::field(*task, name);
        if (!list.is_array()) continue;
        for (const Json& vo : list) {
            if (vo.is_object() && JsonRecord::getInt(vo, "state") != 0) {
                (*task)["mainTaskShowVO"] = vo;
                // The first match ends the search. Going on would let a later list overwrite it,
                // and main now refers to the replaced entry.
                return;
            }
        }
    }
}

// Joins the start text with a piece for each number above 0, then the units. With exp 500 and oil
// 0 there is an exp piece and no oil piece. An id without a table row returns the start text
// alone.
std::string TaskInfo::getNotice(int taskId) {
    std::string out = StringRes::text("task_get");
    const gTask::Row* row = gTask::get(taskId);
    if (!row) return out;
    const gTask::Reward& r = row->reward;
    // The order here is the order in the toast. guildcap is optional in the table and counts as 0
    // when absent, which the loop then skips.
    const std::pair<const char*, int> numbers[] = {
        {"exp", r.exp},       {"guildcap", r.guildcap.value_or(0)}, {"prestige", r.prestige}, {"medal", r.medal},
        {"ferrum", r.ferrum}, {"oil", r.oil},                       {"lead", r.lead},         {"titan", r.titan},
        {"crystal", r.crystal}};
    for (const auto& [key, value] : numbers) {
        if (value <= 0) continue;
        out += StringRes::text(gTask::rewardLabelKey(key)) + " x" + StringTemp::toNumText(value) + " ";
    }
    for (const auto& shown : gTask::shownRewards(r)) {
        // Other kinds are passed over; the plain numbers were already written by the loop above.
        if (shown.kind != "tank") continue;
        const Tank::Row* unit = Tank::get(shown.unitId);
        out += (unit ? Tank::nameText(*unit, texts()) : std::string()) + " x" + std::to_string(shown.amount);
    }
    return out;
}

// ---- claims and jumps ----------------------------------------------------------------------

void TaskInfo::getReward(int taskId) {
    std::weak_ptr<TaskInfo> weak = std::static_pointer_cast<TaskInfo>(shared_from_this());
    Connect::sendMsg(kAction, "getTaskReward", Json{{"taskId", taskId}}, [weak, taskId](const Json& reply) {
        // The task data is looked up again when the reply arrives, not captured at the click,
        // since the player state may have changed meanwhile. The four entries are replaced
        // outright, not merged.
        if (Json* task = taskData()) {
            const Json& lists = JsonRecord::field(reply, "openTaskItemVO");
            for (const char* name : {"mainTaskShowVO", "playerTasks", "buildingTasks", "resourceTasks"}) {
                (*task)[name] = JsonRecord::field(lists, name);
            }
        }
        // Data and player record are updated before the window is checked, so a claim still takes
        // effect in the player state if the window was closed while waiting.
        TaskCommon::applyPlayerRecord(reply);
        auto self = weak.lock();
        if (!self) return;
        self->freshTask();
        // The toast is built from the task table by the id kept from the click, so it does not
        // matter whether the new lists still hold the task.
        FlyWordPrompt::prompt(getNotice(taskId));
    });
}

void TaskInfo::showAboutInfo(const Json& taskVo) { TaskReward::show(ptr(), taskVo); }

bool TaskInfo::GotoHere(const JumpRecord& record) {
    // A refused jump leaves the window open and untouched. Any other answer is true, even for an
    // unknown code, and closes the window.
    if (!StaticGotoHere(record)) return false;
    releaseTemplate();
    CityView::reloadBase();
    // The window goes at once: no slide-out, no city refresh, no close report.
    auto keep = ptr();
    // Leaving the parent may drop the last owner of the window, so keep holds it until this method
    // has returned.
    removeFromParent();
    return true;
}
