/*
 * Credits rewards to a role on behalf of other features. Bag items are handed to changeBag by role
 * id, while parts, units and number fields are written into the caller's Role copy, which reaches
 * storage only if the caller saves it once `changed` is set.
 */
#include "Rewards.h"

#include <algorithm>
#include <map>

#include "Impl.h"
#include "devserver/BagShop.h"
#include "devserver/Parts.h"
#include "devserver/Troops.h"

namespace devserver {

void creditGoods(World& world, Role& role, Goods kind, int64_t templateId, int64_t count) {
    if (templateId <= 0 || count <= 0) return;
    switch (kind) {
        case Goods::Item:
            changeBag(world, role.id, {{templateId, count}});
            // Leaves without setting `changed`, because nothing in this copy of the body was
            // touched.
            return;
        case Goods::Part:
            addPartsToBody(role.body, templateId, count);
            break;
        case Goods::Unit: {
            const Json& stock = memberOf(role.body, "troops");
            // A stock that is missing or no array counts as empty.
            role.body["troops"] = withUnits(stock.is_array() ? stock : Json::array(), templateId, count);
            break;
        }
    }
    role.changed = true;
}

void creditGifts(World& world, Role& role, const Json& gifts) {
    static const std::map<int64_t, const char*> fields = {{3, "prestige"}, {4, "gold"},      {7, "ferrum"},  {8, "oil"},
                                                          {9, "lead"},     {10, "titanium"}, {11, "crystal"}};
    if (!gifts.is_array()) return;
    std::map<int64_t, int64_t> items;
    for (const Json& g : gifts) {
        const int64_t type = wholeValue(memberOf(g, "type")).value_or(0);
        // A negative or unreadable number becomes 0, so a gift can never take anything away.
        const int64_t num = std::max<int64_t>(0, wholeValue(memberOf(g, "num")).value_or(0));
        if (auto it = fields.find(type); it != fields.end()) {
            role.add(it->second, num);
        } else if (type == 1) {
            const int64_t id = wholeValue(memberOf(g, "baseId")).value_or(0);
            // Gifts of the same item are summed, 2 and 3 of one id becoming 5, and the bag is
            // changed once for the whole list.
            if (id > 0 && num > 0) items[id] += num;
        }
    }
    if (!items.empty()) changeBag(world, role.id, items);
    role.changed = true;
}

}  // namespace devserver
