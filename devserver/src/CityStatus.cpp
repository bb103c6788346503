/*
 * Ends a player's running stop for gold. The time left comes from the stored interface record and
 * not from a clock; it sets the price, the gold is checked, and only then are the player record
 * and the interface record patched.
 */
#include "devserver/CityStatus.h"

#include <cmath>

#include "Impl.h"
#include "ResultCodes.h"

namespace devserver {

namespace {

// The stop's seconds left; 0 for none or a value that is no number.
double secondsLeft(const Json& tips) {
    if (!tips.is_object() || intField(tips, "deBuffId").value_or(0) == 0) return 0;
    auto it = tips.find("deBuffTime");
    if (it == tips.end()) return 0;
    double s = 0;
    if (it->is_number()) {
        // Fractions are kept here, so 60.5 seconds count as a second started minute.
        s = it->get<double>();
    } else if (auto whole = intField(tips, "deBuffTime")) {
        s = static_cast<double>(*whole);
    }
    // NaN, infinity and negative times become 0, which keeps the cast of the price to an integer
    // defined for them.
    return std::isfinite(s) && s > 0 ? s : 0;
}

// {} -> {state 1, gold}: the stop is over (also when none was running, for
// nothing). Too little gold: kNoGold, nothing changed.
Reply resetDeBuffTime(World& world, const TcpRequest& req) {
    const int64_t player = world.link(req.connection).playerId;
    if (player <= 0) return Reply::withCode(codes::kNoSession);
    const Json body = world.interfaceOf(player).value_or(Json::object());
    // A copy of the whole record: the patch below sends it back with two fields changed and the
    // others as they were.
    Json tips = body.is_object() && body.contains("getGametipsVO") && body["getGametipsVO"].is_object()
                    ? body["getGametipsVO"]
                    : Json::object();
    // One gold a started minute: 60 seconds cost 1, 61 cost 2, and 0 costs nothing.
    const auto price = static_cast<int64_t>(std::ceil(secondsLeft(tips) / 60));
    const int64_t gold = intField(world.playerInfo(player).value_or(Json::object()), "gold").value_or(0);
    if (gold < price) return Reply::withCode(codes::kNoGold);
    world.patchPlayerInfo(player, {{"gold", gold - price}});
    tips["deBuffId"] = 0;
    tips["deBuffTime"] = 0;
    world.patchInterface(player, {{"getGametipsVO", tips}});
    return Reply::ok({{"state", 1}, {"gold", gold - price}});
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> cityStatusHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"BuffAction", "resetDeBuffTime"}] = [&world](const TcpRequest& req) { return resetDeBuffTime(world, req); };
    return h;
}

void installCityStatusHandlers(DevServer& server) {
    for (auto& [key, handler] : cityStatusHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
