/*
 * Loads the role behind a connection as a private copy and gives typed access to its playerInfoVO
 * record. Edits stay in the copy until someone stores the body.
 */
#include "Role.h"

#include "Impl.h"

namespace devserver {

Json& Role::info() {
    Json& record = body["playerInfoVO"];
    if (!record.is_object()) record = Json::object();
    return record;
}

const Json& Role::info() const {
    // Shared empty record, so the reference returned stays valid without altering a const body.
    static const Json none = Json::object();
    auto it = body.find("playerInfoVO");
    return it == body.end() ? none : *it;
}

int64_t Role::get(const char* key) const {
    const Json& v = memberOf(info(), key);
    if (v.is_string()) return intText(v.get<std::string>()).value_or(0);
    return wholeValue(v).value_or(0);
}

void Role::add(const std::string& key, int64_t delta) {
    Json& record = info();
    // A field that is missing or unreadable starts from 0, and text is replaced by a number.
    record[key] = get(key.c_str()) + delta;
    changed = true;
}

std::optional<Role> roleOf(const World& world, const TcpRequest& req) {
    const int64_t id = world.link(req.connection).playerId;
    auto body = id > 0 ? world.interfaceOf(id) : std::nullopt;
    if (!body || !body->is_object()) return std::nullopt;
    return Role{id, std::move(*body)};
}

}  // namespace devserver
