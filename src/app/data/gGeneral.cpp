/*
 * Parses a general's skill slots once, as its row is finished, and works out the figures shown for
 * a general: base attribute lines, the next attribute value and recruiting progress. The functions
 * keep no state of their own; each result depends only on the arguments.
 */
#include "app/data/gGeneral.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/cfg/TextTemplate.h"

namespace gGeneral {

void Row::finish(Row& row, const TableFile::RowReader&) { row.skills = parseSkillIds(row.skillids); }

std::vector<SkillSlot> parseSkillIds(std::string_view text) {
    std::vector<SkillSlot> out;
    if (text.empty() || text == "0") return out;
    for (std::string_view entry : TableFile::split(text, ',')) {
        auto parts = TableFile::split(entry, ':');
        if (parts.size() != 3) continue;
        auto slot = TableFile::wholeNumber(parts[0]);
        auto skill = TableFile::wholeNumber(parts[1]);
        auto extra = TableFile::wholeNumber(parts[2]);
        // An entry is kept whole or not at all: "1:5:0,2:7" yields just slot 1, as its second
        // entry has two parts.
        if (!slot || !skill || !extra) continue;
        out.push_back({*slot, *skill, *extra});
    }
    // Stable, so entries that share a slot keep their order in the text.
    std::stable_sort(out.begin(), out.end(), [](const SkillSlot& a, const SkillSlot& b) { return a.slot < b.slot; });
    return out;
}

bool slotUnlocked(int quality, int slot) { return quality >= slot; }

std::vector<AttributeLine> attributeLines(const Row& row) {
    const std::pair<const char*, double> attrs[] = {{"hit", row.basehit},           {"dodge", row.basedodge},
                                                    {"crit", row.basecrit},         {"armor", row.basearmor},
                                                    {"aca_pierce", row.basepierce}, {"aca_def", row.basedef}};
    std::vector<AttributeLine> out;
    for (const auto& [key, value] : attrs) {
        if (value > 0) out.push_back({key, value, "+" + TableFile::shortNumber(value) + "%"});
    }
    return out;
}

std::optional<double> nextAttributeValue(double base, int level, int quality) {
    static constexpr double kFactor[] = {1, 1.4, 1.8, 2.2, 2.6};
    // Keeps the index quality - 1 inside the five factors.
    if (quality < 1 || quality > 5) return std::nullopt;
    // Base 10 at level 5 and quality 3 gives 10 x 1.8 x 1.4 = 25.2.
    return base * kFactor[quality - 1] * (0.08 * level + 1);
}

std::string attributeText(double value) { return fmt::format("{:.2f}%", value); }

bool canRecruit(const Row& row, int fragmentsOwned) { return fragmentsOwned >= row.uppirace; }

std::string recruitProgress(const Row& row, int fragmentsOwned) {
    return std::to_string(fragmentsOwned) + "/" + std::to_string(row.uppirace);
}

}  // namespace gGeneral
