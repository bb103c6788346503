#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "devserver/DevServer.h"

// The devserver's army groups: members with their posts, contribution and
// signatures, pending applications, the notice, declaration and join rules,
// and the duty option of each role. GuildAction openGuild, getGuildPlayerInfo,
// getContrRank, getGuildApplyList, refuseApply, agreeGuildApply,
// refuseAllApply, quitGuild, attornGuild, kickGuildPlayer, promoteGuildPlayer,
// resignationDeputy, impeGuildLeader, promotion, editGuildPlayerInfo,
// editGuildInfo and setGarrison, each checking the asker's post itself: a
// refused right answers kNotMet, a malformed request kInvalid.
//
// Army group 301 is seeded with a leader who has been away for days (so a
// deputy may impeach them), a deputy, members and two applications; a role
// whose record names that army group joins it as a member with 120
// contribution on its first request.
namespace devserver {

inline constexpr int64_t kSeedGuild = 301;
inline constexpr int64_t kSeedLeader = 930001;
inline constexpr int64_t kSeedDeputy = 930002;
inline constexpr int64_t kSeedApplicant = 930101;
inline constexpr int64_t kJoinContribution = 120;
// The first id of the seeded ranking's members (no real roles).
inline constexpr int64_t kRankingMembers = 5000000;
inline constexpr int64_t kMaxDeputies = 2;
// A post-holder away this long may be impeached by the post below.
inline constexpr int64_t kImpeachAwayMinutes = 3 * 24 * 60;
inline constexpr size_t kMaxSignature = 120;  // bytes: 30 characters of any script
inline constexpr size_t kMaxNotice = 1200;    // bytes: 200 characters of any script

struct Role;
// What a handler of another file sees of the asker's army group, under the
// army groups' lock: the army group with its level and points, the asker's
// name, post and contribution (changed in place), and the members.
struct ArmyGroupSeat {
    struct Member {
        int64_t playerId = 0;
        std::string name;
        int64_t lv = 1;
        int job = 3;
        int online = 2;
    };
    int64_t guildId = 0;
    int64_t guildLv = 1;
    std::string name;
    int job = 0;
    int64_t* active = nullptr;
    int64_t* contr = nullptr;
    std::vector<Member> members;
};
using ArmyGroupMethod = std::function<Reply(const TcpRequest&, Role&, ArmyGroupSeat&)>;
// Every army group as the races see it, and a handler open to every role:
// the asker's seat is null outside an army group.
struct ArmyGroupBoardEntry {
    int64_t guildId = 0;
    std::string name;
    int64_t lv = 1;
    int64_t rank = 0;
    int64_t members = 0;
};
using ArmyGroupRaceMethod =
    std::function<Reply(const TcpRequest&, Role&, const ArmyGroupSeat*, const std::vector<ArmyGroupBoardEntry>&)>;

std::map<std::pair<std::string, std::string>, TcpHandler> armyGroupHandlers(World& world);

using ArmyGroupSeatFn = ArmyGroupMethod;
// Makes the handler of a request that only a member may send (others: kNotMet).
using ArmyGroupSeatWrap = std::function<TcpHandler(ArmyGroupSeatFn)>;
// The store, technology, donation, welfare and activity ranking requests.
std::map<std::pair<std::string, std::string>, TcpHandler> armyGroupStoreHandlers(World& world,
                                                                                 const ArmyGroupSeatWrap& wrap);

}  // namespace devserver
