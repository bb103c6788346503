/*
 * Handles campaign progress: stars per stage, reward chests per chapter, the buffs some chests
 * give, and the energy and unlocking around a stage fight. Stars are kept twice, per stage in
 * pveStars and as chapter totals in the player record; recordStageFight writes both, and
 * stageStars falls back to the total where no stage list exists. Stars and taken flags decide
 * chestState, which getCharReward checks before it grants anything. stageFightRefusal changes
 * nothing and tests what recordStageFight does not: that the stage is reached and the energy
 * suffices.
 */
#include "devserver/Campaign.h"

#include <algorithm>

#include "Impl.h"
#include "ResultCodes.h"
#include "devserver/BagShop.h"

namespace devserver {

namespace {

using namespace codes;

constexpr int64_t kChapters = 21;
constexpr int64_t kStages = 16;
constexpr int64_t kKinds = 7;
constexpr int64_t kChests = 3;
constexpr int32_t kNoEnergy = 13;  // "Not enough energy."
constexpr const char* kBuffPush = "notifyPVEBuff";

const Json& chapterRow(int64_t chapter) {
    return memberOf(cachedBundleTable("pve_reward.json"), std::to_string(chapter).c_str());
}

int64_t chapterTotal(const Json& info, int64_t chapter) {
    const Json& stars = memberOf(info, "stars");
    if (!stars.is_array() || chapter < 1 || static_cast<size_t>(chapter) > stars.size()) return 0;
    return intField(stars[static_cast<size_t>(chapter - 1)], "count").value_or(0);
}

// The 16 stage counts of a chapter: stored, or read from the chapter's total.
std::vector<int64_t> stageStars(const Json& body, const Json& info, int64_t chapter) {
    std::vector<int64_t> out(kStages, 0);
    const Json& stored = memberOf(memberOf(body, "pveStars"), std::to_string(chapter).c_str());
    if (stored.is_array()) {
        for (size_t i = 0; i < out.size() && i < stored.size(); ++i)
            out[i] = std::clamp<int64_t>(wholeValue(stored[i]).value_or(0), 0, 3);
        return out;
    }
    // A bare total is spread from stage 1 on, three at a time: 7 becomes 3, 3, 1 and then zeros.
    // Anything above 48 is dropped.
    int64_t left = chapterTotal(info, chapter);
    for (auto& s : out) {
        s = std::clamp<int64_t>(left, 0, 3);
        left -= s;
    }
    return out;
}

// Chapter keys are strings and chests count from 1; a missing or short flag list reads as not
// taken.
bool chestTaken(const Json& body, int64_t chapter, int64_t chest) {
    const Json& flags = memberOf(memberOf(body, "pveChests"), std::to_string(chapter).c_str());
    return flags.is_array() && static_cast<size_t>(chest) <= flags.size() &&
           wholeValue(flags[static_cast<size_t>(chest - 1)]).value_or(0) != 0;
}

int64_t starsNeeded(int64_t chapter, int64_t chest) {
    const Json& cond = memberOf(chapterRow(chapter), ("get" + std::to_string(chest)).c_str());
    int64_t need = 0;
    if (cond.is_string() && std::sscanf(cond.get<std::string>().c_str(), "star:%ld", &need) == 1) return need;
    // Without a readable star condition in the table, each chest asks for another third of the
    // chapter's 48 stars: 16, 32, 48.
    return 16 * chest;
}

// 0 not earned, 1 claimable, 2 taken.
int64_t chestState(const Json& body, const Json& info, int64_t chapter, int64_t chest) {
    if (chestTaken(body, chapter, chest)) return 2;
    const auto stars = stageStars(body, info, chapter);
    int64_t total = 0;
    for (int64_t s : stars) total += s;
    return total >= starsNeeded(chapter, chest) ? 1 : 0;
}

// One entry a kind, {id, type}: the level held, or 0.
Json buffsOf(const Json& body) {
    Json out = Json::array();
    const Json& held = memberOf(body, "pveBuffs");
    // Of several entries for one kind the highest id wins, so the result has exactly one slot per
    // kind, in kind order; getCharReward indexes it on that basis.
    for (int64_t kind = 1; kind <= kKinds; ++kind) {
        int64_t id = 0;
        if (held.is_array()) {
            for (const Json& e : held) {
                if (intField(e, "type") == kind) id = std::max(id, intField(e, "id").value_or(0));
            }
        }
        out.push_back({{"id", id}, {"type", kind}});
    }
    return out;
}

std::optional<int64_t> chapterOf(const Json& data) {
    const auto c = wholeValue(memberOf(data, "charId"));
    if (!c || *c < 1 || *c > kChapters) return std::nullopt;
    return c;
}

Reply openPve(World& world, const TcpRequest& req) {
    auto body = world.interfaceOf(world.link(req.connection).playerId);
    if (!body) return Reply::withCode(kNoSession);
    return Reply::ok(buffsOf(*body));
}

Reply openMission(World& world, const TcpRequest& req) {
    auto body = world.interfaceOf(world.link(req.connection).playerId);
    if (!body) return Reply::withCode(kNoSession);
    const auto chapter = chapterOf(req.data);
    if (!chapter) return Reply::withCode(kInvalid);
    const Json& info = memberOf(*body, "playerInfoVO");
    if (*chapter > intField(info, "charId").value_or(1)) return Reply::withCode(kNotMet);
    Json stars = Json::array();
    for (int64_t s : stageStars(*body, info, *chapter)) stars.push_back({{"charId", *chapter}, {"count", s}});
    Json chests = Json::object();
    for (int64_t k = 1; k <= kChests; ++k) chests["reward" + std::to_string(k)] = chestState(*body, info, *chapter, k);
    return Reply::ok({{"starsVOs", stars}, {"pveRewardVO", chests}});
}

Reply getCharReward(World& world, const TcpRequest& req) {
    const int64_t player = world.link(req.connection).playerId;
    auto body = world.interfaceOf(player);
    if (!body) return Reply::withCode(kNoSession);
    const auto chapter = chapterOf(req.data);
    const auto chest = wholeValue(memberOf(req.data, "rewardId"));
    if (!chapter || !chest || *chest < 1 || *chest > kChests) return Reply::withCode(kInvalid);
    const Json& info = memberOf(*body, "playerInfoVO");
    // Not earned, already taken and chapter not reached all answer as success with state 0, and
    // nothing is granted.
    if (*chapter > intField(info, "charId").value_or(1) || chestState(*body, info, *chapter, *chest) != 1)
        return Reply::ok({{"state", 0}});
    const Json& content = memberOf(chapterRow(*chapter), ("reward" + std::to_string(*chest)).c_str());
    const std::string text = content.is_string() ? content.get<std::string>() : "";
    long long id = 0, count = 0;
    Json buffs;
    // The reward text is either an item with a count or a pvebuff id; text of neither form is
    // refused before anything is stored, so the chest stays unclaimed.
    if (std::sscanf(text.c_str(), "id:%lld,count:%lld", &id, &count) == 2 && id > 0 && count > 0) {
        changeBag(world, player, {{id, count}});
    } else if (std::sscanf(text.c_str(), "pvebuff:%lld", &id) == 1 && id >= 1 && id <= kKinds * 3) {
        buffs = buffsOf(*body);
        // Ids run three to a kind: 1 to 3 are kind 1, 19 to 21 are kind 7. Id 5 gives (5 - 1) / 3
        // = 1, the slot of kind 2.
        Json& held = buffs[static_cast<size_t>((id - 1) / 3)];
        held["id"] = std::max<int64_t>(held["id"].get<int64_t>(), id);
    } else {
        return Reply::withCode(kInvalid);
    }
    Json taken = memberOf(memberOf(*body, "pveChests"), std::to_string(*chapter).c_str());
    // A list that is missing or too short is filled with zeros, so the write at chest - 1 stays in
    // range.
    if (!taken.is_array()) taken = Json::array({0, 0, 0});
    while (taken.size() < kChests) taken.push_back(0);
    taken[static_cast<size_t>(*chest - 1)] = 1;
    // Begins with the stored chapters so that their flags are part of the patch as well.
    Json chests = memberOf(*body, "pveChests").is_object() ? memberOf(*body, "pveChests") : Json::object();
    chests[std::to_string(*chapter)] = taken;
    Json patch{{"pveChests", chests}};
    if (!buffs.is_null()) patch["pveBuffs"] = buffs;
    world.patchInterface(player, patch);
    Reply reply = Reply::ok({{"state", 1}, {"playerInfoVO", world.playerInfo(player).value_or(Json::object())}});
    if (!buffs.is_null()) reply.thenPush(kBuffPush, buffs);
    return reply;
}

}  // namespace

std::map<std::pair<std::string, std::string>, TcpHandler> campaignHandlers(World& world) {
    std::map<std::pair<std::string, std::string>, TcpHandler> h;
    h[{"PveAction", "openPve"}] = [&world](const TcpRequest& req) { return openPve(world, req); };
    h[{"PveAction", "openMission"}] = [&world](const TcpRequest& req) { return openMission(world, req); };
    h[{"PveAction", "getCharReward"}] = [&world](const TcpRequest& req) { return getCharReward(world, req); };
    return h;
}

void installCampaignHandlers(DevServer& server) {
    for (auto& [key, handler] : campaignHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

// Returns 0 when the fight may start, otherwise the code to reply with. With charId 3, missionId 5
// and enough energy, stage 5 of chapter 3 and any stage of chapter 2 pass, while stage 6 of
// chapter 3 gives kNotMet. Energy is tested last, so a locked stage is reported as such even when
// energy is short.
int32_t stageFightRefusal(World& world, int64_t playerId, int64_t cid, int64_t mid) {
    const Json info = world.playerInfo(playerId).value_or(Json::object());
    const int64_t reached = intField(info, "charId").value_or(1);
    if (cid < 1 || cid > kChapters || mid < 1 || mid > kStages) return kInvalid;
    if (cid > reached || (cid == reached && mid > intField(info, "missionId").value_or(1))) return kNotMet;
    if (intField(info, "energy").value_or(0) < kStageEnergy) return kNoEnergy;
    return 0;
}

// Energy is spent whatever the score; stars and progress change only for a positive score on a
// valid stage. Returns the record as it stands after the patch.
Json recordStageFight(World& world, int64_t playerId, int64_t cid, int64_t mid, int64_t score) {
    const Json body = world.interfaceOf(playerId).value_or(Json::object());
    const Json& info = memberOf(body, "playerInfoVO");
    Json patch{{"energy", std::max<int64_t>(0, intField(info, "energy").value_or(0) - kStageEnergy)}};
    if (score > 0 && cid >= 1 && cid <= kChapters && mid >= 1 && mid <= kStages) {
        auto stars = stageStars(body, info, cid);
        auto& best = stars[static_cast<size_t>(mid - 1)];
        // A replay can raise a stage's stars but not lower them, and a score of 5 counts as 3.
        best = std::max(best, std::min<int64_t>(score, 3));
        int64_t total = 0;
        for (int64_t s : stars) total += s;
        Json perStage = memberOf(body, "pveStars").is_object() ? memberOf(body, "pveStars") : Json::object();
        // From here on the chapter has a stored stage list, so stageStars no longer spreads its
        // total.
        perStage[std::to_string(cid)] = stars;
        world.patchInterface(playerId, {{"pveStars", perStage}});
        // Chapters before this one may lack an entry; they are padded with a count of 0 so that
        // index cid - 1 exists.
        Json totals = memberOf(info, "stars").is_array() ? memberOf(info, "stars") : Json::array();
        while (totals.size() < static_cast<size_t>(cid)) totals.push_back({{"count", 0}});
        totals[static_cast<size_t>(cid - 1)] = {{"count", total}};
        patch["stars"] = totals;
        const int64_t reached = intField(info, "charId").value_or(1);
        const int64_t stage = intField(info, "missionId").value_or(1);
        // Only the furthest stage moves progress on; replaying an earlier one leaves it alone.
        // Winning stage 16 of chapter 3 leads to stage 1 of chapter 4.
        if (cid == reached && mid == stage) {
            if (mid < kStages) {
                patch["missionId"] = mid + 1;
            } else if (cid < kChapters) {
                patch["charId"] = cid + 1;
                patch["missionId"] = 1;
            } else {
                // One past the last stage marks the last chapter as finished, and
                // stageFightRefusal still lets all 16 of its stages through.
                patch["missionId"] = kStages + 1;
            }
        }
    }
    world.patchPlayerInfo(playerId, patch);
    return world.playerInfo(playerId).value_or(Json::object());
}

// The return value says whether the name was this push, not whether anything was sent: a payload
// that is not a list is logged and still gives true.
bool pushPveBuffToAll(DevServer& server, std::string_view name, const Json& buffs) {
    if (name != kBuffPush) return false;
    if (!buffs.is_array()) {
        server.log(std::string(kBuffPush) + ": the buffs must be a list, not " + buffs.dump());
        return true;
    }
    World& world = server.world();
    for (int link : server.connections(Side::Game)) {
        const int64_t role = world.link(link).playerId;
        if (role <= 0) continue;
        world.patchInterface(role, {{"pveBuffs", buffs}});
        server.pushTo(link, std::string(kBuffPush), buffs);
    }
    return true;
}

}  // namespace devserver
