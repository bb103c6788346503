/*
 * Hands a player who is in a guild a one-time gift of gold and items, and notes in the player
 * record that it was taken. The handler map is built around a World reference and then registered
 * entry by entry, so that World must outlive the handlers.
 */
#include "devserver/ChatCard.h"

#include "Impl.h"
#include "ResultCodes.h"

namespace devserver {

namespace {

Reply getJoinGuildGift(World& world, const TcpRequest& req) {
    const int64_t player = world.link(req.connection).playerId;
    if (player <= 0) return Reply::withCode(codes::kNoSession);
    const Json info = world.playerInfo(player).value_or(Json::object());
    if (intField(info, "guildId").value_or(0) == 0) return Reply::withCode(codes::kNotMet);
    // The mark belongs to the player, not to the guild: while it is nonzero, joining another guild
    // brings no second gift.
    if (intField(info, "guildgift").value_or(0) != 0) return Reply::withCode(codes::kInvalid);
    const int64_t gold = intField(info, "gold").value_or(0) + kJoinGiftGold;
    const int64_t books = intField(info, "commandBook").value_or(0) + kJoinGiftCount;
    // Written as new totals, in one patch with the mark.
    world.patchPlayerInfo(player, {{"gold", gold}, {"guildgift", 1}, {"commandBook", books}});
    return Reply::ok({{"gold", gold},
                      {"giftgold", kJoinGiftGold},
                      {"type", 1},
                      {"templateId", kJoinGiftItem},
                      {"count", kJoinGiftCount},
                      {"itemCount", books}});
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> chatCardHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"GuildAction", "getJoinGuildGift"}] = [&world](const TcpRequest& req) { return getJoinGuildGift(world, req); };
    return h;
}

void installChatCardHandlers(DevServer& server) {
    for (auto& [key, handler] : chatCardHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

}  // namespace devserver
