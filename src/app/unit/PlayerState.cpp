#include "app/unit/PlayerState.h"

#include <algorithm>

#include "engine/Log.h"

namespace {

using engine::Json;
using JsonRecord::field;

// The list under `key` of an object, or the body itself when it is a list.
// Null when neither.
const Json& listOf(const Json& data, const char* key) {
    static const Json none;
    if (data.is_array()) return data;
    const Json& inner = field(data, key);
    return inner.is_array() ? inner : none;
}

void logShape(const char* what, const char* expected) {
    engine::logf("PlayerData: {} ignored: {} expected", what, expected);
}

}  // namespace

// ---- keys ------------------------------------------------------------------------

std::string PlayerState::troopKey(int64_t playerId, int64_t armyId) {
    return std::to_string(playerId) + "_" + std::to_string(armyId);
}

std::string PlayerState::producingKey(int64_t buildingId) { return "key" + std::to_string(buildingId); }

// ---- the player record ---------------------------------------------------------

BasicData PlayerState::basic() const { return JsonRecord::read<BasicData>(basicData); }

void PlayerState::setBasicField(std::string_view key, Json value) {
    if (!basicData.is_object()) {
        engine::logf("PlayerData: no player record to set {} in", key);
        return;
    }
    basicData[std::string(key)] = std::move(value);
}

void PlayerState::applyPlayerInfo(const Json& record) {
    if (!record.is_object()) {
        logShape("player record", "an object");
        return;
    }
    basicData = record;
}

// ---- whole replies ---------------------------------------------------------------

void PlayerState::applyLoadInterface(const Json& data) {
    if (!data.is_object()) {
        logShape("loadInterface", "an object");
        return;
    }
    // Each piece is replaced only when it came in the expected shape.
    if (data.contains("playerInfoVO")) applyPlayerInfo(data["playerInfoVO"]);
    if (const Json& l = field(data, "middleInterfaceVOs"); l.is_array()) {
        baseBuild = JsonRecord::readList<BaseBuildVO>(l);
    }
    if (const Json& l = field(field(data, "outskirtsInterfaceVO"), "outskirtsBlockVOs"); l.is_array()) {
        outSideBuild = JsonRecord::readList<OutsideBlockVO>(l);
    }
    if (data.contains("troops")) applyTroops(data["troops"]);
    if (const Json& l = field(data, "warUnitAddAttrs"); l.is_array()) {
        warUnitAddAttrs = JsonRecord::readList<WarUnitAddAttrVO>(l);
    }
    if (const Json& l = field(data, "atkWorldInfoVOs"); l.is_array()) {
        EnemyIncoming = JsonRecord::readList<EnemyIncomingVO>(l);
    }
    if (data.contains("garrisonTroopVOs")) applyGarrisons(data["garrisonTroopVOs"]);

    // The main city's reload carries these too.
    auto keep = [&data](const char* key, Json& into) {
        if (const Json& v = field(data, key); !v.is_null()) into = v;
    };
    keep("getGametipsVO", getGametipsVO);
    keep("shortcutInfo", ShortcutVO);
    keep("task", task);
    keep("timeGiftVO", timeGiftVO);
    keep("noticeVOs", noticeVOs);
    keep("openActivityTypes", openActivityTypes);
    keep("openEverydayActivityTypes", openEverydayActivityTypes);
    keep("newGiftVOs", newGiftVOs);
    keep("combatGiftVOs", combatGiftVOs);
    if (const Json& v = field(data, "notifyItesmCountVO"); v.is_object()) {
        notifyItesmCountVO = JsonRecord::read<ItemsCountVO>(v);
    }
    if (const Json& v = field(data, "signOr7day"); v.is_number()) signOr7day = JsonRecord::toInt(v);
    if (const Json& v = field(data, "arenaNO1Name"); v.is_string()) arenaNO1Name = v.get<std::string>();
}

void PlayerState::applyTroops(const Json& troops) {
    if (!troops.is_array()) {
        logShape("troops", "a list");
        return;
    }
    tanks = JsonRecord::readList<TankVO>(troops);
}

void PlayerState::applyBattleTroops(const Json& troops) {
    if (!troops.is_array() || troops.empty()) return;
    applyTroops(troops);
}

void PlayerState::applyGarrisons(const Json& list) {
    if (!list.is_array()) {
        logShape("garrison list", "a list");
        return;
    }
    FriendTroop.clear();
    for (const auto& e : list) {
        if (!e.is_object()) continue;
        auto troop = JsonRecord::read<FriendTroopVO>(e);
        FriendTroop[troopKey(troop.playerId, troop.armyId)] = std::move(troop);
    }
}

// ---- pushes ----------------------------------------------------------------------

void PlayerState::notifyUpdateMainData(const Json& data) {
    // Without the player record the push names no city: nothing changes.
    const Json& info = field(data, "playerInfoVO");
    if (!info.is_object()) {
        logShape("notifyUpdateMainData", "a player record");
        return;
    }
    applyPlayerInfo(info);
    // Each record the push carries replaces its own; one it leaves out stays as it was.
    if (const Json& l = field(data, "middleInterfaceVOs"); l.is_array()) {
        baseBuild = JsonRecord::readList<BaseBuildVO>(l);
    }
    if (const Json& l = field(data, "troops"); l.is_array()) applyTroops(l);
    if (const Json& l = field(data, "warUnitAddAttrs"); l.is_array()) {
        warUnitAddAttrs = JsonRecord::readList<WarUnitAddAttrVO>(l);
    }
    if (const Json& l = field(field(data, "outskirtsInterfaceVO"), "outskirtsBlockVOs"); l.is_array()) {
        outSideBuild = JsonRecord::readList<OutsideBlockVO>(l);
    }
    if (const Json& l = field(data, "atkWorldInfoVOs"); l.is_array()) {
        EnemyIncoming = JsonRecord::readList<EnemyIncomingVO>(l);
    }
    if (const Json& l = field(data, "garrisonTroopVOs"); l.is_array()) applyGarrisons(l);
}

void PlayerState::notifyGuildState(const Json& data) { applyPlayerInfo(data); }

void PlayerState::notifyRefTroops(const Json& data) {
    const Json& l = listOf(data, "troops");
    if (l.is_null()) {
        logShape("notifyRefTroops", "a troops list");
        return;
    }
    applyTroops(l);
}

void PlayerState::notifyWarUnitAddAttr(const Json& data) {
    const Json& l = listOf(data, "warUnitAddAttrs");
    if (l.is_null()) {
        logShape("notifyWarUnitAddAttr", "a list of bonuses");
        return;
    }
    warUnitAddAttrs = JsonRecord::readList<WarUnitAddAttrVO>(l);
}

void PlayerState::notifyAtkWorld(const Json& data) {
    if (!data.is_object()) {
        logShape("notifyAtkWorld", "a march record");
        return;
    }
    EnemyIncoming.push_back(JsonRecord::read<EnemyIncomingVO>(data));
}

void PlayerState::notifyGarrisonInfo(const Json& data) {
    const Json& l = listOf(data, "garrisonTroopVOs");
    if (l.is_null()) {
        logShape("notifyGarrisonInfo", "a garrison list");
        return;
    }
    applyGarrisons(l);
}

void PlayerState::notifyGarrisonArmyBack(const Json& data) {
    const Json& p = field(data, "playerId");
    const Json& a = field(data, "armyId");
    if (!p.is_number() || !a.is_number()) {
        logShape("notifyGarrisonArmyBack", "playerId and armyId");
        return;
    }
    FriendTroop.erase(troopKey(JsonRecord::toInt(p), JsonRecord::toInt(a)));
}

void PlayerState::notifyPlayerAddition(const Json& data) {
    if (!data.is_object()) {
        logShape("notifyPlayerAddition", "an object");
        return;
    }
    PlayerAddition = JsonRecord::read<PlayerAdditionVO>(data);
}

void PlayerState::notifyItesmCount(const Json& data) {
    if (!data.is_object()) {
        logShape("notifyItesmCount", "an object");
        return;
    }
    notifyItesmCountVO = JsonRecord::read<ItemsCountVO>(data);
}

void PlayerState::notifyNotice(const Json& data) {
    const Json& l = listOf(data, "noticeVOs");
    if (l.is_null()) {
        logShape("notifyNotice", "a notice list");
        return;
    }
    noticeVOs = l;
}

void PlayerState::notifyLvUp(const Json& data) {
    const Json& lv = field(data, "lv");
    if (!lv.is_number()) {
        logShape("notifyLvUp", "a level");
        return;
    }
    setBasicField("lv", JsonRecord::toInt(lv));
}

void PlayerState::notifyCombatChange(const Json& data) {
    const Json& c = field(data, "combat");
    if (!c.is_number()) {
        logShape("combat change", "a combat value");
        return;
    }
    setBasicField("comat", JsonRecord::toInt(c));
}

void PlayerState::notifyPlayerSimpleInfo(const Json& data) {
    // Each field the push carries, in this order; a missing or mistyped one is left as it was.
    static constexpr std::pair<const char*, const char*> kFields[] = {
        {"combat", "comat"}, {"gold", "gold"}, {"energy", "energy"}, {"vipLv", "vipLv"}, {"commbooks", "commandBook"}};
    for (const auto& [wire, record] : kFields) {
        const Json& v = field(data, wire);
        if (v.is_number()) setBasicField(record, JsonRecord::toInt(v));
    }
}

const std::vector<std::pair<const char*, PlayerState::Applier>>& PlayerState::pushAppliers() {
    static const std::vector<std::pair<const char*, Applier>> list = {
        {"notifyUpdateMainData", &PlayerState::notifyUpdateMainData},
        {"notifyGuildState", &PlayerState::notifyGuildState},
        {"notifyRefTroops", &PlayerState::notifyRefTroops},
        {"notifyWarUnitAddAttr", &PlayerState::notifyWarUnitAddAttr},
        {"notifyAtkWorld", &PlayerState::notifyAtkWorld},
        {"notifyGarrisonInfo", &PlayerState::notifyGarrisonInfo},
        {"notifyGarrisonArmyBack", &PlayerState::notifyGarrisonArmyBack},
        {"notifyPlayerAddition", &PlayerState::notifyPlayerAddition},
        {"notifyItesmCount", &PlayerState::notifyItesmCount},
        {"notifyNotice", &PlayerState::notifyNotice},
        {"notifyLvUp", &PlayerState::notifyLvUp},
        {"notifyCombatChange", &PlayerState::notifyCombatChange},
        {"notifyPlayerSimpleInfo", &PlayerState::notifyPlayerSimpleInfo},
    };
    return list;
}

void PlayerState::delEnemyIncoming(int64_t troopId) {
    EnemyIncoming.erase(std::remove_if(EnemyIncoming.begin(), EnemyIncoming.end(),
                                       [troopId](const EnemyIncomingVO& e) { return e.troopId == troopId; }),
                        EnemyIncoming.end());
}

// ---- dump ------------------------------------------------------------------------

Json PlayerState::toJson() const {
    Json out = Json::object();
    if (hasBasicData()) out["basicData"] = basicData;
    out["baseBuild"] = JsonRecord::writeList(baseBuild);
    out["outSideBuild"] = JsonRecord::writeList(outSideBuild);
    out["tanks"] = JsonRecord::writeList(tanks);
    out["warUnitAddAttrs"] = JsonRecord::writeList(warUnitAddAttrs);
    out["EnemyIncoming"] = JsonRecord::writeList(EnemyIncoming);
    Json troops = Json::object();
    for (const auto& [key, t] : FriendTroop) troops[key] = JsonRecord::write(t);
    out["FriendTroop"] = std::move(troops);
    Json producing = Json::object();
    for (const auto& [key, list] : producingTank) producing[key] = JsonRecord::writeList(list);
    out["producingTank"] = std::move(producing);
    out["buffInfos"] = JsonRecord::writeList(buffInfos);
    out["pve_Buffs"] = JsonRecord::writeList(pve_Buffs);
    if (PlayerAddition) out["PlayerAddition"] = JsonRecord::write(*PlayerAddition);
    if (notifyItesmCountVO) out["notifyItesmCountVO"] = JsonRecord::write(*notifyItesmCountVO);
    auto put = [&out](const char* key, const Json& v) {
        if (!v.is_null()) out[key] = v;
    };
    put("producingProps", producingProps);
    put("getGametipsVO", getGametipsVO);
    put("ShortcutVO", ShortcutVO);
    put("task", task);
    put("timeGiftVO", timeGiftVO);
    put("MissionInfo", MissionInfo);
    put("openBagVOs", openBagVOs);
    put("openStoreVOs", openStoreVOs);
    put("noticeVOs", noticeVOs);
    put("openActivityTypes", openActivityTypes);
    put("openEverydayActivityTypes", openEverydayActivityTypes);
    put("newGiftVOs", newGiftVOs);
    put("combatGiftVOs", combatGiftVOs);
    if (signOr7day) out["signOr7day"] = *signOr7day;
    if (arenaNO1Name) out["arenaNO1Name"] = *arenaNO1Name;
    return out;
}
