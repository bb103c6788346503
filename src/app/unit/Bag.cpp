/*
 * Translates bag, shop and item-use replies into player state and into small typed records for the
 * screens. The apply functions replace a stored list only when the reply has the expected shape,
 * and the readers check that list again before walking it. Item rows from the tables decide the
 * sorting and the category, so an item without a row stays stored but appears in no category.
 * Gains from using an item are read straight from the reply and are not written to the bag here.
 */
#include "app/unit/Bag.h"

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/data/parts.h"
#include "app/util/JsonRecord.h"
#include "engine/Log.h"

namespace Bag {

namespace {

using JsonRecord::getInt;

// The range test comes before the cast, since a 64-bit id narrowed to int could land on a
// different, valid item.
const gItem::Row* itemOf(int64_t templateId) {
    return templateId > 0 && templateId <= INT32_MAX ? gItem::get(static_cast<int>(templateId)) : nullptr;
}

// Returns a pointer into the state so that one switch serves both reading and clearing. Null, for
// absent counters or a category outside 1..4, reads as 0 in newCount and makes clearNewCount do
// nothing.
int64_t* counter(PlayerState& state, int category) {
    if (!state.notifyItesmCountVO) return nullptr;
    auto& c = *state.notifyItesmCountVO;
    switch (category) {
        case 1: return &c.itemsType1;
        case 2: return &c.itemsType2;
        case 3: return &c.itemsType3;
        case 4: return &c.itemsType4;
        default: return nullptr;
    }
}

Entry entryOf(const Json& vo) { return {getInt(vo, "id"), getInt(vo, "templateId"), getInt(vo, "count")}; }

}  // namespace

void applyOpenBag(PlayerState& state, const Json& reply) {
    if (!reply.is_array()) {
        engine::log("bag: the openBag reply is no list; the bag stays as it was");
        return;
    }
    Json list = Json::array();
    for (const Json& vo : reply) {
        if (!vo.is_object()) {
            engine::log("bag: an openBag entry is no record; left out");
            continue;
        }
        Json e = vo;
        const gItem::Row* item = itemOf(getInt(vo, "templateId"));
        if (!item) engine::logf("bag: item {} has no row in {}; not shown", getInt(vo, "templateId"), gItem::kFile);
        // The score is stored in the entry itself, so the sort below needs no table lookups. An
        // unknown item gets 0 and stays in the list, where entry and resetBagVOsData can still
        // find it by id.
        e["sortScore"] = item ? gItem::bagScore(*item) : 0;
        list.push_back(std::move(e));
    }
    // Lower scores come first, and entries with equal scores keep the order of the reply.
    std::stable_sort(list.begin(), list.end(),
                     [](const Json& a, const Json& b) { return getInt(a, "sortScore") < getInt(b, "sortScore"); });
    state.openBagVOs = std::move(list);
}

std::vector<Entry> entriesOf(const PlayerState& state, int category) {
    std::vector<Entry> out;
    if (!state.openBagVOs.is_array()) return out;
    for (const Json& vo : state.openBagVOs) {
        Entry e = entryOf(vo);
        const gItem::Row* item = itemOf(e.templateId);
        // The stored order is kept, so each category comes out already sorted by score.
        if (item && item->btype == category) out.push_back(e);
    }
    return out;
}

std::optional<Entry> entry(const PlayerState& state, int64_t id) {
    if (!state.openBagVOs.is_array()) return std::nullopt;
    for (const Json& vo : state.openBagVOs) {
        if (getInt(vo, "id") == id) return entryOf(vo);
    }
    return std::nullopt;
}

bool resetBagVOsData(PlayerState& state, int64_t id, int64_t count) {
    if (!state.openBagVOs.is_array()) return false;
    auto& list = state.openBagVOs;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (getInt(*it, "id") != id) continue;
        // The count is the new total, not a difference; 0 or less removes the entry. Changing the
        // count leaves the score alone, so no new sort is needed.
        if (count <= 0) {
            list.erase(it);
        } else {
            (*it)["count"] = count;
        }
        return true;
    }
    return false;
}

int64_t newCount(const PlayerState& state, int category) {
    // The cast only lets the const state use the shared lookup; nothing is written through the
    // pointer here.
    const int64_t* c = counter(const_cast<PlayerState&>(state), category);
    return c ? *c : 0;
}

void clearNewCount(PlayerState& state, int category) {
    if (int64_t* c = counter(state, category)) *c = 0;
}

void applyOpenShop(PlayerState& state, const Json& reply) {
    const Json& ids = JsonRecord::field(reply, "ids");
    if (!ids.is_array()) {
        engine::log("shop: the openShop reply has no ids; the shop stays as it was");
        return;
    }
    std::vector<int64_t> sorted;
    for (const Json& id : ids) {
        // Ids that are not integers are dropped without a log line. An empty ids list therefore
        // empties the shop, while a reply without the list leaves it untouched.
        if (id.is_number_integer()) sorted.push_back(id.get<int64_t>());
    }
    std::sort(sorted.begin(), sorted.end());
    state.openStoreVOs = Json(sorted);
}

std::vector<int> shopIds(const PlayerState& state) {
    std::vector<int> out;
    if (!state.openStoreVOs.is_array()) return out;
    for (const Json& id : state.openStoreVOs) {
        const int64_t v = JsonRecord::toInt(id);
        // Ids that are not positive or do not fit an int are left out, so the cast cannot change a
        // value.
        if (v > 0 && v <= INT32_MAX) out.push_back(static_cast<int>(v));
    }
    return out;
}

std::vector<Gain> gainsOf(const Json& reply) {
    std::vector<Gain> out;
    auto gainOf = [](const Json& g) { return Gain{getInt(g, "type"), getInt(g, "templateId"), getInt(g, "getCount")}; };
    const Json& list = JsonRecord::field(reply, "getBagItemsVOs");
    // A list takes precedence even when it is empty, and then means no gains. Only without one is
    // the reply itself read as a single gain, and a type outside 1..3 there means that it carries
    // none.
    if (list.is_array()) {
        for (const Json& g : list) out.push_back(gainOf(g));
        return out;
    }
    Gain top = gainOf(reply);
    if (top.type >= 1 && top.type <= 3) out.push_back(top);
    return out;
}

std::string gainName(const Gain& gain) {
    // Parts and units are looked up only when the id fits an int; otherwise the pointer stays null
    // and control falls through to the log line and an empty name.
    const bool fits = gain.templateId > 0 && gain.templateId <= INT32_MAX;
    const int id = fits ? static_cast<int>(gain.templateId) : 0;
    switch (gain.type) {
        case 1:
            if (const gItem::Row* item = itemOf(gain.templateId)) return StringRes::text(item->name);
            break;
        case 2:
            if (const parts::Row* part = fits ? parts::get(id) : nullptr) return part->name;
            break;
        case 3:
            if (const Tank::Row* unit = fits ? Tank::get(id) : nullptr) return StringRes::text(unit->name);
            break;
        default: break;
    }
    engine::logf("bag: gain of type {} names {}, which the tables do not know", gain.type, gain.templateId);
    return {};
}

std::string useToast(const std::string& itemName, const Json& reply) {
    std::string out = StringRes::format("use_success", itemName);
    // Each gain is appended after three spaces, so gains A of 2 and B of 1 add "   Ax2   Bx1". A
    // gain whose name is unknown still shows its count.
    for (const Gain& g : gainsOf(reply)) out += "   " + gainName(g) + "x" + std::to_string(g.count);
    return out;
}

}  // namespace Bag
