/*
 * Parses the bonus texts of part rows, adds up a part's bonuses at its reform and strength levels,
 * and works out what fragments can be composed into. Finishing a row parses its texts into lists,
 * and the bonus sum reads those lists rather than the texts. The batch count and the material list
 * look rows up by id and skip ids without one.
 */
#include "app/data/parts.h"

#include "app/cfg/TextTemplate.h"

namespace parts {

namespace {

double gainOf(const std::vector<Bonus>& gains, const std::string& attr) {
    for (const Bonus& b : gains) {
        if (b.attr == attr) return b.value;
    }
    // An attribute without a gain adds nothing per level.
    return 0;
}

}  // namespace

void Row::finish(Row& row, const TableFile::RowReader& r) {
    row.effects = parseBonus(row.effect);
    row.reformGain = parseBonus(row.reformup);
    row.strengthGain = parseBonus(row.strengthup);
    if (isFragment(row) && row.id != kUniversalFragment && row.comcount <= 0)
        r.problem("a fragment whose \"comcount\" is not above 0 can never be composed");
}

std::vector<Bonus> parseBonus(std::string_view text) {
    std::vector<Bonus> out;
    if (text.empty() || text == "0") return out;
    for (std::string_view entry : TableFile::split(text, ',')) {
        auto parts = TableFile::split(entry, ':');
        // A malformed entry is skipped alone; the others still count.
        if (parts.size() != 2 || parts[0].empty()) continue;
        auto v = TableFile::decimalNumber(parts[1]);
        if (!v) continue;
        out.push_back({std::string(parts[0]), *v});
    }
    return out;
}

bool isWholePart(const Row& row) { return row.type >= 1 && row.type <= 4; }
bool isFragment(const Row& row) { return row.type == 5; }
bool isMaterial(const Row& row) { return row.type == 6; }
bool usesPieceBackground(const Row& row) { return row.type > 4; }

std::vector<Bonus> bonusAt(const Row& row, int reform, int strength) {
    std::vector<Bonus> out;
    // Only attributes of the base effect appear; a gain for another one is ignored. A base of 0.1
    // with gains of 0.02 per reform and 0.01 per strength level gives 0.17 at reform 2, strength
    // 3.
    for (const Bonus& b : row.effects) {
        out.push_back(
            {b.attr, b.value + gainOf(row.reformGain, b.attr) * reform + gainOf(row.strengthGain, b.attr) * strength});
    }
    return out;
}

std::string bonusText(const Bonus& bonus, const TableFile::TextLookup& text) {
    auto t = text ? text(bonus.attr + "_add") : std::nullopt;
    if (!t) return {};
    // The value is a fraction shown in per cent: 0.05 is passed on as 5.
    return TextTemplate::format(*t, {TableFile::shortNumber(bonus.value * 100)});
}

bool canReform(const Row& row, int reformLevel) { return reformLevel < row.reformlv; }
bool canStrengthen(const Row& row, int strengthLevel) { return strengthLevel < row.strengthlv; }

// A part with an equal `que` is no improvement.
bool isImprovement(const Row& part, const Row* fitted) { return fitted == nullptr || fitted->que < part.que; }

Compose compose(const Row& fragment, int owned, int universal) {
    // A row without a count to reach is broken: composing it would cost nothing.
    if (!isFragment(fragment) || fragment.comcount <= 0) return {};
    // A negative count would otherwise inflate the number missing below.
    if (owned < 0) owned = 0;
    if (universal < 0) universal = 0;
    if (owned >= fragment.comcount) return {true, 0};
    int missing = fragment.comcount - owned;
    // With 7 of 10 owned, 3 are missing, so at least 3 universal fragments are needed and exactly
    // 3 are reported.
    if (universal >= missing) return {true, missing};
    return {};
}

int batchComposeCount(std::span<const std::pair<int, int>> owned) {
    int total = 0;
    for (const auto& [templateId, count] : owned) {
        if (templateId == kUniversalFragment || count <= 0) continue;
        const Row* row = get(templateId);
        if (!row || !isFragment(*row) || row->comcount <= 0) continue;
        // Whole compositions of each entry only: 25 owned at 10 each give 2, and the 5 left over
        // are not pooled with other entries or topped up with universal fragments.
        total += count / row->comcount;
    }
    return total;
}

std::vector<const Row*> materials() {
    std::vector<const Row*> out;
    for (int id = kFirstMaterial; id <= kLastMaterial; ++id) {
        if (const Row* row = get(id)) out.push_back(row);
    }
    return out;
}

}  // namespace parts
