/*
 * Requests the activity's data, builds a two-tab window from the reply and sends the reward claim.
 * The reply is kept in data_, which all the drawing reads: build stores it, buildInfo and
 * buildRanking fill the two lists from it, and claim writes the new state back and calls
 * drawState, so the lists are not rebuilt after a claim. The page must be loaded before anything
 * is drawn, because the lists, the button and the row templates are all looked up in it.
 */
#include "app/views/activity/TopArmyGroup.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gActivityNO1guildreward.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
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

// One rule line: the string key, and whether it uses the rich template and rich text or a plain
// label.
struct RuleRow {
    const char* key;
    bool rich;
};
// The array order is the order of the rows in the info list.
constexpr RuleRow kRules[] = {{"activity_descript_31", false},
                              {"activity_descript_34", true},
                              {"activity_descript_32", false},
                              {"activity_descript_30", true},
                              {"activity_descript_33", false}};

// A null row is skipped, so drawState can pass on a period row that was never built or is already
// gone.
void setIn(const engine::NodePtr& row, const char* name, const std::string& text) {
    if (row) CardUtil::setText(row->seekNodeByName(name), text);
}

void setVisibleIn(const engine::NodePtr& row, const char* name, bool visible) {
    if (!row) return;
    if (auto n = row->seekNodeByName(name)) n->setVisible(visible);
}

// Fills the node with the text as white lines at the node's own font size.
void richInto(const engine::NodePtr& node, const std::string& text) {
    if (!node) return;
    // 24 is the fallback size for a node that is not a Text.
    float size = 24;
    if (auto t = std::dynamic_pointer_cast<engine::Text>(node)) size = t->getFontSize();
    SpecialView::addRichText(node, StringTemp::Descript(text, size, CommonColor::White));
}

}  // namespace

void TopArmyGroup::show(const engine::NodePtr& parent) {
    // Held weakly so that the pending request does not keep the parent alive; a reply that arrives
    // after it has gone opens nothing.
    std::weak_ptr<engine::Node> weak = parent;
    Connect::sendMsg(kAction, "openActivityNO1Guild", Json::object(), [weak](const Json& reply) {
        auto p = weak.lock();
        if (!p || parentGone(*p)) return;
        create(p, reply);
    });
}

std::shared_ptr<TopArmyGroup> TopArmyGroup::create(const engine::NodePtr& parent, const Json& reply) {
    if (!parent) return nullptr;
    // The titles are in tab order: the first belongs to tab 1, the info, and the second to tab 2,
    // the ranking.
    auto window = PanelTabLayer::create<TopArmyGroup>(
        parent, Data{StringRes::text("activitydes_21"),
                     std::vector<std::string>{StringRes::text("new_activity_dd1"), StringRes::text("ranking_list")}});
    window->setName(kName);
    parent->addChild(window);
    window->build(reply);
    NodeTranslator::transUp(window);
    ViewManager::OpenView(window);
    return window;
}

void TopArmyGroup::build(const Json& reply) {
    // A reply that is not an object becomes an empty one, so data_ can be read by key and claim
    // can later write the state into it.
    data_ = reply.is_object() ? reply : Json::object();
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("TopArmyGroup: no layout {}; the window stays empty", kLayout);
        return;
    }
    addChild(page_.root);
    // These nodes are templates: they stay hidden in the page, and each row is a clone that is
    // made visible on its own.
    for (const char* t : {"panel_period_row", "panel_rule_plain", "panel_rule_rich", "panel_gold_row", "panel_rank_1",
                          "panel_rank_2", "panel_rank_3", "panel_rank_n"}) {
        CardUtil::setVisible(page_, t, false);
    }
    // The tab and button handlers capture the window weakly, so a handler kept by the window or
    // its children does not keep the window alive.
    std::weak_ptr<TopArmyGroup> weak = std::static_pointer_cast<TopArmyGroup>(shared_from_this());
    registerTabEvent(1, [weak] {
        if (auto w = weak.lock()) w->showTab(1);
    });
    registerTabEvent(2, [weak] {
        if (auto w = weak.lock()) w->showTab(2);
    });
    DialogUtil::onTouchEnded(claimButton(), [weak] {
        if (auto w = EventWindow::Handle<TopArmyGroup>(weak.lock()).lock()) w->claim();
    });
    // Selected only after both tab handlers are registered, so that a selection which runs them
    // finds them in place.
    setTabSelect(1);
    buildInfo();
    buildRanking();
}

void TopArmyGroup::showTab(int tab) {
    // The ranking needs a group: with no player data or a guildId of 0 the tap ends in a prompt
    // and a return to tab 1, before tab_ or the panels are touched for tab 2.
    if (tab == 2) {
        auto pd = PlayerData::getInstanse();
        if (!pd || pd->basic().guildId == 0) {
            FlyWordPrompt::prompt(StringRes::text("act_noAm"));
            setTabSelect(1);
            return;
        }
    }
    tab_ = tab;
    CardUtil::setVisible(page_, "panel_info", tab == 1);
    CardUtil::setVisible(page_, "panel_rank", tab == 2);
}

// Null when the layout did not load, as for the next two accessors; the drawing methods test for
// that and do nothing.
std::shared_ptr<engine::ListView> TopArmyGroup::infoList() const {
    return page_ ? page_.find<engine::ListView>("list_info") : nullptr;
}
std::shared_ptr<engine::ListView> TopArmyGroup::rankList() const {
    return page_ ? page_.find<engine::ListView>("list_rank") : nullptr;
}
std::shared_ptr<engine::Button> TopArmyGroup::claimButton() const {
    return page_ ? page_.find<engine::Button>("btn_get") : nullptr;
}
int64_t TopArmyGroup::state() const { return JsonRecord::getInt(data_, "state"); }

// Fills the list in a fixed order: the period row, the five rules, then two rows for each reward
// entry. With three reward entries that makes 1 + 5 + 6 = 12 rows.
void TopArmyGroup::buildInfo() {
    auto list = infoList();
    if (!list) return;
    list->removeAllItems();
    // Returns null when the template cannot be cloned; the caller then leaves out that row and
    // goes on with the next.
    auto add = [&](const char* tmpl) -> std::shared_ptr<engine::Widget> {
        auto row = CardUtil::cloneRow(page_.find(tmpl));
        if (!row) return nullptr;
        row->setVisible(true);
        list->pushBackCustomItem(row);
        return row;
    };
    if (auto row = add("panel_period_row")) {
        setIn(row, "text_period",
              StringRes::format("act_timeFormat", JsonRecord::getText(data_, "startTime"),
                                JsonRecord::getText(data_, "endTime")));
        setIn(row, "text_get_period",
              StringRes::format("act_timeFormat", JsonRecord::getText(data_, "getStartTime"),
                                JsonRecord::getText(data_, "getEndTime")));
        // Kept weakly, since the list holds the row; drawState needs it again after a claim.
        periodRow_ = row;
    }
    for (const RuleRow& r : kRules) {
        auto row = add(r.rich ? "panel_rule_rich" : "panel_rule_plain");
        if (!row) continue;
        if (r.rich) {
            richInto(row->seekNodeByName("text_rule"), StringRes::text(r.key));
        } else {
            setIn(row, "text_rule", StringRes::text(r.key));
        }
    }
    for (const auto& [id, reward] : gActivityNO1guildreward::rows()) {
        if (auto row = add("panel_rule_rich")) richInto(row->seekNodeByName("text_rule"), reward.rankdes);
        if (auto row = add("panel_gold_row")) setIn(row, "text_gold", std::to_string(reward.gold));
    }
    // Comes last because it writes into the period row added above.
    drawState();
}

// Draws what depends on the state. 0 shows the caption and the period; 1 and 3 show a state label
// instead; 2 hides all three and gives the button its claimed title, disabled. Called at the first
// build and again after a claim.
void TopArmyGroup::drawState() {
    const int64_t s = state();
    auto row = periodRow();
    setVisibleIn(row, "img_caption", s == 0);
    setVisibleIn(row, "text_period", s == 0);
    setVisibleIn(row, "text_state", s == 1 || s == 3);
    if (s == 1 || s == 3)
        setIn(row, "text_state", StringRes::text(s == 1 ? "new_server_combat5" : "new_server_combat1"));
    if (auto btn = claimButton()) {
        btn->setTitleText(StringRes::text(s == 2 ? "already_attach" : "act_get"));
        // State 3 keeps the button enabled although nothing can be claimed: the tap reaches claim,
        // which answers with the same text as the label.
        SpecialView::setEnabled(btn, s == 1 || s == 3);
    }
}

// The player's own group comes first, highlighted, then the full ranking. If that ranking contains
// the own group too, it appears a second time there, without the highlight.
void TopArmyGroup::buildRanking() {
    auto list = rankList();
    if (!list) return;
    list->removeAllItems();
    auto add = [&](const Json& e, bool own) {
        // An entry that is not an object adds no row, so a missing own entry simply leaves the top
        // row out.
        if (!e.is_object()) return;
        const int64_t rank = JsonRecord::getInt(e, "rank");
        // Ranks 1 to 3 have templates of their own, and the others share one. Rank 2 takes
        // panel_rank_2; rank 7 takes panel_rank_n.
        const std::string tmpl = rank >= 1 && rank <= 3 ? "panel_rank_" + std::to_string(rank) : "panel_rank_n";
        auto row = CardUtil::cloneRow(page_.find(tmpl));
        if (!row) return;
        row->setVisible(true);
        // Only the shared template gets a rank text: 7 is written as "7", while 0 is written as
        // "10+". The first three rows leave theirs untouched.
        if (rank < 1 || rank > 3) setIn(row, "text_rank", rank == 0 ? std::string("10+") : std::to_string(rank));
        setIn(row, "text_name", JsonRecord::getText(e, "guildName"));
        setIn(row, "text_lv", std::to_string(JsonRecord::getInt(e, "lv")));
        setIn(row, "text_combat", StringTemp::toNumText(JsonRecord::getNumber(e, "combat")));
        setVisibleIn(row, "img_bg", !own);
        setVisibleIn(row, "img_highlight", own);
        list->pushBackCustomItem(row);
    };
    add(JsonRecord::field(data_, "activityNO1GuildRankInfo"), true);
    const Json& all = JsonRecord::field(data_, "no1guildRankInfos");
    if (all.is_array()) {
        for (const Json& e : all) add(e, false);
    }
}

// Only state 1 sends the request. The state is checked at the tap, so after a reply has changed it
// a further tap gets the prompt instead.
void TopArmyGroup::claim() {
    if (state() != 1) {
        FlyWordPrompt::prompt(StringRes::text("new_server_combat1"));
        return;
    }
    EventWindow::send<TopArmyGroup>(
        std::static_pointer_cast<TopArmyGroup>(shared_from_this()), kAction, "getActivityNO1GuildReward",
        Json::object(), [](TopArmyGroup& self, const Json& reply) {
            // playerGold replaces the player's stored gold, and only when it is a number; the
            // reply's gold field is used just for the amount in the prompt.
            const Json& gold = JsonRecord::field(reply, "playerGold");
            if (auto pd = PlayerData::getInstanse(); pd && pd->hasBasicData() && gold.is_number())
                pd->setBasicField("gold", JsonRecord::toInt(gold));
            // The new state comes from the reply and is stored before drawState, which reads it
            // back from data_.
            self.data_["state"] = JsonRecord::getInt(reply, "state");
            self.drawState();
            FlyWordPrompt::prompt(StringRes::text("exchange_get_reward") +
                                  std::to_string(JsonRecord::getInt(reply, "gold")) + StringRes::text("coin"));
        });
}

void TopArmyGroup::close() { EventWindow::close(shared_from_this(), EventWindow::kSlideReload); }
