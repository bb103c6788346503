#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's tasks, kept under the role's "tasks" (the fields of
// TaskAction openTaskItem): the main task, the player, building and resource
// tasks, and the four daily pages with their chests. A role without stored
// tasks has none; a new role starts with those of new_player.json. Rewards
// are paid into the role's playerInfoVO from the bundle's task tables
// (task.json, DailyTask.json, DailyReward.json).
//   TaskAction getTaskReward {taskId}: a listed task of state 1 -> {openTaskItemVO:
//       {mainTaskShowVO, playerTasks, buildingTasks, resourceTasks}, playerInfoVO}.
//       The claimed side task leaves its list; a claimed main task gives way
//       to the next main task. Code 21 for a task not listed or not finished.
//   TaskAction getTaskDailyReward {taskId}: a small daily task of state 1 is
//       claimed (state 2) and its page's chest counts it; the chest becomes
//       claimable at its target -> {playerInfoVO, taskDailyShowVOs}. Code 21 otherwise.
//   TaskAction getTaskDailyAllReward {id: page}: a claimable chest -> state 2,
//       {playerInfoVO}. Code 21 otherwise.
//   PlayerAction getCombatInfo {} -> {combat, maxPct, the nine shares,
//       commandBook, medal, donation, betterParts, bestWarUnit, gapNum},
//       worked out from the role's record, buildings and units.
// Code -2: no role on the link.
namespace devserver {

// The role's tasks as stored; an empty object when it has none.
Json tasksOf(World& world, int64_t playerId);

std::map<std::pair<std::string, std::string>, TcpHandler> taskHandlers(World& world);

}  // namespace devserver
