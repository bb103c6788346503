/*
 * Works out what a technology level costs and how long it takes, from the row's factors and the
 * output table. finish() checks a row as it is loaded, levelInfo() turns it into a list of
 * requirements and a time, and met() compares that list with what the player owns. The resource
 * list below ties cost keys to output columns and is used by both the check and the calculation.
 */
#include "app/data/ScienceStudyCfg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "app/data/gDataResourse.h"
#include "engine/Log.h"

namespace ScienceStudyCfg {

namespace {

constexpr std::array<std::pair<std::string_view, int>, 5> kResources{{
    {"crystal", 10},
    {"ferrum", 14},
    {"oil", 15},
    {"lead", 16},
    {"titanium", 17},
}};

// Rounded up; nothing for no amount, the largest safe whole number above it.
long long wholeUp(double v) {
    // Doubles hold every whole number up to about 9.007e15, so the cap stays within exact values.
    constexpr double kMax = 9.0e15;
    // Written as a negation so that not-a-number also ends here.
    if (!(v > 0)) return 0;
    if (v >= kMax) return static_cast<long long>(kMax);
    return static_cast<long long>(std::ceil(v));
}

}  // namespace

// A wrong number or order of costs is only reported, since levelInfo() looks costs up by their key
// and not by position. A negative or non-finite factor is set to 0, which levelInfo() leaves out.
void Row::finish(Row& row, const TableFile::RowReader& reader) {
    if (row.cost.size() != kResources.size()) {
        reader.problem("has " + std::to_string(row.cost.size()) + " costs instead of five");
    }
    for (size_t i = 0; i < row.cost.size() && i < kResources.size(); ++i) {
        if (row.cost[i].type != kResources[i].first) {
            reader.problem("cost " + std::to_string(i) + " is \"" + row.cost[i].type + "\" instead of " +
                           std::string(kResources[i].first));
        }
    }
    for (auto& c : row.cost) {
        if (!std::isfinite(c.count) || c.count < 0) {
            reader.problem("the factor of " + c.type + " is no amount; not needed");
            c.count = 0;
        }
    }
}

int resourceBuilding(std::string_view key) {
    for (const auto& [k, building] : kResources) {
        if (k == key) return building;
    }
    return 0;
}

std::optional<LevelInfo> levelInfo(const Row& row, int level, long long centreLevel, double techAdd) {
    if (level < 1 || !gDataResourse::get(level)) return std::nullopt;
    const double L = level;
    LevelInfo info;
    // The stricter of two rules: with `unlock` 3, level 2 needs centre level 3 and level 5 needs
    // centre level 5.
    info.cost.push_back({std::string(kCentreNeed), std::max<long long>(row.unlock, level)});
    info.cost.push_back({std::string(kPrestigeNeed), level});
    for (const Cost& c : row.cost) {
        if (!(c.count > 0)) continue;
        const int column = resourceBuilding(c.type);
        const auto base = column ? gDataResourse::output(level, column) : std::nullopt;
        if (!base) {
            engine::logf("ScienceStudyCfg: technology {} needs {} but level {} has no output of it; left out", row.id,
                         c.type, level);
            continue;
        }
        // Left to right, as the game forms it: the rounding up depends on it.
        const double amount = static_cast<double>(*base) * (1 + L * 0.05) * (L * 0.15) * c.count;
        info.cost.push_back({c.type, wholeUp(amount)});
    }
    // Each centre level adds 0.05 to the speed. A result of zero or less would make the time
    // infinite or negative, so 1 replaces it.
    double divisor = static_cast<double>(centreLevel) * 0.05 + 1 + techAdd;
    if (!std::isfinite(divisor) || divisor <= 0) {
        engine::logf("ScienceStudyCfg: centre level {} with bonus {} gives no time factor; the table time is used",
                     centreLevel, techAdd);
        divisor = 1;
    }
    // Level 4 with time factor 1 takes 8 x 180 = 1440 seconds at divisor 1; centre level 20
    // without a bonus doubles the divisor and halves that to 720.
    info.time = wholeUp(std::pow(L, 1.5) * row.time * 180 / divisor);
    return info;
}

// Without an `owned` function no requirement counts as met; an empty list of requirements is met.
bool met(const LevelInfo& info, const Owned& owned) {
    return std::all_of(info.cost.begin(), info.cost.end(),
                       [&](const Need& n) { return owned && owned(n.type) >= n.count; });
}

}  // namespace ScienceStudyCfg
