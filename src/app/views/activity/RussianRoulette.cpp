/*
 * Runs a prize wheel with a ranking by supplies. Opening sends a request, and its reply becomes
 * `state_`, from which the page, the ranking and the buttons are made. While the page is built,
 * the prize table is turned into a record for each slot and a map from prize key to slot. A draw
 * reply updates `state_` and hands its results to the spin of the base class, for which this class
 * tells the slot and the text of each result. Draws and claims both write into `state_`, and the
 * update methods repaint from it.
 */
#include "app/views/activity/RussianRoulette.h"

#include <algorithm>

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/WheelTables.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

// Slot 1 stands for the whole table: an activity without a first prize counts as having none.
bool hasPrizes(int64_t activityId) { return gActivityroulettereward::prizeOf(activityId, 1) != nullptr; }

}  // namespace

// Table rows and draw results both pass through here, so they match whichever of the two type
// numbers they carry: (2, 301, 5) and (5, 301, 5) both give "5_301_5".
std::string RussianRoulette::prizeKey(int64_t type, int64_t templateId, int64_t count) {
    return std::to_string(type == 2 ? 5 : type) + "_" + std::to_string(templateId) + "_" + std::to_string(count);
}

// The table is checked before the request, so an activity without prizes costs no message. The
// parent is held weakly because it may be gone when the reply comes; then nothing is built.
void RussianRoulette::show(const engine::NodePtr& parent, int64_t activityId) {
    if (!parent) return;
    if (!hasPrizes(activityId)) {
        engine::logf("RussianRoulette: no prize table for activity {}", activityId);
        return;
    }
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg("ActivityRouletteAction", "openActivityRoulette", engine::Json{{"type", activityId}},
                     [weak, activityId](const engine::Json& reply) {
                         auto p = weak.lock();
                         if (!p) return;
                         if (auto view = build(p, reply, activityId)) NodeTranslator::transUp(view);
                     });
}

std::shared_ptr<RussianRoulette> RussianRoulette::build(const engine::NodePtr& parent, const Json& reply,
                                                        int64_t activityId) {
    // Checked again here because `build` is public and can be called without `show`.
    if (!parent || !hasPrizes(activityId)) return nullptr;
    auto view = PanelTabLayer::create<RussianRoulette>(
        parent, PanelTabLayer::Data{StringRes::text(activityId == 36 ? "activitydes_24" : "activitydes_96"),
                                    std::vector<std::string>{StringRes::text("activity_descript_55"),
                                                             StringRes::text("ranking_list")}});
    view->setName(kName);
    view->state_ = reply.is_object() ? reply : Json::object();
    // The reward state is copied to the key "state", which `claim`, `updateClaim` and
    // `updateState` read. This and `dataType` must be set before `buildPage`, which looks up the
    // prizes by `dataType` and paints the claim button.
    view->state_["state"] = JsonRecord::getInt(view->state_, "rankRewardState");
    view->dataType = activityId;
    view->buildPage();
    parent->addChild(view);
    return view;
}

long long RussianRoulette::costGold() const { return JsonRecord::getInt(state_, "costGold"); }

// A price sent by the server wins, even if it is 0. Otherwise ten draws cost nine single ones: a
// `costGold` of 20 gives 180.
long long RussianRoulette::tenPrice() const {
    const Json& mul = JsonRecord::field(state_, "mulCostGold");
    return mul.is_number() ? JsonRecord::toInt(mul) : costGold() * 9;
}

void RussianRoulette::buildPage() {
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("RussianRoulette: no layout {}", kLayout);
        return;
    }
    addChild(page_.root);
    titleButtons(page_.root);
    const Json& s = state_;
    CardUtil::setText(page_.find("text_time"), StringRes::format("act_timeFormat", JsonRecord::getText(s, "startTime"),
                                                                 JsonRecord::getText(s, "endTime")));
    CardUtil::setText(page_.find("text_reward_time"),
                      StringRes::format("act_timeFormat", JsonRecord::getText(s, "getStartTime"),
                                        JsonRecord::getText(s, "getEndTime")));
    CardUtil::setText(page_.find("text_desc"), StringRes::text("activity_descript_48"));
    bindSpin(page_.find("panel_draw"), page_.find("Image_selected"), page_.find("panel_result"),
             page_.find("icon_result"));
    // Each prize is stored twice: its record under the slot number for `fillResult`, and its key
    // for `slotOfResult`. A slot without a table row is skipped and can never be the target of a
    // result.
    for (int slot = 1; slot <= ring().slots; ++slot) {
        const auto* row = gActivityroulettereward::prizeOf(dataType, slot);
        if (!row) continue;
        const int64_t kind = row->type == 2 ? 5 : row->type;
        Json rec = ActUtils::describe({{"type", kind}, {"templateId", row->templateId}, {"count", row->count}});
        slots_[std::to_string(slot)] = rec;
        // `emplace` keeps the first entry, so if two slots hold the same prize, results go to the
        // lower slot.
        keyToSlot_.emplace(prizeKey(row->type, row->templateId, row->count), slot);
        char countName[32];
        // The slot is padded to two digits to match the node names: slot 3 gives "text_desc_03",
        // slot 12 "text_desc_12".
        std::snprintf(countName, sizeof countName, "text_desc_%02d", slot);
        fillSlot(slot, rec, countName, "x" + std::to_string(row->count), gWorldScene.lock());
    }
    CardUtil::setText(page_.find("text_cost_single"), std::to_string(costGold()));
    CardUtil::setText(page_.find("text_cost_ten"), std::to_string(tenPrice()));
    buildRanks();

    std::weak_ptr<engine::Node> weak = shared_from_this();
    // Wraps a node's tap so that it reaches the view only while that is alive. `fn` is copied into
    // the handler because the argument is gone once this helper returns.
    auto on = [&](const engine::NodePtr& node, auto fn) {
        DialogUtil::addClickEvent(node, [weak, fn] {
            if (auto v = std::dynamic_pointer_cast<RussianRoulette>(weak.lock())) fn(*v);
        });
    };
    // The argument tells the three buttons apart: 0 the free draw, 1 a paid one, 10 the ten.
    // `sendDraw` sends a flag for 10 only, so the requests for 0 and 1 are alike.
    on(page_.find("btn_lottery_free"), [](RussianRoulette& v) { v.draw(0); });
    on(page_.find("btn_lottery"), [](RussianRoulette& v) { v.draw(1); });
    on(page_.find("btn_lottery_continue"), [](RussianRoulette& v) { v.draw(10); });
    on(page_.find("btn_confirm"), [](RussianRoulette& v) { v.getReward(); });
    on(page_.find("panel_rank")->seekNodeByName("btn_get"), [](RussianRoulette& v) { v.claim(); });
    on(page_.find("btn_info"), [](RussianRoulette& v) {
        DescriptView::open(v.shared_from_this(), StringTemp::Descript(StringRes::text("activity_descript_51")));
    });
    // The tab handlers are registered before `setTabSelect` at the end picks the first tab, so
    // that they are in place for that selection.
    for (int tab = kDrawTab; tab <= kRankTab; ++tab) {
        registerTabEvent(tab, [weak, tab] {
            if (auto v = std::dynamic_pointer_cast<RussianRoulette>(weak.lock())) v->showTab(tab);
        });
    }
    showSupplies();
    updateLotteryBtn();
    updateState();
    setTabSelect(kDrawTab);
}

void RussianRoulette::showTab(int tab) {
    CardUtil::setVisible(page_, "panel_draw", tab == kDrawTab);
    CardUtil::setVisible(page_, "panel_rank", tab == kRankTab);
}

// Writes the same total to both pages: as a plain number on the draw page and in the game's number
// format in the ranking title. Without the ranking panel the first is still written.
void RussianRoulette::showSupplies() {
    const int64_t supplies = JsonRecord::getInt(state_, "supplies");
    CardUtil::setText(page_.find("text_supplies"), std::to_string(supplies));
    auto rankPage = page_.find("panel_rank");
    if (!rankPage) return;
    CardUtil::setText(rankPage->seekNodeByName("text_title"),
                      StringRes::format("cur_own_things", StringTemp::toNumText(static_cast<double>(supplies))));
    CardUtil::setText(rankPage->seekNodeByName("text_condition"), StringRes::format("rank_name_things", 200));
}

// Puts the player's own row first, then the rows of the ranking. It appends without emptying the
// list, so a second call would double the rows; `buildPage` calls it once.
void RussianRoulette::buildRanks() {
    auto list = page_.find<engine::ListView>("list_rank");
    if (!list) return;
    const char* designs[] = {"panel_row", "panel_row_1", "panel_row_2", "panel_row_3"};
    // The designs stay on the page only as patterns and are hidden. That is why `addRow` shows
    // each copy explicitly.
    for (const char* d : designs)
        if (auto n = page_.find(d)) n->setVisible(false);
    auto addRow = [&](const Json& r, bool own) {
        const int64_t rank = JsonRecord::getInt(r, "rank");
        // Ranks 1 to 3 have a design of their own, the others share the first: rank 2 copies
        // `panel_row_2`, rank 7 and rank 0 copy `panel_row`.
        auto row = CardUtil::cloneRow(page_.find(rank >= 1 && rank <= 3 ? designs[rank] : designs[0]));
        if (!row) return;
        row->setVisible(true);
        if (auto m = row->seekNodeByName("img_medal")) {
            const auto medal = gRankListIcon.get(rank);
            m->setVisible(medal.has_value());
            if (medal) CardUtil::changePic(m, std::string(*medal));
        }
        // Rank 0, and a negative rank the server should not send, read "10+".
        CardUtil::setText(row->seekNodeByName("text_rank"), rank >= 1 && rank <= 3 ? std::string()
                                                            : rank > 3             ? std::to_string(rank)
                                                                                   : std::string("10+"));
        CardUtil::setText(row->seekNodeByName("text_name"), JsonRecord::getText(r, "playerName"));
        CardUtil::setText(row->seekNodeByName("text_lv"), std::to_string(JsonRecord::getInt(r, "lv")));
        CardUtil::setText(row->seekNodeByName("text_combat"),
                          StringTemp::toNumText(static_cast<double>(JsonRecord::getInt(r, "combat"))));
        CardUtil::setText(row->seekNodeByName("text_supplies"),
                          StringTemp::toNumText(static_cast<double>(JsonRecord::getInt(r, "supplies"))));
        if (auto o = row->seekNodeByName("img_own")) o->setVisible(own);
        if (auto bg = row->seekNodeByName("img_bg")) bg->setVisible(!own);
        list->pushBackCustomItem(row);
    };
    const Json& own = JsonRecord::field(state_, "activityRouletteVO");
    if (own.is_object()) addRow(own, true);
    const Json& rows = JsonRecord::field(state_, "activityRouletteVOs");
    if (rows.is_array())
        for (const auto& r : rows) addRow(r, false);
    updateClaim();
}

// State 2 reads as claimed and disables the button. States 1 and 3 enable it, but `claim` sends a
// request for 1 only; with 3 a tap just shows a prompt.
void RussianRoulette::updateClaim() {
    auto rankPage = page_ ? page_.find("panel_rank") : nullptr;
    if (!rankPage) return;
    auto btn = std::dynamic_pointer_cast<engine::Button>(rankPage->seekNodeByName("btn_get"));
    if (!btn) return;
    const int64_t st = JsonRecord::getInt(state_, "state");
    btn->setTitleText(StringRes::text(st == 2 ? "already_attach" : "act_get"));
    SpecialView::setEnabled(btn, st == 1 || st == 3);
}

void RussianRoulette::updateLotteryBtn() {
    if (!page_) return;
    // Drawing needs draw state 0 and no spin under way, so this has to run again whenever `busy()`
    // changes. The ten-draw button is shown with or without free draws; only the single one swaps
    // between free and paid.
    const bool open = JsonRecord::getInt(state_, "activityState") == 0 && !busy();
    const bool free = JsonRecord::getInt(state_, "freeCount") > 0;
    CardUtil::setVisible(page_, "btn_lottery_free", free);
    CardUtil::setVisible(page_, "btn_lottery", !free);
    CardUtil::setVisible(page_, "text_cost_single", !free);
    CardUtil::setVisible(page_, "icon_gold_single", !free);
    for (const char* n : {"btn_lottery_free", "btn_lottery", "btn_lottery_continue"})
        SpecialView::setEnabled(page_.find<engine::Button>(n), open);
}

void RussianRoulette::updateButtons() { updateLotteryBtn(); }

// Shows the notice, the activity period or neither. Reward states 1 and 3 or draw state 1 bring
// the notice, and the period needs reward state 0. With reward state 2 and draw state 0 both are
// hidden, as after a claim while draws are open.
void RussianRoulette::updateState() {
    if (!page_) return;
    const int64_t st = JsonRecord::getInt(state_, "state");
    const bool notice = st == 1 || st == 3 || JsonRecord::getInt(state_, "activityState") == 1;
    CardUtil::setVisible(page_, "text_state", notice);
    CardUtil::setText(page_.find("text_state"), StringRes::text("activity_descript_56"));
    const bool period = !notice && st == 0;
    CardUtil::setVisible(page_, "text_time_label", period);
    CardUtil::setVisible(page_, "text_time", period);
}

void RussianRoulette::sendDraw(int count) {
    auto self = std::static_pointer_cast<RussianRoulette>(shared_from_this());
    EventWindow::send<RussianRoulette>(
        self, "ActivityRouletteAction", "buyRoulette", Json{{"ten", count == 10 ? 1 : 0}, {"type", dataType}},
        [](RussianRoulette& v, const Json& reply) {
            // A negative count is held at 0, and a reply without supplies keeps the old total.
            v.state_["freeCount"] = std::max<int64_t>(0, JsonRecord::getInt(reply, "freeCount"));
            v.state_["supplies"] = JsonRecord::getInt(reply, "supplies", JsonRecord::getInt(v.state_, "supplies"));
            // Gold is written only when the reply has it as a number; otherwise a missing field
            // would overwrite the player's gold.
            if (auto pd = PlayerData::getInstanse(); pd && JsonRecord::field(reply, "gold").is_number())
                pd->setBasicField("gold", JsonRecord::getInt(reply, "gold"));
            // The new supplies are already in `state_` here, but the texts still show the old
            // total until `drawOver`, so the number does not give the result away during the spin.
            v.spinToResults(JsonRecord::field(reply, "rouletteEndVOs"));
        });
}

// `th` counts from 1 while the list counts from 0. Returns 0, which is no slot since slots start
// at 1, when `th` is out of range or the prize is not in the table. Results name their fields
// differently from the table, yet type 2, `rewardId` 301 and `rewardCount` 5 still build the key
// "5_301_5" of the matching row.
int RussianRoulette::slotOfResult(int th) const {
    if (th < 1 || th > resultCount()) return 0;
    const Json& r = DrawListData[static_cast<size_t>(th - 1)];
    auto it = keyToSlot_.find(prizeKey(JsonRecord::getInt(r, "type"), JsonRecord::getInt(r, "rewardId"),
                                       JsonRecord::getInt(r, "rewardCount")));
    return it == keyToSlot_.end() ? 0 : it->second;
}

// The title and count come from the prize at slot `pos`, the supplies from result `th`, since the
// stored slot record has no supplies. A `th` out of range shows 0 supplies.
void RussianRoulette::fillResult(int th, int pos) {
    const int64_t supplies =
        th >= 1 && th <= resultCount() ? JsonRecord::getInt(DrawListData[static_cast<size_t>(th - 1)], "supplies") : 0;
    const Json& rec = JsonRecord::field(slots_, std::to_string(pos));
    showResult(rec, StringRes::format("search_reward_desc", JsonRecord::getText(rec, "title"),
                                      JsonRecord::getInt(rec, "count"), supplies));
}

// Called for the end of a draw; brings the shown totals up to what `sendDraw` stored.
void RussianRoulette::drawOver() { showSupplies(); }

void RussianRoulette::claim() {
    // Only state 1 may claim; the others get a prompt and send nothing.
    if (JsonRecord::getInt(state_, "state") != 1) {
        FlyWordPrompt::prompt(StringRes::text("new_server_combat1"));
        return;
    }
    auto self = std::static_pointer_cast<RussianRoulette>(shared_from_this());
    EventWindow::send<RussianRoulette>(
        self, "ActivityRouletteAction", "getRouletteRankReward", Json{{"type", dataType}},
        [](RussianRoulette& v, const Json& reply) {
            if (JsonRecord::getInt(reply, "state") != 1) return;
            // The claim is recorded locally as 2, so the button turns to claimed and a second tap
            // is refused without asking for the state again. A reply whose state is not 1 changes
            // nothing.
            v.state_["state"] = 2;
            v.updateClaim();
            v.updateState();
            // The reply carries the two rewards as numbered fields; they are put into a list of
            // item records, the form the text helper is given.
            const Json items = Json::array({Json{{"type", 1},
                                                 {"templateId", JsonRecord::getInt(reply, "templateId1")},
                                                 {"count", JsonRecord::getInt(reply, "count1")}},
                                            Json{{"type", 1},
                                                 {"templateId", JsonRecord::getInt(reply, "templateId2")},
                                                 {"count", JsonRecord::getInt(reply, "count2")}}});
            FlyWordPrompt::prompt(StringRes::text("already_attach") + ":" + ActUtils::getItemStrKessa(items));
        });
}

void RussianRoulette::closeNow() { EventWindow::close(shared_from_this(), EventWindow::kSlideReload); }
