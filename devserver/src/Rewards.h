#pragma once

#include <cstdint>

#include "Role.h"

// What the handlers give a role, one way for every feature: the bag through
// the bag's handlers, parts and units into the role's body.
namespace devserver {

enum class Goods { Item, Part, Unit };

// Adds `count` of the template to the role: an item to the bag, a part to
// the parts store, a unit to the stock. Nothing for an id or count below 1.
void creditGoods(World& world, Role& role, Goods kind, int64_t templateId, int64_t count);

// Credits a gift list [{type, baseId, num}] of the activity replies: type 3
// prestige, 4 gold, 7 to 11 the resources, 1 an item; other types are not kept.
void creditGifts(World& world, Role& role, const Json& gifts);

// A handler that runs `fn(role, request)` on the asker's role; a body that is
// neither absent nor an object is refused (kInvalid, kNoSession without a role).
template <typename Fn>
TcpHandler onRoleRequest(World& world, Fn fn) {
    return [&world, fn](const TcpRequest& req) {
        if (!req.data.is_null() && !req.data.is_object()) {
            if (!roleOf(world, req)) return Reply::withCode(codes::kNoSession);
            return Reply::withCode(codes::kInvalid);
        }
        return onRole(world, req, [&](Role& role) { return fn(role, req); });
    };
}

}  // namespace devserver
