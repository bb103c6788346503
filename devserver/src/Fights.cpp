/*
 * Settles the battles a player can ask for and answers the march, garrison and line-up requests. A
 * fight request passes withRole, has its army checked against the stock by armyOf, then goes to
 * fightReply, which turns both sides into stacks, lets fight play the rounds and writes losses,
 * exp, prestige and drops back to the world. The rolls come from a seed hashed from the player and
 * the request, so equal inputs give an equal battle. Marches are only handed on to the march book,
 * and lineUpBattle plays the same rounds for two given line-ups without touching the world.
 */
#include "devserver/Fights.h"
#include "devserver/Reports.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include "Impl.h"
#include "ResultCodes.h"
#include "Role.h"
#include "devserver/BagShop.h"
#include "devserver/Campaign.h"
#include "devserver/Marches.h"
#include "devserver/Supply.h"
#include "devserver/Territory.h"
#include "devserver/Troops.h"

namespace devserver {

namespace {

using namespace codes;

// Atomic, so setAttackConfirm may flip it while requests are being served on another thread.
std::atomic<bool> askConfirm{false};

// If defenders still stand after the last round, the attacker has lost.
constexpr int kMaxRound = 10;
// Percentages before the units' own values come in: a shooter with hit 5 against dodge 10 hits at
// 85 + 5 - 10 = 80.
constexpr int64_t kBaseHit = 85;
constexpr int64_t kBaseCrit = 10;

// These numbers go out as the type of the report and reply, so changing one changes what the
// client receives.
enum BattleKind { kPveMission = 1, kSupplyMission = 2, kGuildMission = 3, kTerritoryWar = 8 };

// The fixed camp of the fights without a stage row: unit, count, slot.
constexpr const char* kCamp = "1:30:1,2:20:2,3:10:3";

const Json& table(const char* file) { return cachedBundleTable(file); }

// An unknown unit or a missing stat reads as 0, which is why fight raises atk, critAtk and hp to
// at least 1 before using them.
int64_t unitStat(int64_t baseId, const char* stat) {
    return intField(memberOf(table("Tank.json"), std::to_string(baseId).c_str()), stat).value_or(0);
}

// splitmix64: the same numbers on every platform for a seed.
struct Sequence {
    uint64_t state;
    uint64_t next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // From 0 to 99, so "percent() < 85" is true for 85 of the 100 values.
    int64_t percent() { return static_cast<int64_t>(next() % 100); }
};

// num is the count at the start and stays as it is; left is what still stands, and fight sets it
// from num, so callers need not fill it.
struct Stack {
    int side = 1;  // 1 attacker, 2 defender
    int64_t index = 0, baseId = 0, num = 0, commander = 0, qua = 0;
    int64_t left = 0;
};

struct Battle {
    Json report;
    bool won = false;
    int64_t score = 0;
    std::map<int64_t, int64_t> lost;  // attacker's units lost by unit
};

Json slotRecord(const Stack& s) {
    return {{"baseId", s.baseId}, {"index", s.index}, {"num", s.num}, {"commander", s.commander}, {"qua", s.qua}};
}

// The living stack with the lowest slot of a side, or null when the side is beaten. It serves both
// as target choice and as the test for the end of the battle.
Stack* firstAlive(std::vector<Stack>& stacks, int side) {
    Stack* best = nullptr;
    for (auto& s : stacks) {
        if (s.side == side && s.left > 0 && (!best || s.index < best->index)) best = &s;
    }
    return best;
}

// Plays the rounds on its own copy of the stacks and writes the report as it goes. It changes no
// world state: the caller applies the losses.
Battle fight(std::vector<Stack> stacks, uint64_t seed, const std::string& atkName, int64_t atkLv,
             const std::string& defName, int type) {
    Sequence rnd{seed};
    Json atker = Json::array(), defer = Json::array(), rounds = Json::array();
    for (auto& s : stacks) {
        s.left = s.num;
        (s.side == 1 ? atker : defer).push_back(slotRecord(s));
    }
    // Shooting order is by slot, the attacker first on equal slots. The sort has to come before
    // the first wound is noted, since wounds is keyed by the address of a stack and sorting moves
    // the stacks about.
    std::sort(stacks.begin(), stacks.end(),
              [](const Stack& a, const Stack& b) { return a.index != b.index ? a.index < b.index : a.side < b.side; });
    // The damage a stack has taken beyond its whole lost units.
    std::map<const Stack*, int64_t> wounds;
    // With no defenders at all the loop never starts and the attacker wins without a round.
    for (int round = 1; round <= kMaxRound && firstAlive(stacks, 1) && firstAlive(stacks, 2); ++round) {
        Json shots = Json::array();
        for (auto& shooter : stacks) {
            // Losses count at once: a stack wiped out earlier in the round does not shoot back.
            if (shooter.left <= 0) continue;
            Stack* target = firstAlive(stacks, 3 - shooter.side);
            // The last target fell in mid-round; the shots so far are still reported as a round.
            if (!target) break;
            // Not clamped: a chance of 100 or more hits every time, one of 0 or less never does.
            const int64_t hitChance = kBaseHit + unitStat(shooter.baseId, "hit") - unitStat(target->baseId, "dodge");
            const int64_t critChance = kBaseCrit + unitStat(shooter.baseId, "crit");
            // The shot's type: 0 a plain hit, 1 a critical one, 2 a miss, which keeps hurt at 0.
            int aimType = 2;
            int64_t hurt = 0;
            // The critical roll is drawn only after a hit. Drawing it on a miss too would shift
            // all later rolls and change the outcome for a given seed.
            if (rnd.percent() < hitChance) {
                const bool crit = rnd.percent() < critChance;
                aimType = crit ? 1 : 0;
                // Damage grows with the units still standing: atk 5 with 30 left gives 150, and a
                // critAtk of 2 makes that 300.
                hurt = std::max<int64_t>(1, unitStat(shooter.baseId, "atk")) * shooter.left *
                       (crit ? std::max<int64_t>(1, unitStat(shooter.baseId, "critAtk")) : 1);
                const int64_t hp = std::max<int64_t>(1, unitStat(target->baseId, "hp"));
                // Damage kills whole units and the rest is carried over. With hp 100, 30 already
                // carried and 250 new, the total is 280: two units fall and 80 stays for the next
                // hit.
                const int64_t total = wounds[target] + hurt;
                target->left = std::max<int64_t>(0, target->left - total / hp);
                wounds[target] = total % hp;
            }
            shots.push_back({{"type", shooter.side},
                             {"index", shooter.index},
                             {"aims", Json::array({{{"aimType", target->side},
                                                    {"index", target->index},
                                                    {"hurt", hurt},
                                                    {"type", aimType},
                                                    {"restrain", 0},
                                                    {"remain", target->left}}})}});
        }
        rounds.push_back({{"round", round}, {"atkInfos", shots}});
    }
    Battle out;
    // Only an empty defending side is a win; running out of rounds is not.
    out.won = firstAlive(stacks, 2) == nullptr;
    int64_t destroyed = 0;
    for (const auto& s : stacks) {
        if (s.side != 1) continue;
        if (s.left == 0) ++destroyed;
        // Added up by unit, because one unit may stand in several slots while the stock keeps its
        // count by unit.
        if (s.num > s.left) out.lost[s.baseId] += s.num - s.left;
    }
    // A win gives 3 less the attacker's destroyed stacks, but at least 1: none lost is 3, one lost
    // is 2, two or more is 1. A defeat gives 0.
    out.score = out.won ? std::max<int64_t>(1, 3 - destroyed) : 0;
    out.report = {{"atkName", atkName},
                  {"atkLv", atkLv},
                  {"defName", defName},
                  {"defLv", 0},
                  {"maxRound", kMaxRound},
                  {"result", out.won},
                  {"repair", !out.lost.empty()},
                  {"score", out.score},
                  {"type", type},
                  {"atker", atker},
                  {"defer", defer},
                  {"rounds", rounds}};
    return out;
}

// "unit:count:slot,..." as the defender's stacks; bad triples are skipped.
std::vector<Stack> defenders(const std::string& text) {
    std::vector<Stack> out;
    std::stringstream in(text);
    std::string triple;
    while (std::getline(in, triple, ',')) {
        int64_t unit = 0, count = 0, slot = 0;
        // "2:20:2" becomes 20 of unit 2 in slot 2. Slots run from 1 to 6 and a stack needs at
        // least one unit.
        if (std::sscanf(triple.c_str(), "%ld:%ld:%ld", &unit, &count, &slot) != 3 || count < 1 || slot < 1 ||
            slot > 6) {
            continue;
        }
        Stack s;
        s.side = 2;
        s.index = slot;
        s.baseId = unit;
        s.num = count;
        out.push_back(s);
    }
    return out;
}

// A copy, so fightReply can take losses out of it without altering the role; an empty array when
// the record has no list.
Json stockOf(const Json& body) {
    const Json& list = memberOf(body, "troops");
    return list.is_array() ? list : Json::array();
}

int64_t stockCount(const Json& stock, int64_t baseId) {
    for (const Json& e : stock) {
        if (wholeValue(memberOf(e, "baseId")) == baseId) return wholeValue(memberOf(e, "num")).value_or(0);
    }
    return 0;
}

// The army of a request, checked: its items, or the refusal code.
std::pair<Json, int32_t> armyOf(const Json& data, const char* key, const Json& body) {
    // A line-up that lineUpOf turns down and an empty one get the same code.
    auto items = lineUpOf(memberOf(data, key), body);
    if (!items || items->empty()) return {Json(), kInvalid};
    std::map<int64_t, int64_t> wanted;
    // Summed by unit before looking at the stock: two slots of 30 each need 60, so a stock of 50
    // is refused although either slot alone would pass.
    for (const Json& item : *items) wanted[item["baseId"].get<int64_t>()] += item["num"].get<int64_t>();
    const Json stock = stockOf(body);
    for (const auto& [baseId, num] : wanted) {
        if (stockCount(stock, baseId) < num) return {Json(), kNoUnits};
    }
    return {std::move(*items), 0};
}

// Expects the items armyOf let through: the four keys are read without a check for their presence.
std::vector<Stack> attackers(const Json& items, const Json& body) {
    std::vector<Stack> out;
    const Json& generals = memberOf(body, "recruitCommanderVOs");
    for (const Json& item : items) {
        Stack s;
        s.side = 1;
        s.index = item["position"].get<int64_t>();
        s.baseId = item["baseId"].get<int64_t>();
        s.num = item["num"].get<int64_t>();
        s.commander = item["commander"].get<int64_t>();
        // Commander 0 means none. A commander missing from the player's list keeps qua at 0; in
        // this file qua only goes into the report and does not affect damage.
        if (s.commander != 0 && generals.is_array()) {
            for (const Json& g : generals) {
                if (wholeValue(memberOf(g, "templateId")) == s.commander)
                    s.qua = wholeValue(memberOf(g, "que")).value_or(0);
            }
        }
        out.push_back(s);
    }
    return out;
}

// Mixes the method and the dumped data byte by byte into a start value made from the player id.
// The same player sending the same request gets the same rolls, whatever the time.
uint64_t seedOf(int64_t playerId, const TcpRequest& req) {
    uint64_t h = 1469598103934665603ull ^ static_cast<uint64_t>(playerId);
    for (char c : req.method + req.data.dump()) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// The num of the first reward with this name; 0 if the row has no such entry.
int64_t rewardOf(const Json& row, const char* name) {
    const Json& rewards = memberOf(row, "rewards");
    if (!rewards.is_array()) return 0;
    for (const Json& r : rewards) {
        if (memberOf(r, "name") == name) return wholeValue(memberOf(r, "num")).value_or(0);
    }
    return 0;
}

// The items a won stage drops by its chance list ("id:42_coe:0.2,id:46_coe:0.1",
// or "0" for none): one of each item whose roll falls under its chance.
Json stageDrops(const Json& row, uint64_t seed) {
    Json drops = Json::array();
    const Json& chances = memberOf(row, "coeRewards");
    if (!chances.is_string()) return drops;
    // fightReply passes the battle's own seed, so it is altered here to keep the drops from
    // following the same numbers as the hits.
    Sequence roll{seed ^ 0xD1B54A32D192ED03ull};
    std::istringstream list(chances.get<std::string>());
    for (std::string entry; std::getline(list, entry, ',');) {
        long long id = 0;
        double chance = 0;
        if (std::sscanf(entry.c_str(), "id:%lld_coe:%lf", &id, &chance) != 2 || id <= 0) continue;
        // A chance of 0.2 becomes 2000, and rolls from 0 to 1999 out of 10000 drop the item.
        if (static_cast<double>(roll.next() % 10000) < chance * 10000) drops.push_back({{"baseId", id}, {"num", 1}});
    }
    return drops;
}

// Fights the army, takes the losses out of the stock and the gains into the
// record; the FightReply. A won stage's drops go into the bag.
Json fightReply(World& world, const Role& role, const TcpRequest& req, const Json& items, const std::string& camp,
                const std::string& defName, int type, int64_t exp, int64_t pre, const Json& stage = Json()) {
    std::vector<Stack> stacks = attackers(items, role.body);
    for (auto& d : defenders(camp)) stacks.push_back(d);
    const Json& info = memberOf(role.body, "playerInfoVO");
    const std::string name = memberOf(info, "name").is_string() ? memberOf(info, "name").get<std::string>() : "";
    const Battle battle = fight(stacks, seedOf(role.id, req), name, intField(info, "lv").value_or(0), defName, type);
    Json stock = stockOf(role.body);
    // The battle's losses are subtracted by unit; armyOf has already made sure the stock covers
    // the army.
    for (Json& e : stock) {
        const auto it = battle.lost.find(wholeValue(memberOf(e, "baseId")).value_or(0));
        if (it != battle.lost.end()) e["num"] = wholeValue(memberOf(e, "num")).value_or(0) - it->second;
    }
    // A defeat still costs the units but brings neither exp nor prestige, and the reply shows 0
    // for both.
    if (!battle.won) exp = pre = 0;
    const Json drops = battle.won ? stageDrops(stage, seedOf(role.id, req)) : Json::array();
    // The drops are summed by item, as the list may name one id twice.
    std::map<int64_t, int64_t> gained;
    for (const Json& d : drops) gained[d["baseId"].get<int64_t>()] += d["num"].get<int64_t>();
    if (!gained.empty()) changeBag(world, role.id, gained);
    // A copy with the new totals for the reply. The role passed in stays as it was, so callers
    // must not read exp or troops from it afterwards.
    Json record = info.is_object() ? info : Json::object();
    record["exp"] = intField(record, "exp").value_or(0) + exp;
    record["prestige"] = intField(record, "prestige").value_or(0) + pre;
    world.patchInterface(role.id, {{"troops", stock}});
    // Patches just the two totals that changed, not the whole record.
    world.patchPlayerInfo(role.id, {{"exp", record["exp"]}, {"prestige", record["prestige"]}});
    return {{"res", battle.report}, {"info", record}, {"troops", stock}, {"drops", drops},
            {"exp", exp},           {"pre", pre},     {"type", type}};
}

using Handler = Reply (*)(World&, const TcpRequest&, const Role&);

// Wraps a handler so that it runs only with a role and an object as data; a missing role is
// answered before the data is looked at. The world is held by reference and must outlive the
// returned handler.
TcpHandler withRole(World& world, Handler h) {
    return [&world, h](const TcpRequest& req) {
        auto role = roleOf(world, req);
        if (!role) return Reply::withCode(kNoSession);
        if (!req.data.is_object()) return Reply::withCode(kInvalid);
        return h(world, req, *role);
    };
}

bool isOtherBase(const World& world, int64_t self, int64_t x, int64_t y) {
    // A record without a playerId differs from self and so counts as another's; one without
    // coordinates matches no place.
    for (const Json& info : world.playerInfos()) {
        if (intField(info, "playerId") != self && intField(info, "x") == x && intField(info, "y") == y) return true;
    }
    return false;
}

// The march set out through the server's march book; false (logged there) when it has none.
bool storeMarch(World& world, const Role& role, const Json& data, const Json& items, bool garrison) {
    return startMarch(world, role.id, data, items, garrison).has_value();
}

// Sets out a march, or asks first. State 1 may be answered with state 2, in which case nothing has
// been stored; state 0 skips the question and goes straight to the march.
Reply executeWorldTask(World& world, const TcpRequest& req, const Role& role) {
    const auto x = wholeValue(memberOf(req.data, "x")), y = wholeValue(memberOf(req.data, "y")),
               state = wholeValue(memberOf(req.data, "state"));
    if (!x || !y || !state || (*state != 0 && *state != 1)) return Reply::withCode(kInvalid);
    auto [items, refused] = armyOf(req.data, "armyStr", role.body);
    if (refused != 0) return Reply::withCode(refused);
    // The question comes up for another player's base, or for any place while askConfirm is set.
    if (*state == 1 && (askConfirm || isOtherBase(world, role.id, *x, *y))) {
        return Reply::ok({{"state", 2}, {"x", *x}, {"y", *y}});
    }
    if (!storeMarch(world, role, req.data, items, false)) return Reply::withCode(kInvalid);
    return Reply::ok({{"state", 1}, {"x", *x}, {"y", *y}});
}

// Same checks as executeWorldTask but without a state or a question, and the march is marked as a
// garrison.
Reply garrisonArmy(World& world, const TcpRequest& req, const Role& role) {
    if (!wholeValue(memberOf(req.data, "x")) || !wholeValue(memberOf(req.data, "y"))) return Reply::withCode(kInvalid);
    auto [items, refused] = armyOf(req.data, "armyStr", role.body);
    if (refused != 0) return Reply::withCode(refused);
    if (!storeMarch(world, role, req.data, items, true)) return Reply::withCode(kInvalid);
    return Reply::ok();
}

Reply missionFight(World& world, const TcpRequest& req, const Role& role) {
    const auto cid = wholeValue(memberOf(req.data, "cid")), mid = wholeValue(memberOf(req.data, "mid"));
    if (!cid || !mid) return Reply::withCode(kInvalid);
    // Rows are keyed by both numbers: cid 3 and mid 5 look up "3_5".
    const std::string key = std::to_string(*cid) + "_" + std::to_string(*mid);
    const Json& row = memberOf(table("pve_mission.json"), key.c_str());
    // Also catches an unknown stage, and must stay ahead of the read of row["troops"] further
    // down, which needs the key to exist.
    if (!memberOf(row, "troops").is_string()) return Reply::withCode(kInvalid);
    auto [items, refused] = armyOf(req.data, "t", role.body);
    if (refused != 0) return Reply::withCode(refused);
    if (const int32_t closed = stageFightRefusal(world, role.id, *cid, *mid); closed != 0)
        return Reply::withCode(closed);
    // The defenders are named in the language of the client's interface, as every side is.
    const std::string defenders = std::to_string(*cid) + "-" + std::to_string(*mid) + " 守军";
    Json reply = fightReply(world, role, req, items, row["troops"].get<std::string>(), defenders, kPveMission,
                            rewardOf(row, "exp"), rewardOf(row, "prestige"), row);
    // Runs after the fight because it needs the score, and its result replaces the info that
    // fightReply put in.
    reply["info"] = recordStageFight(world, role.id, *cid, *mid, reply["res"]["score"].get<int64_t>());
    return Reply::ok(std::move(reply));
}

// The battle kind is a template argument so that each instance fits the plain Handler pointer. The
// camp is the fixed one for any mid, and there is nothing to gain.
template <int Type>
Reply campFight(World& world, const TcpRequest& req, const Role& role) {
    if (!wholeValue(memberOf(req.data, "mid"))) return Reply::withCode(kInvalid);
    auto [items, refused] = armyOf(req.data, "t", role.body);
    if (refused != 0) return Reply::withCode(refused);
    return Reply::ok(fightReply(world, role, req, items, kCamp, "军团副本守军", Type, 0, 0));
}

// A supply stage: open and not taken today; its stars and today's win go to the supply line.
Reply supplyMissionFight(World& world, const TcpRequest& req, const Role& role) {
    const auto mid = wholeValue(memberOf(req.data, "mid"));
    if (!mid) return Reply::withCode(kInvalid);
    // Asked before the army is checked, so a closed stage is reported even when the line-up is bad
    // too.
    if (const int32_t refused = supplyFightRefusal(world, role.id, *mid)) return Reply::withCode(refused);
    auto [items, refused] = armyOf(req.data, "t", role.body);
    if (refused != 0) return Reply::withCode(refused);
    Json fought = fightReply(world, role, req, items, supplyCamp(*mid), "补给线守军", kSupplyMission, supplyExp(*mid),
                             supplyPrestige(*mid));
    // Called after a defeat as well, then with score 0.
    recordSupplyFight(world, role.id, *mid, fought["res"]["score"].get<int64_t>());
    return Reply::ok(std::move(fought));
}

Reply atkStrongpoint(World& world, const TcpRequest& req, const Role& role) {
    // Both keys need only be present; a value that is not a whole number is taken as 0 below.
    if (memberOf(req.data, "terrId").is_null() || memberOf(req.data, "sId").is_null()) return Reply::withCode(kInvalid);
    auto [items, refused] = armyOf(req.data, "armyStr", role.body);
    if (refused != 0) return Reply::withCode(refused);
    const Json fought = fightReply(world, role, req, items, kCamp, "据点守军", kTerritoryWar, 0, 0);
    const bool won = fought["res"]["result"].get<bool>();
    recordStrongpointFight(world, role.id, wholeValue(memberOf(req.data, "terrId")).value_or(0),
                           wholeValue(memberOf(req.data, "sId")).value_or(0), won);
    // Kept for defeats as well as wins. The warCon here and the warcon of the reply follow the
    // same rule, 10 for a win and 0 otherwise, and have to be changed together.
    keepReport(world, role.id, "进攻据点",
               {{"type", 3},
                {"result", won ? 1 : 0},
                {"tarName", "据点"},
                {"tarLv", wholeValue(memberOf(req.data, "sId")).value_or(0)},
                {"playerName", memberOf(role.info(), "name")},
                {"tarPlayerName", "据点守军"},
                {"warCon", won ? 10 : 0},
                {"costTroops", unitLosses(fought["res"], 1)},
                {"tarCostTroops", unitLosses(fought["res"], 2)}},
               fought["res"]);
    return Reply::ok(
        {{"hasWarResult", 1}, {"warResult", fought["res"]}, {"warType", kTerritoryWar}, {"warcon", won ? 10 : 0}});
}

// An empty line-up goes without `t`.
Reply setTroop(World& world, const TcpRequest& req, const Role& role) {
    const Json& t = memberOf(req.data, "t");
    // Unlike in armyOf, an empty line-up is allowed here and clears the stored one; the counts are
    // not compared with the stock in this function.
    auto items = t.is_null() ? std::optional<Json>(Json::array()) : lineUpOf(t, role.body);
    if (!items) return Reply::withCode(kInvalid);
    world.patchInterface(role.id, {{"arenaTroops", *items}});
    return Reply::ok({{"state", 1}});
}

}  // namespace

// Keys are the action and method names as exact text: the two guild entries differ in the case of
// one letter, so they are separate actions.
std::map<std::pair<std::string, std::string>, TcpHandler> fightHandlers(World& world) {
    return {
        {{"WorldAction", "executeWorldTask"}, withRole(world, executeWorldTask)},
        {{"WorldAction", "garrisonArmy"}, withRole(world, garrisonArmy)},
        {{"WarAction", "missionFight"}, withRole(world, missionFight)},
        {{"WarAction", "supplyMissionFight"}, withRole(world, supplyMissionFight)},
        {{"GuildWarAction", "guildFbFight"}, withRole(world, campFight<kGuildMission>)},
        {{"GuildwarAction", "atkStrongpoint"}, withRole(world, atkStrongpoint)},
        {{"ArenaAction", "setTroop"}, withRole(world, setTroop)},
    };
}

// The handlers keep a reference to the server's world, so they are valid only as long as the
// server is.
void installFightHandlers(DevServer& server) {
    for (auto& [key, handler] : fightHandlers(server.world())) server.setHandler(key.first, key.second, handler);
}

void setAttackConfirm(bool on) { askConfirm = on; }

// A battle between two stored line-ups: the caller gives the seed and gets the report and whether
// the attacker won. No stock is checked and no losses are written.
std::pair<Json, bool> lineUpBattle(const LineUpSide& attacker, const LineUpSide& defender, uint64_t seed, int type) {
    std::vector<Stack> stacks;
    for (const auto* side : {&attacker, &defender}) {
        if (!side->lineUp.is_array()) continue;
        for (const Json& slot : side->lineUp) {
            Stack s;
            s.side = side == &attacker ? 1 : 2;
            s.index = wholeValue(memberOf(slot, "position")).value_or(0);
            s.baseId = wholeValue(memberOf(slot, "baseId")).value_or(0);
            s.num = wholeValue(memberOf(slot, "num")).value_or(0);
            s.commander = wholeValue(memberOf(slot, "commander")).value_or(0);
            // Slots outside 1 to 6 and empty ones are dropped. If no defender is left after that,
            // the attacker wins without a round.
            if (s.index >= 1 && s.index <= 6 && s.num > 0) stacks.push_back(s);
        }
    }
    Battle battle = fight(std::move(stacks), seed, attacker.name, attacker.lv, defender.name, type);
    // fight writes 0 as the defender's level, so the real one is filled in afterwards.
    battle.report["defLv"] = defender.lv;
    return {std::move(battle.report), battle.won};
}

}  // namespace devserver
