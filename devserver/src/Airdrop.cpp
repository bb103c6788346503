/*
 * Offers a player a drop and pays it out when the client claims it. pushAirdrop stores the drop's
 * id among the hints and its contents under kRecord, then notifies the connection; claim compares
 * the client's resId with the stored id, credits gold or a bag item and clears both through
 * setDrop.
 */
#include "devserver/Airdrop.h"

#include "Impl.h"
#include "Role.h"
#include "ResultCodes.h"
#include "devserver/BagShop.h"

namespace devserver {

namespace {

// As a templateId this marks gold; other values name a bag item.
constexpr int64_t kGold = -1;
constexpr const char* kRecord = "airdrop";

int64_t num(const Json& obj, const char* key, int64_t def = 0) {
    return obj.is_object() ? intField(obj, key).value_or(def) : def;
}

// The body's badge record with the drop id set.
Json tipsWith(const Json& body, int64_t resId) {
    auto stored = body.find("getGametipsVO");
    Json tips = stored != body.end() && stored->is_object() ? *stored : Json::object();
    tips["airborneId"] = resId;
    return tips;
}

// Reads the body afresh and patches two keys, so the payment claim has just made is not
// overwritten by its older copy.
void setDrop(World& world, int64_t playerId, int64_t resId, const Json& record) {
    const Json body = world.interfaceOf(playerId).value_or(Json::object());
    world.patchInterface(playerId, {{"getGametipsVO", tipsWith(body, resId)}, {kRecord, record}});
}

Reply claim(World& world, const TcpRequest& req) {
    const auto role = roleOf(world, req);
    if (!role) return Reply::withCode(codes::kNoSession);
    const int64_t playerId = role->id;
    const Json& body = role->body;
    auto resId = intField(req.data, "resId");
    if (!resId) return Reply::withCode(codes::kInvalid);
    const int64_t waiting = num(body.value("getGametipsVO", Json()), "airborneId");
    // Claiming twice ends here, as the first claim sets the waiting id to 0.
    if (waiting <= 0 || *resId != waiting) return Reply::ok({{"state", 2}});

    const Json record = body.value(kRecord, Json());
    const int64_t templateId = num(record, "templateId", kGold);
    Json reply{{"state", 1}, {"templateId", templateId}};
    if (templateId == kGold) {
        const int64_t gold = num(record, "gold", kDefaultGold);
        // The patch takes the new total, not the gain: 500 held and 300 dropped gives 800.
        const int64_t all = num(body.value("playerInfoVO", Json()), "gold") + gold;
        world.patchPlayerInfo(playerId, {{"gold", all}});
        reply["gold"] = gold;
        reply["allGold"] = all;
    } else {
        const int64_t count = num(record, "count", 1);
        changeBag(world, playerId, {{templateId, count}});
        reply["count"] = count;
    }
    setDrop(world, playerId, 0, nullptr);
    return Reply::ok(reply);
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> airdropHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"PlayerAction", "getAirborneRes"}] = [&world](const TcpRequest& req) { return claim(world, req); };
    return h;
}

bool pushAirdrop(DevServer& server, int connection, int64_t resId, AirdropContents contents) {
    World& world = server.world();
    const int64_t playerId = world.link(connection).playerId;
    if (playerId <= 0 || !world.interfaceOf(playerId)) return false;
    // An id of 0 or less withdraws the waiting drop: the record becomes null and the client is
    // sent 0.
    const int64_t id = resId > 0 ? resId : 0;
    Json record = nullptr;
    if (id > 0) {
        record = contents.templateId == kGold ? Json{{"templateId", kGold}, {"gold", contents.amount}}
                                              : Json{{"templateId", contents.templateId}, {"count", contents.amount}};
    }
    // Stored before the push, so a claim sent right after the notice finds the drop.
    setDrop(world, playerId, id, record);
    server.pushTo(connection, "notifyAirborneRes", {{"airborneResId", id}});
    return true;
}

}  // namespace devserver
