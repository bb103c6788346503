/*
 * Turns a stage's packed texts into typed lists and builds the stage preview from them. `finish`
 * fills `drops` and `formation` through the two parsers, and `preview` reads those lists rather
 * than the texts, so a row that has not passed `finish` shows neither drops nor units. Both
 * parsers leave out an entry they cannot use and keep reading.
 */
#include "app/data/pve_mission.h"

#include <cmath>
#include <limits>

namespace pve_mission {

void Row::finish(Row& row, const TableFile::RowReader& r) {
    // A key that does not read as a pair counts as 0 and 0, and these then replace both columns.
    auto [chapter, stage] = TableFile::parsePairKey(row.key).value_or(std::pair{0, 0});
    if (row.charId != chapter || row.missionId != stage) {
        r.problem("\"charId\" and \"missionId\" differ from the key; the key counts");
        row.charId = chapter;
        row.missionId = stage;
    }
    row.drops = parseChanceList(row.coeRewards);
    row.formation = parseTroops(row.troops);
    // With two triples that both name slot 3, one is kept out of two pieces, so the row is
    // reported. An empty text is a stage without troops and reports nothing.
    if (!row.troops.empty() && row.formation.size() != TableFile::pieceCount(row.troops, ','))
        r.problem("some triples of \"troops\" are broken or name a slot twice; left out");
}

std::string key(int chapter, int stage) { return TableFile::pairKey(chapter, stage); }

std::vector<ChanceDrop> parseChanceList(std::string_view text) {
    std::vector<ChanceDrop> out;
    for (std::string_view entry : TableFile::split(text, ',')) {
        // The limit counts the drops kept, so an entry without an id does not use up a place.
        if (out.size() == 2) break;
        std::optional<int> id;
        double coe = 0;
        for (std::string_view pair : TableFile::split(entry, '_')) {
            auto kv = TableFile::split(pair, ':');
            // The text "0" has no key and value, so it ends here and gives an empty list.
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
        // The range of the slot is tested before `taken` is indexed with it; index 0 stays unused.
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
    // The limits are applied while the value is still a double, because casting one outside the
    // range of int is undefined. 25 with a bonus of 0.1 gives 27.5 and shows 28.
    if (!std::isfinite(v)) return reward.num;
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

Preview preview(const Row& row, double expAdd) {
    Preview p;
    for (const Reward& reward : row.rewards) p.rewards.push_back({reward.name, shownAmount(reward, expAdd)});
    p.drops = row.drops;
    // `parseTroops` lets only slots 1 to 6 through, which keeps this index within 0 to 5. Slots
    // without a troop stay empty.
    for (const Troop& t : row.formation) p.slots[t.slot - 1] = t;
    return p;
}

}  // namespace pve_mission
