/*
 * Splits the comma-separated texts of a skill row into lists and decides what its buff icon shows.
 */
#include "app/data/gTankskill.h"

namespace gTankskill {

namespace {

std::vector<std::string> pieces(std::string_view text) {
    std::vector<std::string> out;
    if (text.empty() || text == "0") return out;
    for (std::string_view p : TableFile::split(text, ',')) {
        // Empty pieces are dropped, so "a,,b" gives two entries.
        if (!p.empty()) out.emplace_back(p);
    }
    return out;
}

}  // namespace

const Row* ofUnit(int skillid) { return skillid == 0 ? nullptr : get(skillid); }
std::vector<std::string> effects(const Row& row) { return pieces(row.skilleffects); }
std::vector<std::string> anchors(const Row& row) { return pieces(row.vpoint); }

std::vector<int> layers(const Row& row) {
    std::vector<int> out;
    // An entry that does not parse still takes its place as 0, so the numbers after it keep their
    // positions.
    for (std::string_view p : TableFile::split(row.layer, ',')) out.push_back(TableFile::wholeNumber(p).value_or(0));
    return out;
}

bool hasBuffIcon(const Row& row) { return !row.bufficon.empty() && row.bufficon != "0"; }
bool showsBuffValue(const Row& row) { return row.covertime != 0 && row.etype != kBurning; }

}  // namespace gTankskill
