#pragma once

#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's answers about the device workshop's jobs (DeviceFactoryAction),
// from the player state it keeps: getProduceQueue, getItemsNum, produce,
// speedUp and cancel. The jobs stand in the role's body ("deviceJobs", in
// queue order, each job starting when the one ahead ends) and the items they
// made in "deviceItems"; the end of each role's running job is kept on the
// server's steady clock, jobs of the stored body without one count from their
// stored time. Recipes come from the bundle's itemcreat.json, the queue slots
// (the VIP level's queueNum + 1) from VIP.json, both read once.
//
// Result codes of a refusal (the prompt table's texts): -2 no role on the link,
// 3 a field missing or not a whole number, a building other than the workshop
// or an item without a recipe, 4 crystal short, 10 honour medals short, 12
// gold short, 15 VIP level too low for the recipe, 17 no such job, 21 the
// workshop cannot be used yet or the job is not the running one. A full queue
// answers produce with state 2.
namespace devserver {

// The handlers by (action, method), sharing one record of job end times.
std::map<std::pair<std::string, std::string>, TcpHandler> deviceHandlers(World& world);

}  // namespace devserver
