/*
 * Interprets the raw fields of building rows: point texts, pictures, animation lists, upgrade
 * times and the locked notice. The functions keep no state, and malformed or absent values end in
 * a default or an absent result.
 */
#include "app/data/gBuilding.h"

#include <cmath>
#include <limits>

#include "app/cfg/TextTemplate.h"
#include "engine/Log.h"

namespace gBuilding {

bool hasLevels(const Row& row) { return row.lv != 0; }

Point parsePoint(std::string_view text) {
    auto parts = TableFile::split(text, ',');
    // Stricter than positionOffset: "3,4,5" gives (0, 0) here but (3, 4) there.
    if (parts.size() != 2) return {};
    auto x = TableFile::decimalNumber(parts[0]);
    auto y = TableFile::decimalNumber(parts[1]);
    if (!x || !y) return {};
    return {*x, *y};
}

std::optional<Point> positionOffset(const Row& row) {
    auto parts = TableFile::split(row.position, ',');
    if (parts.size() < 2) return std::nullopt;
    auto x = TableFile::decimalNumber(parts[0]);
    auto y = TableFile::decimalNumber(parts[1]);
    // Each coordinate falls back to 0 by itself, so "x,5" gives (0, 5).
    return Point{x.value_or(0), y.value_or(0)};
}

std::string outskirtsPicture(const Row& row) {
    if (row.stand.empty() || row.stand == "0.png") return row.pic;
    return row.stand;
}

std::vector<std::string> animations(std::string_view descriptors) {
    std::vector<std::string> out;
    if (descriptors.empty() || descriptors == "0") return out;
    for (std::string_view d : TableFile::split(descriptors, '@')) {
        // "0" and empty pieces are dropped inside a list too: "a@0@b" gives a and b.
        if (!d.empty() && d != "0") out.emplace_back(d);
    }
    return out;
}

int upgradeTime(int level, double timecoe, double buildAdd) {
    double divisor = 1 + buildAdd;
    // A bonus of -100 % or below would divide by zero or give a negative
    // time; such a record is broken, so the time is taken without it.
    if (!std::isfinite(divisor) || divisor <= 0) {
        engine::logf("building time: bonus {} ignored", buildAdd);
        divisor = 1;
    }
    double L = level;
    // Level 10 with timecoe 1 and no bonus: 501.19 x 0.4 = 200.47, rounded up to 201, less 3 is
    // 198 seconds. A bonus of 1 halves the product before rounding, giving 98.
    double t = std::ceil(std::pow(L, 2.7) * timecoe * (0.01 * L + 0.3) / divisor) - 3;
    if (!std::isfinite(t) || t < 1) return 1;
    // Capped before the cast, because converting a double beyond the range of int is undefined.
    if (t > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(t);
}

std::optional<int> upgradeTime(int level, int buildingId, double buildAdd) {
    const Row* row = get(buildingId);
    if (!row) return std::nullopt;
    // The double timecoe selects the overload above; an int in its place would call this function
    // again.
    return upgradeTime(level, row->timecoe, buildAdd);
}

std::optional<std::string> lockedNotice(const Row& row, const TableFile::TextLookup& text) {
    if (row.unlockdes.empty() || row.unlockdes == "0" || !text) return std::nullopt;
    auto t = text(row.unlockdes);
    if (!t) return std::nullopt;
    return TextTemplate::format(*t, {row.unlock});
}

}  // namespace gBuilding
