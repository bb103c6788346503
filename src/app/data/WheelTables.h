#pragma once

#include <cstdint>
#include <string_view>

#include "app/data/TableFile.h"

// The tables of the wheel events: the daily wheel's supply ranges
// (everydayroulette1 for activity 70, everydayroulette2 for 71) and the
// roulette's prize rings (activity 36 and 96). Each holds rows 1 to 12, one
// per slot of the ring.
namespace everydayroulette {

struct Row {
    int id = 0;
    int baseId = 0;
    int type = 0;
    int num = 0;
    int minThing = 0;
    int maxThing = 0;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("baseId", s.baseId);
        v("type", s.type);
        v("num", s.num);
        v("minThing", s.minThing);
        v("maxThing", s.maxThing);
    }
};

inline TableFile::Table<Row> table1{"everydayroulette1.json"};
inline TableFile::Table<Row> table2{"everydayroulette2.json"};

// The range row of a slot for the daily wheel of that activity; null for an
// activity without a table or a slot without a row.
const Row* rangeOf(int64_t activityId, int64_t slot);

}  // namespace everydayroulette

namespace gActivityroulettereward {

struct Row {
    int id = 0;
    int templateId = 0;
    int count = 0;
    int type = 0;  // 1 item, 2 part

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("templateId", s.templateId);
        v("count", s.count);
        v("type", s.type);
    }
};

inline TableFile::Table<Row> table{"activityroulettereward.json"};
inline TableFile::Table<Row> table2{"activityroulettereward2.json"};

// The prize row of a slot of the roulette of that activity; null for an
// activity without a table or a slot without a row.
const Row* prizeOf(int64_t activityId, int64_t slot);

}  // namespace gActivityroulettereward
