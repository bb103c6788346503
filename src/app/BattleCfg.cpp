/*
 * Supplies the per-kind bullet vectors, rocket offsets and firing intervals of the battle replay,
 * and holds the flag telling that one is shown. The lookups are stateless.
 */
#include "app/BattleCfg.h"

bool IS_BATTLING = false;

namespace BattleCfg {

void load() { IS_BATTLING = false; }

std::optional<BulletData> bulletData(int kind) {
    switch (kind) {
        case kKindTank: return BulletData{{-2200, -420}, {2000, 1200}};
        case kKindAntiTank: return BulletData{{-2200, -500}, {2000, 1100}};
        case kKindSelfPropelled: return BulletData{{-2000, 1200}, {1200, 2000}};
        case kKindRocket: return BulletData{{-2200, 0}, {1500, 1350}};
        default: return std::nullopt;
    }
}

// Turns the missing entry of an unknown kind into a zero vector, so callers need no check.
engine::Vec2 bulletVector(int kind, bool isTop) {
    const auto d = bulletData(kind);
    if (!d) return {0, 0};
    return isTop ? d->top : d->bottom;
}

engine::Vec2 rocketFireOffset(int n) {
    static constexpr std::array<std::array<float, 2>, 6> kOffsets = {
        {{8, -4}, {0, 0}, {-8, 4}, {8, -4}, {0, 0}, {-8, 4}}};
    // Clamping keeps the index from going negative. For n = 8, (8 - 1) % 6 = 1 picks the second
    // offset, (0, 0).
    if (n < 1) n = 1;
    const auto& o = kOffsets[static_cast<size_t>((n - 1) % 6)];
    return {o[0], o[1]};
}

float fireInterval(int kind) { return kind == kKindRocket ? B_TIME_PERFIRE_ROCKET : B_TIME_PERFIRE; }

}  // namespace BattleCfg
