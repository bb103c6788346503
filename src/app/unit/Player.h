#pragma once

#include <functional>
#include <string>

#include "engine/Types.h"

// The session start: from a successful login to the main city. It opens the
// game socket, identifies the player with the login service's session key,
// creates a role when the account has none on the server, loads the role,
// fills PlayerData and enters the main city. Each session it begins registers
// the core's folds of the player-state pushes (PlayerPushes). The same steps run again, marked
// as a reconnect, each time the request layer reopens a dropped link; the
// server's answer (state 2) decides whether the old session goes on.
namespace Player {

// Loads the module: the login service starts the session with initSocket,
// and the session reads the role from PlayerData (both lie below the state).
void load();

// The session key read from the store when the server's address is known.
extern std::string sessionKey;

// Resolves the current server, opens the game socket and identifies the player.
void initSocket();
// The initLogin reply: 0 opens the role view, 2 resumes the session, any
// other state starts a new one.
void initPlayer(const engine::Json& reply);
// An initLogin or createPlayer reply whose role exists: loads the role.
void createPlayer(const engine::Json& reply);
// The loadPlayer reply: enters the game and copies the fields into the store.
void loadPlayer(const engine::Json& reply);
// Loads the interface data, fills PlayerData and enters the main city.
void enterGame();

// Runs each time the game link comes up: sends initLogin (the wait layer only
// on a first connect, isReconnect only on a reconnect).
void onConnected(bool isReconnect);
// The role view's callback: sends createPlayer; its reply closes the view.
void onRoleChosen(const std::string& name, int portrait, std::function<void()> closeView);

}  // namespace Player
