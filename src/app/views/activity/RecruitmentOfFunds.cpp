/*
 * Runs a window with two faces: three goals with rewards for a player in a guild, and an
 * invitation to join for one without. show chooses between them; make builds and displays the
 * window with both panels hidden, and then initPanel1 or initPanel2 reveals its own. On the goals
 * side, record_ holds the server's progress and states, updateData draws them, and tapGoal acts on
 * them and takes a fresh record after a claim. invitation_ tells which face is active.
 */
#include "app/views/activity/RecruitmentOfFunds.h"

#include "app/cfg/StringRes.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

using engine::Json;

// A parent that has closed or left its scene; a scene itself stands.
bool parentGone(const engine::Node& parent) {
    return !dynamic_cast<const engine::Scene*>(&parent) && EventWindow::isClosed(&parent);
}

std::string goalPanel(int goal) { return "panel_goal_" + std::to_string(goal); }

}  // namespace

std::shared_ptr<RecruitmentOfFunds> RecruitmentOfFunds::make(const engine::NodePtr& parent, const std::string& time) {
    std::shared_ptr<RecruitmentOfFunds> w(new RecruitmentOfFunds());
    w->time_ = time;
    // build runs before the window is shown, so a failed layout never reaches the parent. Callers
    // must test for null before filling a panel.
    if (!w->build()) return nullptr;
    EventWindow::Window::show(parent, w, true);
    return w;
}

void RecruitmentOfFunds::show(const engine::NodePtr& parent, int64_t, const std::string& time) {
    if (!parent) return;
    auto pd = PlayerData::getInstanse();
    // A missing player is treated like one without a guild: the invitation opens at once and no
    // request is sent.
    if (!pd || pd->basic().guildId == 0) {
        if (auto w = make(parent, time)) w->initPanel2(time);
        return;
    }
    std::weak_ptr<engine::Node> weak = parent;
    // The window is made when the reply arrives, so the goals panel has its record from the start.
    // The parent is held weakly and tested again, as it may have closed during the wait.
    Connect::sendMsg(kAction, "openActivityRecruitmentoffunds", Json::object(), [weak, time](const Json& reply) {
        auto p = weak.lock();
        if (!p || parentGone(*p)) return;
        if (auto w = make(p, time)) w->initPanel1(reply);
    });
}

bool RecruitmentOfFunds::build() {
    setName(kName);
    if (!initPanel(StringRes::text("activitydes_43"), EventWindow::kRemoveReload)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("RecruitmentOfFunds: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    // Both panels start hidden; wireInfo shows the one that its caller names.
    CardUtil::setVisible(page_, "panel_goals", false);
    CardUtil::setVisible(page_, "panel_invite", false);
    return true;
}

// The part common to both faces. btn_info and text_period are looked up inside the named panel, so
// the two panels can use the same node names. time_ must be set before this call.
void RecruitmentOfFunds::wireInfo(const char* panelName) {
    auto panel = page_.find(panelName);
    if (!panel) return;
    panel->setVisible(true);
    std::weak_ptr<RecruitmentOfFunds> weak = std::static_pointer_cast<RecruitmentOfFunds>(shared_from_this());
    DialogUtil::onTouchEnded(panel->seekNodeByName("btn_info"), [weak] {
        if (auto self = EventWindow::Handle<RecruitmentOfFunds>(weak.lock()).lock())
            DescriptView::open(self, StringTemp::Descript(StringRes::text("financialrecruit014")));
    });
    CardUtil::setText(panel->seekNodeByName("text_period"), time_);
}

void RecruitmentOfFunds::initPanel1(const Json& record) {
    invitation_ = false;
    // Must be set before updateData, which reads it. A reply that is not an object is replaced by
    // an empty record.
    record_ = record.is_object() ? record : Json::object();
    wireInfo("panel_goals");
    CardUtil::setText(page_.find("text_dialog"), StringRes::text("financialrecruit006"));
    std::weak_ptr<RecruitmentOfFunds> weak = std::static_pointer_cast<RecruitmentOfFunds>(shared_from_this());
    for (int goal = 1; goal <= 3; ++goal) {
        DialogUtil::onTouchEnded(goalButton(goal), [weak, goal] {
            if (auto self = EventWindow::Handle<RecruitmentOfFunds>(weak.lock()).lock()) self->tapGoal(goal);
        });
    }
    updateData();
}

// Null when the page or the goal's panel is missing, or when btn_go is not a Button.
std::shared_ptr<engine::Button> RecruitmentOfFunds::goalButton(int goal) const {
    auto panel = page_ ? page_.find(goalPanel(goal)) : nullptr;
    return panel ? std::dynamic_pointer_cast<engine::Button>(panel->seekNodeByName("btn_go")) : nullptr;
}

// Can run again after each new record, since it sets texts and button states but wires no
// handlers. Goals count from 1 and kGoals from 0, so goal 3 reads kGoals[2].
void RecruitmentOfFunds::updateData() {
    for (int goal = 1; goal <= 3; ++goal) {
        const Goal& g = kGoals[goal - 1];
        auto panel = page_.find(goalPanel(goal));
        if (!panel) continue;
        CardUtil::setText(panel->seekNodeByName("text_progress"),
                          "(" + StringRes::format(g.text, JsonRecord::getInt(record_, g.progress), g.target) + ")");
        auto btn = goalButton(goal);
        if (!btn) continue;
        const int64_t state = JsonRecord::getInt(record_, g.state);
        // State 1 offers the claim, state 2 marks it as taken and disables the button, and other
        // values show the go text. In state 0 the button stays visible only for a goal with
        // goesInStateZero; the others are hidden until their state changes.
        btn->setTitleText(StringRes::text(state == 1 ? "attach" : state == 2 ? "already_attach" : "goto_word"));
        SpecialView::setEnabled(btn, state != 2);
        btn->setVisible(state != 0 || g.goesInStateZero);
    }
}

void RecruitmentOfFunds::tapGoal(int goal) {
    if (invitation_ || goal < 1 || goal > 3) return;
    const Goal& g = kGoals[goal - 1];
    // The state is read at the moment of the tap, so the handlers wired once in initPanel1 follow
    // later changes of record_.
    const int64_t state = JsonRecord::getInt(record_, g.state);
    if (state == 1) {
        EventWindow::send<RecruitmentOfFunds>(
            std::static_pointer_cast<RecruitmentOfFunds>(shared_from_this()), kAction, "getReward",
            Json{{"type", goal}}, [](RecruitmentOfFunds& self, const Json& reply) {
                // The claim's reply replaces the whole record, so the redraw covers all three
                // goals. If it is not an object, the old record and its states stay.
                if (reply.is_object()) self.record_ = reply;
                self.updateData();
                FlyWordPrompt::prompt(StringRes::format("financialrecruit015", JsonRecord::getInt(reply, "capital")));
            });
    } else if (state == 0 && g.goesInStateZero) {
        // Mirrors the visibility rule in updateData: a goal without goesInStateZero does nothing
        // in state 0, and state 2 matches neither branch.
        EventWindow::removeHubThenGo(shared_from_this(), [] {
            if (auto city = CityView::scene()) Buildings::gotoArmyGroupTechnology(city);
        });
    }
}

void RecruitmentOfFunds::initPanel2(const std::string& time) {
    invitation_ = true;
    // Set before wireInfo, which writes time_ into the panel.
    time_ = time;
    wireInfo("panel_invite");
    CardUtil::setText(page_.find("text_invite"), StringRes::text("financialrecruit001"));
    CardUtil::setText(page_.find("btn_join"), StringRes::text("chat_join_army_group"));
    std::weak_ptr<RecruitmentOfFunds> weak = std::static_pointer_cast<RecruitmentOfFunds>(shared_from_this());
    DialogUtil::onTouchEnded(page_.find("btn_join"), [weak] {
        if (auto self = EventWindow::Handle<RecruitmentOfFunds>(weak.lock()).lock()) self->join();
    });
}

void RecruitmentOfFunds::join() {
    // The army group call is made first, directly on the city scene, so the removal below is given
    // an empty follow-up step.
    if (auto city = CityView::scene()) Buildings::checkArmyGroup(city);
    EventWindow::removeHubThenGo(shared_from_this(), {});
}
