/*
 * Runs two events through one tabbed window, with everything that differs between them taken from
 * a configuration row or a task table. open asks the server for the event's state, and the reply
 * goes through create and initData before the window joins its parent. The state is kept as the
 * server's JSON in state_; blessing merges each draw's reply into it and then has update repaint
 * the tab from it. Both kinds of draw share blessing and differ in tab, price and method name.
 */
#include "app/views/activity/NewYearActivityView.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/NewYearTask.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ShopEventKit.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/RewardDisplay.h"
#include "app/views/kit/showShader.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/RewardPromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// The values are matched to Config by position alone, and since all but the first are strings, two
// swapped entries would still compile. Keep the order of the struct. Type 2 uses one key for both
// goldLeft and taskLeft and one for both draw buttons, while type 1 has separate keys.
const NewYearActivityView::Config kConfigs[] = {
    {1, "csd/mainmap_left/activity_announcement/activity/new_year_blessing/ui_new_year_blessing_main.csb",
     "springBlessing_14", "springBlessing_15", "springBlessing_16", "springBlessing_24", "springBlessing_25",
     "springBlessing_28", "springBlessing_29", "springBlessing_30", "springBlessing_31", "springBlessing_26",
     "blessing_get_coin", "springBlessing_18", "springBlessing_19", "blessing_get_item", "SpringBlessingAction"},
    {2, "csd/mainmap_left/activity_announcement/activity/new_year_lucky_chest/ui_new_year_lucky_chest_main.csb",
     "luckyTreasure_6", "luckyTreasure_6", "luckyTreasure_7", "luckyTreasure_8", "luckyTreasure_9", "luckyTreasure_12",
     "luckyTreasure_2", "luckyTreasure_3", "luckyTreasure_5", "luckyTreasure_4", "lucky_get_coin", "luckyTreasure_2",
     "luckyTreasure_4", "lucky_get_item", "LuckyTreasureAction"},
};

std::string compact(const Json& record, const char* key) {
    return StringTemp::toNumText(JsonRecord::toNumber(JsonRecord::field(record, key)));
}

// A key the text tables lack (a round or row number beyond them) shows the number alone.
std::string textOr(const std::string& key, const std::string& fallback) {
    return StringRes::has(key) ? StringRes::text(key) : fallback;
}

}  // namespace

const NewYearActivityView::Config* NewYearActivityView::config(int type) {
    for (const Config& c : kConfigs)
        if (c.type == type) return &c;
    return nullptr;
}

const NewYearTask::Row* NewYearActivityView::taskRow(int type, int64_t taskId) {
    // The range is checked before the cast to int, because a larger id could wrap onto a real row:
    // 4294967297 would typically become 1. Any type other than 1 reads the lucky table.
    if (taskId <= 0 || taskId > INT32_MAX) return nullptr;
    return type == 1 ? blessing_task::get(static_cast<int>(taskId)) : lucky_task::get(static_cast<int>(taskId));
}

void NewYearActivityView::open(const engine::NodePtr& parent, int type, int tab) {
    const Config* cfg = config(type);
    if (!cfg) {
        engine::logf("NewYearActivityView: no event of type {}", type);
        return;
    }
    // The parent is held weakly while the request is out, and a reply that finds it gone builds
    // nothing. The data goes in before the window is added, so it is already filled when it joins
    // the parent. The tab is selected last, and any tab value but 2 opens the first.
    std::weak_ptr<engine::Node> weakParent = parent;
    Connect::sendMsg(cfg->action, "open", Json(), [weakParent, type, tab](const Json& reply) {
        auto parent = weakParent.lock();
        if (!parent) return;
        auto view = create(parent, type);
        if (!view) return;
        view->initData(reply);
        parent->addChild(view);
        view->setTabSelect(tab == 2 ? 2 : 1);
    });
}

std::shared_ptr<NewYearActivityView> NewYearActivityView::create(const engine::NodePtr& parent, int type) {
    const Config* cfg = config(type);
    if (!cfg) return nullptr;
    auto view = PanelTabLayer::create<NewYearActivityView>(
        parent, Data{StringRes::text(cfg->title),
                     std::vector<std::string>{StringRes::text(cfg->tab1), StringRes::text(cfg->tab2)}});
    view->setName("NewYearActivityView");
    view->setBaseView(*cfg);
    return view;
}

void NewYearActivityView::close() {
    EventWindow::markClosed(shared_from_this());
    PanelTabLayer::close();
}

void NewYearActivityView::setBaseView(const Config& cfg) {
    // Points into the static kConfigs table, so it stays valid for the life of the window. It is
    // set before the layout loads, so type() answers even when the layout is missing.
    cfg_ = &cfg;
    page_ = engine::LayoutLoader::load(cfg.layout);
    if (!page_) {
        engine::logf("NewYearActivityView: no layout {}; the window stays empty", cfg.layout);
        return;
    }
    addChild(page_.root);
    // The handlers below are stored with nodes that this window owns. A strong pointer in them
    // would form a cycle and keep the window alive after it closes.
    std::weak_ptr<NewYearActivityView> weak = std::static_pointer_cast<NewYearActivityView>(shared_from_this());
    for (int tab = 1; tab <= 2; ++tab)
        registerTabEvent(tab, [weak, tab] {
            if (auto self = weak.lock()) self->selectLabel(tab);
        });
    DialogUtil::addClickEvent(page_.find("btn_info_1"), [weak] {
        if (auto self = weak.lock()) ShopEventKit::openHelp(self, self->cfg_->help1);
    });
    DialogUtil::addClickEvent(page_.find("btn_info_2"), [weak] {
        if (auto self = weak.lock()) ShopEventKit::openHelp(self, self->cfg_->help2);
    });
    CardUtil::setText(page_, "text_gold_desc", StringRes::text(cfg.goldDesc));
    CardUtil::setText(page_, "text_gain_label", StringRes::text(cfg.gain));
    if (auto b = page_.find<engine::Button>("btn_record")) b->setTitleText(StringRes::text(cfg.record));
    // The log is read from state_ at the moment of the click, so draws made since the window
    // opened are included.
    DialogUtil::addClickEvent(page_.find("btn_record"), [weak] {
        if (auto self = weak.lock())
            RewardPromptView::rewardRecord(self->cfg_->type, JsonRecord::field(self->state_, "logs"));
    });
    // This button gets no click handler here, since its handler needs the current price; update(1)
    // attaches it. The task button's price is always 0, so its handler can be set once below.
    if (auto b = page_.find<engine::Button>("btn_draw")) {
        b->setTitleText(StringRes::text(cfg.goldButton));
        showShader::buttonToGray(b);
    }
    if (auto b = page_.find<engine::Button>("btn_task_draw")) {
        b->setTitleText(StringRes::text(cfg.taskButton));
        showShader::buttonToGray(b);
    }
    DialogUtil::addClickEvent(page_.find("btn_task_draw"), [weak] {
        if (auto self = weak.lock()) self->blessing(2, 0, "taskTreasure");
    });
}

void NewYearActivityView::selectLabel(int tab) {
    CardUtil::setVisible(page_, "panel_gold", tab == 1);
    CardUtil::setVisible(page_, "panel_task", tab == 2);
}

void NewYearActivityView::initData(const Json& data) {
    // A reply that is not an object becomes an empty one, and logs is forced to be an array,
    // because blessing appends to it without checking its kind.
    state_ = data.is_object() ? data : Json::object();
    if (!JsonRecord::field(state_, "logs").is_array()) state_["logs"] = Json::array();
    update(1, true);
    update(2, true);
    CardUtil::setText(page_, "text_time",
                      JsonRecord::getText(state_, "startTime") + "~" + JsonRecord::getText(state_, "endTime"));
}

void NewYearActivityView::update(int tab, bool withTasks) {
    // Without a layout there is nothing to paint, so initData can still store its data in an empty
    // window.
    if (!cfg_ || !page_) return;
    std::weak_ptr<NewYearActivityView> weak = std::static_pointer_cast<NewYearActivityView>(shared_from_this());
    if (tab == 1) {
        const int64_t remain = JsonRecord::getInt(state_, "remainTimes");
        CardUtil::setText(page_, "text_remain", StringRes::format(cfg_->goldLeft, remain));
        CardUtil::setText(page_, "text_range",
                          ShopEventKit::numText(state_, "min") + "-" + ShopEventKit::numText(state_, "max"));
        const int64_t cost = JsonRecord::getInt(state_, "cost");
        auto price = page_.find("text_cost");
        CardUtil::setText(price, std::to_string(cost));
        // Red means the player cannot pay: with a cost of 100, 99 gold gives red and 100 gives
        // golden. The button below depends on the remaining draws alone, and the price is left to
        // withGold in blessing.
        CardUtil::setTextColor(price, ShopEventKit::gold() < cost ? CommonColor::Red : CommonColor::Golden);
        auto draw = page_.find<engine::Button>("btn_draw");
        if (draw) SpecialView::setEnabled(draw, remain > 0);
        // The cost is captured by value, so the handler passes on the price painted in this same
        // update.
        DialogUtil::addClickEvent(draw, [weak, cost] {
            if (auto self = weak.lock()) self->blessing(1, cost, "goldTreasure");
        });
        return;
    }
    const int64_t remain = JsonRecord::getInt(state_, "remainTreasureTimes");
    CardUtil::setText(page_, "text_task_remain", StringRes::format(cfg_->taskLeft, remain));
    if (auto b = page_.find<engine::Button>("btn_task_draw")) SpecialView::setEnabled(b, remain > 0);
    // A draw's reply brings no tasks into state_, so blessing passes false and the rows keep what
    // initData painted.
    if (!withTasks) return;
    // Round 3 looks up "newyear_task_round3"; if the texts lack that key, the label shows just 3.
    const std::string round = ShopEventKit::numText(state_, "round");
    CardUtil::setText(page_, "text_round", textOr("newyear_task_round" + round, round));
    const Json& tasks = JsonRecord::field(state_, "tasks");
    const size_t count = tasks.is_array() ? tasks.size() : 0;
    if (count > kTaskRows) engine::logf("NewYearActivityView: {} tasks, {} rows shown", count, kTaskRows);
    for (size_t i = 0; i < kTaskRows; ++i) {
        auto row = page_.find("panel_task_" + std::to_string(i + 1));
        if (!row) continue;
        // A row appears only if it has a task object whose id is found in the type's table. With
        // four such tasks, rows 5 to 9 are hidden. An unknown id hides its own row and later tasks
        // do not move up, so task i stays on row i + 1.
        const Json* task = i < count && tasks[i].is_object() ? &tasks[i] : nullptr;
        const NewYearTask::Row* cfgRow = task ? taskRow(cfg_->type, JsonRecord::getInt(*task, "taskId")) : nullptr;
        row->setVisible(cfgRow != nullptr);
        if (!cfgRow) continue;
        // The target in the description comes from the task table, while the progress below uses
        // the count and total sent by the server.
        CardUtil::setText(row->seekNodeByName("text_desc"),
                          StringRes::format(cfgRow->desc, StringTemp::toNumText(static_cast<double>(cfgRow->count))));
        auto progress = row->seekNodeByName("text_progress");
        if (JsonRecord::getInt(*task, "state") == 1) {
            CardUtil::setText(progress, StringRes::text("springBlessing_10"));
            CardUtil::setTextColor(progress, CommonColor::Green);
        } else {
            CardUtil::setText(progress,
                              StringRes::format(cfgRow->progress, compact(*task, "count"), compact(*task, "total")));
            CardUtil::setTextColor(progress, CommonColor::Red);
        }
    }
}

// The free task draw passes through withGold as well, with a cost of 0, so both draws take one
// path. The callback holds the window strongly until the gold step is over.
void NewYearActivityView::blessing(int tab, int64_t cost, const std::string& method) {
    if (!cfg_) return;
    auto self = std::static_pointer_cast<NewYearActivityView>(shared_from_this());
    EventWindow::withGold(cost, [self, tab, method] {
        EventWindow::send<NewYearActivityView>(
            self, self->cfg_->action, method, Json(), [tab, method](NewYearActivityView& view, const Json& reply) {
                ShopEventKit::takeGold(reply);
                const Json& log = JsonRecord::field(reply, "log");
                if (log.is_object()) view.state_["logs"].push_back(log);
                // Only these keys are taken over, and only when the reply has them as numbers;
                // anything else keeps its old value. If a gold draw returns just remainTimes 4,
                // the price and range stay as they were. The check also guards reply[key], since
                // reading a missing key of a const JSON object that way is not allowed.
                const char* keys1[] = {"cost", "remainTimes", "min", "max"};
                const char* keys2[] = {"remainTreasureTimes"};
                if (tab == 1) {
                    for (const char* key : keys1)
                        if (JsonRecord::field(reply, key).is_number()) view.state_[key] = reply[key];
                } else {
                    for (const char* key : keys2)
                        if (JsonRecord::field(reply, key).is_number()) view.state_[key] = reply[key];
                }
                // Must follow the merge, since update reads state_ and not the reply.
                view.update(tab, false);
                // The method that was sent names the kind of draw, whatever its price.
                if (method == "goldTreasure")
                    FlyWordPrompt::prompt(
                        StringRes::format(view.cfg_->goldToast, JsonRecord::asText(JsonRecord::field(reply, "get"))));
                else
                    FlyWordPrompt::prompt(StringRes::format(
                        view.cfg_->taskToast, StringUtil::getRewardString(JsonRecord::field(reply, "gifts"))));
            });
    });
}
