#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/unit/PlayerState.h"
#include "engine/Types.h"

// A line-up of six slots, each one stack of units of one kind and, optionally,
// the general who leads it, with the rules the formation editor computes:
// what is available, the automatic fill, trimming a stored line-up to what is
// at home, the army list the requests send, and the line-up's power and load.
//
// Counts are 64-bit: a unit missing from home is measured against 90000000000.
namespace Formation {

using Json = engine::Json;

inline constexpr int kSlots = 6;
// The availability of a unit the player has none of at home, in a stored line-up.
inline constexpr int64_t kNotAtHome = 90000000000LL;

// One slot entry, or one candidate of an available or remaining list. Units:
// id (unit id of Tank), count, fight (one unit's power). Generals: id
// (templateId), count 1, lv, quality, fight (the general's power).
struct Entry {
    int64_t id = 0;
    int64_t count = 0;
    std::optional<double> fight;
    std::optional<int64_t> lv;
    std::optional<int64_t> quality;
    bool operator==(const Entry&) const = default;
};

// Slots 1 to 6 at index 0 to 5; nullopt is an empty slot.
using Slots = std::array<std::optional<Entry>, kSlots>;
using Candidates = std::vector<Entry>;

enum Kind { kUnits = 0, kGenerals = 1 };

// [unit slots, general slots]: the general of slot n leads the stack of slot n.
struct SlotLists {
    Slots units;
    Slots generals;
    Slots& of(Kind k) { return k == kUnits ? units : generals; }
    const Slots& of(Kind k) const { return k == kUnits ? units : generals; }
    bool operator==(const SlotLists&) const = default;
};

// The generals cache as the rules see it: the record of a held general, or null.
using GeneralLookup = std::function<const Json*(int64_t templateId)>;
// GeneralData::get.
GeneralLookup cachedGenerals();

// --- what can go into the slots ---
// One candidate per held unit kind with num above 0, in the stock's order.
Candidates availableUnits(const std::vector<TankVO>& tanks);
// One candidate per general at home (send 0), power from Formula::getRoleFight.
Candidates availableGenerals(const std::map<long long, Json>& generals);
Candidates availableGenerals();  // from GeneralData
// The available list less what the slots of that kind hold: the first
// candidate of each slot's id loses the slot's count and leaves at 0 or less.
Candidates remaining(const Candidates& available, const Slots& slots);

// The most units one slot takes: armyCount + warArmyCount + commandArmyCount.
struct LeadLimit {
    int64_t base = 0;   // armyCount
    int64_t extra = 0;  // warArmyCount + commandArmyCount
    int64_t total() const { return base + extra; }
};
LeadLimit leadLimit(const BasicData& basic);

// --- the automatic fill ---
struct Pick {
    Entry slot;
    Candidates rest;
};
// The candidate of the highest min(count, limit) x fight; a stack above the
// limit gives a slot of `limit` and stays with that many fewer. Nothing for
// an empty list.
std::optional<Pick> getMaxFight(int64_t limit, Candidates candidates);

struct Fill {
    Slots slots;
    Candidates remain;
};
// Slots 1 to 6 in order, each the best pick at the lead limit, until no
// candidate is left.
Fill fillUnits(int64_t leadLimit, const Candidates& available);
// The slot order of the general-view fill: by stack power (count x fight),
// highest first; empty slots count 0. Zero-based slot indexes.
std::array<int, kSlots> getTankMaxSort(const Slots& units);
// Visits the slots in `order` and gives each slot with a unit stack the
// strongest general left (picks of limit 1); the others stay without one.
Fill fillGenerals(const Slots& units, const Candidates& available, const std::array<int, kSlots>& order);
std::array<int, kSlots> inOrder();

// --- line-ups from elsewhere ---
struct Stored {
    SlotLists slots;
    bool limitFlag = false;  // more of some stored unit is at home than its slot holds, below the limit
};
// A stored line-up (defTroops records) read for an open type: counts cut to
// what is at home except in type 5; a unit none of is at home keeps its
// stored count; a general the cache does not hold is left out.
Stored fromDefTroops(int openType, const Json& defTroops, const Candidates& availableUnits, int64_t leadLimit,
                     const GeneralLookup& generals);
// A preset (getFormation's `formation`): items with num and baseId above 0
// fill their position; the general only when the cache holds it.
SlotLists fromPreset(const Json& formation, const GeneralLookup& generals);
// Keeps, per kind, only the entries the available list still has room for,
// each cut to what is left of its candidate and given the candidate's fight.
SlotLists trim(const SlotLists& formation, const Candidates& units, const Candidates& generals);

// --- what is sent and shown ---
// One {p, i, n, ci} per filled unit slot; an empty array when none is filled.
Json troopsMsg(const SlotLists& slots);
// The power: sum of getFightAddRole(unit, general of the slot) x count.
double power(const SlotLists& slots);
// The load: sum of Tank load x count over unit slots with id and count above 0.
int64_t load(const Slots& units);

// --- the local record ("Formation" + open type) ---
std::string localKey(int openType);
// [[unit slots], [general slots]], each up to its highest filled slot with
// null in the holes, or {} when empty.
Json toJson(const SlotLists& slots);
std::string encode(const SlotLists& slots);
// Anything that is not such an array reads as two empty slot lists (logged).
SlotLists decode(std::string_view text);

// --- the unit picker's count ---
// The slider position of a chosen count (whole percent, cut toward zero); 0 at a maximum of 1.
int sliderPercent(int64_t count, int64_t maximum);
// The count at a slider position: 1 + floor(p x (maximum - 1) / 100).
int64_t countAtPercent(int percent, int64_t maximum);

}  // namespace Formation
