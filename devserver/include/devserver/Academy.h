#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's war college. Per role it keeps the recruit timers and the
// fragment sets (seeded from the role's interface body: `recruitState` with
// the four fields below, `piraceCommanderVOs`); the generals are the body's
// `recruitCommanderVOs`, so the formation's general list sees new ones.
//   WarCollegeAction openCommanderRecruit {} -> {freeCommonRecruitCount,
//       freeCommonRecruitTime, freeEliteRecruitCount, freeEliteRecruitTime}
//       (times: whole seconds left).
//   recruitCommander {recruitType 1, 2 or 3} -> the four fields, `gold` and
//       `recruitVOs` [{type 1 item, 2 fragments, 3 or 4 general; templateId;
//       count; ispirace; piraceCount}]. Common (1): a usable free use (count
//       above 0, time 0); each use starts a 600 s cooldown. Elite (2): a free
//       elite recruit when one is held (using it starts the 4 h grant timer
//       when none runs), else 98 gold. Premium (3): 980 gold, three results.
//       Results come from a draw seeded by the role and its recruit count, or
//       from the ones a test queued. Codes 21 no free use, 12 not enough
//       gold, 3 an unknown kind.
//   openCommanderList {} -> {recruitCommanderVOs, piraceCommanderVOs [{uuid,
//       templateId, pirace, que}], and the ids and bag counts of the command
//       book (43), the medals (65, 66) and the experience books (67 to 69)}.
//   comCommander {uuid} -> {state: 1 the set's fragments made the general;
//       0 an unknown or incomplete set}.
// Codes: -2 no role on the link.
namespace devserver {

inline constexpr int64_t kCommonRecruitCooldown = 600;
inline constexpr int64_t kEliteRecruitGrant = 4 * 3600;
inline constexpr int64_t kEliteRecruitPrice = 98;
inline constexpr int64_t kPremiumRecruitPrice = 980;

// Seconds on a clock that only moves forward; unset: the steady clock.
using AcademyClock = std::function<double()>;

std::map<std::pair<std::string, std::string>, TcpHandler> academyHandlers(World& world, AcademyClock clock = {});
// Sets them on a running or stopped server (they replace handlers of the same names).
void installAcademyHandlers(DevServer& server, AcademyClock clock = {});

// Results the role's next recruits give, in order, before the seeded draw
// takes over: each {type, templateId, count} (types as in recruitVOs).
void queueAcademyDraws(World& world, int64_t playerId, const Json& results);

}  // namespace devserver
