#include "app/views/activity/ActivityEntries.h"

#include <map>

#include "app/data/ActivityEntryCfg.h"
#include "app/views/activity/AcademyGeneralCollection.h"
#include "app/views/activity/LimitTimeDiscount.h"
#include "app/views/activity/MilitaryForum.h"
#include "app/views/activity/NewYearActivityView.h"
#include "app/views/activity/PartUpgrade.h"
#include "app/views/activity/PrivilegeActivity.h"
#include "app/views/activity/RedEnvelopes.h"
#include "app/views/activity/ShopEventKit.h"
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
        {"FirstRecharge", [](const engine::NodePtr& c, const Call&) { if (auto w = FirstRecharge::create()) c->addChild(w); }},
        {"PrivilegeActivity", [](const engine::NodePtr& c, const Call&) { if (auto w = PrivilegeActivity::create()) c->addChild(w); }},
        {"WeekEndBuff",
         [](const engine::NodePtr& centre, const Call& call) {
             WeekEndBuff::show(centre, call.args.size() == 1 && call.args[0].is_string()
                                           ? call.args[0].get<std::string>()
                                           : std::string());
         }},
        {"RedEnvelopes", [](const engine::NodePtr& c, const Call& k) { if (auto w = RedEnvelopes::create(ShopEventKit::argText(k.args, 0), ShopEventKit::argInt(k.args, 1))) c->addChild(w); }},
        {"LimitTimeDiscount", [](const engine::NodePtr& c, const Call& k) { if (auto w = LimitTimeDiscount::create()) { w->setActivityId(ShopEventKit::argInt(k.args, 0)); c->addChild(w); } }},
        {"PartUpgrade", [](const engine::NodePtr& c, const Call& k) { if (auto w = PartUpgrade::create(ShopEventKit::argText(k.args, 0))) c->addChild(w); }},
        {"AcademyGeneralCollection", [](const engine::NodePtr& c, const Call& k) { AcademyGeneralCollection::show(c, ShopEventKit::argInt(k.args, 1), ShopEventKit::argText(k.args, 2)); }},
        {"MilitaryForum", [](const engine::NodePtr& c, const Call& k) { MilitaryForum::show(c, ShopEventKit::argInt(k.args, 1), ShopEventKit::argText(k.args, 2)); }},
        {"NewYearActivityView", [](const engine::NodePtr& c, const Call& k) { NewYearActivityView::open(c, static_cast<int>(ShopEventKit::argInt(k.args, 1))); }},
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
