/*
 * Shows an activity on two tabs, one with rewards for reaching merit thresholds and one with a
 * ranking and its own reward. show requests the data and, on the reply, creates the view, and
 * build fills both pages before the view is added to the parent. record_ keeps the reply and
 * rankState_ the state of the ranking reward; the lists and the claim button are drawn from these
 * two. A claim is sent to the server, and its reply first changes the stored state and then
 * redraws the part that depends on it.
 */
#include "app/views/activity/EliteSpecial.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/RichDescript.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// Shows the copy whatever the visibility of its template. The result can be null, so callers test
// it before use.
std::shared_ptr<engine::Widget> cloneOf(const engine::LayoutResult& ui, const char* name) {
    auto row = CardUtil::cloneRow(ui.find(name));
    if (row) row->setVisible(true);
    return row;
}

}  // namespace

std::string EliteSpecial::rankText(int64_t rank) { return rank <= 0 ? "10+" : std::to_string(rank); }

void EliteSpecial::show(const engine::NodePtr& parent, int64_t activityId) {
    if (!parent) {
        engine::log("EliteSpecial: no parent to open on");
        return;
    }
    std::weak_ptr<engine::Node> weakParent = parent;
    Connect::sendMsg(
        kAction, "openActivityElite", Json{{"type", activityId}}, [weakParent, activityId](const Json& reply) {
            auto parent = weakParent.lock();
            // The parent may have gone or been closed while the request was under way; the reply
            // is then dropped.
            if (!parent || EventWindow::isClosed(parent.get())) return;
            auto view = PanelTabLayer::create<EliteSpecial>(
                parent,
                Data{StringRes::text("activitydes_22"),
                     std::vector<std::string>{StringRes::text("activitydes_102"), StringRes::text("ranking_list")}});
            // build needs a view already held by a shared pointer, because it calls
            // shared_from_this. When the layout is missing it returns false, and the view is let
            // go without being added.
            if (!view->build(activityId, reply)) return;
            parent->addChild(view);
            NodeTranslator::transUp(view);
        });
}

bool EliteSpecial::build(int64_t activityId, const Json& reply) {
    setName(kName);
    activityId_ = activityId;
    record_ = reply.is_object() ? reply : Json::object();
    // Kept apart from record_ because claimRank moves it on to 2 without changing the reply.
    rankState_ = JsonRecord::getInt(record_, "rankRewardState");
    ui_ = engine::LayoutLoader::load(kLayout);
    if (!ui_) {
        engine::logf("EliteSpecial: no layout {}; nothing shown", kLayout);
        return false;
    }
    addChild(ui_.root);
    std::weak_ptr<EliteSpecial> weak = std::static_pointer_cast<EliteSpecial>(shared_from_this());
    // Turns a method into a touch handler. The weak pointer is copied into the result, so the
    // handler neither depends on this function's locals nor keeps the view alive.
    auto on = [weak](void (EliteSpecial::*fn)()) {
        return [weak, fn] {
            if (auto self = EventWindow::Handle<EliteSpecial>(weak.lock()).lock()) ((*self).*fn)();
        };
    };
    DialogUtil::onTouchEnded(ui_.find("btn_info"), on(&EliteSpecial::openInfo));
    DialogUtil::onTouchEnded(ui_.find("btn_go"), on(&EliteSpecial::go));
    DialogUtil::onTouchEnded(rankClaimButton(), on(&EliteSpecial::claimRank));

    RichDescript intro;
    // text_intro only lends its font size, 24 if it is absent; it is hidden because the same panel
    // text is drawn as rich text.
    float size = 24;
    if (auto t = ui_.find<engine::Text>("text_intro")) {
        size = t->getFontSize();
        t->setVisible(false);
    }
    RichLine line;
    line.runs.push_back(RichRun{StringRes::text("activity_descript_36"), CommonColor::White, size, "", nullptr});
    intro.lines.push_back(std::move(line));
    SpecialView::addRichText(ui_.find("panel_intro"), intro, 0);
    CardUtil::setText(ui_.find("text_warcon"), std::to_string(JsonRecord::getInt(record_, "warcon")));
    CardUtil::setText(ui_.find("text_reward_time"),
                      StringRes::format("act_timeFormat", JsonRecord::getText(record_, "rewardTime"),
                                        JsonRecord::getText(record_, "endTime")));
    buildThresholds();
    buildRanking();
    drawRankState();
    registerTabEvent(1, [weak] {
        if (auto self = weak.lock()) self->showPage(1);
    });
    registerTabEvent(2, [weak] {
        if (auto self = weak.lock()) self->showPage(2);
    });
    // Selected last, once both pages are filled and both tab handlers are registered.
    setTabSelect(1);
    return true;
}

// Null while no layout is loaded or the list is not in it; buildThresholds tests for that before
// filling it.
std::shared_ptr<engine::ListView> EliteSpecial::thresholdList() const {
    return ui_ ? ui_.find<engine::ListView>("list_threshold") : nullptr;
}
std::shared_ptr<engine::ListView> EliteSpecial::rankList() const {
    return ui_ ? ui_.find<engine::ListView>("list_rank") : nullptr;
}
std::shared_ptr<engine::Button> EliteSpecial::rankClaimButton() const {
    return ui_ ? ui_.find<engine::Button>("btn_rank_claim") : nullptr;
}

void EliteSpecial::close() {
    if (EventWindow::isClosed(this)) return;
    EventWindow::close(shared_from_this(), EventWindow::kSlideReload);
}

void EliteSpecial::showPage(int tab) {
    if (auto p = ui_.find("panel_event")) p->setVisible(tab == 1);
    if (auto p = ui_.find("panel_rank")) p->setVisible(tab == 2);
}

void EliteSpecial::openInfo() {
    DescriptView::open(shared_from_this(),
                       StringTemp::Descript(StringRes::text(activityId_ == 33 ? "activity_descript_35"
                                                                              : "activity_descript_elite_352")));
}

void EliteSpecial::go() {
    CityView::toField();
    EventWindow::leaveAfterJump(shared_from_this());
}

// State 1 means the ranking reward can be claimed: green text, button enabled. State 3 shows red
// text and also leaves the button enabled, since claimRank answers the touch with a prompt. Other
// values show the activity period in white and disable the button; among them, 2 means claimed and
// changes its title to already_attach.
void EliteSpecial::drawRankState() {
    const bool running = rankState_ != 1 && rankState_ != 3;
    auto time = ui_.find("text_time");
    if (running) {
        CardUtil::setText(time, StringRes::format("act_timeFormat", JsonRecord::getText(record_, "startTime"),
                                                  JsonRecord::getText(record_, "endTime")));
        CardUtil::setTextColor(time, CommonColor::White);
    } else {
        CardUtil::setText(time, StringRes::text(rankState_ == 1 ? "new_server_combat5" : "new_server_combat1"));
        CardUtil::setTextColor(time, rankState_ == 1 ? CommonColor::Green : CommonColor::Red);
    }
    if (auto label = ui_.find("text_time_label")) label->setVisible(running);
    if (auto button = rankClaimButton()) {
        Common::setButtonEnabled(button, !running);
        button->setTitleText(StringRes::text(rankState_ == 2 ? "already_attach" : "act_get"));
    }
}

void EliteSpecial::buildThresholds() {
    auto list = thresholdList();
    if (!list) return;
    // claimThreshold calls this again after a claim, so the old rows must go first or they would
    // appear twice.
    list->removeAllItems();
    const Json& rows = JsonRecord::field(record_, "activityEliteRewadVOs");
    if (!rows.is_array()) return;
    const int64_t merit = JsonRecord::getInt(record_, "warcon");
    std::weak_ptr<EliteSpecial> weak = std::static_pointer_cast<EliteSpecial>(shared_from_this());
    for (size_t i = 0; i < rows.size(); ++i) {
        const Json& r = rows[i];
        auto row = cloneOf(ui_, "panel_threshold");
        // Each row is copied from the same template, so if one copy fails the next would too.
        if (!row) break;
        const int64_t need = JsonRecord::getInt(r, "warcon");
        CardUtil::setText(row->seekNodeByName("text_label"),
                          StringRes::format("activity_descript_38", std::to_string(need)));
        // Merit is not capped at the goal: 700 against a need of 500 reads 700/500.
        CardUtil::setText(row->seekNodeByName("text_progress"),
                          StringRes::text("task_jindu") + std::to_string(merit) + "/" + std::to_string(need));
        ActUtils::initSignItemKessa(engine::nodeCast<engine::ImageView>(row->seekNodeByName("icon_reward")), r);
        // 1 shows the claim button and 3 the check mark; any other state shows neither.
        const int64_t state = JsonRecord::getInt(r, "state");
        if (auto b = row->seekNodeByName("btn_claim")) b->setVisible(state == 1);
        if (auto c = row->seekNodeByName("img_check")) c->setVisible(state == 3);
        DialogUtil::onTouchEnded(row->seekNodeByName("btn_claim"), [weak, i] {
            if (auto self = EventWindow::Handle<EliteSpecial>(weak.lock()).lock()) self->claimThreshold(i);
        });
        list->pushBackCustomItem(row);
    }
}

// The player's own entry comes first, and the ranking follows in the order of the reply. A player
// who is also in the ranking therefore appears twice, once in the own style and once as a normal
// row.
void EliteSpecial::buildRanking() {
    auto list = rankList();
    if (!list) return;
    list->removeAllItems();
    auto add = [&](const Json& e, bool own) {
        const int64_t rank = JsonRecord::getInt(e, "rank");
        // Ranks 1 to 3 have their own row styles and leave the rank text blank. Rank 4 uses the
        // common style with the text 4, and rank 0, also in the common style, reads 10+.
        const char* style = rank == 1   ? "panel_rank_1"
                            : rank == 2 ? "panel_rank_2"
                            : rank == 3 ? "panel_rank_3"
                                        : "panel_rank_other";
        auto row = cloneOf(ui_, style);
        if (!row) return;
        if (own) row->setName("own");
        CardUtil::setText(row->seekNodeByName("text_rank"), rank >= 1 && rank <= 3 ? "" : rankText(rank));
        CardUtil::setText(row->seekNodeByName("text_name"), JsonRecord::getText(e, "playerName"));
        CardUtil::setText(row->seekNodeByName("text_lv"), std::to_string(JsonRecord::getInt(e, "lv")));
        CardUtil::setText(row->seekNodeByName("text_warcon"),
                          StringTemp::toNumText(JsonRecord::getNumber(e, "warcon")));
        if (auto m = row->seekNodeByName("img_own")) m->setVisible(own);
        if (auto b = row->seekNodeByName("img_bg")) b->setVisible(!own);
        list->pushBackCustomItem(row);
    };
    const Json& own = JsonRecord::field(record_, "activityEliteRankVO");
    if (own.is_object()) add(own, true);
    const Json& ranking = JsonRecord::field(record_, "activityEliteRankVOs");
    if (ranking.is_array()) {
        for (const Json& e : ranking) {
            if (e.is_object()) add(e, false);
        }
    }
}

void EliteSpecial::claimThreshold(size_t index) {
    const Json& rows = JsonRecord::field(record_, "activityEliteRewadVOs");
    // The index was captured when the row was built, so it is checked against the present list
    // before use.
    if (!rows.is_array() || index >= rows.size()) return;
    if (JsonRecord::getInt(rows[index], "state") != 1) return;
    // Taken before sending, so that the reply can be matched by id and does not rely on the row's
    // position.
    const int64_t id = JsonRecord::getInt(rows[index], "id");
    EventWindow::send<EliteSpecial>(std::static_pointer_cast<EliteSpecial>(shared_from_this()), kAction,
                                    "getEliteReward", Json{{"type", activityId_}, {"id", id}},
                                    [id](EliteSpecial& self, const Json& reply) {
                                        // By id: the row the reply is for, wherever it stands now.
                                        Json& list = self.record_["activityEliteRewadVOs"];
                                        // The keyed access above adds a null entry if the field is
                                        // missing, which this test then turns away.
                                        if (!list.is_array()) return;
                                        for (Json& r : list) {
                                            if (JsonRecord::getInt(r, "id") == id)
                                                r["state"] = JsonRecord::getInt(reply, "state");
                                        }
                                        self.buildThresholds();
                                        // The reply itself serves as the reward record, so it is
                                        // wrapped in an array of one; claimRank passes on the list
                                        // found in its reply.
                                        FlyWordPrompt::prompt(StringRes::text("already_attach") + ":" +
                                                              ActUtils::getItemStrKessa(Json::array({reply})));
                                    });
}

void EliteSpecial::claimRank() {
    if (rankState_ != 1) {
        if (rankState_ == 3) FlyWordPrompt::prompt(StringRes::text("new_server_combat1"));
        return;
    }
    EventWindow::send<EliteSpecial>(
        std::static_pointer_cast<EliteSpecial>(shared_from_this()), kAction, "getEliteRankReward",
        Json{{"type", activityId_}}, [](EliteSpecial& self, const Json& reply) {
            // Only state 2 in the reply counts as a successful claim; with any other value the
            // button and state stay as they are and no reward prompt appears.
            if (JsonRecord::getInt(reply, "state") != 2) return;
            self.rankState_ = 2;
            self.drawRankState();
            FlyWordPrompt::prompt(StringRes::text("already_attach") + ":" +
                                  ActUtils::getItemStrKessa(JsonRecord::field(reply, "activityEliteRewadVOs")));
        });
}
