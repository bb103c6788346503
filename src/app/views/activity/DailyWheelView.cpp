/*
 * Runs a prize wheel window with three tabs: draw, day reward and ranking. The server's opening
 * reply is kept in state_, and buildPage fills the page from it; draw replies and claims then
 * update state_, and the label methods redraw from it. Gifts are stored in slots_ under their slot
 * number, which is how a drawn result is matched to its place on the wheel. A draw goes through
 * sendDraw to the spin, and fillResult then adds the supplies of a result to the player's own
 * total.
 */
#include "app/views/activity/DailyWheelView.h"

#include <algorithm>

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/WheelTables.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/RewardDisplay.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"

namespace {
std::string num(const engine::Json& r, const char* key) { return std::to_string(JsonRecord::getInt(r, key)); }
}  // namespace

void DailyWheelView::open(const engine::NodePtr& parent, const std::string&, int64_t activityId) {
    if (!parent) return;
    // Held weakly because the parent may be gone when the reply arrives; no window is built then.
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg("EveryDayRouletteAction", "open", engine::Json{{"aType", activityId}},
                     [weak, activityId](const engine::Json& reply) {
                         if (auto p = weak.lock()) build(p, reply, activityId);
                     });
}

std::shared_ptr<DailyWheelView> DailyWheelView::build(const engine::NodePtr& parent, const Json& reply,
                                                      int64_t activityId) {
    if (!parent) return nullptr;
    auto view = PanelTabLayer::create<DailyWheelView>(
        parent, PanelTabLayer::Data{StringRes::text("activitydes_38"),
                                    std::vector<std::string>{StringRes::text("dailyrotarytable010"),
                                                             StringRes::text("dailyrotarytable011"),
                                                             StringRes::text("dailyrotarytable012")}});
    view->setName(kName);
    // state_ and activityId_ must be set before buildPage, which reads both. A reply that is not
    // an object becomes an empty one, so later writes by key still work.
    view->state_ = reply.is_object() ? reply : Json::object();
    view->activityId_ = activityId;
    view->buildPage();
    parent->addChild(view);
    return view;
}

void DailyWheelView::buildPage() {
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("DailyWheelView: no layout {}", kLayout);
        // build still adds the view in this case, which is why the update methods test page_
        // before they touch it.
        return;
    }
    addChild(page_.root);
    titleButtons(page_.root);
    const Json& s = state_;
    CardUtil::setText(page_.find("text_time"),
                      JsonRecord::getText(s, "startTime") + "~" + JsonRecord::getText(s, "endTime"));
    CardUtil::setText(page_.find("text_reward_time"),
                      JsonRecord::getText(s, "getStartTime") + "~" + JsonRecord::getText(s, "getEndTime"));
    CardUtil::setText(page_.find("text_desc"), StringRes::text("dailyrotarytable003"));
    bindSpin(page_.find("panel_draw"), page_.find("Image_selected"), page_.find("panel_result"),
             page_.find("icon_result"));
    const Json& gifts = JsonRecord::field(s, "gifts");
    // Slots count from 1 and gifts from 0, so slot 1 shows gifts[0]. The loop stops at the shorter
    // of the two: with 12 slots and 10 gifts, slots 11 and 12 get no record, and slotOfResult
    // rejects them.
    for (int slot = 1; gifts.is_array() && slot <= ring().slots && slot <= static_cast<int>(gifts.size()); ++slot) {
        Json rec = ActUtils::describe(gifts[static_cast<size_t>(slot - 1)]);
        // The least and greatest amounts come from a local table, not from the reply; a slot
        // without an entry gets no extra text.
        if (const auto* range = everydayroulette::rangeOf(activityId_, slot))
            rec["extra"] = StringRes::format("dailyrotarytable014", range->minThing, range->maxThing);
        // The number is stored as text because JSON object keys are strings; slotOfResult and
        // fillResult build the key the same way.
        slots_[std::to_string(slot)] = rec;
        fillSlot(slot, rec, "num_desc", "x " + std::to_string(JsonRecord::getInt(rec, "count")), shared_from_this());
    }
    // Day reward entries.
    const Json& day = JsonRecord::field(s, "dayRewards");
    // The page has four places. Places without a reward are hidden, and rewards past the fourth
    // are not drawn here, though the claim message is made from the whole list.
    for (size_t i = 0; i < 4; ++i) {
        auto entry = page_.find("panel_item_0" + std::to_string(i + 1));
        if (!entry) continue;
        const bool has = day.is_array() && i < day.size();
        entry->setVisible(has);
        if (!has) continue;
        Json rec = ActUtils::describe(day[i]);
        CardUtil::changePic(entry->seekNodeByName("icon"), JsonRecord::getText(rec, "icon"));
        CardUtil::setText(entry->seekNodeByName("text_name"), JsonRecord::getText(rec, "title"));
        CardUtil::setText(entry->seekNodeByName("text_num"), "x" + num(rec, "count"));
    }
    CardUtil::setText(page_.find("panel_day")->seekNodeByName("text_condition"),
                      StringRes::text("dailyrotarytable005"));
    CardUtil::setText(page_.find("text_warning"), StringRes::text("dailyrotarytable006"));
    buildRanks();

    std::weak_ptr<engine::Node> weak = shared_from_this();
    // Wraps a handler so that it runs only while the view exists. The wrapper itself is used just
    // in this method, but each handler copies weak and fn, so it stays valid after buildPage
    // returns.
    auto on = [&](const engine::NodePtr& node, auto fn) {
        DialogUtil::addClickEvent(node, [weak, fn] {
            if (auto v = std::dynamic_pointer_cast<DailyWheelView>(weak.lock())) fn(*v);
        });
    };
    // freeCount is read at the tap, not now, so the choice follows the latest reply. It passes 0
    // while free draws remain and 1 otherwise; sendDraw and priceOf treat any count other than 10
    // as a single draw.
    on(page_.find("btn_lottery"),
       [](DailyWheelView& v) { v.draw(JsonRecord::getInt(v.state_, "freeCount") > 0 ? 0 : 1); });
    on(page_.find("btn_lottery_continue"), [](DailyWheelView& v) { v.draw(10); });
    on(page_.find("btn_confirm"), [](DailyWheelView& v) { v.getReward(); });
    on(page_.find("panel_day")->seekNodeByName("btn_get"), [](DailyWheelView& v) { v.claimDay(); });
    on(page_.find("panel_rank")->seekNodeByName("btn_get"), [](DailyWheelView& v) { v.claimRank(); });
    on(page_.find("btn_info"), [](DailyWheelView& v) {
        DescriptView::open(v.shared_from_this(), StringTemp::Descript(StringRes::text("dailyrotarytable009")));
    });
    // The tabs get their handlers before setTabSelect picks the first one below. tab is copied
    // into each handler, as the loop variable is gone by the time of a tap.
    for (int tab = kDrawTab; tab <= kRankTab; ++tab) {
        registerTabEvent(tab, [weak, tab] {
            if (auto v = std::dynamic_pointer_cast<DailyWheelView>(weak.lock())) v->showTab(tab);
        });
    }
    updateLotteryLab();
    updateSomethingLabel();
    setTabSelect(kDrawTab);
}

// Each panel is compared with the same tab number, so at most one of the three is visible.
void DailyWheelView::showTab(int tab) {
    CardUtil::setVisible(page_, "panel_draw", tab == kDrawTab);
    CardUtil::setVisible(page_, "panel_day", tab == kDayTab);
    CardUtil::setVisible(page_, "panel_rank", tab == kRankTab);
}

// Fills the ranking with the player's own row first and the reply's ranks after it. It appends
// without clearing the list, so a second call would double the rows; later changes go through
// showOwnSupplies or straight to the button.
void DailyWheelView::buildRanks() {
    auto rankPage = page_.find("panel_rank");
    auto list = page_.find<engine::ListView>("list_rank");
    auto tmpl = page_.find("panel_row");
    if (!rankPage || !list || !tmpl) return;
    tmpl->setVisible(false);
    auto addRow = [&](const Json& r, bool own) -> engine::NodePtr {
        auto row = CardUtil::cloneRow(tmpl);
        if (!row) return nullptr;
        row->setVisible(true);
        const int64_t rank = JsonRecord::getInt(r, "rank");
        const auto medal = gRankListIcon.get(rank);
        if (auto m = row->seekNodeByName("img_medal")) {
            m->setVisible(medal.has_value());
            if (medal) CardUtil::changePic(m, std::string(*medal));
        }
        // A medal replaces the number. Otherwise a rank above 10 or below 0 reads "10+": without a
        // medal, 4 shows "4", while 57 and -1 both show "10+".
        CardUtil::setText(row->seekNodeByName("text_rank"),
                          medal ? "" : (rank > 10 || rank < 0 ? std::string("10+") : std::to_string(rank)));
        CardUtil::setText(row->seekNodeByName("text_name"), JsonRecord::getText(r, "playerName"));
        CardUtil::setText(row->seekNodeByName("text_lv"), num(r, "lv"));
        CardUtil::setText(row->seekNodeByName("text_combat"), num(r, "combat"));
        CardUtil::setText(row->seekNodeByName("text_supplies"), num(r, "supplies"));
        if (auto o = row->seekNodeByName("img_own")) o->setVisible(own);
        list->pushBackCustomItem(row);
        return row;
    };
    const Json& own = JsonRecord::field(state_, "rankInfo");
    // The row is kept so that showOwnSupplies can rewrite its figure after a draw. Without
    // rankInfo there is no such row, and only the title shows the total.
    if (own.is_object()) ownRow_ = addRow(own, true);
    const Json& ranks = JsonRecord::field(state_, "ranks");
    if (ranks.is_array())
        for (const auto& r : ranks) addRow(r, false);
    CardUtil::setText(rankPage->seekNodeByName("text_condition"), StringRes::format("dailyrotarytable008", 200));
    showOwnSupplies();
    auto claim = std::dynamic_pointer_cast<engine::Button>(rankPage->seekNodeByName("btn_get"));
    SpecialView::setEnabled(claim, JsonRecord::getInt(state_, "rankRewardState") == 1);
}

int64_t DailyWheelView::ownSupplies() const {
    return JsonRecord::getInt(JsonRecord::field(state_, "rankInfo"), "supplies");
}

// Writes the title and the own row from the same number, so the two cannot drift apart. fillResult
// calls it after each change to the total.
void DailyWheelView::showOwnSupplies() {
    auto rankPage = page_ ? page_.find("panel_rank") : nullptr;
    if (!rankPage) return;
    CardUtil::setText(rankPage->seekNodeByName("text_title"), StringRes::format("dailyrotarytable007", ownSupplies()));
    if (ownRow_) CardUtil::setText(ownRow_->seekNodeByName("text_supplies"), std::to_string(ownSupplies()));
}

// Redraws the draw tab's figures and buttons. Free draws come first: with freeCount 2 the prices
// are hidden, the single button offers a free draw and the tenfold one is disabled until the count
// reaches 0. While busy() holds, both buttons are disabled.
void DailyWheelView::updateLotteryLab() {
    if (!page_) return;
    const Json& s = state_;
    const int64_t free = JsonRecord::getInt(s, "freeCount");
    CardUtil::setText(page_.find("text_gold_cost"), num(s, "dayGoldCost"));
    CardUtil::setText(page_.find("text_draw_times"),
                      StringRes::format("dailyrotarytable002", JsonRecord::getInt(s, "dayDrawTimes")));
    CardUtil::setText(page_.find("text_free"), std::to_string(free));
    CardUtil::setText(page_.find("text_cost_single"), num(s, "normalCost"));
    CardUtil::setText(page_.find("text_cost_ten"), num(s, "tenCost"));
    for (const char* n : {"text_cost_single", "icon_gold_single", "text_cost_ten", "icon_gold_ten"})
        CardUtil::setVisible(page_, n, free <= 0);
    auto single = page_.find<engine::Button>("btn_lottery");
    if (single) single->setTitleText(StringRes::text(free > 0 ? "free_search_part" : "activity_descript_55"));
    SpecialView::setEnabled(single, !busy());
    SpecialView::setEnabled(page_.find<engine::Button>("btn_lottery_continue"), !busy() && free <= 0);
}

void DailyWheelView::updateSomethingLabel() {
    if (!page_) return;
    const int64_t have = JsonRecord::getInt(state_, "daySupplies"), max = JsonRecord::getInt(state_, "daySuppliesMax");
    // A goal of 0 shows an empty bar rather than dividing by it.
    const float percent =
        max > 0 ? std::clamp(100.0f * static_cast<float>(have) / static_cast<float>(max), 0.0f, 100.0f) : 0.0f;
    if (auto bar = page_.find<engine::LoadingBar>("bar_progress")) bar->setPercent(percent);
    CardUtil::setText(page_.find("text_progress"), std::to_string(have) + "/" + std::to_string(max));
    auto claim = std::dynamic_pointer_cast<engine::Button>(page_.find("panel_day")->seekNodeByName("btn_get"));
    // Three conditions must hold: the reward is claimable, there is a goal, and the goal is met. A
    // goal of 0 would otherwise count as met with no supplies at all.
    SpecialView::setEnabled(claim, JsonRecord::getInt(state_, "dayRewardState") == 1 && max > 0 && have >= max);
}

long long DailyWheelView::priceOf(int count) const {
    return JsonRecord::getInt(state_, count == 10 ? "tenCost" : "normalCost");
}

// Asks the server for a draw, sent as type 2 for ten and type 1 for anything else. No counter or
// gold is changed before the reply, and the new gold is the server's figure, not a price
// subtracted here.
void DailyWheelView::sendDraw(int count) {
    auto self = std::static_pointer_cast<DailyWheelView>(shared_from_this());
    EventWindow::send<DailyWheelView>(
        self, "EveryDayRouletteAction", "draw", Json{{"aType", activityId_}, {"type", count == 10 ? 2 : 1}},
        [](DailyWheelView& v, const Json& reply) {
            // Never stored below 0, since the labels and the draw button test this count.
            v.state_["freeCount"] = std::max<int64_t>(0, JsonRecord::getInt(reply, "freeCount"));
            // The stored value serves as the default, so a key missing from the reply keeps its
            // old figure instead of dropping to 0.
            for (const char* k : {"dayGoldCost", "dayDrawTimes", "daySupplies", "dayRewardState"})
                v.state_[k] = JsonRecord::getInt(reply, k, JsonRecord::getInt(v.state_, k));
            // Gold is written only when the reply holds a number; a reply without it would
            // otherwise overwrite the player's gold.
            if (auto pd = PlayerData::getInstanse(); pd && JsonRecord::field(reply, "gold").is_number())
                pd->setBasicField("gold", JsonRecord::getInt(reply, "gold"));
            v.spinToResults(JsonRecord::field(reply, "rewards"));
            // Called after the spin has been started, because the buttons depend on busy().
            v.updateLotteryLab();
            v.updateSomethingLabel();
        });
}

// Maps the th-th result, counted from 1, to its wheel slot. Returns 0, which is no slot, when th
// is out of range, the id lies outside the ring, or the slot has no gift record.
int DailyWheelView::slotOfResult(int th) const {
    if (th < 1 || th > resultCount()) return 0;
    const int64_t slot = JsonRecord::getInt(DrawListData[static_cast<size_t>(th - 1)], "id");
    return slot >= 1 && slot <= ring().slots && slots_.contains(std::to_string(slot)) ? static_cast<int>(slot) : 0;
}

// Shows one result and adds its supplies to the own total: 120 with a result of 15 becomes 135.
// The sum grows on each call, so call it once per result. th picks the result and pos the slot
// whose gift is named.
void DailyWheelView::fillResult(int th, int pos) {
    const int64_t supplies =
        th >= 1 && th <= resultCount() ? JsonRecord::getInt(DrawListData[static_cast<size_t>(th - 1)], "supplies") : 0;
    // Without a rankInfo object there is nowhere to keep the total, so an empty one is made and
    // the count starts from 0.
    if (!state_["rankInfo"].is_object()) state_["rankInfo"] = Json::object();
    state_["rankInfo"]["supplies"] = ownSupplies() + supplies;
    showOwnSupplies();
    const Json& rec = JsonRecord::field(slots_, std::to_string(pos));
    showResult(rec, JsonRecord::getText(rec, "title") + " x" + num(rec, "count") + " " +
                        StringRes::text("text_world00044") + std::to_string(supplies));
}

void DailyWheelView::claimDay() {
    auto self = std::static_pointer_cast<DailyWheelView>(shared_from_this());
    EventWindow::send<DailyWheelView>(self, "EveryDayRouletteAction", "getDayReward", Json{{"aType", activityId_}},
                                      [](DailyWheelView& v, const Json& reply) {
                                          if (JsonRecord::getInt(reply, "state") != 1) return;
                                          // State 2 makes updateSomethingLabel disable the button,
                                          // as it accepts only state 1. The message names the
                                          // rewards stored when the window opened, not those of
                                          // the reply.
                                          v.state_["dayRewardState"] = 2;
                                          FlyWordPrompt::prompt(StringRes::text("pull_pa_gain") +
                                                                StringUtil::getRewardString(v.state_["dayRewards"]));
                                          v.updateSomethingLabel();
                                      });
}

void DailyWheelView::claimRank() {
    auto self = std::static_pointer_cast<DailyWheelView>(shared_from_this());
    EventWindow::send<DailyWheelView>(
        self, "EveryDayRouletteAction", "getRankReward", Json{{"aType", activityId_}},
        [](DailyWheelView& v, const Json& reply) {
            if (JsonRecord::getInt(reply, "state") != 1) return;
            v.state_["rankRewardState"] = 2;
            auto claim =
                std::dynamic_pointer_cast<engine::Button>(v.page_.find("panel_rank")->seekNodeByName("btn_get"));
            // The button is disabled directly because buildRanks, which set it at first, would
            // append all the rows again. Unlike the day reward, the message here uses the gift in
            // the reply.
            SpecialView::setEnabled(claim, false);
            FlyWordPrompt::prompt(StringRes::text("pull_pa_gain") +
                                  StringUtil::getRewardString(JsonRecord::field(reply, "gift")));
        });
}

void DailyWheelView::closeNow() { EventWindow::close(shared_from_this(), EventWindow::kRemove); }
