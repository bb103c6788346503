#include "app/views/activity/ActivityEntries.h"

#include <map>

#include "app/data/ActivityEntryCfg.h"
#include "app/views/activity/DailyWheelView.h"
#include "app/views/activity/DollarsSendView.h"
#include "app/views/activity/GoldTank.h"
#include "app/views/activity/PartSearchView.h"
#include "app/views/activity/PrivilegeActivity.h"
#include "app/views/activity/RussianRoulette.h"
#include "app/views/activity/TankPullPaView.h"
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
        {"GoldTank", [](const engine::NodePtr& c, const Call&) { GoldTank::show(c); }},
        {"TankPullPaView",
         [idAt](const engine::NodePtr& c, const Call& call) { TankPullPaView::open(c, idAt(call, 1)); }},
        {"PartSearchView",
         [idAt](const engine::NodePtr& c, const Call& call) {
             PartSearchView::open(
                 c, static_cast<int>(idAt(call, 1)),
                 call.args.size() > 2 && call.args[2].is_string() ? call.args[2].get<std::string>() : std::string(),
                 idAt(call, 3));
         }},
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
