/*
 * Keeps each player's friend list as an array of player ids in the role's own record and answers
 * the list, search, add and delete requests. Names and levels are looked up in the world for each
 * reply, so they are not stored with the ids. Adding and deleting follow one pattern: read the
 * ids, change the copy, write it back and set role.changed. Friendship is one-sided, as the other
 * player's record is not touched.
 */
#include "devserver/Friends.h"

#include "Impl.h"
#include "Role.h"

namespace devserver {

namespace {

// A missing list gives an empty one, and entries that are not whole numbers are left out, so the
// next add or delete writes the list back without them.
std::vector<int64_t> friendIds(const Json& body) {
    std::vector<int64_t> out;
    const Json& list = memberOf(body, "friendIds");
    if (!list.is_array()) return out;
    for (const auto& v : list)
        if (auto id = wholeValue(v)) out.push_back(*id);
    return out;
}

// An id without a player record still gives a full entry, with an empty name and zeros.
Json friendVO(const World& world, int64_t id) {
    const Json info = world.playerInfo(id).value_or(Json::object());
    auto num = [&](const char* key) { return intField(info, key).value_or(0); };
    const Json& name = memberOf(info, "name");
    return {{"fid", id},
            {"fname", name.is_string() ? name : Json("")},
            {"lv", num("lv")},
            {"warLv", num("warLv")},
            {"combat", num("comat")},
            {"icon", num("icon")}};
}

// Ids whose player no longer exists are skipped in replies but stay in the stored list.
Json friendList(const World& world, const std::vector<int64_t>& ids) {
    Json list = Json::array();
    for (int64_t id : ids)
        if (world.playerInfo(id)) list.push_back(friendVO(world, id));
    return list;
}

Json listReply(const World& world, const std::vector<int64_t>& ids, int state) {
    return {{"state", state}, {"friends", friendList(world, ids)}};
}

Reply getFriendList(World& world, const TcpRequest& req) {
    return onRole(world, req, [&](Role& role) {
        const Json list = friendList(world, friendIds(role.body));
        // nowCount is the number of friends shown, which can be lower than the number of stored
        // ids.
        return Reply::ok({{"friends", list}, {"nowCount", list.size()}, {"allCount", kFriendLimit}});
    });
}

Reply searchFriend(World& world, const TcpRequest& req) {
    return onRole(world, req, [&](Role& role) {
        const Json& name = memberOf(req.data, "name");
        if (!name.is_string()) return Reply::withCode(codes::kInvalid);
        for (const Json& info : world.playerInfos()) {
            const int64_t id = intField(info, "playerId").value_or(0);
            // Names must match exactly; the first match other than the player himself is returned.
            if (id > 0 && id != role.id && memberOf(info, "name") == name) return Reply::ok(friendVO(world, id));
        }
        // No match is an ordinary answer with fid 0, not an error code.
        return Reply::ok({{"fid", 0}});
    });
}

Reply addFriend(World& world, const TcpRequest& req) {
    return onRole(world, req, [&](Role& role) {
        const int64_t fid = intField(req.data, "fid").value_or(0);
        if (fid <= 0 || fid == role.id) return Reply::withCode(codes::kInvalid);
        if (!world.playerInfo(fid)) return Reply::withCode(codes::kGone);
        auto ids = friendIds(role.body);
        // Already a friend or list full: state 0 with the list unchanged. The limit counts stored
        // ids.
        if (std::find(ids.begin(), ids.end(), fid) != ids.end() || ids.size() >= kFriendLimit)
            return Reply::ok(listReply(world, ids, 0));
        ids.push_back(fid);
        role.body["friendIds"] = ids;
        // Set only where the body was really edited; the early returns leave it alone.
        role.changed = true;
        return Reply::ok(listReply(world, ids, 1));
    });
}

Reply delFriend(World& world, const TcpRequest& req) {
    return onRole(world, req, [&](Role& role) {
        const int64_t fid = intField(req.data, "fid").value_or(0);
        auto ids = friendIds(role.body);
        auto it = std::find(ids.begin(), ids.end(), fid);
        // Deleting an id that is not on the list changes nothing and gives state 0.
        if (it == ids.end()) return Reply::ok(listReply(world, ids, 0));
        ids.erase(it);
        role.body["friendIds"] = ids;
        role.changed = true;
        return Reply::ok(listReply(world, ids, 1));
    });
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> friendHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"FriendAction", "getFriendList"}] = [&world](const TcpRequest& r) { return getFriendList(world, r); };
    h[{"FriendAction", "searchFriend"}] = [&world](const TcpRequest& r) { return searchFriend(world, r); };
    h[{"FriendAction", "addFriend"}] = [&world](const TcpRequest& r) { return addFriend(world, r); };
    h[{"FriendAction", "delFriend"}] = [&world](const TcpRequest& r) { return delFriend(world, r); };
    return h;
}

void installFriendHandlers(DevServer& server) {
    for (auto& [key, handler] : friendHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
