#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's answer to the army-group notice (the chat card's block
// request is the chat server's own, devserver/src/ChatServer.cpp, and its
// friend request the friends' handlers, devserver/src/Friends.cpp):
// GuildAction getJoinGuildGift {} -> the gift of 20 gold and 3 command books
// (item 43) once, only in an army group.
namespace devserver {

inline constexpr int64_t kJoinGiftGold = 20;
inline constexpr int64_t kJoinGiftItem = 43;  // the command book
inline constexpr int64_t kJoinGiftCount = 3;

std::map<std::pair<std::string, std::string>, TcpHandler> chatCardHandlers(World& world);
// Sets them on a running or stopped server (they replace handlers of the same names).
void installChatCardHandlers(DevServer& server);

}  // namespace devserver
