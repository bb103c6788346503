#include "app/data/pve_mission.h"

#include <cmath>
#include <limits>

namespace pve_mission {

namespace {

TableFile::KeyRows<Row> gRows;

Row makeRow(const TableFile::RowReader& r, int chapter, int stage) {
    Row row;
    row.key = std::string(r.key());
    row.charId = r.integer("charId");
    row.missionId = r.integer("missionId");
    if (row.charId != chapter || row.missionId != stage) {
        r.problem("\"charId\" and \"missionId\" differ from the key; the key counts");
        row.charId = chapter;
        row.missionId = stage;
    }
    if (const engine::Json* list = r.array("rewards")) {
        for (size_t i = 0; i < list->size(); ++i) {
            const engine::Json& entry = (*list)[i];
            if (!entry.is_object()) {
                r.problem("a reward is not an object; skipped");
                continue;
            }
            auto er = r.nested(entry, "rewards." + std::to_string(i));
            row.rewards.push_back({er.text("name"), er.integer("num")});
        }
    }
    row.coeRewards = r.text("coeRewards", "0");
    row.troops = r.text("troops");
    row.maintank = r.integer("maintank");
    row.drops = parseChanceList(row.coeRewards);
    row.formation = parseTroops(row.troops);
    if (!row.troops.empty() && row.formation.size() != TableFile::split(row.troops, ',').size())
        r.problem("some triples of \"troops\" are broken or name a slot twice; left out");
    return row;
}

}  // namespace

bool load() { return TableFile::loadPairRows(kFile, gRows, makeRow); }
void clear() { gRows.clear(); }
const Row* get(std::string_view k) { return TableFile::findRow(gRows, k); }
const Row* get(int chapter, int stage) { return get(key(chapter, stage)); }
const TableFile::KeyRows<Row>& rows() { return gRows; }
std::string key(int chapter, int stage) { return TableFile::pairKey(chapter, stage); }

std::vector<ChanceDrop> parseChanceList(std::string_view text) {
    std::vector<ChanceDrop> out;
    for (std::string_view entry : TableFile::split(text, ',')) {
        if (out.size() == 2) break;
        std::optional<int> id;
        double coe = 0;
        for (std::string_view pair : TableFile::split(entry, '_')) {
            auto kv = TableFile::split(pair, ':');
            if (kv.size() != 2) continue;
            if (kv[0] == "id") id = TableFile::wholeNumber(kv[1]);
            if (kv[0] == "coe") coe = TableFile::decimalNumber(kv[1]).value_or(0);
        }
        if (id) out.push_back({*id, coe});
    }
    return out;
}

std::vector<Troop> parseTroops(std::string_view text) {
    std::vector<Troop> out;
    bool taken[7] = {};
    if (text.empty()) return out;
    for (std::string_view triple : TableFile::split(text, ',')) {
        auto parts = TableFile::split(triple, ':');
        if (parts.size() != 3) continue;
        auto unit = TableFile::wholeNumber(parts[0]);
        auto count = TableFile::wholeNumber(parts[1]);
        auto slot = TableFile::wholeNumber(parts[2]);
        if (!unit || !count || !slot || *slot < 1 || *slot > 6 || taken[*slot]) continue;
        taken[*slot] = true;
        out.push_back({*unit, *count, *slot});
    }
    return out;
}

int shownAmount(const Reward& reward, double expAdd) {
    if (reward.name != "exp") return reward.num;
    // The small allowance keeps a product that is whole in decimal (20 x 1.1)
    // from being rounded up past itself by the binary representation.
    double v = std::ceil(reward.num * (1 + expAdd) - 1e-9);
    if (!std::isfinite(v)) return reward.num;
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

Preview preview(const Row& row, double expAdd) {
    Preview p;
    for (const Reward& reward : row.rewards) p.rewards.push_back({reward.name, shownAmount(reward, expAdd)});
    p.drops = row.drops;
    for (const Troop& t : row.formation) p.slots[t.slot - 1] = t;
    return p;
}

}  // namespace pve_mission
