#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/util/JsonRecord.h"
#include "engine/Types.h"

// Records of the player state as the server sends them. Each declares the
// fields the client reads; a missing or mistyped field keeps its default, and
// every other key is kept in `extra`, so a record written back out carries
// what it came with (JsonRecord::read / write). Times are seconds, counted
// down in fractions by the tick.

struct ResourceItemVO {
    int64_t id = 0;
    int64_t templateId = 0;
    int64_t count = 0;
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("id", s.id);
        v("templateId", s.templateId);
        v("count", s.count);
    }
};

struct ResourceBuffVO {
    int64_t id = 0;
    double time = 0;
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("id", s.id);
        v("time", s.time);
    }
};

struct SkillVO {
    int64_t id = 0;
    int64_t lv = 0;
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("id", s.id);
        v("lv", s.lv);
    }
};

struct ChapterStarsVO {
    int64_t count = 0;
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("count", s.count);
    }
};

// The player record (playerInfoVO), typed. PlayerData keeps the record itself
// as JSON in `basicData`; this is the typed reading of it.
struct BasicData {
    // identity
    int64_t playerId = 0;
    std::string name;
    int64_t icon = 0;
    int64_t renameCard = 0;
    int64_t x = 0;
    int64_t y = 0;
    int64_t state = 0;
    // progress
    int64_t lv = 0;
    int64_t exp = 0;
    int64_t expMax = 0;
    int64_t comat = 0;
    // currency and resources
    int64_t gold = 0;
    int64_t crystal = 0;
    int64_t ferrum = 0;
    int64_t oil = 0;
    int64_t lead = 0;
    int64_t titanium = 0;
    int64_t crystalMax = 0;
    int64_t ferrumMax = 0;
    int64_t oilMax = 0;
    int64_t leadMax = 0;
    int64_t titaniumMax = 0;
    int64_t crystalyield = 0;
    int64_t feyield = 0;
    int64_t oilyield = 0;
    int64_t leadyield = 0;
    int64_t titanyield = 0;
    int64_t protect = 0;
    std::vector<ResourceItemVO> resourceItemsVOs;
    std::vector<ResourceBuffVO> resourseBuffVOs;
    // VIP and payment
    int64_t vipLv = 0;
    int64_t vipExp = 0;
    int64_t firstPay = 0;
    // energy
    int64_t energy = 0;
    double energyTime = 0;
    int64_t buyEnergyCost = 0;
    // army and command
    int64_t armyCount = 0;
    int64_t warArmyCount = 0;
    int64_t commandArmyCount = 0;
    int64_t commandLv = 0;
    int64_t commandBook = 0;
    int64_t commandBookId = 0;
    std::vector<SkillVO> skillVOs;
    int64_t warLv = 0;
    int64_t allWarCon = 0;
    int64_t dayWarCon = 0;
    int64_t medal = 0;
    int64_t prestige = 0;
    int64_t prestigeLv = 0;
    int64_t preMax = 0;
    int64_t upPreCount = 0;
    // campaign
    int64_t charId = 0;
    int64_t missionId = 0;
    std::vector<ChapterStarsVO> stars;
    // army group
    int64_t guildId = 0;
    std::string guildName;
    int64_t guildLv = 0;
    int64_t job = 0;
    int64_t guildgift = 0;
    int64_t garrison = 0;
    // base and queues
    int64_t buildCount = 0;
    int64_t buyBuild = 0;
    std::optional<int64_t> buildLimit;  // absent: no limit sent
    int64_t lvUpFreeGold = 0;
    int64_t produceFreeGold = 0;
    // settings
    int64_t autoDef = 0;
    int64_t useGoldConfirm = 1;  // absent counts as 1
    // guide: 0 not begun, below 99 the step to resume, 99 steps done without a name, 999 finished
    int64_t guide = 0;

    engine::Json extra = engine::Json::object();

    template <class S, class V>
    static void fields(S& s, V& v) {
        v("playerId", s.playerId);
        v("name", s.name);
        v("icon", s.icon);
        v("renameCard", s.renameCard);
        v("x", s.x);
        v("y", s.y);
        v("state", s.state);
        v("lv", s.lv);
        v("exp", s.exp);
        v("expMax", s.expMax);
        v("comat", s.comat);
        v("gold", s.gold);
        v("crystal", s.crystal);
        v("ferrum", s.ferrum);
        v("oil", s.oil);
        v("lead", s.lead);
        v("titanium", s.titanium);
        v("crystalMax", s.crystalMax);
        v("ferrumMax", s.ferrumMax);
        v("oilMax", s.oilMax);
        v("leadMax", s.leadMax);
        v("titaniumMax", s.titaniumMax);
        v("crystalyield", s.crystalyield);
        v("feyield", s.feyield);
        v("oilyield", s.oilyield);
        v("leadyield", s.leadyield);
        v("titanyield", s.titanyield);
        v("protect", s.protect);
        v("resourceItemsVOs", s.resourceItemsVOs);
        v("resourseBuffVOs", s.resourseBuffVOs);
        v("vipLv", s.vipLv);
        v("vipExp", s.vipExp);
        v("firstPay", s.firstPay);
        v("energy", s.energy);
        v("energyTime", s.energyTime);
        v("buyEnergyCost", s.buyEnergyCost);
        v("armyCount", s.armyCount);
        v("warArmyCount", s.warArmyCount);
        v("commandArmyCount", s.commandArmyCount);
        v("commandLv", s.commandLv);
        v("commandBook", s.commandBook);
        v("commandBookId", s.commandBookId);
        v("skillVOs", s.skillVOs);
        v("warLv", s.warLv);
        v("allWarCon", s.allWarCon);
        v("dayWarCon", s.dayWarCon);
        v("medal", s.medal);
        v("prestige", s.prestige);
        v("prestigeLv", s.prestigeLv);
        v("preMax", s.preMax);
        v("upPreCount", s.upPreCount);
        v("charId", s.charId);
        v("missionId", s.missionId);
        v("stars", s.stars);
        v("guildId", s.guildId);
        v("guildName", s.guildName);
        v("guildLv", s.guildLv);
        v("job", s.job);
        v("guildgift", s.guildgift);
        v("garrison", s.garrison);
        v("buildCount", s.buildCount);
        v("buyBuild", s.buyBuild);
        v("buildLimit", s.buildLimit);
        v("lvUpFreeGold", s.lvUpFreeGold);
        v("produceFreeGold", s.produceFreeGold);
        v("autoDef", s.autoDef);
        v("useGoldConfirm", s.useGoldConfirm);
        v("guide", s.guide);
    }
};

// A main-base building (baseBuild).
struct BaseBuildVO {
    int64_t templateId = 0;  // building id 1..13
    int64_t buildLv = 0;     // 0: not built yet
    double time = 0;         // 0 or less: nothing running
    double allTime = 0;
    int64_t buildType = 0;
    int64_t dbId = 0;
    bool canBuild = false;
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("templateId", s.templateId);
        v("buildLv", s.buildLv);
        v("time", s.time);
        v("allTime", s.allTime);
        v("buildType", s.buildType);
        v("dbId", s.dbId);
        v("canBuild", s.canBuild);
    }
};

// An outskirts plot (outSideBuild).
struct OutsideBlockVO {
    int64_t blockId = 0;
    int64_t templateId = 0;  // 14..17; 0: empty plot
    int64_t buildLv = 0;     // 0: under construction
    double time = 0;
    double allTime = 0;
    int64_t buildType = 0;
    int64_t dbId = 0;
    std::string canBuild;  // comma-separated building ids
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("blockId", s.blockId);
        v("templateId", s.templateId);
        v("buildLv", s.buildLv);
        v("time", s.time);
        v("allTime", s.allTime);
        v("buildType", s.buildType);
        v("dbId", s.dbId);
        v("canBuild", s.canBuild);
    }
};

// Units held of one kind (tanks).
struct TankVO {
    int64_t baseId = 0;
    int64_t num = 0;
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("baseId", s.baseId);
        v("num", s.num);
    }
};

// Attribute bonuses of one unit kind, as fractions (warUnitAddAttrs).
struct WarUnitAddAttrVO {
    double addHit = 0;
    double addArmor = 0;
    double addAtk = 0;
    double addCrit = 0;
    double addCritAtk = 0;
    double addPierce = 0;
    double addHp = 0;
    double addDodge = 0;
    double addTenacity = 0;
    double addDef = 0;
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("addHit", s.addHit);
        v("addArmor", s.addArmor);
        v("addAtk", s.addAtk);
        v("addCrit", s.addCrit);
        v("addCritAtk", s.addCritAtk);
        v("addPierce", s.addPierce);
        v("addHp", s.addHp);
        v("addDodge", s.addDodge);
        v("addTenacity", s.addTenacity);
        v("addDef", s.addDef);
    }
};

// A hostile march heading for the player (EnemyIncoming).
struct EnemyIncomingVO {
    int64_t troopId = 0;
    int64_t type = 0;  // 1: a resource point; otherwise the base
    std::string name;
    int64_t x = 0;
    int64_t y = 0;
    double time = 0;  // until arrival
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("troopId", s.troopId);
        v("type", s.type);
        v("name", s.name);
        v("x", s.x);
        v("y", s.y);
        v("time", s.time);
    }
};

// A friendly garrison in the player's base (FriendTroop).
struct FriendTroopVO {
    int64_t playerId = 0;
    int64_t armyId = 0;
    std::string playerName;
    int64_t state = 0;  // 4 standing by, 5 defending, 6 on the way
    double time = 0;    // until arrival, while on the way
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("playerId", s.playerId);
        v("armyId", s.armyId);
        v("playerName", s.playerName);
        v("state", s.state);
        v("time", s.time);
    }
};

// One entry of a unit production queue (producingTank).
struct ProducingTankVO {
    int64_t id = 0;
    int64_t buildId = 0;
    int64_t baseId = 0;
    int64_t num = 0;
    double remainTime = 0;
    double totalTime = 0;
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("id", s.id);
        v("buildId", s.buildId);
        v("baseId", s.baseId);
        v("num", s.num);
        v("remainTime", s.remainTime);
        v("totalTime", s.totalTime);
    }
};

// An active buff (buffInfos).
struct BuffInfoVO {
    int64_t templateId = 0;
    double time = 0;
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("templateId", s.templateId);
        v("time", s.time);
    }
};

// A campaign buff (pve_Buffs); level and realId are added by SetPveBuff.
struct PveBuffVO {
    int64_t id = 0;
    int64_t type = 0;
    int64_t level = 0;
    int64_t realId = 0;
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("id", s.id);
        v("type", s.type);
        v("level", s.level);
        v("realId", s.realId);
    }
};

// Bonus fractions (PlayerAddition).
struct PlayerAdditionVO {
    double buildAdd = 0;
    double techAdd = 0;
    double tankAdd = 0;
    double reformAdd = 0;
    double expAdd = 0;
    double strenghPro = 0;
    double commandPro = 0;
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("buildAdd", s.buildAdd);
        v("techAdd", s.techAdd);
        v("tankAdd", s.tankAdd);
        v("reformAdd", s.reformAdd);
        v("expAdd", s.expAdd);
        v("strenghPro", s.strenghPro);
        v("commandPro", s.commandPro);
    }
};

// Counts of new bag items (notifyItesmCountVO).
struct ItemsCountVO {
    int64_t itemsType1 = 0;
    int64_t itemsType2 = 0;
    int64_t itemsType3 = 0;
    int64_t itemsType4 = 0;
    engine::Json extra = engine::Json::object();
    template <class S, class V>
    static void fields(S& s, V& v) {
        v("itemsType1", s.itemsType1);
        v("itemsType2", s.itemsType2);
        v("itemsType3", s.itemsType3);
        v("itemsType4", s.itemsType4);
    }
};

// The player's state as data: the player record, the main-city pieces and the
// appliers that fold server replies and pushes into them. PlayerData is the
// one live object holding it.
//
// The appliers take a reply or push body as it came. A body of the wrong
// shape is logged and changes nothing; a field of the wrong type takes its
// default. None of them throws.
class PlayerState {
public:
    using Json = engine::Json;

    // --- the player record ---
    // The record as received (null until one is stored): fields the client
    // does not read go along unchanged.
    Json basicData;
    bool hasBasicData() const { return basicData.is_object(); }
    // The typed reading of the record (defaults for what is missing or mistyped).
    BasicData basic() const;
    // Sets one field of the record in place; nothing (logged) without a record.
    void setBasicField(std::string_view key, Json value);

    // --- the rest of the main-city data ---
    std::vector<BaseBuildVO> baseBuild;
    std::vector<OutsideBlockVO> outSideBuild;
    std::vector<TankVO> tanks;
    std::vector<WarUnitAddAttrVO> warUnitAddAttrs;
    std::vector<EnemyIncomingVO> EnemyIncoming;
    // Garrisons by troopKey(playerId, armyId).
    std::map<std::string, FriendTroopVO> FriendTroop;
    // Production queues by "key" followed by the factory's building id.
    std::map<std::string, std::vector<ProducingTankVO>> producingTank;
    Json producingProps;
    std::vector<BuffInfoVO> buffInfos;
    std::vector<PveBuffVO> pve_Buffs;
    Json getGametipsVO;
    Json ShortcutVO;
    Json task;
    Json timeGiftVO;
    Json MissionInfo;
    std::optional<PlayerAdditionVO> PlayerAddition;
    std::optional<ItemsCountVO> notifyItesmCountVO;
    Json openBagVOs;
    Json openStoreVOs;
    Json noticeVOs;
    Json openActivityTypes;
    Json openEverydayActivityTypes;
    Json newGiftVOs;
    Json combatGiftVOs;
    std::optional<int64_t> signOr7day;
    std::optional<std::string> arenaNO1Name;

    // The key of a garrison in FriendTroop: both ids in decimal with "_"
    // between ("12_3"), so player 12 with army 3 and player 1 with army 23
    // stay apart. Every reader and writer of FriendTroop uses it.
    static std::string troopKey(int64_t playerId, int64_t armyId);
    // The production queue key of a factory: "key" followed by its building id.
    static std::string producingKey(int64_t buildingId);

    // --- appliers of whole replies ---
    // The session start's and the main city's loadInterface: the record
    // (playerInfoVO), base and outskirts buildings, units, bonuses, hostile
    // marches and garrisons, plus the pieces of the city's reload that are
    // present.
    void applyLoadInterface(const Json& data);
    // Replaces the whole player record (getPlayerInfo, notifyGuildState, the
    // playerInfoVO or info of a reply). A body that is no object changes nothing.
    void applyPlayerInfo(const Json& record);
    // Replaces the unit stock with a `troops` list, an empty one included
    // (loadInterface, notifyRefTroops, production).
    void applyTroops(const Json& troops);
    // A battle reply's `troops`: only a non-empty list replaces the stock,
    // since a battle without losses sends none.
    void applyBattleTroops(const Json& troops);
    // Rebuilds FriendTroop from a list of garrisons.
    void applyGarrisons(const Json& list);

    // --- pushes ---
    // Each takes the push's data; pushAppliers() lists them by push name. The
    // core's PlayerPushes registers them with the request layer.
    void notifyUpdateMainData(const Json& data);
    void notifyGuildState(const Json& data);
    void notifyRefTroops(const Json& data);
    void notifyWarUnitAddAttr(const Json& data);
    void notifyAtkWorld(const Json& data);
    void notifyGarrisonInfo(const Json& data);
    void notifyGarrisonArmyBack(const Json& data);
    void notifyPlayerAddition(const Json& data);
    void notifyItesmCount(const Json& data);
    void notifyNotice(const Json& data);
    void notifyLvUp(const Json& data);
    void notifyCombatChange(const Json& data);
    void notifyPlayerSimpleInfo(const Json& data);

    using Applier = void (PlayerState::*)(const Json&);
    static const std::vector<std::pair<const char*, Applier>>& pushAppliers();
    // The shape each applier above accepts (all but notifyPlayerSimpleInfo,
    // which takes what fits field by field): null when the data fits, else
    // what was expected. The request layer checks pushes against them before
    // any handler runs, so a refused push does nothing at all.
    using BodyCheck = const char* (*)(const Json& data);
    static const std::vector<std::pair<const char*, BodyCheck>>& pushChecks();

    // Removes the hostile march of that troop id (after it arrived or turned back).
    void delEnemyIncoming(int64_t troopId);

    // The whole state as JSON, the way the server would send it (tests, dumps).
    Json toJson() const;
};
