/*
 * Compiles the prize tables into a map keyed by activity id, built on the first lookup and
 * constant afterwards. `find` returns a pointer into that map, so callers share one copy and must
 * not free it.
 */
#include "app/data/tank_pullpa.h"

#include <map>

namespace tank_pullpa {

namespace {

// Four consecutive unit ids, one per reel symbol: `run(17)` is 17, 18, 19, 20.
constexpr std::array<int, 4> run(int first) { return {first, first + 1, first + 2, first + 3}; }

// The first two tiers are given by their first unit, the third as a full list because it need not
// be consecutive. `comCounts` keeps its default of 3, 2, 1.
Table make(int activity, int t1, int t2, std::array<int, 4> t3, std::array<int, 3> counts, int gold) {
    Table t;
    t.activity = activity;
    t.ids = {run(t1), run(t2), t3};
    t.counts = counts;
    t.gold = gold;
    return t;
}

const std::map<int64_t, Table>& all() {
    static const std::map<int64_t, Table> tables = [] {
        // The prize counts of tiers 1 to 3, shared by every activity but 2.
        const std::array<int, 3> c = {5, 3, 2};
        std::map<int64_t, Table> m;
        for (const Table& t : {
                 make(2, 37, 33, run(29), {3, 2, 1}, 58),
                 make(23, 13, 9, run(5), c, 12),
                 make(24, 17, 13, run(9), c, 28),
                 make(25, 21, 17, run(13), c, 38),
                 make(26, 25, 21, run(17), c, 48),
                 make(27, 29, 21, run(17), c, 50),
                 make(28, 33, 21, run(17), c, 52),
                 make(79, 37, 21, run(17), c, 54),
                 make(80, 41, 21, run(17), c, 56),
                 // Tier 3 of 81 gives unit 14 on symbol 4.
                 make(81, 29, 25, {21, 22, 23, 14}, c, 66),
                 make(82, 33, 29, run(25), c, 76),
                 make(83, 37, 33, run(29), c, 86),
                 make(84, 41, 37, run(33), c, 96),
             })
            m.emplace(t.activity, t);
        return m;
    }();
    return tables;
}

}  // namespace

const Table* find(int64_t activity) {
    auto it = all().find(activity);
    return it == all().end() ? nullptr : &it->second;
}

const std::array<int, 13>& activities() {
    // Written out apart from the map, so an activity added to or removed from one must be changed
    // in the other too.
    static const std::array<int, 13> ids = {2, 23, 24, 25, 26, 27, 28, 79, 80, 81, 82, 83, 84};
    return ids;
}

}  // namespace tank_pullpa
