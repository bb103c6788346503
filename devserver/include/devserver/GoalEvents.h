#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's ranking and goal events, from the state kept in each role's
// body (member "goalEvents"):
//   RankActivityAction openStarRank / openHonourRank -> {beginTime, endTime,
//       type, info, rank, gifts}: the role ranked among fixed rivals by its
//       campaign stars (charId's stars: "starNum") or honour ("honor"); the
//       star race has ended (type 2), the honour race runs (type 1);
//       getStarRankGift / getHonourRankGift -> {state, gift, gold}: state 1
//       and the band's rewards credited once for a rank 1 to 10 of an ended
//       race; state 0 otherwise;
//   ActivityNO1GuildAction openActivityNO1Guild -> {startTime, endTime,
//       getStartTime, getEndTime, state, activityNO1GuildRankInfo,
//       no1guildRankInfos}: the role's army group (guildId) ranks second;
//       state 1 for a member not yet paid, 2 paid, 3 without an army group;
//       getActivityNO1GuildReward -> {playerGold, state, gold}: the place's
//       gold of activityNO1guildreward.json credited once;
//   ActivityPVPCountAction openPVPCount -> {dayCount, allCount,
//       pvpCountRewardVOs}; getPVPCountReward {count}: a step reached and not
//       claimed is credited, else code 21;
//   ActivityArmsRaceAction open {type 45..51} -> {list}: the progress of a
//       target is the units of its kind the role holds (capped at the
//       target); getReward {id, type} -> {state, option}: the reward units
//       join the troops once; getLogs {type} -> {logs};
//   ActivityRecruitmentoffundsAction openActivityRecruitmentoffunds /
//       getReward {type 1..3} -> the goal record (+ capital): a goal reached
//       and not claimed pays 100, 200 or 300 funds; code 21 without an army
//       group;
//   ActivitySupplyInterceptAction open -> {rewards}: the boxes (items 57, 58,
//       59) the bag holds; useBox {baseId} -> {state, remainNum, gift}: one
//       box taken from the bag and its content credited; state 0 without one.
// Codes: -2 no role on the link, 3 a field missing or out of range.
namespace devserver {

inline constexpr const char* kGoalEventsState = "goalEvents";

std::map<std::pair<std::string, std::string>, TcpHandler> goalEventHandlers(World& world);

}  // namespace devserver
