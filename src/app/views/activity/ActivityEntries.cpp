#include "app/views/activity/ActivityEntries.h"

#include <map>

#include "app/data/ActivityEntryCfg.h"
#include "app/views/activity/ContinuousRecharge.h"
#include "app/views/activity/DailyWheelView.h"
#include "app/views/activity/DollarsSendView.h"
#include "app/views/activity/EliteSpecial.h"
#include "app/views/activity/EquipmentCompetition.h"
#include "app/views/activity/FightingCompetitionActivity.h"
#include "app/views/activity/GeneralMobilization.h"
#include "app/views/activity/Growth_plan.h"
#include "app/views/activity/HarderThanRocks.h"
#include "app/views/activity/HilddenTreasure.h"
#include "app/views/activity/Investment_Plan.h"
#include "app/views/activity/LegionQiHuanleView.h"
#include "app/views/activity/Limit_time_first_recharge.h"
#include "app/views/activity/PrivilegeActivity.h"
#include "app/views/activity/RussianRoulette.h"
#include "app/views/activity/WeekEndBuff.h"
#include "app/views/public/NotOpenYet.h"
#include "app/views/vip/FirstRecharge.h"
#include "engine/Log.h"

namespace ActivityEntries {

namespace {

std::vector<Call>& calls() {
    static std::vector<Call> list;
    return list;
}

// A window built at once goes on the centre without a slide.
void addTo(const engine::NodePtr& centre, const engine::NodePtr& window) {
    if (centre && window) centre->addChild(window);
}
// The activity id among the call's arguments (after the centre).
int64_t idArg(const Call& call) {
    return call.args.size() >= 2 && call.args[1].is_number_integer() ? call.args[1].get<int64_t>() : 0;
}

// The openers of the windows this client has; every other view gets the least opener.
std::map<std::string, Opener> programOpeners() {
    auto idAt = [](const Call& call, size_t i) -> int64_t {
        return call.args.size() > i && call.args[i].is_number_integer() ? call.args[i].get<int64_t>() : 0;
    };
    return {
        {"FirstRecharge",
         [](const engine::NodePtr& c, const Call&) {
             if (auto w = FirstRecharge::create()) c->addChild(w);
         }},
        {"PrivilegeActivity",
         [](const engine::NodePtr& c, const Call&) {
             if (auto w = PrivilegeActivity::create()) c->addChild(w);
         }},
        {"DollarsSendView",
         [idAt](const engine::NodePtr& c, const Call& call) { DollarsSendView::open(c, idAt(call, 1)); }},
        {"DailyWheelView",
         [idAt](const engine::NodePtr& c, const Call& call) { DailyWheelView::open(c, "", idAt(call, 2)); }},
        {"RussianRoulette",
         [idAt](const engine::NodePtr& c, const Call& call) { RussianRoulette::show(c, idAt(call, 1)); }},
        {"WeekEndBuff",
         [](const engine::NodePtr& centre, const Call& call) {
             WeekEndBuff::show(centre, call.args.size() == 1 && call.args[0].is_string()
                                           ? call.args[0].get<std::string>()
                                           : std::string());
         }},
        {"FightingCompetitionActivity",
         [](const engine::NodePtr& c, const Call&) { addTo(c, FightingCompetitionActivity::create()); }},
        {"EliteSpecial", [](const engine::NodePtr& c, const Call& call) { EliteSpecial::show(c, idArg(call)); }},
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
    };
}

std::map<std::string, Opener>& openers() {
    static std::map<std::string, Opener> m = programOpeners();
    return m;
}

}  // namespace

void setOpener(const std::string& view, Opener opener) { openers()[view] = std::move(opener); }

void resetOpeners() { openers() = programOpeners(); }

Call callFor(int64_t id, const std::string& time) {
    const ActivityEntryCfg::Entry* entry = ActivityEntryCfg::find(id);
    if (!entry) return {};
    Call call{std::string(entry->view), std::string(ActivityEntryCfg::wayName(entry->way)), Json::array()};
    for (const auto& arg : entry->args) {
        switch (arg.kind) {
            case ActivityEntryCfg::Arg::kCentre:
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
    auto it = openers().find(call.view);
    if (it != openers().end() && it->second) {
        it->second(centre, call);
    } else {
        leastOpener(centre, call);
    }
}

bool enter(const engine::NodePtr& centre, int64_t id, const std::string& time) {
    Call call = callFor(id, time);
    if (call.view.empty()) return false;
    enterView(centre, call);
    return true;
}

const std::vector<Call>& recorded() { return calls(); }

void clearRecorded() { calls().clear(); }

void leastOpener(const engine::NodePtr&, const Call& call) {
    calls().push_back(call);
    NotOpenYet::show(call.view);
}

}  // namespace ActivityEntries
