/*
 * Maps an activity id to a window and opens it in two steps. First the config entry is resolved
 * into a call, a plain record of view name, way and arguments; then the opener registered under
 * that view name runs with the real centre node. Openers read their arguments by position, so the
 * order in the config entry and the indices used here must change together. The opener map and the
 * list of recorded calls live for the whole program, and replacing or resetting openers leaves the
 * recorded calls alone. A view without a usable opener falls back to recording the call and
 * showing a toast.
 */
#include "app/views/activity/ActivityEntries.h"

#include <map>

#include "app/data/ActivityEntryCfg.h"
#include "app/views/activity/AGUpgradeReward.h"
#include "app/views/activity/AcademyGeneralCollection.h"
#include "app/views/activity/ContinuousRecharge.h"
#include "app/views/activity/DailyWheelView.h"
#include "app/views/activity/DollarsSendView.h"
#include "app/views/activity/EliteSpecial.h"
#include "app/views/activity/EquipmentCompetition.h"
#include "app/views/activity/FightingCompetitionActivity.h"
#include "app/views/activity/GeneralMobilization.h"
#include "app/views/activity/GoldTank.h"
#include "app/views/activity/Growth_plan.h"
#include "app/views/activity/HarderThanRocks.h"
#include "app/views/activity/HilddenTreasure.h"
#include "app/views/activity/Investment_Plan.h"
#include "app/views/activity/KingOfFB.h"
#include "app/views/activity/LegionQiHuanleView.h"
#include "app/views/activity/LimitTimeDiscount.h"
#include "app/views/activity/Limit_time_first_recharge.h"
#include "app/views/activity/LittleMakeGreat.h"
#include "app/views/activity/MilitaryForum.h"
#include "app/views/activity/MonthGeneralStarView.h"
#include "app/views/activity/NewPlayerUpgrade.h"
#include "app/views/activity/NewYearActivityView.h"
#include "app/views/activity/New_Server_Chapter.h"
#include "app/views/activity/New_Server_Honor.h"
#include "app/views/activity/NoticeDlg.h"
#include "app/views/activity/PartSearchView.h"
#include "app/views/activity/PartUpgrade.h"
#include "app/views/activity/PrivilegeActivity.h"
#include "app/views/activity/RecruitmentOfFunds.h"
#include "app/views/activity/RedEnvelopes.h"
#include "app/views/activity/RussianRoulette.h"
#include "app/views/activity/ShopEventKit.h"
#include "app/views/activity/SupplyInterceptView.h"
#include "app/views/activity/SupplyLineChallenge.h"
#include "app/views/activity/TankBuildReward.h"
#include "app/views/activity/TankPullPaView.h"
#include "app/views/activity/TopArmyGroup.h"
#include "app/views/activity/Top_Chanllenge.h"
#include "app/views/activity/WeekEndBuff.h"
#include "app/views/public/NotOpenYet.h"
#include "app/views/vip/FirstRecharge.h"
#include "engine/Log.h"

namespace ActivityEntries {

namespace {

// The call's argument i (the centre counts as 0), or empty / 0 when it is not one.
std::string textArg(const Call& call, size_t i) {
    // Both the position and the stored type are checked, so a short list or a value of another
    // type gives the default instead of an exception from get.
    return i < call.args.size() && call.args[i].is_string() ? call.args[i].get<std::string>() : std::string();
}
int64_t idArg(const Call& call, size_t i) {
    return i < call.args.size() && call.args[i].is_number_integer() ? call.args[i].get<int64_t>() : 0;
}

// Being a local static, the list is created on first use and does not depend on the initialisation
// order of other source files.
std::vector<Call>& calls() {
    static std::vector<Call> list;
    return list;
}

// A window built at once goes on the centre without a slide.
void addTo(const engine::NodePtr& centre, const engine::NodePtr& window) {
    if (centre && window) centre->addChild(window);
}

// The openers of the windows this client has; every other view gets the least opener.
std::map<std::string, Opener> programOpeners() {
    return {
        {"FirstRecharge",
         [](const engine::NodePtr& c, const Call&) {
             // Windows made by create may come back null, and then nothing is added to the centre.
             if (auto w = FirstRecharge::create()) c->addChild(w);
         }},
        {"PrivilegeActivity",
         [](const engine::NodePtr& c, const Call&) {
             if (auto w = PrivilegeActivity::create()) c->addChild(w);
         }},
        {"DollarsSendView",
         [](const engine::NodePtr& c, const Call& call) { DollarsSendView::open(c, idArg(call, 1)); }},
        {"DailyWheelView",
         [](const engine::NodePtr& c, const Call& call) { DailyWheelView::open(c, "", idArg(call, 2)); }},
        {"RussianRoulette",
         [](const engine::NodePtr& c, const Call& call) { RussianRoulette::show(c, idArg(call, 1)); }},
        {"New_Server_Chapter",
         [](const engine::NodePtr& c, const Call&) {
             if (auto w = New_Server_Chapter::create()) c->addChild(w);
         }},
        {"New_Server_Honor",
         [](const engine::NodePtr& c, const Call&) {
             if (auto w = New_Server_Honor::create()) c->addChild(w);
         }},
        {"Top_Chanllenge",
         [](const engine::NodePtr& c, const Call& a) {
             // The text is read from position 0. The centre is itself stored as text, so a config
             // entry that listed the centre first would hand the word "centre" to this window as
             // its argument.
             if (auto w = Top_Chanllenge::create(textArg(a, 0))) c->addChild(w);
         }},
        {"TopArmyGroup", [](const engine::NodePtr& c, const Call&) { TopArmyGroup::show(c); }},
        {"TankBuildReward",
         [](const engine::NodePtr& c, const Call& a) { TankBuildReward::show(c, idArg(a, 1), textArg(a, 2)); }},
        {"RecruitmentOfFunds",
         [](const engine::NodePtr& c, const Call& a) { RecruitmentOfFunds::show(c, idArg(a, 1), textArg(a, 2)); }},
        {"SupplyInterceptView",
         [](const engine::NodePtr& c, const Call& a) { SupplyInterceptView::open(c, textArg(a, 1), idArg(a, 2)); }},
        {"GoldTank", [](const engine::NodePtr& c, const Call&) { GoldTank::show(c); }},
        {"TankPullPaView", [](const engine::NodePtr& c, const Call& call) { TankPullPaView::open(c, idArg(call, 1)); }},
        {"PartSearchView",
         [](const engine::NodePtr& c, const Call& call) {
             // Arguments are an integer at 1, a text at 2 and another integer at 3. The middle one
             // repeats the checks of textArg, so a missing or non-text value becomes an empty
             // string.
             PartSearchView::open(
                 c, static_cast<int>(idArg(call, 1)),
                 call.args.size() > 2 && call.args[2].is_string() ? call.args[2].get<std::string>() : std::string(),
                 idArg(call, 3));
         }},
        {"AGUpgradeReward", [](const engine::NodePtr& c, const Call&) { AGUpgradeReward::show(c); }},
        {"KingOfFB", [](const engine::NodePtr& c, const Call&) { KingOfFB::show(c); }},
        {"LittleMakeGreat",
         [](const engine::NodePtr& c, const Call& call) { LittleMakeGreat::show(c, idArg(call, 1)); }},
        {"WeekEndBuff",
         [](const engine::NodePtr& centre, const Call& call) {
             // The text is taken just when it is the sole argument. With two arguments, even if
             // the first is text, the window receives an empty string.
             WeekEndBuff::show(centre, call.args.size() == 1 && call.args[0].is_string()
                                           ? call.args[0].get<std::string>()
                                           : std::string());
         }},
        {"FightingCompetitionActivity",
         [](const engine::NodePtr& c, const Call&) { addTo(c, FightingCompetitionActivity::create()); }},
        {"EliteSpecial", [](const engine::NodePtr& c, const Call& call) { EliteSpecial::show(c, idArg(call, 1)); }},
        {"EquipmentCompetition",
         [](const engine::NodePtr& c, const Call&) { addTo(c, EquipmentCompetition::create()); }},
        {"HarderThanRocks", [](const engine::NodePtr& c, const Call&) { addTo(c, HarderThanRocks::create()); }},
        {"HilddenTreasure", [](const engine::NodePtr& c, const Call&) { addTo(c, HilddenTreasure::create()); }},
        {"ContinuousRecharge",
         [](const engine::NodePtr& c, const Call& call) { ContinuousRecharge::enter(c, call.args); }},
        {"DailyRechargeReward",
         [](const engine::NodePtr& c, const Call& call) { DailyRechargeReward::enter(c, call.args); }},
        {"GeneralMobilization",
         [](const engine::NodePtr& c, const Call& call) { GeneralMobilization::enter(c, call.args); }},
        {"Growth_plan", [](const engine::NodePtr& c, const Call& call) { Growth_plan::enter(c, call.args); }},
        {"Investment_Plan", [](const engine::NodePtr& c, const Call& call) { Investment_Plan::enter(c, call.args); }},
        {"LegionQiHuanleView",
         [](const engine::NodePtr& c, const Call& call) { LegionQiHuanleView::enter(c, call.args); }},
        {"Limit_time_first_recharge",
         [](const engine::NodePtr& c, const Call& call) { Limit_time_first_recharge::enter(c, call.args); }},
        {"Rewarding_Experience",
         [](const engine::NodePtr& c, const Call& call) { Rewarding_Experience::enter(c, call.args); }},
        {"RedEnvelopes",
         [](const engine::NodePtr& c, const Call& k) {
             // The text comes first and the number second here, unlike the openers that leave
             // position 0 to the centre.
             if (auto w = RedEnvelopes::create(ShopEventKit::argText(k.args, 0), ShopEventKit::argInt(k.args, 1)))
                 c->addChild(w);
         }},
        {"LimitTimeDiscount",
         [](const engine::NodePtr& c, const Call& k) {
             // The id is set before the window joins the centre, so it is in place by the time the
             // window is part of the scene. It is read from position 0, which is where callFor's
             // appended id lands when the config entry has no arguments of its own.
             if (auto w = LimitTimeDiscount::create()) {
                 w->setActivityId(ShopEventKit::argInt(k.args, 0));
                 c->addChild(w);
             }
         }},
        {"PartUpgrade",
         [](const engine::NodePtr& c, const Call& k) {
             if (auto w = PartUpgrade::create(ShopEventKit::argText(k.args, 0))) c->addChild(w);
         }},
        {"AcademyGeneralCollection",
         [](const engine::NodePtr& c, const Call& k) {
             // Fits an entry of centre, id and time: activity 61 resolves to the list "centre",
             // 61, time, so position 1 is the id and position 2 the time. The window is not added
             // at this point, since show first asks for the event and adds it on the reply.
             AcademyGeneralCollection::show(c, ShopEventKit::argInt(k.args, 1), ShopEventKit::argText(k.args, 2));
         }},
        {"MilitaryForum",
         [](const engine::NodePtr& c, const Call& k) {
             MilitaryForum::show(c, ShopEventKit::argInt(k.args, 1), ShopEventKit::argText(k.args, 2));
         }},
        {"NewYearActivityView",
         [](const engine::NodePtr& c, const Call& k) {
             NewYearActivityView::open(c, static_cast<int>(ShopEventKit::argInt(k.args, 1)));
         }},
        {"NewPlayerUpgrade", [](const engine::NodePtr& c, const Call&) { NewPlayerUpgrade::show(c); }},
        {"NoticeDlg",
         [](const engine::NodePtr& c, const Call& call) {
             // The data goes in after the window has been added, the reverse of the order used for
             // LimitTimeDiscount. An empty argument list passes a null value on to setData.
             if (auto w = NoticeDlg::create()) {
                 c->addChild(w);
                 w->setData(call.args.empty() ? Json() : call.args[0]);
             }
         }},
        {"SupplyLineChallenge",
         [](const engine::NodePtr& c, const Call& call) { SupplyLineChallenge::show(c, textArg(call, 1)); }},
        {"MonthGeneralStarView",
         [](const engine::NodePtr& c, const Call& call) {
             MonthGeneralStarView::open(c, idArg(call, 1), textArg(call, 2));
         }},
    };
}

// The live map, filled from the program's openers on first use. Later replacements change this
// copy, and programOpeners can still produce a fresh set.
std::map<std::string, Opener>& openers() {
    static std::map<std::string, Opener> m = programOpeners();
    return m;
}

}  // namespace

// Adds the view when it has no opener yet and overwrites it otherwise. Storing an empty function
// is allowed and sends the view to the least opener.
void setOpener(const std::string& view, Opener opener) { openers()[view] = std::move(opener); }

// The whole map is swapped, so openers added for views the program does not list disappear as
// well.
void resetOpeners() { openers() = programOpeners(); }

// Resolves the call without opening anything, so the result can be inspected before it is passed
// to enterView.
Call callFor(int64_t id, const std::string& time) {
    const ActivityEntryCfg::Entry* entry = ActivityEntryCfg::find(id);
    // The empty view name in this result is what enter tests to report an unknown id.
    if (!entry) return {};
    Call call{std::string(entry->view), std::string(ActivityEntryCfg::wayName(entry->way)), Json::array()};
    // Arguments are appended in the entry's order, and their index in this list is the position
    // the openers read.
    for (const auto& arg : entry->args) {
        switch (arg.kind) {
            case ActivityEntryCfg::Arg::kCentre:
                // A node pointer cannot be stored in the argument list, so this text holds its
                // place and keeps the later positions right. The node itself travels as the
                // opener's first parameter.
                call.args.push_back("centre");
                break;
            case ActivityEntryCfg::Arg::kId:
                call.args.push_back(id);
                break;
            case ActivityEntryCfg::Arg::kTime:
                call.args.push_back(time);
                break;
            case ActivityEntryCfg::Arg::kNumber:
                call.args.push_back(arg.number);
                break;
        }
    }
    // The id goes to the view through its setActivityId after it is built.
    if (entry->way == ActivityEntryCfg::Way::kBuiltSetId) call.args.push_back(id);
    return call;
}

void enterView(const engine::NodePtr& centre, const Call& call) {
    // Uses find rather than the index operator, which would insert an empty opener for each
    // unknown view name.
    auto it = openers().find(call.view);
    // The second test matters because calling an empty std::function throws.
    if (it != openers().end() && it->second) {
        it->second(centre, call);
    } else {
        leastOpener(centre, call);
    }
}

bool enter(const engine::NodePtr& centre, int64_t id, const std::string& time) {
    Call call = callFor(id, time);
    // True means that the id has an entry, not that a window appeared: the least opener and a
    // create that returned null also end in true.
    if (call.view.empty()) return false;
    enterView(centre, call);
    return true;
}

// Returns a reference to the live list, so later calls and clearRecorded show through it. Copy it
// to keep a snapshot.
const std::vector<Call>& recorded() { return calls(); }

void clearRecorded() { calls().clear(); }

void leastOpener(const engine::NodePtr&, const Call& call) {
    // A full copy of the call is kept, so it stays valid after the caller's own record is gone.
    calls().push_back(call);
    NotOpenYet::show(call.view);
}

}  // namespace ActivityEntries
