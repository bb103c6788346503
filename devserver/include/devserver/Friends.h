#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's friend lists, the role's "friendIds" (the ids of the players it added).
// FriendAction getFriendList -> {friends, nowCount, allCount};
// searchFriend {name} -> one friendVO of the player of that exact name, {fid 0} for none or oneself;
// addFriend {fid} -> {state, friends}: 1 added, 0 when already a friend or the list is full;
// delFriend {fid} -> {state, friends}: 1 removed, 0 when not a friend.
namespace devserver {

inline constexpr size_t kFriendLimit = 50;

std::map<std::pair<std::string, std::string>, TcpHandler> friendHandlers(World& world);
void installFriendHandlers(DevServer& server);

}  // namespace devserver
