#include "app/data/gVIP.h"

#include <algorithm>

namespace gVIP {

namespace {

TableFile::IdRows<Row> gRows;

Row makeRow(const TableFile::RowReader& r, int level) {
    Row row;
    row.lv = level;
    row.exp = r.integer("exp");
    row.troopsNum = r.integer("troopsNum");
    row.vippow = r.text("vippow");
    row.queueNum = r.integer("queueNum");
    row.buildQueue = r.integer("buildQueue");
    row.strengthScale = r.number("strengthScale");
    row.commandPro = r.number("commandPro");
    return row;
}

int valueOf(const Row& row, Limit limit) {
    switch (limit) {
        case Limit::troopsNum:
            return row.troopsNum;
        case Limit::queueNum:
            return row.queueNum;
        case Limit::buildQueue:
            return row.buildQueue;
    }
    return 0;
}

}  // namespace

bool load() {
    // The level is the key; the row's `lv` repeats it and is not read.
    return TableFile::loadIdRows(kFile, gRows, makeRow);
}
void clear() { gRows.clear(); }
const Row* get(int level) { return TableFile::findRow(gRows, level); }
const TableFile::IdRows<Row>& rows() { return gRows; }

std::optional<int> levelLifting(Limit limit, int vipLv) {
    const Row* current = get(vipLv);
    if (!current) return std::nullopt;
    const int have = valueOf(*current, limit);
    for (int level = 1; level <= kMaxLevel; ++level) {
        const Row* row = get(level);
        if (row && valueOf(*row, limit) > have) return level;
    }
    return std::nullopt;
}

std::optional<int> expToReach(int level, int vipExp) {
    const Row* row = get(level);
    if (!row) return std::nullopt;
    return row->exp - vipExp;
}

int researchLimit(int vipLv) {
    const Row* row = get(vipLv);
    return (row ? row->queueNum : 0) + 1;
}

double strengthBonus(int vipLv) {
    const Row* row = get(vipLv);
    return row ? row->strengthScale : 0;
}

Progress progress(int vipLv, int vipExp) {
    Progress p;
    const Row* next = vipLv >= kMaxLevel ? nullptr : get(vipLv + 1);
    if (!next) {
        // Level 10, or a level the table does not know the next of.
        p.atMax = true;
        p.percent = 100;
        return p;
    }
    const Row* here = get(vipLv);
    const int from = here ? here->exp : 0;
    p.nextLevel = vipLv + 1;
    p.expNeeded = next->exp - vipExp;
    const int span = next->exp - from;
    p.percent = span > 0 ? std::clamp(double(vipExp - from) / span * 100, 0.0, 100.0) : 100;
    return p;
}

}  // namespace gVIP
