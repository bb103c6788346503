/*
 * Holds the rules by which server replies and pushes change the player's state. A body is tested
 * for its shape first; one that does not fit is passed over, in many cases with a log line, and
 * the old values stay. Lists that arrive replace the held ones whole, while a hostile march is
 * appended and a returning garrison is erased by key. The player record stays raw JSON in
 * basicData, so single fields can be set by name, and basic reads it as a typed copy. The tables
 * near the end map push names to tests and appliers, and toJson writes the state out.
 */
#include "app/unit/PlayerState.h"

#include <algorithm>

#include "engine/Log.h"

namespace {

using engine::Json;
using JsonRecord::field;

// The list under `key` of an object, or the body itself when it is a list.
// Null when neither.
const Json& listOf(const Json& data, const char* key) {
    // Static because a reference to it is returned. The other results point into data, so they are
    // valid just as long as the caller's body is.
    static const Json none;
    // Both forms of a push are accepted: a bare list, or an object holding the list under key. An
    // object with the number 5 under that key gives null.
    if (data.is_array()) return data;
    const Json& inner = field(data, key);
    return inner.is_array() ? inner : none;
}

void logShape(const char* what, const char* expected) {
    engine::logf("PlayerData: {} ignored: {} expected", what, expected);
}

// The shapes the push appliers accept: each returns what was expected when
// the data does not fit, null when it does.
const char* objectBody(const Json& data) { return data.is_object() ? nullptr : "an object"; }
// Looks one level down: the push is worth applying just when the record inside it is an object.
const char* mainDataBody(const Json& data) {
    return field(data, "playerInfoVO").is_object() ? nullptr : "a player record";
}
// An empty list passes, because listOf returns the empty array and not null. Such a push therefore
// clears the units.
const char* troopsBody(const Json& data) { return listOf(data, "troops").is_null() ? "a troops list" : nullptr; }
const char* bonusesBody(const Json& data) {
    return listOf(data, "warUnitAddAttrs").is_null() ? "a list of bonuses" : nullptr;
}
// The same test as objectBody, with its own wording for the log.
const char* marchBody(const Json& data) { return data.is_object() ? nullptr : "a march record"; }
const char* garrisonsBody(const Json& data) {
    return listOf(data, "garrisonTroopVOs").is_null() ? "a garrison list" : nullptr;
}
const char* armyBackBody(const Json& data) {
    // Both ids are needed, since the garrison's key is built from the two together.
    return field(data, "playerId").is_number() && field(data, "armyId").is_number() ? nullptr
                                                                                    : "playerId and armyId";
}
const char* noticesBody(const Json& data) { return listOf(data, "noticeVOs").is_null() ? "a notice list" : nullptr; }
// The level has to be a JSON number; the text "12" is refused.
const char* levelBody(const Json& data) { return field(data, "lv").is_number() ? nullptr : "a level"; }
const char* combatBody(const Json& data) { return field(data, "combat").is_number() ? nullptr : "a combat value"; }

// Logs and says so when `check` refuses the data of `what`.
bool refused(const char* what, PlayerState::BodyCheck check, const Json& data) {
    // The result is a string literal or null, so there is nothing to free. Callers return at once
    // on true, before they have touched the state.
    const char* expected = check(data);
    if (expected) logShape(what, expected);
    return expected != nullptr;
}

}  // namespace

// ---- keys ------------------------------------------------------------------------

std::string PlayerState::troopKey(int64_t playerId, int64_t armyId) {
    // The separator keeps pairs apart that would otherwise run together: player 1 with army 23
    // gives 1_23, player 12 with army 3 gives 12_3.
    return std::to_string(playerId) + "_" + std::to_string(armyId);
}

// Building 11 gives key11, which PlayerDataTick::refreshUnits compares against as plain text. A
// change of the prefix has to be made in both places.
std::string PlayerState::producingKey(int64_t buildingId) { return "key" + std::to_string(buildingId); }

// ---- the player record ---------------------------------------------------------

BasicData PlayerState::basic() const { return JsonRecord::read<BasicData>(basicData); }

void PlayerState::setBasicField(std::string_view key, Json value) {
    // Writing a key into a null JSON value would turn it into an object, and a record of one lone
    // field would then pass for a loaded one.
    if (!basicData.is_object()) {
        engine::logf("PlayerData: no player record to set {} in", key);
        return;
    }
    basicData[std::string(key)] = std::move(value);
}

void PlayerState::applyPlayerInfo(const Json& record) {
    if (refused("player record", objectBody, record)) return;
    // Replaced, not merged: a field the new record lacks is gone afterwards, and the energy and
    // boost times that the tick counted down give way to the server's.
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
    // A list of the wrong type is skipped without a log line here. The pieces handed to
    // applyPlayerInfo, applyTroops and applyGarrisons are logged when they are present but
    // mistyped.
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
        // Null or missing leaves the old value in place. Other values are taken as they come, with
        // no test of their type.
        if (const Json& v = field(data, key); !v.is_null()) into = v;
    };
    keep("getGametipsVO", getGametipsVO);
    // The reply calls this shortcutInfo; the state and the dump call it ShortcutVO.
    keep("shortcutInfo", ShortcutVO);
    keep("task", task);
    keep("timeGiftVO", timeGiftVO);
    keep("noticeVOs", noticeVOs);
    keep("openActivityTypes", openActivityTypes);
    keep("openEverydayActivityTypes", openEverydayActivityTypes);
    keep("newGiftVOs", newGiftVOs);
    keep("combatGiftVOs", combatGiftVOs);
    // Fills the same field as the notifyItesmCount push, so whichever came last counts.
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
    // An empty list is valid and leaves the player without units; applyBattleTroops is the variant
    // that ignores it.
    tanks = JsonRecord::readList<TankVO>(troops);
}

void PlayerState::applyBattleTroops(const Json& troops) {
    // Here an empty or missing list means no news of the units, so they are kept, and nothing is
    // logged.
    if (!troops.is_array() || troops.empty()) return;
    applyTroops(troops);
}

void PlayerState::applyGarrisons(const Json& list) {
    if (!list.is_array()) {
        logShape("garrison list", "a list");
        return;
    }
    // Cleared after the shape test, so a refused body does not cost the garrisons already held.
    // Those missing from the new list are dropped.
    FriendTroop.clear();
    for (const auto& e : list) {
        if (!e.is_object()) continue;
        auto troop = JsonRecord::read<FriendTroopVO>(e);
        // The move is just a cast until the assignment takes place, so the ids are still intact
        // when the key is built. If two entries share player and army, the later one wins.
        FriendTroop[troopKey(troop.playerId, troop.armyId)] = std::move(troop);
    }
}

// ---- pushes ----------------------------------------------------------------------

void PlayerState::notifyUpdateMainData(const Json& data) {
    // Without the player record the push names no city: nothing changes.
    if (refused("notifyUpdateMainData", mainDataBody, data)) return;
    applyPlayerInfo(field(data, "playerInfoVO"));
    // Each record the push carries replaces its own; one it leaves out stays as it was.
    if (const Json& l = field(data, "middleInterfaceVOs"); l.is_array()) {
        baseBuild = JsonRecord::readList<BaseBuildVO>(l);
    }
    // Tested here first, so that a push without units does not make applyTroops log a refusal.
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

// The body is itself a full player record, so it replaces basicData whole; a refusal is logged
// under the name of the player record.
void PlayerState::notifyGuildState(const Json& data) { applyPlayerInfo(data); }

void PlayerState::notifyRefTroops(const Json& data) {
    if (refused("notifyRefTroops", troopsBody, data)) return;
    applyTroops(listOf(data, "troops"));
}

void PlayerState::notifyWarUnitAddAttr(const Json& data) {
    if (refused("notifyWarUnitAddAttr", bonusesBody, data)) return;
    warUnitAddAttrs = JsonRecord::readList<WarUnitAddAttrVO>(listOf(data, "warUnitAddAttrs"));
}

void PlayerState::notifyAtkWorld(const Json& data) {
    if (refused("notifyAtkWorld", marchBody, data)) return;
    // Appended without a look at the marches already listed. The entry leaves when its time runs
    // out in the tick, when delEnemyIncoming names its id, or when a new list replaces this one.
    EnemyIncoming.push_back(JsonRecord::read<EnemyIncomingVO>(data));
}

void PlayerState::notifyGarrisonInfo(const Json& data) {
    if (refused("notifyGarrisonInfo", garrisonsBody, data)) return;
    applyGarrisons(listOf(data, "garrisonTroopVOs"));
}

void PlayerState::notifyGarrisonArmyBack(const Json& data) {
    if (refused("notifyGarrisonArmyBack", armyBackBody, data)) return;
    // Player 7 with army 2 erases 7_2. A key that is not held changes nothing.
    FriendTroop.erase(
        troopKey(JsonRecord::toInt(field(data, "playerId")), JsonRecord::toInt(field(data, "armyId"))));
}

void PlayerState::notifyPlayerAddition(const Json& data) {
    if (refused("notifyPlayerAddition", objectBody, data)) return;
    PlayerAddition = JsonRecord::read<PlayerAdditionVO>(data);
}

void PlayerState::notifyItesmCount(const Json& data) {
    // The counts are read into a fresh record that replaces the earlier one; nothing is added up.
    if (refused("notifyItesmCount", objectBody, data)) return;
    notifyItesmCountVO = JsonRecord::read<ItemsCountVO>(data);
}

void PlayerState::notifyNotice(const Json& data) {
    if (refused("notifyNotice", noticesBody, data)) return;
    // The notices stay raw JSON, and the bare list is stored even when the push wrapped it in an
    // object.
    noticeVOs = listOf(data, "noticeVOs");
}

void PlayerState::notifyLvUp(const Json& data) {
    if (refused("notifyLvUp", levelBody, data)) return;
    // Just the level is taken over; other fields of the push are left to whoever receives its
    // body.
    setBasicField("lv", JsonRecord::toInt(field(data, "lv")));
}

void PlayerState::notifyCombatChange(const Json& data) {
    if (refused("combat change", combatBody, data)) return;
    // The push says combat, the record comat. The simple info push writes the same key, so the two
    // spellings must stay in step.
    setBasicField("comat", JsonRecord::toInt(field(data, "combat")));
}

void PlayerState::notifyPlayerSimpleInfo(const Json& data) {
    // Each field the push carries, in this order; a missing or mistyped one is left as it was.
    static constexpr std::pair<const char*, const char*> kFields[] = {
        {"combat", "comat"}, {"gold", "gold"}, {"energy", "energy"}, {"vipLv", "vipLv"}, {"commbooks", "commandBook"}};
    for (const auto& [wire, record] : kFields) {
        const Json& v = field(data, wire);
        // With gold 500 and a text under energy, gold is set and energy keeps its value. There is
        // no test of the whole body: one without usable fields changes nothing and is not logged.
        if (v.is_number()) setBasicField(record, JsonRecord::toInt(v));
    }
}

// Lets a caller test a body without applying it. The checks are the ones the appliers use, so both
// give the same verdict. notifyPlayerSimpleInfo is not listed, as it tests its fields one by one.
const std::vector<std::pair<const char*, PlayerState::BodyCheck>>& PlayerState::pushChecks() {
    static const std::vector<std::pair<const char*, BodyCheck>> list = {
        {"notifyUpdateMainData", &mainDataBody}, {"notifyGuildState", &objectBody},
        {"notifyRefTroops", &troopsBody},        {"notifyWarUnitAddAttr", &bonusesBody},
        {"notifyAtkWorld", &marchBody},          {"notifyGarrisonInfo", &garrisonsBody},
        {"notifyGarrisonArmyBack", &armyBackBody}, {"notifyPlayerAddition", &objectBody},
        {"notifyItesmCount", &objectBody},       {"notifyNotice", &noticesBody},
        {"notifyLvUp", &levelBody},              {"notifyCombatChange", &combatBody},
    };
    return list;
}

// Pairs each push name with a member pointer, to be called on a state object. A push added here
// that tests its whole body needs its check in pushChecks too.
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
    // Removes every entry with that id, should it be listed more than once; an unknown id leaves
    // the list as it is.
    EnemyIncoming.erase(std::remove_if(EnemyIncoming.begin(), EnemyIncoming.end(),
                                       [troopId](const EnemyIncomingVO& e) { return e.troopId == troopId; }),
                        EnemyIncoming.end());
}

// ---- dump ------------------------------------------------------------------------

Json PlayerState::toJson() const {
    // Typed lists are written even when empty, whereas optional and raw JSON values appear just
    // when they are set. A missing key thus means that nothing has been received for it.
    Json out = Json::object();
    if (hasBasicData()) out["basicData"] = basicData;
    out["baseBuild"] = JsonRecord::writeList(baseBuild);
    out["outSideBuild"] = JsonRecord::writeList(outSideBuild);
    out["tanks"] = JsonRecord::writeList(tanks);
    out["warUnitAddAttrs"] = JsonRecord::writeList(warUnitAddAttrs);
    out["EnemyIncoming"] = JsonRecord::writeList(EnemyIncoming);
    Json troops = Json::object();
    // The map's own keys are kept, so a garrison shows up under the text that troopKey built.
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
        // Leaves out values that were never filled, so the dump does not show them as null.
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
    // Tests that a value is present, not what it is, so a stored 0 is written as well.
    if (signOr7day) out["signOr7day"] = *signOr7day;
    if (arenaNO1Name) out["arenaNO1Name"] = *arenaNO1Name;
    return out;
}
