/*
 * Stores how far a player has come in the guide and registers the handler for it on the server.
 */
#include "devserver/Guide.h"

#include "Impl.h"
#include "ResultCodes.h"

namespace devserver {

namespace {

constexpr int64_t kLastStep = 32;
constexpr int64_t kGuideDone = 99;
constexpr int64_t kGuideOver = 999;

Reply recordGuide(World& world, const TcpRequest& req) {
    const int64_t player = world.link(req.connection).playerId;
    if (player <= 0) return Reply::withCode(codes::kNoSession);
    const auto guide = intField(req.data, "guide");
    // Accepts steps 1 to 32 and the value 99; a step of 33 or a missing one is refused.
    if (!guide || !((*guide >= 1 && *guide <= kLastStep) || *guide == kGuideDone)) {
        return Reply::withCode(codes::kInvalid);
    }
    const Json info = world.playerInfo(player).value_or(Json::object());
    // From 999 on the stored value is final: later reports get an ok but write nothing. A stored
    // 99 is below that and can still be overwritten.
    if (intField(info, "guide").value_or(0) >= kGuideOver) return Reply::ok(Json::object());
    world.patchPlayerInfo(player, {{"guide", *guide}});
    return Reply::ok(Json::object());
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> guideHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"PlayerAction", "recordGuide"}] = [&world](const TcpRequest& req) { return recordGuide(world, req); };
    return h;
}

void installGuideHandlers(DevServer& server) {
    for (auto& [key, handler] : guideHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
