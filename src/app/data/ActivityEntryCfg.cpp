/*
 * Maps each activity id to the view that shows it, the way that view is opened and the arguments
 * of the call. The entries are written as lines that share one entry among several ids, and the
 * first use of the table unfolds them into a map with one entry per id. Both lookups go through
 * that map, which never changes once built, so no load call is needed beforehand.
 */
#include "app/data/ActivityEntryCfg.h"

#include <map>

namespace ActivityEntryCfg {

namespace {

using A = Arg;
const A kC{A::kCentre};
const A kI{A::kId};
const A kT{A::kTime};
// Only fixed-number arguments carry a meaningful number; the three constants above leave it at 0.
A number(int n) { return {A::kNumber, n}; }

// One written line: every id in it gets its own copy of the same entry.
struct Line {
    std::vector<int64_t> ids;
    Entry entry;
};

// Both ends are included, so range(23, 28) gives the six ids 23 to 28; a start above the end gives
// an empty list.
std::vector<int64_t> range(int64_t from, int64_t to) {
    std::vector<int64_t> out;
    for (int64_t i = from; i <= to; ++i) out.push_back(i);
    return out;
}

// The first list is taken by value, so it can be extended and returned without touching the
// caller's. Ids are neither sorted nor checked for repeats here; the map takes care of the order.
std::vector<int64_t> join(std::vector<int64_t> a, const std::vector<int64_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Built once, on the first call. The view names are string literals, so the string_views in the
// entries outlive the temporary lines they are copied from.
const std::map<int64_t, Entry>& table() {
    static const std::map<int64_t, Entry> byId = [] {
        const std::vector<Line> lines = {
            {{1, 59}, {"DollarsSendView", Way::kOpen, {kC, kI}}},
            {join(join({2}, range(23, 28)), range(79, 84)), {"TankPullPaView", Way::kOpen, {kC, kI}}},
            {{3}, {"NewPlayerUpgrade", Way::kShow, {kC}}},
            {{4}, {"New_Server_Chapter", Way::kBuilt, {}}},
            {{5}, {"New_Server_Honor", Way::kBuilt, {}}},
            {{6}, {"FightingCompetitionActivity", Way::kBuilt, {}}},
            {{7}, {"Growth_plan", Way::kBuilt, {}}},
            {{8}, {"FirstRecharge", Way::kBuilt, {}}},
            {{9}, {"KingOfFB", Way::kShow, {kC}}},
            {{10}, {"Top_Chanllenge", Way::kBuilt, {kT}}},
            {range(11, 18), {"LimitTimeDiscount", Way::kBuiltSetId, {}}},
            {{19}, {"AGUpgradeReward", Way::kShow, {kC}}},
            {{20, 89}, {"LittleMakeGreat", Way::kShow, {kC, kI}}},
            {{21}, {"LegionQiHuanleView", Way::kOpen, {kC}}},
            {{22, 60, 91, 92, 93, 94}, {"RedEnvelopes", Way::kBuilt, {kT, kI}}},
            {{29, 85}, {"ContinuousRecharge", Way::kShow, {kC, kI}}},
            {{30}, {"HarderThanRocks", Way::kBuilt, {}}},
            {{31, 90}, {"PartSearchView", Way::kOpen, {kC, number(1), kT, kI}}},
            {{32}, {"TopArmyGroup", Way::kShow, {kC}}},
            {{33, 34}, {"EliteSpecial", Way::kShow, {kC, kI}}},
            {{35}, {"GoldTank", Way::kShow, {kC}}},
            {{36, 96}, {"RussianRoulette", Way::kShow, {kC, kI}}},
            {{37}, {"PrivilegeActivity", Way::kBuilt, {}}},
            {{38}, {"GeneralMobilization", Way::kBuilt, {}}},
            {{39}, {"EquipmentCompetition", Way::kBuilt, {}}},
            {{40}, {"HilddenTreasure", Way::kBuilt, {}}},
            {{41, 95}, {"DailyRechargeReward", Way::kShow, {kC, kI}}},
            {{42}, {"SupplyLineChallenge", Way::kShow, {kC, kT}}},
            {{43}, {"NewYearActivityView", Way::kOpen, {kC, number(2)}}},
            {{44}, {"NewYearActivityView", Way::kOpen, {kC, number(1)}}},
            {range(45, 51), {"TankBuildReward", Way::kShow, {kC, kI, kT}}},
            {join(range(52, 56), range(86, 88)), {"MonthGeneralStarView", Way::kOpen, {kC, kI, kT}}},
            {{57}, {"WeekEndBuff", Way::kBuilt, {kT}}},
            {{58}, {"PartUpgrade", Way::kBuilt, {kT}}},
            {join(range(61, 64), {97, 98, 99, 200}), {"AcademyGeneralCollection", Way::kShow, {kC, kI, kT}}},
            {range(65, 69), {"Limit_time_first_recharge", Way::kBuilt, {kT, kI}}},
            {{70, 71}, {"DailyWheelView", Way::kOpen, {kC, kT, kI}}},
            {{72, 73}, {"Rewarding_Experience", Way::kBuilt, {kT, kI}}},
            {{74, 75}, {"Investment_Plan", Way::kBuilt, {kC, kT, kI}}},
            {{76}, {"MilitaryForum", Way::kShow, {kC, kI, kT}}},
            {{77}, {"RecruitmentOfFunds", Way::kShow, {kC, kI, kT}}},
            {{78}, {"SupplyInterceptView", Way::kOpen, {kC, kT, kI}}},
        };
        std::map<int64_t, Entry> out;
        for (const Line& line : lines) {
            // emplace keeps the entry already stored, so if an id were written in two lines the
            // upper one would win and the lower one would be dropped silently. Check the ranges
            // too when adding an id: 25 is covered by range(23, 28) without being spelt out.
            for (int64_t id : line.ids) out.emplace(id, line.entry);
        }
        return out;
    }();
    return byId;
}

}  // namespace

const Entry* find(int64_t id) {
    const auto& t = table();
    auto it = t.find(id);
    // The pointer stays valid for the rest of the run, because the map is constant and static.
    return it == t.end() ? nullptr : &it->second;
}

std::vector<int64_t> ids() {
    std::vector<int64_t> out;
    // The map iterates in key order, which is what makes the result ascending.
    for (const auto& [id, entry] : table()) out.push_back(id);
    return out;
}

std::string_view wayName(Way way) {
    switch (way) {
        case Way::kOpen: return "open";
        case Way::kShow: return "show";
        case Way::kBuilt: return "built";
        case Way::kBuiltSetId: return "built+setActivityId";
    }
    // Reached only by a value outside the enum; a new way needs its own case above.
    return "";
}

}  // namespace ActivityEntryCfg
