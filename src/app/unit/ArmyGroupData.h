#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/Types.h"

// The army group the player belongs to, as the army-group windows share it:
// the overview record of the open main window (one record, handed out as a
// handle, so the tabs, the member card, the edit pop-up and the activity window
// read and write the same object), the join condition's text and the rights of
// the member card.
namespace ArmyGroupData {

using Json = engine::Json;
using Record = std::shared_ptr<Json>;

inline constexpr const char* kAction = "GuildAction";
inline constexpr int kLeader = 1;
inline constexpr int kDeputy = 2;
inline constexpr int kMember = 3;
// The contribution a member needs to promote themselves.
inline constexpr int64_t kSelfPromotion = 100;
// The bounds of the join condition, both inclusive.
inline constexpr int64_t kMaxJoinLevel = 100;
inline constexpr int64_t kMaxJoinCombat = 9999999999999999;

// The overview record of the open main window; null while none is held.
Record overview();
// Holds a new overview reply: the held record takes its fields in place, so
// every handle sees them; a fresh record when none is held.
Record hold(const Json& reply);
// Forgets the held record (a refresh, or the window closing).
void drop();
// Merges every field of the push body into the held record; false (and
// nothing changes) while no record is held or the body is no object.
bool merge(const Json& body);

// The player left the army group: guildId and guildLv become 0 and the city is told.
void left();
// The player joined or founded an army group: its id, name and level (at
// least 1) go into the player's record and the city is told.
void joined(int64_t guildId, const std::string& guildName, int64_t guildLv);

// The join condition "level,combat" as its two parts; "" is "0,0", and a
// missing second part is "0".
std::pair<std::string, std::string> splitCond(std::string_view joincond);
// A bound typed into a condition field: decimal digits only, read exactly as
// a 64-bit integer; none for empty, signed, fractional or other text, and for
// a number above `max`.
std::optional<int64_t> readBound(std::string_view text, int64_t max);
// The condition text the edit pop-up sends; none when either part is refused.
std::optional<std::string> writeCond(std::string_view level, std::string_view combat);

// One action slot of the member card.
enum class Slot {
    Hidden,       // not shown
    Off,          // shown with its title, not bright, not touchable
    Leave,        // quitGuild after the leaving rules
    Transfer,     // attornGuild {attornId, ok:"ok"} after the typed "ok"
    Kick,         // kickGuildPlayer {kickId} after the typed "ok"
    Promote,      // promoteGuildPlayer {promoteId}
    Dismiss,      // resignationDeputy {resignId}
    Impeach,      // impeGuildLeader {resignId}
    ImpeachInfo,  // the toast accuse_info only
    SelfPromote,  // promotion {} after the contribution rule and a question
};
struct SlotRight {
    Slot slot = Slot::Hidden;
    const char* title = "";  // text key; empty when hidden
};
// The request of a working slot: method and the field that names the target
// (empty for none); the confirmation text key when the typed "ok" is asked
// for, and the toast of success.
struct SlotRequest {
    const char* method = "";
    const char* idField = "";
    const char* confirmKey = "";
    const char* successKey = "";
};
// The four slots for a viewer's job, the target's job and whether the card
// is the viewer's own; all hidden for a pair the table does not list.
std::array<SlotRight, 4> rightsFor(int64_t viewerJob, int64_t targetJob, bool self);
SlotRequest requestOf(Slot slot);

// The join button of the army-group card, decided in this order: a row of a
// member's list (no button), the player's application pending (withdraw,
// even from a full group or one whose condition rose), the condition not met
// (grey, the condition red), the army group full (grey), otherwise apply.
enum class JoinButton { Hidden, ConditionUnmet, Full, Withdraw, Apply };
JoinButton joinButtonFor(const Json& row, int64_t playerLv, int64_t playerCombat);

// Founding an army group.
inline constexpr int64_t RES_REQUIRE = 500000;
inline constexpr int64_t COIN_REQUIRE = 50;
inline constexpr int kMaxNameLength = 12;
// The gold price: none for a VIP.
int64_t coinPrice(int64_t vipLv);
// The typed name with every space removed.
std::string stripSpaces(std::string_view name);
// The first refusal of the creation checks as its text key, "" when the
// request may go: no_army_group_name, army_group_name_limit, not_enough_res,
// not_enough_coin.
std::string createRefusal(std::string_view strippedName, int costType, bool enoughRes, int64_t gold, int64_t vipLv);

// The percent of a bar: 0 when the divisor is 0 or below, clamped to 0..100.
float percentOf(double value, double max);

}  // namespace ArmyGroupData
