#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's level-up rewards, monthly general missions and login notice.
//   LvupActivityAction OpenActivity        {time, activityVOs: [{lv, gold, rewarItemsVOs [{type, id,
//       count}], state}]}: state 0 below the row's level, 1 reached, 2 taken (kept in the role's
//       body, member "lvupActivity")
//   LvupActivityAction getActivityLvUpReward {lv} {state 1, gold}: a reached row not yet taken,
//       its gold to the record and its items to the bag (21 below the level or taken, 3 no row)
//   ActivityMonthCommanderAction open {atype}   {list: [two monthMissionVO {type, needNum,
//       nowNum, state, gifts}]}: mission 1 on the world map (progress kept per role), mission 2
//       the gold recharged (vipExp); 3 for an id that is no monthly event
//   ActivityMonthCommanderAction getReward {atype, type} {state 1}: a completed mission once,
//       its items to the bag and its parts to the role (21 not complete or taken)
//   HTTP notice.php?channel_id=..&server_id=..  the world's notice text, or by the switch an
//       empty 200 or a 404
namespace devserver {

enum class NoticeMode { Text, Empty, NotFound };

std::map<std::pair<std::string, std::string>, TcpHandler> noticeHandlers(World& world);
std::map<std::pair<std::string, std::string>, HttpHandler> noticeHttpHandlers(World& world);
void installNoticeHandlers(DevServer& server);

// How notice.php answers for this world from now on.
void setNoticeMode(const World& world, NoticeMode mode);
// The world-map progress of a role's monthly mission of that event.
void setMonthWorldProgress(World& world, int64_t playerId, int64_t atype, int64_t progress);
// The seconds the level-up event has left (the reply's time) from now on.
void setLvupTimeLeft(const World& world, int64_t seconds);

}  // namespace devserver
