#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ResultCodes.h"
#include "devserver/DevServer.h"
#include "devserver/World.h"

namespace devserver {

// The role a game link has identified itself as: its player id and a copy of
// its stored loadInterface body (playerInfoVO, middleInterfaceVOs, ...). A
// handler works on the copy; `changed` says it must be stored again.
struct Role {
    int64_t id = 0;
    Json body;
    bool changed = false;

    // The playerInfoVO record; the non-const one is made an object when the
    // body has none.
    Json& info();
    const Json& info() const;
    // A whole number of the record (an integer, a float without a fraction or
    // decimal text); 0 for anything else.
    int64_t get(const char* key) const;
    // Adds to a number of the record and marks the body changed.
    void add(const std::string& key, int64_t delta);
};

// The role of the request's link; none when the link has not identified
// itself or its body is not an object.
std::optional<Role> roleOf(const World& world, const TcpRequest& req);

// Runs `fn` on the role of the request's link and stores the body again when
// `fn` changed it; kNoSession when the link has no role.
template <typename Fn>
Reply onRole(World& world, const TcpRequest& req, Fn&& fn) {
    auto role = roleOf(world, req);
    if (!role) return Reply::withCode(codes::kNoSession);
    Reply reply = fn(*role);
    if (role->changed) world.setInterface(role->id, role->body);
    return reply;
}

}  // namespace devserver
