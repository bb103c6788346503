#pragma once

#include <array>
#include <string_view>

#include "app/util/RichDescript.h"

// The combat centre's entries, in row order: the arena, the expedition, the
// supply line and the territory war.
namespace CombatCenterCfg {

enum Id { kArena = 1, kExpedition = 2, kSupplyLine = 3, kTerritoryWar = 4 };

struct Entry {
    int id;
    int show;    // listed from this player level
    int unlock;  // its go button works from this level
    std::string_view name;
    std::string_view icon;
    std::string_view tips;  // counter of the badge record lighting the red dot; empty: never
};

const std::array<Entry, 4>& entries();
// The entry's description as the pop-up shows it (white, size 24).
RichDescript descriptOf(const Entry& entry);

}  // namespace CombatCenterCfg
