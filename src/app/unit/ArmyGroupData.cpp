/*
 * Keeps one shared overview record and holds the rules the army-group windows apply to it. A reply
 * or push is merged into the record in place, so a window holding the handle sees the change
 * without fetching it again. Membership changes go to PlayerData instead, followed by a notice to
 * the city screen if there is one. The remaining functions decide from their arguments alone which
 * actions, buttons, conditions and refusals apply, and return text keys or enum values for the
 * windows to act on.
 */
#include "app/unit/ArmyGroupData.h"

#include <algorithm>
#include <charconv>

#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringUtil.h"
#include "app/util/ScreenHooks.h"
#include "engine/Log.h"

namespace ArmyGroupData {

namespace {

Record& held() {
    static Record record;
    return record;
}

}  // namespace

Record overview() { return held(); }

// Only top-level keys are overwritten, so fields absent from the reply keep their old values
// unless drop came first. Even a reply that is no object leaves a record held, after which merge
// accepts pushes.
Record hold(const Json& reply) {
    Record& r = held();
    if (!r) r = std::make_shared<Json>(Json::object());
    // Holders of the handle can write to the record, so its type is checked again before keys are
    // set; indexing a non-object by key would throw.
    if (!r->is_object()) *r = Json::object();
    if (reply.is_object()) {
        for (auto it = reply.begin(); it != reply.end(); ++it) (*r)[it.key()] = it.value();
    }
    return r;
}

// This releases only the module's own share. A window that still has the old handle keeps a living
// record, but later calls to hold fill a different one.
void drop() { held().reset(); }

bool merge(const Json& body) {
    Record& r = held();
    if (!r || !body.is_object()) return false;
    // Nested objects are replaced whole, not merged field by field.
    for (auto it = body.begin(); it != body.end(); ++it) (*r)[it.key()] = it.value();
    return true;
}

void left() {
    if (!PlayerData::hasInstance()) return;
    auto pd = PlayerData::getInstanse();
    pd->setBasicField("guildId", 0);
    pd->setBasicField("guildLv", 0);
    if (auto city = ScreenHooks::city()) city->changed({});
}

void joined(int64_t guildId, const std::string& guildName, int64_t guildLv) {
    if (PlayerData::hasInstance()) {
        auto pd = PlayerData::getInstanse();
        pd->setBasicField("guildId", guildId);
        pd->setBasicField("guildName", guildName);
        pd->setBasicField("guildLv", std::max<int64_t>(1, guildLv));
    }
    if (auto city = ScreenHooks::city()) city->changed({});
}

std::pair<std::string, std::string> splitCond(std::string_view joincond) {
    if (joincond.empty()) return {"0", "0"};
    const auto comma = joincond.find(',');
    // Without a comma, find returns npos and substr takes the whole text, so "30" gives 30 and 0,
    // while ",500" gives 0 and 500. Further commas stay in the second part, which readBound then
    // refuses.
    std::string level(joincond.substr(0, comma));
    std::string combat = comma == std::string_view::npos ? "0" : std::string(joincond.substr(comma + 1));
    if (level.empty()) level = "0";
    if (combat.empty()) combat = "0";
    return {level, combat};
}

std::optional<int64_t> readBound(std::string_view text, int64_t max) {
    if (text.empty()) return std::nullopt;
    // The digits are checked first because from_chars by itself would accept a leading minus and
    // stop quietly at trailing text.
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too long for 64 bits is reported through ec, so it is refused rather than wrapped.
    // Leading zeros are accepted.
    if (ec != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

std::optional<std::string> writeCond(std::string_view level, std::string_view combat) {
    const auto lv = readBound(level, kMaxJoinLevel);
    const auto power = readBound(combat, kMaxJoinCombat);
    if (!lv || !power) return std::nullopt;
    // Writing the parsed numbers back normalises the text: "007" and "0500" become "7,500".
    return std::to_string(*lv) + "," + std::to_string(*power);
}

// The positions in the array are fixed by role: leave or transfer, then impeach or self-promotion,
// then kick, then promote or dismiss. The Off variants keep the title of the action they stand
// for, so the card can show it without offering it.
std::array<SlotRight, 4> rightsFor(int64_t viewer, int64_t target, bool self) {
    constexpr SlotRight hidden{};
    constexpr SlotRight leave{Slot::Leave, "quite_army_group"};
    constexpr SlotRight transfer{Slot::Transfer, "transfer_leader"}, transferOff{Slot::Off, "transfer_leader"};
    constexpr SlotRight kick{Slot::Kick, "kick_army_group"}, kickOff{Slot::Off, "kick_army_group"};
    constexpr SlotRight promote{Slot::Promote, "promote"}, promoteOff{Slot::Off, "promote"};
    constexpr SlotRight dismiss{Slot::Dismiss, "kick_2_leader"};
    constexpr SlotRight impeach{Slot::Impeach, "accuse"}, impeachInfo{Slot::ImpeachInfo, "accuse"};
    constexpr SlotRight selfPromote{Slot::SelfPromote, "promote2"};
    if (self) {
        if (viewer == kMember) return {leave, selfPromote, hidden, hidden};
        if (viewer == kLeader || viewer == kDeputy) return {leave, hidden, hidden, hidden};
        return {hidden, hidden, hidden, hidden};
    }
    if (viewer == kLeader) {
        if (target == kDeputy) return {transfer, hidden, kick, dismiss};
        if (target == kMember) return {transfer, hidden, kick, promote};
    } else if (viewer == kDeputy) {
        if (target == kLeader) return {transferOff, impeach, kickOff, promoteOff};
        if (target == kDeputy) return {transferOff, hidden, kickOff, promoteOff};
        if (target == kMember) return {transferOff, hidden, kick, promoteOff};
    } else if (viewer == kMember) {
        if (target == kLeader) return {transferOff, impeachInfo, kickOff, promoteOff};
        if (target == kDeputy) return {transferOff, impeach, kickOff, promoteOff};
        if (target == kMember) return {transferOff, hidden, kickOff, promoteOff};
    }
    // Reached by pairs with no row above, such as a leader looking at another leader, and by
    // unknown jobs. Hiding everything means an unexpected job value grants no action.
    engine::logf("ArmyGroupData: no rights for viewer job {} on target job {}; every slot hidden", viewer, target);
    return {hidden, hidden, hidden, hidden};
}

SlotRequest requestOf(Slot slot) {
    switch (slot) {
        case Slot::Leave: return {"quitGuild", "", "", "quite_army_group_success"};
        case Slot::Transfer: return {"attornGuild", "attornId", "comfirm_transfer_leader", "transfer_leader_success"};
        case Slot::Kick: return {"kickGuildPlayer", "kickId", "comfirm_kick", "kick_success"};
        case Slot::Promote: return {"promoteGuildPlayer", "promoteId", "", "promote_success"};
        case Slot::Dismiss: return {"resignationDeputy", "resignId", "", "kick_2_leader_success"};
        case Slot::Impeach: return {"impeGuildLeader", "resignId", "", "accuse_success"};
        case Slot::SelfPromote: return {"promotion", "", "", "promote2_successs"};
        // These slots send nothing, and the caller gets an empty method name. They are listed
        // instead of using a default label, so a compiler that checks enum switches can point out
        // a newly added Slot.
        case Slot::Hidden:
        case Slot::Off:
        case Slot::ImpeachInfo: break;
    }
    return {};
}

JoinButton joinButtonFor(const Json& row, int64_t playerLv, int64_t playerCombat) {
    if (!row.is_object()) return JoinButton::Hidden;
    const Json& member = JsonRecord::field(row, "hasArmyGroup");
    if (member.is_boolean() && member.get<bool>()) return JoinButton::Hidden;
    // A pending application stays withdrawable whether the group filled up or its condition rose since.
    if (JsonRecord::getInt(row, "operate") == 2) return JoinButton::Withdraw;
    const Json& condText = JsonRecord::field(row, "joincond");
    const auto [level, combat] = splitCond(condText.is_string() ? condText.get<std::string>() : std::string());
    // A part that is no decimal number within the bounds cannot be met.
    const auto lv = readBound(level, kMaxJoinCombat);
    const auto power = readBound(combat, kMaxJoinCombat);
    // The bounds are inclusive minimums: a condition of "30,500" is met by level 30 and combat
    // 500. Being tested before the member count, an unmet condition hides the fact that the group
    // is also full.
    if (!lv || !power || *lv > playerLv || *power > playerCombat) return JoinButton::ConditionUnmet;
    if (JsonRecord::getInt(row, "count") >= JsonRecord::getInt(row, "countMax")) return JoinButton::Full;
    return JoinButton::Apply;
}

int64_t coinPrice(int64_t vipLv) { return vipLv >= 1 ? 0 : COIN_REQUIRE; }

std::string stripSpaces(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (c != ' ') out.push_back(c);
    }
    return out;
}

// The order of the tests decides which message wins when several apply. The name is expected with
// its spaces already removed, so one made of spaces alone arrives empty. Cost type 1 pays with
// resources and type 2 with gold; for a VIP the price is 0, so a gold balance of 0 passes.
std::string createRefusal(std::string_view name, int costType, bool enoughRes, int64_t gold, int64_t vipLv) {
    if (name.empty()) return "no_army_group_name";
    if (StringUtil::getLength(name) > kMaxNameLength) return "army_group_name_limit";
    if (costType == 1 && !enoughRes) return "not_enough_res";
    if (costType == 2 && gold < coinPrice(vipLv)) return "not_enough_coin";
    return "";
}

float percentOf(double value, double max) {
    // The negated comparisons also catch NaN, which would slip through value <= 0. For example, 30
    // of 40 gives 75, and 50 of 40 is cut to 100.
    if (!(max > 0) || !(value > 0)) return 0.0f;
    const double p = value / max * 100.0;
    return static_cast<float>(p > 100.0 ? 100.0 : p);
}

}  // namespace ArmyGroupData
