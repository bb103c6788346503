#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/unit/PlayerState.h"

// The bag and the gold shop as the player state keeps them: the bag entries
// (openBagVOs) in bag order, the item ids on sale (openStoreVOs) ascending,
// and the new-item counters per category. The replies are the server's; these
// fold them and never add items or gold themselves.
namespace Bag {

using Json = engine::Json;

inline constexpr int kCategories = 4;

struct Entry {
    int64_t id = 0;          // the server's id of the stack
    int64_t templateId = 0;  // the item's row
    int64_t count = 0;
};

// An openBag reply: a list of entries replaces openBagVOs, each given its
// sortScore and sorted by it. Anything else keeps the old list (logged).
void applyOpenBag(PlayerState& state, const Json& reply);
// The entries of one category (the item's btype), in bag order; entries of
// items without a row are left out.
std::vector<Entry> entriesOf(const PlayerState& state, int category);
// The entry of that id; absent when the bag has none.
std::optional<Entry> entry(const PlayerState& state, int64_t id);
// An entry's count after a use (resetBagVOsData): at 0 or less the entry
// leaves the bag. False when no entry has that id.
bool resetBagVOsData(PlayerState& state, int64_t id, int64_t count);

// New items of a category (0 for one outside 1 to 4 or absent counters), and
// the counter cleared after resetItemsNewCount.
int64_t newCount(const PlayerState& state, int category);
void clearNewCount(PlayerState& state, int category);

// An openShop reply's ids, ascending, replace openStoreVOs; without a list the
// old one stays (logged).
void applyOpenShop(PlayerState& state, const Json& reply);
std::vector<int> shopIds(const PlayerState& state);

// One gain of a use: type 1 item, 2 part, 3 unit.
struct Gain {
    int64_t type = 0;
    int64_t templateId = 0;
    int64_t count = 0;
};
// The gains of a useBagItems reply: its getBagItemsVOs, or without that list
// the one gain at the reply's top level (none when that has no type 1 to 3).
std::vector<Gain> gainsOf(const Json& reply);
// The gain's name by its type; empty (logged) for a row the tables lack.
std::string gainName(const Gain& gain);
// The use toast: use_success with the item's name, then three blanks, name,
// "x" and count per gain.
std::string useToast(const std::string& itemName, const Json& reply);

}  // namespace Bag
