/*
 * Runs two recharge event windows and the helpers they use for numbers, buttons and the player's
 * gold. Both windows follow one path: enter takes the activity id from the arguments, show asks
 * the server, create builds the window from the reply, and only a built window is added to the
 * parent and slid in. The reply is kept in record_, and updateItems redraws from it. A claim
 * changes record_ only after the server answers with state 1, then redraws, so button and rows
 * follow the stored state.
 */
#include "app/views/activity/ContinuousRecharge.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/gUIeffect.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/ScreenHooks.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/vip/Recharge.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace RechargeEvent {

float percentOf(double value, double max, float whenNoMax) {
    // Written as a negated test so that a NaN max also takes this exit; max <= 0 would let it
    // through.
    if (!(max > 0)) return whenNoMax;
    const double p = value / max * 100.0;
    // Negative and NaN results become 0, and the next line caps at 100: 30 of 60 gives 50, 90 of
    // 60 gives 100.
    if (!(p > 0)) return 0;
    return p >= 100 ? 100.0f : static_cast<float>(p);
}

long long ceilWhole(double x) {
    // Infinity and NaN have no whole value, and casting them to an integer is undefined, so they
    // give 0.
    if (!std::isfinite(x)) return 0;
    const double r = std::round(x);
    if (std::fabs(x - r) < 1e-6) return static_cast<long long>(r);
    return static_cast<long long>(std::ceil(x));
}

std::string numberText(double x) {
    if (std::isfinite(x) && std::fabs(x - std::round(x)) < 1e-9)
        return std::to_string(static_cast<long long>(std::round(x)));
    // std::to_string writes six decimals, so 2.5 arrives as "2.500000" and is cut back to "2.5".
    // The point is dropped as well when no decimals remain: 0.0000001 becomes "0.000000", then
    // "0.", then "0".
    std::string s = std::to_string(x);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

void setHighlight(const std::shared_ptr<engine::Button>& button, bool on) {
    if (!button) return;
    // Start and stop must use the same effect name, since that name is what tells stopAnimation
    // which animation to end.
    const std::string effect(gUIeffect::effect(gUIeffect::kRotatingGlow));
    if (on) {
        Animation::playAnimation(button, effect, true, 15);
    } else {
        Animation::stopAnimation(button, effect);
    }
}

void setButton(const std::shared_ptr<engine::Button>& button, bool enabled) {
    if (!button) return;
    Common::setButtonEnabled(button, false);
    // The last call decides the final state, so this one must come after the disabling call.
    Common::setButtonEnabled(button, enabled);
}

namespace {
// Call this after the player's fields are written, so that screens reacting to the notice read the
// new values.
void recordChanged() {
    ScreenHooks::StateChange change;
    change.what = ScreenHooks::StateChange::What::Record;
    ScreenHooks::city()->changed(change);
}
}  // namespace

void setGold(long long gold) {
    if (!PlayerData::hasInstance()) return;
    PlayerData::getInstanse()->setBasicField("gold", gold);
    recordChanged();
}

void addGoldAndCrystal(long long gold, long long crystal) {
    if (!PlayerData::hasInstance()) return;
    auto pd = PlayerData::getInstanse();
    // Adds to the current values, so a negative amount subtracts. Both fields are written before
    // the single notice, and no screen is told of a half-made change.
    pd->setBasicField("gold", pd->basic().gold + gold);
    pd->setBasicField("crystal", pd->basic().crystal + crystal);
    recordChanged();
}

// On a false return no exit hook was set, so onExit will not run and the caller must not wait for
// it.
bool openRecharge(std::function<void()> onExit) {
    auto city = gWorldScene.lock();
    if (!city) {
        engine::log("recharge event: no main city to open the recharge window on");
        return false;
    }
    auto window = Recharge::show(city);
    if (!window) return false;
    if (onExit) {
        window->setRemoveNoticeParent([onExit = std::move(onExit)](const std::string& event) {
            // The notice carries an event name; events other than "exit" are ignored.
            if (event == "exit") onExit();
        });
    }
    return true;
}

int64_t argInt(const Json& args, size_t index) {
    return args.is_array() && index < args.size() ? JsonRecord::toInt(args[index]) : 0;
}

std::string argText(const Json& args, size_t index) {
    return args.is_array() && index < args.size() && args[index].is_string() ? args[index].get<std::string>()
                                                                             : std::string();
}

}  // namespace RechargeEvent

namespace {

using Json = engine::Json;
using JsonRecord::getInt;
using JsonRecord::getText;

// Gives callers something they can loop over even when the field is missing or not an array. The
// result is a reference, either into the record or to the shared empty array, so the record must
// not be changed or destroyed while it is in use.
const Json& listOf(const Json& record, const char* key) {
    static const Json empty = Json::array();
    const Json& v = JsonRecord::field(record, key);
    return v.is_array() ? v : empty;
}

// The cast is unchecked: T must be the node's real type, and the node must already be owned by a
// shared_ptr.
template <typename T>
std::shared_ptr<T> self(engine::Node* node) {
    return std::static_pointer_cast<T>(node->shared_from_this());
}

void setRule(const engine::LayoutResult& layout, const char* list, const std::string& text) {
    auto view = layout.find<engine::ListView>(list);
    if (!view) return;
    // Clearing first keeps a repeated call from stacking a second copy of the text.
    view->removeAllItems();
    auto label = engine::Text::create(text, "", 20);
    label->setTextAreaSize({view->getContentSize().width, 0});
    view->pushBackCustomItem(label);
}

// Places each node after the previous one's right edge plus 6 px.
void nodesFormatX(const std::vector<engine::NodePtr>& nodes) {
    // Works from left to right, as each step reads the position the previous one has just set; the
    // first node stays put. A missing node leaves both itself and its right neighbour unmoved.
    // Example: a 50 px node at x 100 with anchor 0.5 has its left edge at 75, so a 20 px node with
    // anchor 0.5 goes to 75 + 50 + 6 + 10 = 141.
    for (size_t i = 1; i < nodes.size(); ++i) {
        const auto& prev = nodes[i - 1];
        if (!prev || !nodes[i]) continue;
        const float width = prev->getContentSize().width * prev->getScaleX();
        const float left = prev->getPositionX() - width * prev->getAnchorPoint().x;
        const auto& cur = nodes[i];
        cur->setPositionX(left + width + 6 + cur->getContentSize().width * cur->getScaleX() * cur->getAnchorPoint().x);
    }
}

}  // namespace

// ---- the streak ----

void ContinuousRecharge::enter(const engine::NodePtr& centre, const Json& args) {
    // The id is the second argument, at index 1; a missing or short list gives id 0.
    show(centre, RechargeEvent::argInt(args, 1));
}

void ContinuousRecharge::show(const engine::NodePtr& parent, int64_t id) {
    // The reply may come after the parent has left, so the parent is held weakly and the reply is
    // then dropped.
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg("RunningPayAction", "openRunningPay", Json{{"type", id}}, [weak, id](const Json& reply) {
        auto p = weak.lock();
        if (!p) return;
        auto window = create(id, reply);
        if (!window) return;
        p->addChild(window);
        NodeTranslator::transUp(window);
    });
}

// Construction takes two steps because build calls shared_from_this, which works only once a
// shared_ptr owns the window. Null means the layout could not be loaded.
std::shared_ptr<ContinuousRecharge> ContinuousRecharge::create(int64_t id, const Json& record) {
    std::shared_ptr<ContinuousRecharge> window(new ContinuousRecharge());
    if (!window->build(id, record)) return nullptr;
    return window;
}

bool ContinuousRecharge::build(int64_t id, const Json& record) {
    setName(kName);
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        engine::logf("ContinuousRecharge: no layout {}", kLayout);
        return false;
    }
    addChild(layout_.root);
    dataType = id;
    // A reply that is not an object becomes an empty one, so later reads by key find nothing and
    // claim can still write record_["state"].
    record_ = record.is_object() ? record : Json::object();
    CardUtil::setText(layout_.find("text_title"), StringRes::text(id == 85 ? "activitydes_18002" : "activitydes_18"));
    CardUtil::setText(layout_.find("text_time"),
                      StringRes::format("act_timeFormat", getText(record_, "startTime"), getText(record_, "endTime")));
    std::weak_ptr<engine::Node> weak = shared_from_this();
    // Turns a member function into a tap handler. The handler sits on a button inside this window,
    // so a strong pointer would make the window keep itself alive. The isClosed test drops taps
    // that arrive once the window is closing or closed.
    auto run = [weak](void (ContinuousRecharge::*fn)()) {
        return [weak, fn] {
            auto s = std::static_pointer_cast<ContinuousRecharge>(weak.lock());
            if (s && !EventWindow::isClosed(s.get())) ((*s).*fn)();
        };
    };
    DialogUtil::onTouchEnded(layout_.find("btn_info"), [weak] {
        if (auto s = weak.lock()) DescriptView::open(s, StringTemp::Descript(StringRes::text("activity_descript_26")));
    });
    DialogUtil::onTouchEnded(layout_.find("btn_close"), run(&ContinuousRecharge::close));
    DialogUtil::onTouchEnded(layout_.find("btn_get"), run(&ContinuousRecharge::claim));
    DialogUtil::onTouchEnded(layout_.find("btn_recharge"), run(&ContinuousRecharge::recharge));
    auto gift = layout_.find<engine::ImageView>("icon_item");
    // The gift goes through the same item description as other rewards, so its title can be stored
    // now for the toast claim shows later. This works from the record, whether or not the icon
    // exists.
    const Json info = ActUtils::initSignItem(gift, Json{{"type", 1}, {"baseId", getInt(record_, "gift")}, {"num", 1}});
    giftText_ = getText(info, "title") + "x1";
    if (gift) Animation::playAnimation(gift, gUIeffect::effect(gUIeffect::kRotatingGlow), true, 15);
    setRule(layout_, "list_rule", StringRes::text("activity_descript_27"));
    updateItems();
    return true;
}

std::shared_ptr<engine::ListView> ContinuousRecharge::days() const {
    return layout_.find<engine::ListView>("list_day");
}

// Rebuilds the day rows from record_ and sets the claim button. It may be called repeatedly: the
// old rows are removed first, and the template itself stays hidden while its clones are shown.
void ContinuousRecharge::updateItems() {
    const int64_t need = getInt(record_, "needGold");
    auto list = days();
    auto tmpl = layout_.find("panel_day");
    if (tmpl) tmpl->setVisible(false);
    if (list && tmpl) {
        list->removeAllItems();
        for (const Json& day : listOf(record_, "days")) {
            auto row = CardUtil::cloneRow(tmpl);
            // The same template would be cloned for the next day too, so one failure ends the
            // loop.
            if (!row) break;
            row->setVisible(true);
            const int64_t gold = getInt(day, "gold");
            CardUtil::setText(row->seekNodeByName("text_day"),
                              StringRes::format("activity_descript_24", getInt(day, "day")));
            CardUtil::setText(row->seekNodeByName("text_info"), StringRes::text("activity_descript_25"));
            CardUtil::setText(row->seekNodeByName("text_gold"), std::to_string(gold));
            // Must follow the setText calls, since the spacing is worked out from the width of the
            // finished texts.
            nodesFormatX(
                {row->seekNodeByName("text_info"), row->seekNodeByName("text_gold"), row->seekNodeByName("icon_coin")});
            // A day counts from needGold up; a needGold of 0 or less counts every day.
            const bool reached = gold >= need;
            if (auto mark = row->seekNodeByName("icon_get")) mark->setVisible(reached);
            // The last argument, 100, fills the bar when needGold is 0 or less, which matches the
            // reached mark. With needGold 60, a day with 30 gold shows 50 per cent and no mark.
            if (auto bar = std::dynamic_pointer_cast<engine::LoadingBar>(row->seekNodeByName("bar_day")))
                bar->setPercent(RechargeEvent::percentOf(static_cast<double>(gold), static_cast<double>(need), 100));
            list->pushBackCustomItem(row);
        }
    }
    RechargeEvent::setButton(layout_.find<engine::Button>("btn_get"), getInt(record_, "state") == 1);
}

void ContinuousRecharge::claim() {
    // Only state 1 can be claimed. The reply handler sets 2, so a further tap stops here without a
    // request.
    if (getInt(record_, "state") != 1) return;
    EventWindow::send<ContinuousRecharge>(
        self<ContinuousRecharge>(this), "RunningPayAction", "getRunningPayGift", Json{{"type", dataType}},
        [](ContinuousRecharge& w, const Json& reply) {
            // Any other answer leaves record_ as it was, and the gift stays claimable.
            if (getInt(reply, "state") != 1) return;
            w.record_["state"] = 2;
            ScreenHooks::dialogs()->toast(StringRes::text("exchange_get_reward") + w.giftText_);
            w.updateItems();
        });
}

void ContinuousRecharge::recharge() {
    // The callback captures nothing from this window, so it can run after the window has been
    // removed.
    EventWindow::removeHubThenGo(shared_from_this(), [] { RechargeEvent::openRecharge(); });
}

void ContinuousRecharge::close() { EventWindow::close(shared_from_this(), EventWindow::kSlideReload); }

// ---- the daily tiers ----

void DailyRechargeReward::enter(const engine::NodePtr& centre, const Json& args) {
    show(centre, RechargeEvent::argInt(args, 1));
}

void DailyRechargeReward::show(const engine::NodePtr& parent, int64_t id) {
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg("DailyPayAction", "openDailyPay", Json{{"type", id}}, [weak, id](const Json& reply) {
        // As with the streak window, a reply that finds its parent gone builds nothing.
        auto p = weak.lock();
        if (!p) return;
        auto window = create(id, reply);
        if (!window) return;
        p->addChild(window);
        NodeTranslator::transUp(window);
    });
}

std::shared_ptr<DailyRechargeReward> DailyRechargeReward::create(int64_t id, const Json& record) {
    std::shared_ptr<DailyRechargeReward> window(new DailyRechargeReward());
    if (!window->build(id, record)) return nullptr;
    return window;
}

bool DailyRechargeReward::build(int64_t id, const Json& record) {
    setName(kName);
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        engine::logf("DailyRechargeReward: no layout {}", kLayout);
        return false;
    }
    addChild(layout_.root);
    dataType = id;
    record_ = record.is_object() ? record : Json::object();
    // Indexing a missing key inserts null, which this replaces with an empty array. updateItems
    // and claim rely on it: they take the size of gifts and index into it without testing the type
    // again.
    if (!record_["gifts"].is_array()) record_["gifts"] = Json::array();
    CardUtil::setText(layout_.find("text_title"), StringRes::text(id == 95 ? "activitydes_95" : "activitydes_29"));
    CardUtil::setText(layout_.find("text_time"),
                      StringRes::format("act_timeFormat", getText(record_, "startTime"), getText(record_, "endTime")));
    CardUtil::setText(layout_.find("text_desc_01"), StringRes::text("activity_descript_19"));
    CardUtil::setText(layout_.find("text_desc_02"), StringRes::format("activity_descript_23", getInt(record_, "gold")));
    std::weak_ptr<engine::Node> weak = shared_from_this();
    DialogUtil::onTouchEnded(layout_.find("btn_info"), [weak] {
        if (auto s = weak.lock()) DescriptView::open(s, StringTemp::Descript(StringRes::text("activity_descript_20")));
    });
    // Same guard as in the streak window: the handler holds the window weakly and ignores taps
    // once it is closed.
    auto run = [weak](void (DailyRechargeReward::*fn)()) {
        return [weak, fn] {
            auto s = std::static_pointer_cast<DailyRechargeReward>(weak.lock());
            if (s && !EventWindow::isClosed(s.get())) ((*s).*fn)();
        };
    };
    DialogUtil::onTouchEnded(layout_.find("btn_close"), run(&DailyRechargeReward::close));
    DialogUtil::onTouchEnded(layout_.find("btn_get"), run(&DailyRechargeReward::claim));
    updateItems();
    return true;
}

std::shared_ptr<engine::ListView> DailyRechargeReward::tiers() const {
    return layout_.find<engine::ListView>("list_tier");
}

// Redraws the tiers and, in the same pass, chooses what the claim button will claim. The choice
// does not depend on the rows: with no list or template, the loop still collects the toast, the
// highest threshold and the target.
void DailyRechargeReward::updateItems() {
    // Cleared before the loop, or a tier that has just been claimed would remain the target when
    // no other is ready.
    attachData.reset();
    auto list = tiers();
    auto tmpl = layout_.find("panel_tier");
    if (tmpl) tmpl->setVisible(false);
    if (list) list->removeAllItems();
    const Json& gifts = record_["gifts"];
    for (size_t i = 0; i < gifts.size(); ++i) {
        const Json& tier = gifts[i];
        const int64_t threshold = getInt(tier, "gold");
        const int64_t state = getInt(tier, "state");
        // Takes the largest threshold wherever it stands, so the tiers need not be sorted. It
        // scales the bar below: 300 gold against tiers of 100, 500 and 1000 gives 30 per cent.
        maxGold_ = std::max(maxGold_, threshold);
        std::string toast = StringRes::text("exchange_get_reward");
        engine::NodePtr row = tmpl && list ? engine::NodePtr(CardUtil::cloneRow(tmpl)) : nullptr;
        if (row) {
            row->setVisible(true);
            CardUtil::setText(row->seekNodeByName("text_gold"), std::to_string(threshold));
            auto status = row->seekNodeByName("text_state");
            // State 2 is claimed and state 1 claimable; every other value is shown as not yet
            // reached. The colour below follows the same three cases.
            const char* key = state == 2   ? "already_attach"
                              : state == 1 ? "activity_descript_72"
                                           : "activity_descript_22";
            CardUtil::setText(status, StringRes::text(key));
            CardUtil::setTextColor(status, state == 2   ? engine::Color3B{255, 255, 255}
                                           : state == 1 ? engine::Color3B{60, 220, 60}
                                                        : engine::Color3B{230, 50, 50});
        }
        size_t slot = 0;
        for (const Json& reward : listOf(tier, "gift")) {
            // Rewards beyond the row's slots still count in the toast.
            std::shared_ptr<engine::ImageView> icon;
            char name[16];
            // The increment comes first, so the first reward uses icon_item_01, and after the loop
            // slot equals the number of rewards.
            std::snprintf(name, sizeof name, "icon_item_%02zu", ++slot);
            if (row) icon = std::dynamic_pointer_cast<engine::ImageView>(row->seekNodeByName(name));
            ActUtils::Options options;
            // Without an icon to fill, only the description is asked for; the toast needs it
            // either way.
            options.onlyData = !icon;
            const Json info = ActUtils::initSignItem(icon, reward, options);
            toast += " " + getText(info, "title") + "x" + std::to_string(getInt(info, "count"));
        }
        if (row) {
            // Hides the slots this tier left unused: with 3 rewards, icons 04 to 09. A clone would
            // otherwise show the template's own pictures there.
            for (size_t s = slot + 1; s <= 9; ++s) {
                char name[16];
                std::snprintf(name, sizeof name, "icon_item_%02zu", s);
                if (auto icon = row->seekNodeByName(name)) icon->setVisible(false);
            }
            list->pushBackCustomItem(std::static_pointer_cast<engine::Widget>(row));
        }
        // Keeps the first claimable tier only. The id is for the server, the index finds the tier
        // in record_ again, and the toast is ready for the reply.
        if (state == 1 && !attachData) attachData = Target{getInt(tier, "id"), i, toast};
    }
    if (auto bar = layout_.find<engine::LoadingBar>("bar_gold"))
        bar->setPercent(
            RechargeEvent::percentOf(static_cast<double>(getInt(record_, "gold")), static_cast<double>(maxGold_)));
    RechargeEvent::setButton(layout_.find<engine::Button>("btn_get"), attachData.has_value());
}

void DailyRechargeReward::claim() {
    if (!attachData) return;
    // A copy, because updateItems resets attachData; the reply must mark and announce the tier
    // that was asked for, not whichever is the target by then.
    const Target target = *attachData;
    EventWindow::send<DailyRechargeReward>(self<DailyRechargeReward>(this), "DailyPayAction", "getDailyPayGift",
                                           Json{{"id", target.id}, {"type", dataType}},
                                           [target](DailyRechargeReward& w, const Json& reply) {
                                               if (getInt(reply, "state") != 1) return;
                                               Json& gifts = w.record_["gifts"];
                                               // The index is tested again when the reply is
                                               // handled, and an entry that is not an object is
                                               // left alone.
                                               if (target.index < gifts.size() && gifts[target.index].is_object())
                                                   gifts[target.index]["state"] = 2;
                                               ScreenHooks::dialogs()->toast(target.toast);
                                               // Moves the target on: states 2, 1, 1 become 2, 2,
                                               // 1, so the next tap claims the third tier.
                                               w.updateItems();
                                           });
}

void DailyRechargeReward::close() { EventWindow::close(shared_from_this(), EventWindow::kSlideReload); }
