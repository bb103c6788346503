#pragma once

#include <string>

#include "engine/Types.h"

// The session start: from a successful login to the main city.
namespace Player {

// The session key read from the store when the server's address is known.
extern std::string sessionKey;

// Resolves the current server, opens the game socket and identifies the player.
void initSocket();
void initPlayer(const engine::Json& reply);
void createPlayer(const engine::Json& reply);
void loadPlayer(const engine::Json& reply);
void enterGame();

}  // namespace Player
