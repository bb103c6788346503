#include "app/views/activity/ActivityEntries.h"

#include <map>

#include "app/data/ActivityEntryCfg.h"
#include "app/views/activity/AGUpgradeReward.h"
#include "app/views/activity/KingOfFB.h"
#include "app/views/activity/LittleMakeGreat.h"
#include "app/views/activity/PrivilegeActivity.h"
#include "app/views/activity/WeekEndBuff.h"
#include "app/views/vip/FirstRecharge.h"
#include "app/views/public/NotOpenYet.h"
#include "engine/Log.h"

namespace ActivityEntries {

namespace {

std::vector<Call>& calls() {
    static std::vector<Call> list;
    return list;
}

// The openers of the windows this client has; every other view gets the least opener.
std::map<std::string, Opener> programOpeners() {
    return {
        {"AGUpgradeReward", [](const engine::NodePtr& c, const Call&) { AGUpgradeReward::show(c); }},
        {"KingOfFB", [](const engine::NodePtr& c, const Call&) { KingOfFB::show(c); }},
        {"LittleMakeGreat", [](const engine::NodePtr& c, const Call& call) { LittleMakeGreat::show(c, call.args.size() == 2 && call.args[1].is_number_integer() ? call.args[1].get<int64_t>() : 0); }},
        {"FirstRecharge", [](const engine::NodePtr& c, const Call&) { if (auto w = FirstRecharge::create()) c->addChild(w); }},
        {"PrivilegeActivity", [](const engine::NodePtr& c, const Call&) { if (auto w = PrivilegeActivity::create()) c->addChild(w); }},
        {"WeekEndBuff",
         [](const engine::NodePtr& centre, const Call& call) {
             WeekEndBuff::show(centre, call.args.size() == 1 && call.args[0].is_string()
                                           ? call.args[0].get<std::string>()
                                           : std::string());
         }},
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
            case ActivityEntryCfg::Arg::kCentre: call.args.push_back("centre"); break;
            case ActivityEntryCfg::Arg::kId: call.args.push_back(id); break;
            case ActivityEntryCfg::Arg::kTime: call.args.push_back(time); break;
            case ActivityEntryCfg::Arg::kNumber: call.args.push_back(arg.number); break;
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
