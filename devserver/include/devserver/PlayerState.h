#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/World.h"

// The devserver's side of the player state: the settings requests that change
// the role's record, and the pushes that replace pieces of the client's player
// state, made on demand from the world.
namespace devserver {

// PlayerAction setUseGoldConfirm {useGoldConfirm} -> {useGoldConfirm}: stored
// in the role's record. A link without a role gets -2; a value that is not a
// whole number gets 3.
TcpHandler setUseGoldConfirmHandler(World& world);

// The player-state pushes this stand-in can make, by name: notifyGuildState
// (the whole record), notifyUpdateMainData ({playerInfoVO, middleInterfaceVOs,
// outskirtsInterfaceVO}), notifyRefTroops ({troops}), notifyWarUnitAddAttr
// ({warUnitAddAttrs}), notifyGarrisonInfo ({garrisonTroopVOs}),
// notifyGarrisonArmyBack ({playerId, armyId} of the first garrison),
// notifyAtkWorld (the first hostile march), notifyPlayerAddition (the bonus
// fractions), notifyItesmCount (the new-item counts), notifyLvUp ({lv}) and
// notifyCombatChange ({combat}).
const std::vector<std::string>& playerPushNames();

// The body of one of those pushes for a role; absent for another name or an
// unknown role.
std::optional<Json> playerPushBody(const World& world, const std::string& name, int64_t playerId);

// Pushes it to a game link, for the role that link has identified itself as.
// False when the link has no role or the name is not one of the pushes.
bool pushPlayerState(DevServer& server, int connection, const std::string& name);

}  // namespace devserver
