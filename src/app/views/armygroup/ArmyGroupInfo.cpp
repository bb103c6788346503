/*
 * Runs the army-group tab with its four sub tabs: overview, members, contribution and
 * applications. Each has an ask method that sends a request, stores the reply and calls the
 * matching draw method, so drawing works from stored data and can be repeated without the server.
 * The overview comes first, because its job field decides which buttons show and its reply sets
 * off the request for the applications. Server pushes are merged into the overview between
 * requests, from create until stop. Callbacks hold the tab weakly and do nothing to it once it is
 * gone.
 */
#include "app/views/armygroup/ArmyGroupInfo.h"

#include <string>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/armygroup/ArmyGroupEdit.h"
#include "app/views/armygroup/ArmyGroupMain.h"
#include "app/views/armygroup/ArmyGroupMemberInfo.h"
#include "app/views/armygroup/ArmyGroupOpeners.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using JsonRecord::getInt;
using JsonRecord::getText;

// The background of other players' rows, and of the own row when the icon table has no entry for
// it.
constexpr const char* kRowPicture = "res/pic/army_group/info/row_member.png";

// A missing root, a missing node or a node that is not a text is passed over silently, so callers
// need no checks of their own.
void setText(const engine::NodePtr& root, const char* name, const std::string& text) {
    if (!root) return;
    if (auto t = std::dynamic_pointer_cast<engine::Text>(root->seekNodeByName(name))) t->setString(text);
}

// The palette colours have no alpha, so full opacity is added here.
void setTextColour(const engine::NodePtr& root, const char* name, const engine::Color3B& c) {
    if (!root) return;
    if (auto t = std::dynamic_pointer_cast<engine::Text>(root->seekNodeByName(name)))
        t->setTextColor(engine::Color4B{c.r, c.g, c.b, 255});
}

std::shared_ptr<engine::Widget> widget(const engine::NodePtr& root, const char* name) {
    return root ? std::dynamic_pointer_cast<engine::Widget>(root->seekNodeByName(name)) : nullptr;
}

void showNode(const engine::NodePtr& root, const char* name, bool shown) {
    if (auto n = root ? root->seekNodeByName(name) : nullptr) n->setVisible(shown);
}

// Any job other than leader or deputy gets the soldier icon. A key missing from the icon table
// gives an empty path.
std::string jobIcon(int64_t job) {
    const char* key = job == ArmyGroupData::kLeader ? "icon_leader"
                      : job == ArmyGroupData::kDeputy ? "icon_deputy"
                                                       : "icon_soldier";
    return std::string(ResIconCfg::get(key).value_or(""));
}

// A copy of the row template of that name, shown.
std::shared_ptr<engine::Widget> rowOf(const engine::NodePtr& panel, const char* name) {
    // The template stays in the panel and only its clone is changed, so it can be copied again for
    // the next row.
    auto model = panel ? panel->seekNodeByName(name) : nullptr;
    auto row = model ? std::dynamic_pointer_cast<engine::Widget>(model->clone()) : nullptr;
    if (!row) {
        engine::logf("ArmyGroupInfo: no row template {}; the row is left out", name);
        return nullptr;
    }
    row->setVisible(true);
    return row;
}

void emptyList(const std::shared_ptr<engine::ListView>& list) {
    if (list) list->removeAllItems();
}

void setTitle(const engine::NodePtr& root, const char* name, const char* key) {
    if (auto b = root ? std::dynamic_pointer_cast<engine::Button>(root->seekNodeByName(name)) : nullptr)
        b->setTitleText(StringRes::text(key));
}

// The captions the layout leaves to the language tables.
void caption(const engine::NodePtr& panel) {
    // btn_refuse and btn_agree belong to the applicant row template. They get their titles here,
    // before drawApplications clones the template, because that method sets none on its rows.
    constexpr std::pair<const char*, const char*> kTitles[] = {
        {"btn_sub_1", "army_group_overview"},   {"btn_sub_2", "army_group_members"},
        {"btn_sub_3", "army_group_contribution"}, {"btn_sub_4", "army_group_applications"},
        {"btn_leave", "quite_army_group"},      {"btn_edit", "edit_army_group"},
        {"btn_mail_all", "mail_all_member"},    {"btn_refuse_all", "refuse_all_apply"},
        {"btn_refuse", "refuse_apply"},         {"btn_agree", "agree_apply"},
    };
    for (const auto& [name, key] : kTitles) setTitle(panel, name, key);
    setText(panel, "text_no_apply", StringRes::text("no_apply"));
}

// Leader and deputy may answer applications; editing and mailing all members are tied to the
// leader alone elsewhere in this code.
bool approver(int64_t job) { return job == ArmyGroupData::kLeader || job == ArmyGroupData::kDeputy; }

}  // namespace

// Wires the buttons and registers for the push, but asks the server for nothing; the first request
// comes with setTabVisible. A null panel skips the buttons, while the push is registered all the
// same, so stop is needed in either case.
std::shared_ptr<ArmyGroupInfo> ArmyGroupInfo::create(const std::shared_ptr<ArmyGroupMain>& window,
                                                     const engine::NodePtr& panel) {
    auto tab = std::make_shared<ArmyGroupInfo>();
    tab->window_ = window;
    tab->panel_ = panel;
    std::weak_ptr<ArmyGroupInfo> weak = tab;
    if (panel) {
        caption(panel);
        // No row of an earlier opening shows, not even before this one's replies.
        for (const char* name : {"list_member", "list_contr", "list_apply"})
            emptyList(std::dynamic_pointer_cast<engine::ListView>(panel->seekNodeByName(name)));
        // The loop index is both the number in the button's name and the sub tab passed to
        // showInfoTab, so the names must follow the constants from kOverview to kApplications.
        for (int i = kOverview; i <= kApplications; ++i) {
            const std::string name = "btn_sub_" + std::to_string(i);
            if (auto b = panel->seekNodeByName(name)) {
                DialogUtil::addClickEvent(b, [weak, i] {
                    if (auto t = weak.lock()) t->showInfoTab(i);
                });
            }
        }
        if (auto b = panel->seekNodeByName("btn_leave")) {
            DialogUtil::addClickEvent(b, [weak] {
                // Passes the record held at the time of the tap. It is null before the first
                // overview and during a refresh, and leave then does nothing.
                if (auto t = weak.lock()) t->leave(t->armyGroupInfoData);
            });
        }
        if (auto b = panel->seekNodeByName("btn_edit")) {
            DialogUtil::addClickEvent(b, [weak] {
                auto t = weak.lock();
                auto w = t ? t->window() : nullptr;
                if (w && t->armyGroupInfoData) ArmyGroupEdit::show(w->content(), t->armyGroupInfoData, t);
            });
        }
        if (auto b = panel->seekNodeByName("btn_active")) {
            DialogUtil::addClickEvent(b, [weak] {
                auto t = weak.lock();
                auto w = t ? t->window() : nullptr;
                if (!w) return;
                // The window opens from the effect's callback and not from the tap, so the tab and
                // its window are locked again there; either may have gone in between.
                NodeTranslator::btnEffect(t->find("btn_active"), [weak] {
                    auto t = weak.lock();
                    auto w = t ? t->window() : nullptr;
                    if (w) ArmyGroupOpeners::activity(w->content(), t->armyGroupInfoData);
                });
            });
        }
        if (auto b = panel->seekNodeByName("btn_mail_all")) {
            DialogUtil::addClickEvent(b, [weak] {
                auto t = weak.lock();
                auto w = t ? t->window() : nullptr;
                if (w) ArmyGroupOpeners::mailWrite(w->content(), StringRes::text("army_group_all_member"), 3);
            });
        }
        if (auto b = panel->seekNodeByName("btn_refuse_all")) {
            DialogUtil::addClickEvent(b, [weak] {
                Connect::sendMsg(ArmyGroupData::kAction, "refuseAllApply", Json::object(), [weak](const Json& data) {
                    auto t = weak.lock();
                    if (!t || getInt(data, "state") != 1) return;
                    // An empty array and not a reset: an unset applies_ means not yet asked for,
                    // and the next overview reply would request the list again.
                    t->applies_ = Json::array();
                    t->drawApplications();
                });
            });
        }
    }
    // The handler is kept under kPush outside this object, so it captures the tab weakly and stays
    // registered until stop removes it.
    Connect::register_(kPush, [weak](const Json& body, int code) {
        if (code != 1) return;
        auto t = weak.lock();
        if (!t) return;
        // Before the first overview there is nothing to merge into.
        if (ArmyGroupData::merge(body)) t->drawActive();
    });
    tab->registered_ = true;
    return tab;
}

// Searches the panel afresh on each call; null when the panel is gone or holds no node of that
// name.
engine::NodePtr ArmyGroupInfo::find(const char* name) const {
    auto p = panel();
    return p ? p->seekNodeByName(name) : nullptr;
}

// May be called more than once: the flag lets only the first call after create unregister, so a
// later one cannot remove a handler that someone else has since put under the same key.
void ArmyGroupInfo::stop() {
    if (!registered_) return;
    registered_ = false;
    Connect::unregister(kPush);
}

void ArmyGroupInfo::setTabVisible(bool visible) {
    if (auto p = panel()) p->setVisible(visible);
    // Runs when hiding as well, so the tab is back on the overview the next time it shows. With no
    // overview held yet, this also sends the first request.
    showInfoTab(kOverview);
}

// An index outside the four sub tabs changes nothing. Otherwise one panel shows and its button is
// disabled, while the other three buttons can be tapped.
void ArmyGroupInfo::showInfoTab(int index) {
    if (index < kOverview || index > kApplications) return;
    subTab_ = index;
    auto p = panel();
    for (int i = kOverview; i <= kApplications; ++i) {
        const std::string n = std::to_string(i);
        if (auto b = widget(p, ("btn_sub_" + n).c_str())) Common::setButtonEnabled(b, i != index, true);
        showNode(p, ("panel_sub_" + n).c_str(), i == index);
    }
    // Overview and members are asked for only while nothing is stored, whereas the contribution
    // ranking is fetched anew on each visit. Applications have no line here because they follow
    // the overview's reply.
    if (index == kOverview && !armyGroupInfoData) askOverview();
    if (index == kMembers && !members_) askMembers();
    if (index == kContribution) askContribution();
}

void ArmyGroupInfo::askOverview() {
    std::weak_ptr<ArmyGroupInfo> weak = weak_from_this();
    Connect::sendMsg(ArmyGroupData::kAction, "openGuild", Json::object(), [weak](const Json& data) {
        auto t = weak.lock();
        if (!t) return;
        if (!data.is_object()) {
            engine::log("ArmyGroupInfo: an overview that is not an object; nothing drawn");
            return;
        }
        // The record is handed to ArmyGroupData as well, since the push handler merges through
        // that class and not through this tab.
        t->armyGroupInfoData = ArmyGroupData::hold(data);
        t->updateOverview();
        // Asked for only after the overview is stored, so the player's job is known when the rows
        // are drawn. A list already held is kept, and updateOverview has just redrawn it.
        if (!t->applies_) t->askApplications();
    });
}

void ArmyGroupInfo::askMembers() {
    std::weak_ptr<ArmyGroupInfo> weak = weak_from_this();
    Connect::sendMsg(ArmyGroupData::kAction, "getGuildPlayerInfo", Json::object(), [weak](const Json& data) {
        auto t = weak.lock();
        // A reply that is not an object leaves members_ unset, so the next visit to the sub tab
        // asks again.
        if (!t || !data.is_object()) return;
        t->members_ = data;
        t->drawMembers();
    });
}

void ArmyGroupInfo::askContribution() {
    std::weak_ptr<ArmyGroupInfo> weak = weak_from_this();
    Connect::sendMsg(ArmyGroupData::kAction, "getContrRank", Json::object(), [weak](const Json& data) {
        auto t = weak.lock();
        // A bad reply leaves the earlier ranking stored and on screen.
        if (!t || !data.is_object()) return;
        t->contribution_ = data;
        t->drawContribution();
    });
}

void ArmyGroupInfo::askApplications() {
    std::weak_ptr<ArmyGroupInfo> weak = weak_from_this();
    Connect::sendMsg(ArmyGroupData::kAction, "getGuildApplyList", Json::object(), [weak](const Json& data) {
        auto t = weak.lock();
        if (!t) return;
        if (!data.is_array()) engine::log("ArmyGroupInfo: an application list that is not a list; shown as empty");
        // A malformed reply is stored as an empty list, which also counts as asked, so later
        // overview replies do not repeat the request.
        t->applies_ = data.is_array() ? data : Json::array();
        t->drawApplications();
    });
}

// Everything stored is dropped before the requests go out, while the old rows stay on screen until
// the replies redraw them. Applications are not requested here: with applies_ unset, the
// overview's reply does it. Until that reply comes, leaving, editing and the member cards do
// nothing, because they need the overview.
void ArmyGroupInfo::refreshArmyGroupInfo() {
    armyGroupInfoData.reset();
    ArmyGroupData::drop();
    members_.reset();
    contribution_.reset();
    applies_.reset();
    askOverview();
    askMembers();
    askContribution();
}

// Kept apart from updateOverview so that a push can redraw the activity values alone, without
// rebuilding the application rows.
void ArmyGroupInfo::drawActive() {
    if (!armyGroupInfoData) return;
    const Json& r = *armyGroupInfoData;
    auto button = find("btn_active");
    // The lookups start at the button and not at the panel, so only nodes inside btn_active are
    // touched.
    setText(button, "text_active_lv", std::to_string(getInt(r, "activeLv")));
    setText(button, "text_active", std::to_string(getInt(r, "active")) + "/" + std::to_string(getInt(r, "activeMax")));
    if (auto bar = button ? std::dynamic_pointer_cast<engine::LoadingBar>(button->seekNodeByName("bar_active")) : nullptr)
        bar->setPercent(ArmyGroupData::percentOf(JsonRecord::getNumber(r, "active"), JsonRecord::getNumber(r, "activeMax")));
}

// Redraws everything that depends on the overview record, and returns at once while there is none.
void ArmyGroupInfo::updateOverview() {
    if (!armyGroupInfoData) return;
    const Json& r = *armyGroupInfoData;
    auto p = panel();
    drawActive();
    setText(p, "text_notice", getText(r, "notice"));
    setText(p, "text_name", getText(r, "guildName"));
    setText(p, "text_leader", StringRes::format("army_group_leader", getText(r, "leaderName")));
    setText(p, "text_level", StringRes::format("army_group_lv", getInt(r, "guildLv")));
    setText(p, "text_combat", StringTemp::toNumText(JsonRecord::getNumber(r, "combat")));
    setText(p, "text_capital", StringTemp::toNumText(JsonRecord::getNumber(r, "capital")));
    setText(p, "text_rank", std::to_string(getInt(r, "rank")));
    // Built once for two labels: 12 members of at most 30 give 12/30, shown bare in text_member
    // and within a sentence in text_member_info.
    const std::string members = std::to_string(getInt(r, "count")) + "/" + std::to_string(getInt(r, "countMax"));
    setText(p, "text_member", members);
    setText(p, "text_member_info", StringRes::format("member_info", members));
    setText(p, "text_join_type", StringRes::text(getInt(r, "joinType") == 2 ? "need_comfirm" : "no_confirm"));

    // The join condition is a level and a combat bound in one text, where 0 means no bound. With
    // 30,0 only the level part is shown, with 0,5000 only the combat part, and with 30,5000 both,
    // two spaces apart.
    const std::string cond = getText(r, "joincond");
    std::string shown;
    if (!cond.empty() && cond != "0,0") {
        const auto [level, combat] = ArmyGroupData::splitCond(cond);
        if (level != "0") {
            // A bound that cannot be read is left out like a 0. If neither part remains, the label
            // falls back to the have_not text.
            if (auto lv = ArmyGroupData::readBound(level, INT64_MAX)) shown += StringRes::format("army_group_lv", *lv);
        }
        if (combat != "0") {
            if (auto power = ArmyGroupData::readBound(combat, INT64_MAX)) {
                if (!shown.empty()) shown += "  ";
                shown += StringRes::format("attack_limit", StringTemp::toNumText(static_cast<double>(*power)));
            }
        }
    }
    setText(p, "text_join_cond", shown.empty() ? StringRes::text("have_not") : shown);
    showNode(p, "btn_leave", true);
    showNode(p, "btn_edit", getInt(r, "job") == ArmyGroupData::kLeader);
    // The applications' buttons follow the job too.
    drawApplications();
}

// Serves both the member list and the contribution ranking, whose replies have the same two
// fields. For the ranking, the combat column shows last week's contribution and the check button
// is hidden.
void ArmyGroupInfo::fillMembers(const engine::NodePtr& listNode, const Json& reply, bool contribution) {
    auto list = std::dynamic_pointer_cast<engine::ListView>(listNode);
    emptyList(list);
    if (!list) return;
    auto p = panel();
    std::weak_ptr<ArmyGroupInfo> weak = weak_from_this();
    // The record is taken by value because isSelf is written into it; the stored reply stays as
    // the server sent it.
    auto add = [&](Json record, bool self) {
        auto row = rowOf(p, "panel_member_row");
        if (!row) return;
        record["isSelf"] = self;
        if (auto bg = std::dynamic_pointer_cast<engine::ImageView>(row->seekNodeByName("img_bg")))
            bg->loadTexture(self ? std::string(ResIconCfg::get("bg_panel_fadeBg").value_or(kRowPicture)) : kRowPicture);
        setText(row, "text_rank", std::to_string(getInt(record, "rank")));
        setText(row, "text_name", getText(record, "playerName"));
        setText(row, "text_lv", std::to_string(getInt(record, "lv")));
        setText(row, "text_combat", contribution ? std::to_string(getInt(record, "lastweekContr"))
                                                 : StringTemp::toNumText(JsonRecord::getNumber(record, "combat")));
        // The whole row's text is greyed unless online is exactly 1, so a record without the field
        // is not drawn white.
        const engine::Color3B colour = getInt(record, "online") == 1 ? CommonColor::White : CommonColor::Lightgrey;
        for (const char* name : {"text_rank", "text_name", "text_lv", "text_combat"}) setTextColour(row, name, colour);
        if (auto icon = std::dynamic_pointer_cast<engine::ImageView>(row->seekNodeByName("img_job")))
            icon->loadTexture(jobIcon(getInt(record, "job")));
        if (auto check = row->seekNodeByName("btn_check")) {
            check->setVisible(!contribution);
            if (!contribution) {
                // The handler keeps its own copy of the record, so the card gets the values from
                // when the row was drawn. A reply that changes them also rebuilds the rows.
                DialogUtil::addClickEvent(check, [weak, record] {
                    auto t = weak.lock();
                    auto w = t ? t->window() : nullptr;
                    // The card needs the overview as the viewer's own record.
                    if (!w || !t->armyGroupInfoData) return;
                    ArmyGroupMemberInfo::show(w->content(), record, t->armyGroupInfoData, t);
                });
            }
        }
        list->pushBackCustomItem(row);
    };
    const Json& own = JsonRecord::field(reply, "guildPlayerVO");
    // The own row is added before the others and therefore heads the list whatever its rank.
    if (own.is_object() && !own.empty()) add(own, true);
    const Json& others = JsonRecord::field(reply, "guildPlayerVOs");
    if (others.is_array()) {
        for (const Json& m : others) {
            if (m.is_object()) add(m, false);
        }
    }
    // The layout is brought up to date once after the last row, not for each row.
    list->forceDoLayout();
}

void ArmyGroupInfo::drawMembers() {
    if (!members_) return;
    auto p = panel();
    const Json& own = JsonRecord::field(*members_, "guildPlayerVO");
    // The job is read from the player's own entry in this reply, not from the overview, so the
    // button is right even if the members arrive first.
    showNode(p, "btn_mail_all", getInt(own, "job") == ArmyGroupData::kLeader);
    fillMembers(find("list_member"), *members_, false);
}

void ArmyGroupInfo::drawContribution() {
    if (!contribution_) return;
    fillMembers(find("list_contr"), *contribution_, true);
}

// Called after an overview reply as well as after changes to the list, since the job decides which
// buttons show. It must cope with either of the two not having arrived.
void ArmyGroupInfo::drawApplications() {
    auto p = panel();
    auto list = std::dynamic_pointer_cast<engine::ListView>(find("list_apply"));
    emptyList(list);
    // Without an overview the job counts as 0 until updateOverview calls this method again.
    const int64_t job = armyGroupInfoData ? getInt(*armyGroupInfoData, "job") : 0;
    const bool may = approver(job);
    size_t left = 0;
    std::weak_ptr<ArmyGroupInfo> weak = weak_from_this();
    if (applies_) {
        for (const Json& a : *applies_) {
            // Answered applications stay in the array marked isDel and are skipped here. Of three
            // records with one marked, two rows are drawn and left ends at 2.
            if (!a.is_object() || JsonRecord::getBool(a, "isDel")) continue;
            // Counted before the row is built, so a missing list or template does not make the
            // panel claim that there are no applications.
            ++left;
            auto row = list ? rowOf(p, "panel_apply_row") : nullptr;
            if (!row) continue;
            setText(row, "text_name", getText(a, "playerName"));
            setText(row, "text_lv", std::to_string(getInt(a, "lv")));
            setText(row, "text_combat", StringTemp::toNumText(JsonRecord::getNumber(a, "combat")));
            const int64_t id = getInt(a, "playerId");
            for (const auto& [name, agree] : {std::pair{"btn_refuse", false}, std::pair{"btn_agree", true}}) {
                auto b = row->seekNodeByName(name);
                if (!b) continue;
                b->setVisible(may);
                // A plain copy of the structured binding for the click handler to capture.
                const bool yes = agree;
                DialogUtil::addClickEvent(b, [weak, id, yes] {
                    if (auto t = weak.lock()) t->answerApply(id, yes);
                });
            }
            list->pushBackCustomItem(row);
        }
    }
    if (list) list->forceDoLayout();
    showNode(p, "text_no_apply", left == 0);
    // Refusing all needs both something left to refuse and a job that may do so; otherwise the
    // button stays visible but disabled.
    if (auto all = widget(p, "btn_refuse_all")) Common::setButtonEnabled(all, left > 0 && may);
}

// Marks instead of erasing, and goes through the whole array, so a player listed twice disappears
// with one answer. The caller must redraw afterwards.
void ArmyGroupInfo::handled(int64_t playerId) {
    if (!applies_) return;
    for (Json& a : *applies_) {
        if (a.is_object() && getInt(a, "playerId") == playerId) a["isDel"] = true;
    }
}

void ArmyGroupInfo::answerApply(int64_t playerId, bool agree) {
    std::weak_ptr<ArmyGroupInfo> weak = weak_from_this();
    Connect::sendMsg(ArmyGroupData::kAction, agree ? "agreeGuildApply" : "refuseApply",
                     Json{{"applyPlayerId", playerId}}, [weak, playerId, agree](const Json& data) {
                         auto t = weak.lock();
                         if (!t) return;
                         const int64_t state = getInt(data, "state");
                         // State 1 means the answer was carried out. The row goes at once, and
                         // after an agreement everything is fetched again, because the new member
                         // changes the member list and count.
                         if (state == 1) {
                             t->handled(playerId);
                             t->drawApplications();
                             if (agree) t->refreshArmyGroupInfo();
                         } else if (state == 2 && agree) {
                             FlyWordPrompt::prompt(StringRes::text("player_cancel"));
                             t->handled(playerId);
                             t->drawApplications();
                         }
                     });
}

void ArmyGroupInfo::leave(const ArmyGroupData::Record& record) {
    if (!record) return;
    const int64_t job = getInt(*record, "job");
    // A leader can leave only as the last member: with a count of 2 the prompt refuses, with 1 the
    // confirmation opens with a text of its own.
    if (job == ArmyGroupData::kLeader && getInt(*record, "count") > 1) {
        FlyWordPrompt::prompt(StringRes::text("leader_cannot_quite"));
        return;
    }
    std::weak_ptr<ArmyGroupInfo> weak = weak_from_this();
    PromptView::inputOK(
        [weak] {
            Connect::sendMsg(ArmyGroupData::kAction, "quitGuild", Json::object(), [weak](const Json& data) {
                if (getInt(data, "state") != 1) return;
                // Runs before the tab is locked, because the player has left the group even if the
                // window was closed while the request was under way. The closing message appears
                // in that case too.
                ArmyGroupData::left();
                auto t = weak.lock();
                if (auto w = t ? t->window() : nullptr) w->close();
                FlyWordPrompt::prompt(StringRes::text("quite_army_group_success"));
            });
        },
        StringRes::text(job == ArmyGroupData::kLeader ? "leader_quite" : "ok_quite_army_group"));
}
