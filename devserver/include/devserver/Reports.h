#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's report records per role, kept in the role's stored body
// under "reports" {id: record} and "replays" {id: battle report}, the id that
// of the record's row in the mailbox's report tab. The seeded report rows
// (4, 5, 6) get a won attack on a rebel camp, a lost defence of the city and
// a resource point's spy report on first use.
// MailAction getRecordInfo {id, pid, type} -> the record;
// replayRecord {id, pid, type} -> {res: battle}; addPubRecord {id, pid} -> {}.
// A record of another player (pid) is given only when its owner made it
// public with addPubRecord; the request's `type` (from chat or not) grants
// nothing. Codes: -2 no role, 3 a malformed request or an unknown record,
// 21 another player's record that is not public.
//
// RankAction getRank {type}: 1 combat power (`comat`), 2 honour (`prestige`),
// 3 campaign stars (the chapters' `stars` counts), 4 military exploit
// (`allWarCon`), from every player the world holds -> {prank, ranks}: rows
// {rownum, name, lv, num} in rank order (ties by player id), up to 100.
namespace devserver {

struct Role;

std::map<std::pair<std::string, std::string>, TcpHandler> reportHandlers(World& world);
std::map<std::pair<std::string, std::string>, TcpHandler> leaderboardHandlers(World& world);

// Keeps a report of a fight for the role: a row in its mailbox's report tab
// titled `title`, the record (its id set to the row's) and the battle for
// the replay (none when null). Gives the record's id.
int64_t keepReport(Role& role, const std::string& title, Json record, const Json& battle);
// The same on the stored body of a player.
int64_t keepReport(World& world, int64_t playerId, const std::string& title, Json record, const Json& battle);
// The units of one side of a battle report (1 attacker, 2 defender) as
// "unit:fought:lost,..." from its line-up and the last remainder of each stack.
std::string unitLosses(const Json& battle, int side);

}  // namespace devserver
