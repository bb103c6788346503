/*
 * Computes prices, yields and chances for parts from constants and small quality tables. The
 * single-step costs and the closed-form total share the same constants and must change together,
 * since decomposing gives back a share of that total. A yield adds up fragments and whole parts
 * first and takes the returned share at the end. Levels are clamped before any multiplication, and
 * all results are plain values with no state kept between calls.
 */
#include "app/unit/AddAttrCost.h"

#include <algorithm>

#include "app/data/gVIP.h"
#include "app/unit/PlayerData.h"
#include "engine/Log.h"

namespace AddAttrCost {

namespace {

constexpr int64_t kStrengthBase = 10000;
constexpr int64_t kStrengthPerLevel = 4250;
constexpr int64_t kReformComponents = 2500;
constexpr int64_t kReformBlueprints = 5;
constexpr int64_t kReformMinerals = 10;
constexpr int64_t kReformDrills = 50;
constexpr int64_t kChanceLevelCap = 60;
// Levels the formulas take; a wild level from the server stays far from overflow.
constexpr int64_t kLevelLimit = 1'000'000;

// Quality is 1-based while the array is 0-based; a quality outside the table gives zero instead of
// reading past the end.
template <typename T, size_t N>
T byQuality(const std::array<T, N>& table, int quality) {
    if (quality < 1 || quality > static_cast<int>(N)) return T{};
    return table[static_cast<size_t>(quality - 1)];
}

// Negative levels count as 0. At the upper limit the largest strengthen total, 4250 * 15 * about
// 5e11, is near 3.2e16 and still fits 64 bits.
int64_t level(int64_t v) { return std::clamp<int64_t>(v, 0, kLevelLimit); }

// Rounds up for non-negative a: ceilDiv(10, 3) is 12 / 3 = 4. A divisor of 0 or less gives 0
// rather than a division fault.
int64_t ceilDiv(int64_t a, int64_t b) { return b <= 0 ? 0 : (a + b - 1) / b; }

Cost& add(Cost& into, const Cost& more) {
    for (size_t i = 0; i < into.size(); ++i) into[i] += more[i];
    return into;
}

}  // namespace

int64_t PartStrenthQueNum(int q) { return byQuality(std::array<int64_t, 4>{1, 4, 8, 15}, q); }
double qualityScaleCfg(int q) { return byQuality(std::array<double, 4>{1, 0.95, 0.9, 0.85}, q); }
int64_t partReformCfg(int q) { return byQuality(std::array<int64_t, 4>{150, 500, 1600, 2400}, q); }
int64_t framReformCfg(int q) { return byQuality(std::array<int64_t, 4>{50, 100, 200, 300}, q); }
int64_t partReformCry(int q) { return byQuality(std::array<int64_t, 4>{5, 75, 300, 2000}, q); }

int crystalKind(int slot) {
    if (slot >= 1 && slot <= 4) return 1;
    if (slot == 5 || slot == 6) return 2;
    if (slot == 7 || slot == 8) return 3;
    return 0;
}

Cost getStrenCost(int64_t l, int quality) {
    Cost c{};
    // Only the level part scales with quality: level 2 at quality 3 costs 10000 + 2 * 4250 * 8 =
    // 78000. With a quality outside 1..4 the factor is 0 and the base price remains.
    c[Crystal] = kStrengthBase + level(l) * kStrengthPerLevel * PartStrenthQueNum(quality);
    return c;
}

Cost getReformCost(int64_t l, int quality) {
    Cost c{};
    // The step from level 0 already costs one unit, hence the + 1. Quality itself is the
    // multiplier, and values above 4 count as 4 here, unlike in the table lookups, which give 0.
    const int64_t n = (level(l) + 1) * std::clamp(quality, 0, 4);
    c[Components] = n * kReformComponents;
    c[Blueprints] = n * kReformBlueprints;
    c[Minerals] = n * kReformMinerals;
    c[Drills] = n * kReformDrills;
    return c;
}

Cost getAllCost(const PartEntry& entry) {
    // The sums of the steps 0..S-1 and 0..R-1 in closed form.
    const int q = entry.que();
    const int64_t s = level(entry.strLv), r = level(entry.relv);
    Cost c{};
    // Strengthen level 3 at quality 3 gives 30000 + 4250 * 8 * 3 = 132000, the same as the single
    // steps 10000 + 44000 + 78000.
    c[Crystal] = kStrengthBase * s + kStrengthPerLevel * PartStrenthQueNum(q) * (s * (s - 1) / 2);
    // The reform steps cost 1, 2, .. r units, so their sum is r(r + 1) / 2. Level 2 at quality 3
    // gives 3 * 3 = 9 units, or 22500 components.
    const int64_t steps = std::clamp(q, 0, 4) * (r * (r + 1) / 2);
    c[Components] = steps * kReformComponents;
    c[Blueprints] = steps * kReformBlueprints;
    c[Minerals] = steps * kReformMinerals;
    c[Drills] = steps * kReformDrills;
    return c;
}

Yield getReformGet(std::span<const PartPtr> entries) {
    Yield y;
    bool first = true;
    for (const PartPtr& e : entries) {
        if (!e || !e->data) continue;
        const parts::Row& row = *e->data;
        int slot = 0;
        if (parts::isFragment(row)) {
            const parts::Row* target = AccessoryItem::getDataById(row.upId);
            if (!target || row.comcount <= 0) {
                engine::logf("AddAttrCost: fragment {} has no part to make; it yields nothing", row.id);
                continue;
            }
            slot = target->pos;
            y.cost[Components] += framReformCfg(row.que) * e->count;
            // Rounding up happens per fragment, before the count is applied. For a target of
            // quality 2 in slot 3 with comcount 10, each fragment gives ceil(225 / 10) = 23, so
            // four give 92, not 90.
            y.cost[PartCrystal] += e->count * ceilDiv(partReformCry(target->que) * target->pos, row.comcount);
        } else if (parts::isWholePart(row)) {
            slot = row.pos;
            y.cost[Components] += partReformCfg(row.que);
            y.cost[PartCrystal] += partReformCry(row.que) * row.pos;
            Cost spent = getAllCost(*e);
            spent[Components] = 0;  // components spent on reform are not returned
            add(y.cost, spent);
        } else {
            engine::logf("AddAttrCost: part {} is neither a part nor a fragment; it yields nothing", row.id);
            continue;
        }
        // Skipped entries leave the loop before this point, so the slot comes from the first entry
        // that yields something, not merely the first in the span.
        if (first) y.slot = slot;
        first = false;
    }
    // One third comes back, rounded up once on the sum: two parts that each cost 10000 crystal
    // return 6667, where rounding each would give 6668. Components and part crystals are left out
    // because they are direct yields, not refunds.
    for (size_t i : {Crystal, Blueprints, Minerals, Drills}) y.cost[i] = ceilDiv(y.cost[i], 3);
    return y;
}

double strengthChance(int64_t l, int quality, double strenghPro, double strengthScale, int64_t boxes) {
    const int64_t at = std::clamp<int64_t>(l, 0, kChanceLevelCap);
    // Each level takes 1.5 points off the base. Level 9 at quality 2 with no bonuses gives 0.85 *
    // 0.95 = 0.8075, and two boxes raise it to 0.9075. At the level cap the first factor is still
    // 0.085, so it does not turn negative.
    const double base =
        (1 - static_cast<double>(at + 1) * 0.015) * qualityScaleCfg(quality) * (1 + strenghPro) + strengthScale;
    return std::min(1.0, base + 0.05 * static_cast<double>(std::max<int64_t>(0, boxes)));
}

double strengthChance(int64_t l, int quality, int64_t boxes) {
    auto pd = PlayerData::getInstanse();
    const double pro = pd && pd->PlayerAddition ? pd->PlayerAddition->strenghPro : 0;
    // The VIP level is clamped before it is narrowed to int. A missing player, addition record or
    // VIP row just contributes a bonus of 0.
    const gVIP::Row* vip = pd ? gVIP::get(static_cast<int>(std::clamp<int64_t>(pd->basic().vipLv, 0, 1000))) : nullptr;
    return strengthChance(l, quality, pro, vip ? vip->strengthScale : 0, boxes);
}

}  // namespace AddAttrCost
