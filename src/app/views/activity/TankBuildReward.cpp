/*
 * Runs an event window that lists production targets and lets the player claim each reward, plus a
 * log layer on top of it. show() requests the data, create() stores the reply with the activity id
 * and period, and build() turns each target into a Row with a cloned widget. The rows are the
 * shared state: claim() checks a row's state, sends the request and refreshes that row from the
 * reply through updateItem(). The log layer is built from its own request and is a child of the
 * window, so it goes when the window goes.
 */
#include "app/views/activity/TankBuildReward.h"

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// A parent that has closed or left its scene; a scene itself stands.
bool parentGone(const engine::Node& parent) {
    return !dynamic_cast<const engine::Scene*>(&parent) && EventWindow::isClosed(&parent);
}

constexpr int kProductionTab = 2;

// An id without a row in the tank table gives an empty name, so the texts built from it lose the
// name but still appear.
std::string unitName(int64_t id) {
    const Tank::Row* row = Tank::get(static_cast<int>(id));
    return row ? StringRes::text(row->name) : std::string();
}

}  // namespace

void TankBuildReward::show(const engine::NodePtr& parent, int64_t activityId, const std::string& time) {
    // The reply can arrive after the parent has gone, so the parent is held weakly and checked
    // again before a window is made.
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg(kAction, "open", Json{{"type", activityId}}, [weak, activityId, time](const Json& reply) {
        auto p = weak.lock();
        if (!p || parentGone(*p)) return;
        create(p, reply, activityId, time);
    });
}

std::shared_ptr<TankBuildReward> TankBuildReward::create(const engine::NodePtr& parent, const Json& reply,
                                                         int64_t activityId, const std::string& time) {
    if (!parent) return nullptr;
    // The window must already be owned by a shared_ptr when build() runs, because build() calls
    // shared_from_this() for its callbacks.
    std::shared_ptr<TankBuildReward> w(new TankBuildReward());
    w->activityId_ = activityId;
    // A reply that is not an object is replaced by an empty one, so the two fields below can be
    // stored. The window then still opens, but without target rows.
    w->data_ = reply.is_object() ? reply : Json::object();
    w->data_["activityId"] = activityId;
    w->data_["time"] = time;
    if (!w->build(w->data_)) return nullptr;
    EventWindow::Window::show(parent, w, true);
    return w;
}

// For a rewardNum of 5 the text ends in the unit's name followed by "x5".
std::string TankBuildReward::claimToast(const Json& target) {
    return StringRes::text("exchange_get_reward") + unitName(JsonRecord::getInt(target, "rewardId")) + "x" +
           std::to_string(JsonRecord::getInt(target, "rewardNum"));
}

bool TankBuildReward::build(const Json& data) {
    setName(kName);
    style_ = EventWindow::kSlide;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("TankBuildReward: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    // The panel in the layout serves only as the template for the rows. It stays hidden, and each
    // clone is made visible on its own.
    CardUtil::setVisible(page_, "panel_target", false);
    CardUtil::setText(page_.find("btn_log"), StringRes::text("record"));
    CardUtil::setText(page_.find("btn_produce"), StringRes::text("produce"));
    CardUtil::setText(page_.find("text_title"), StringRes::text("activitydes_36"));
    CardUtil::setText(page_.find("text_period"), JsonRecord::getText(data, "time"));
    CardUtil::setText(page_.find("text_info"), StringRes::text("text_world00011"));
    std::weak_ptr<TankBuildReward> weak = std::static_pointer_cast<TankBuildReward>(shared_from_this());
    // Each button callback goes through this helper, which looks the window up at the tap and
    // gives null when it is no longer there. The callbacks therefore hold no strong reference to
    // the window that owns them.
    auto live = [weak] { return EventWindow::Handle<TankBuildReward>(weak.lock()).lock(); };
    DialogUtil::onTouchEnded(page_.find("btn_close"), [live] {
        if (auto self = live()) self->closeWindow();
    });
    DialogUtil::onTouchEnded(page_.find("btn_log"), [live] {
        if (auto self = live()) TankBuildRewardRecord::show(self);
    });
    DialogUtil::onTouchEnded(page_.find("btn_produce"), [live] {
        if (auto self = live()) self->produce();
    });
    DialogUtil::onTouchEnded(page_.find("btn_info"), [live] {
        if (auto self = live()) DescriptView::open(self, StringTemp::Descript(StringRes::text("text_world00014")));
    });
    auto list = page_.find<engine::ListView>("list_target");
    const Json& targets = JsonRecord::field(data, "list");
    // A missing list is not a failure: the window opens with its texts and buttons, only without
    // rows.
    if (!list || !targets.is_array()) return true;
    for (size_t i = 0; i < targets.size(); ++i) {
        // Stopping at the first bad entry, instead of skipping it, keeps i equal to the row's
        // place in rows_. The claim callback below relies on that match.
        if (!targets[i].is_object()) break;
        auto widget = CardUtil::cloneRow(page_.find("panel_target"));
        if (!widget) break;
        widget->setVisible(true);
        CardUtil::setText(widget->seekNodeByName("btn_get"), StringRes::text("attach"));
        // The toast is made now, while the target still describes the reward that the next claim
        // gives.
        rows_.push_back(Row{targets[i], claimToast(targets[i]), widget});
        updateItem(rows_.back());
        // The callback keeps the index and not a reference to the row, since a later push_back may
        // move the rows in memory.
        DialogUtil::onTouchEnded(widget->seekNodeByName("btn_get"), [live, i] {
            if (auto self = live()) self->claim(i);
        });
        list->pushBackCustomItem(widget);
    }
    return true;
}

// Gives null for an index past the end, and also when the row's btn_get is missing or is not a
// button.
std::shared_ptr<engine::Button> TankBuildReward::rowButton(size_t index) const {
    if (index >= rows_.size()) return nullptr;
    return std::dynamic_pointer_cast<engine::Button>(rows_[index].widget->seekNodeByName("btn_get"));
}

// Redraws the whole row from row.target, so it serves both the first fill in build() and the
// refresh after a claim. Parts missing from the layout are passed over.
void TankBuildReward::updateItem(Row& row) {
    auto w = row.widget;
    if (!w) return;
    const Json& t = row.target;
    if (auto icon = std::dynamic_pointer_cast<engine::ImageView>(w->seekNodeByName("icon_reward"))) {
        ActUtils::Options options;
        options.textNodeName = "num_info";
        ActUtils::initSignItem(icon,
                               Json{{"type", 2},
                                    {"baseId", JsonRecord::getInt(t, "rewardId")},
                                    {"num", JsonRecord::getInt(t, "rewardNum")}},
                               options);
    }
    CardUtil::setText(w->seekNodeByName("text_name"), unitName(JsonRecord::getInt(t, "rewardId")));
    CardUtil::setText(w->seekNodeByName("text_desc"),
                      StringRes::format("text_world00012", JsonRecord::getInt(t, "produceNum"),
                                        unitName(JsonRecord::getInt(t, "produceId"))));
    // With num 3 and produceNum 10 this reads "3/10".
    CardUtil::setText(w->seekNodeByName("text_progress"), std::to_string(JsonRecord::getInt(t, "num")) + "/" +
                                                              std::to_string(JsonRecord::getInt(t, "produceNum")));
    // State 1 is the one value that enables the button, and claim() tests for the same value
    // before it sends.
    if (auto btn = std::dynamic_pointer_cast<engine::Button>(w->seekNodeByName("btn_get")))
        SpecialView::setEnabled(btn, JsonRecord::getInt(t, "state") == 1);
}

// Sends the claim for one row and changes nothing until the reply confirms it with state 1. Any
// other reply leaves the row and its button as they were.
void TankBuildReward::claim(size_t index) {
    if (index >= rows_.size() || JsonRecord::getInt(rows_[index].target, "state") != 1) return;
    EventWindow::send<TankBuildReward>(
        std::static_pointer_cast<TankBuildReward>(shared_from_this()), kAction, "getReward",
        Json{{"id", JsonRecord::field(rows_[index].target, "id")}, {"type", activityId_}},
        [index](TankBuildReward& self, const Json& reply) {
            // The callback gets the window as self and looks the row up by index again, so no
            // reference to a row has to survive the wait for the reply.
            if (JsonRecord::getInt(reply, "state") != 1 || index >= self.rows_.size()) return;
            Row& row = self.rows_[index];
            // The toast has to be shown before the target is replaced: it names the reward just
            // received, while option describes the target the row holds from now on, with a toast
            // of its own for the next claim.
            FlyWordPrompt::prompt(row.toast);
            const Json& option = JsonRecord::field(reply, "option");
            // Without an option object the row keeps its old target, state included, and is only
            // redrawn.
            if (option.is_object()) {
                row.target = option;
                row.toast = claimToast(option);
            }
            self.updateItem(row);
        });
}

void TankBuildReward::produce() {
    // The callback captures nothing from the window, so it does not depend on the window still
    // being there. Without a city scene it does nothing.
    EventWindow::removeHubThenGo(shared_from_this(), [] {
        if (auto city = CityView::scene()) Buildings::openMaxTankFactory(city, kProductionTab);
    });
}

void TankBuildRewardRecord::show(const std::shared_ptr<TankBuildReward>& window) {
    if (!window) return;
    EventWindow::send<TankBuildReward>(window, TankBuildReward::kAction, "getLogs",
                                       Json{{"type", window->activityId()}},
                                       [](TankBuildReward& view, const Json& reply) {
                                           const Json& logs = JsonRecord::field(reply, "logs");
                                           if (!logs.is_array() || logs.empty()) {
                                               FlyWordPrompt::prompt(StringRes::text("text_world00035"));
                                               return;
                                           }
                                           // The layer is created and filled before it is
                                           // attached, so a layout that fails to load leaves the
                                           // window untouched.
                                           std::shared_ptr<TankBuildRewardRecord> log(new TankBuildRewardRecord());
                                           if (!log->build(logs)) return;
                                           view.addChild(log);
                                           if (auto panel = log->page_.find("img_panel"))
                                               NodeTranslator::transZoomOut(panel);
                                       });
}

// An entry whose baseId is unknown still gives a line, with an empty name in it.
std::string TankBuildRewardRecord::lineOf(const Json& entry) {
    return JsonRecord::getText(entry, "time") + " " +
           StringRes::format("text_world00013", unitName(JsonRecord::getInt(entry, "baseId")),
                             JsonRecord::getInt(entry, "num"));
}

bool TankBuildRewardRecord::build(const Json& logs) {
    setName(kName);
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("TankBuildRewardRecord: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    CardUtil::setVisible(page_, "text_line", false);
    if (auto list = page_.find<engine::ListView>("list_log")) {
        // Lines are added in the order of the reply. The hidden text_line is cloned for each
        // entry, and the loop ends if a clone cannot be made.
        for (const Json& e : logs) {
            auto line = CardUtil::cloneRow(page_.find("text_line"));
            if (!line) break;
            line->setVisible(true);
            CardUtil::setText(line, lineOf(e));
            list->pushBackCustomItem(line);
        }
    }
    std::weak_ptr<TankBuildRewardRecord> weak = std::static_pointer_cast<TankBuildRewardRecord>(shared_from_this());
    DialogUtil::onTouchEnded(page_.find("btn_close"), [weak] {
        if (auto self = weak.lock()) self->closeLog();
    });
    return true;
}

// Reads the texts back from the list on screen, not from the reply, so it gives what was really
// added. Items that are not texts are left out, and without a layout or list the result is empty.
std::vector<std::string> TankBuildRewardRecord::lines() const {
    std::vector<std::string> out;
    if (auto list = page_ ? page_.find<engine::ListView>("list_log") : nullptr) {
        for (const auto& item : list->getItems()) {
            if (auto t = std::dynamic_pointer_cast<engine::Text>(item)) out.push_back(t->getString());
        }
    }
    return out;
}

void TankBuildRewardRecord::closeLog() {
    // A second tap while the closing animation runs must not start it again, so only the first
    // call gets past this point.
    if (closing_) return;
    closing_ = true;
    std::weak_ptr<engine::Node> weak = shared_from_this();
    auto panel = page_.find("img_panel");
    // The removal may run later, as the end callback of the animation, and by then the layer may
    // have left with its window. The weak pointer turns that case into a no-op.
    auto remove = [weak] {
        if (auto self = weak.lock()) self->removeFromParent();
    };
    // Without the panel there is nothing to animate, so the layer is removed at once.
    if (panel) {
        NodeTranslator::transZoomOut(panel, remove);
    } else {
        remove();
    }
}
