#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/unit/AccessoryItem.h"

// What strengthening, reforming and decomposing a part costs and gives, as the
// client shows it. The server charges and decides; these are for display and
// for refusing what the player cannot afford. Pure functions of their
// arguments and the parts table.
namespace AddAttrCost {

// The six-entry cost vector; entry n of the game's numbering is at [n - 1].
using Cost = std::array<int64_t, 6>;
enum Entry : size_t { Components = 0, PartCrystal = 1, Crystal = 2, Blueprints = 3, Minerals = 4, Drills = 5 };
// The text key naming each entry, in entry order.
inline constexpr std::array<std::string_view, 6> kEntryText = {"parts_name_241", "common_cry",     "crystal",
                                                               "parts_name_238", "parts_name_239", "parts_name_240"};
// The part material held for the entries that are materials (0 for the crystals).
inline constexpr std::array<int, 6> kEntryMaterial = {241, 0, 0, 238, 239, 240};

// Strengthen factor by quality 1..4 (0 outside).
int64_t PartStrenthQueNum(int quality);
// Chance factor of strengthening by quality 1..4 (0 outside).
double qualityScaleCfg(int quality);
int64_t partReformCfg(int quality);  // components from one whole part
int64_t framReformCfg(int quality);  // components from one fragment
int64_t partReformCry(int quality);  // part crystals per slot number
// The part-crystal kind 1..3 of a slot: 1-4 -> 1, 5-6 -> 2, 7-8 -> 3; 0 outside.
int crystalKind(int slot);

// One strengthen step from `level`, of a part of quality `quality`.
Cost getStrenCost(int64_t level, int quality);
// One reform step from `level`.
Cost getReformCost(int64_t level, int quality);
// Everything spent on the entry's strengthen and reform levels.
Cost getAllCost(const PartEntry& entry);

struct Yield {
    Cost cost{};
    int slot = 0;  // of the first entry (a fragment's: its target part's); picks the part-crystal kind
};
// What decomposing the entries (parts and fragments) gives. Entries of other
// kinds, and fragments whose target or count is unknown, add nothing (logged).
Yield getReformGet(std::span<const PartPtr> entries);

// The strengthen chance shown with `boxes` toolboxes, for strengthen level
// `level` (above 60 counted as 60) and quality `quality`, capped at 1.
double strengthChance(int64_t level, int quality, double strenghPro, double strengthScale, int64_t boxes);
// The same with the player's bonuses (PlayerAddition and the VIP row).
double strengthChance(int64_t level, int quality, int64_t boxes);

}  // namespace AddAttrCost
