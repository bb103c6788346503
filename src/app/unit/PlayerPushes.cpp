/*
 * Receives the server's pushes, writes them into the player data and then tells the city screens
 * which part changed. Two tables, cityFolds and marchFolds, pair each push name with its fold, and
 * registration, the name lists and handle are all driven from them, so a new push needs just a
 * table entry. City folds mostly call a PlayerData method and then tell; march folds reshape the
 * body and go through march to marchChanged. In both paths the data is written first, since a
 * screen may read it as soon as it is told.
 */
#include "app/unit/PlayerPushes.h"

#include <functional>
#include <utility>

#include "app/cfg/StringRes.h"
#include "app/unit/GeneralData.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/net/SDKPlatform.h"
#include "app/util/ScreenHooks.h"
#include "engine/Log.h"

namespace PlayerPushes {

namespace {

using What = ScreenHooks::StateChange::What;
using Fold = std::function<void(const Json&)>;

// Returns shared ownership, so the player data stays alive until the fold is done even if the
// instance is released meanwhile. Null when there is no instance.
std::shared_ptr<PlayerData> player() { return PlayerData::hasInstance() ? PlayerData::getInstanse() : nullptr; }

void tell(What what, const Json& data = Json()) {
    ScreenHooks::StateChange change;
    change.what = what;
    change.data = data;
    ScreenHooks::city()->changed(change);
}

// A push the player state applies by itself, then the change told.
Fold applied(PlayerData::Applier applier, What what) {
    // The member pointer and the tag are copied into the closure, which outlives this call inside
    // the static table. Without a live player neither step runs. The applier reports no result, so
    // the screens are told even when it refused the body.
    return [applier, what](const Json& data) {
        auto pd = player();
        if (!pd) return;
        ((*pd).*applier)(data);
        tell(what, data);
    };
}

// The pay confirmation: the only place where gold paid through the channel
// SDK is credited.
void tradeFinished(const Json& data) {
    // A push without a state falls back to -1 and so does not count as a finished payment.
    if (JsonRecord::getInt(data, "state", -1) != 1) return;
    auto pd = player();
    if (!pd || !pd->hasBasicData()) {
        engine::log("PlayerPushes: payment confirmed without a player record");
        return;
    }
    // The values are new totals that overwrite the old ones: with 500 gold in the record and 800
    // in the push, the record ends at 800. A field that is missing or not a number keeps its old
    // value.
    for (const char* key : {"vipExp", "vipLv", "gold", "firstPay"}) {
        if (const Json& v = JsonRecord::field(data, key); v.is_number()) pd->setBasicField(key, v);
    }
    tell(What::Record, data);
    ScreenHooks::dialogs()->notice("", StringRes::text("pay_success"), StringRes::text("ok"), {},
                                   ScreenHooks::kDialogZOrder);
}

void levelUp(const Json& data) {
    auto pd = player();
    if (!pd) return;
    // The level is the push's whatever it celebrates.
    pd->notifyLvUp(data);
    // Read back from the record after the write, so a push whose level was refused logs the level
    // still held.
    engine::logf("PlayerPushes: level up to {}", pd->basic().lv);
    SDKPlatform::initRole();
    tell(What::Level, data);
}

void combatChange(const Json& data) {
    auto pd = player();
    if (!pd) return;
    // The roll the screens start reads the new value, so it is written first.
    pd->notifyCombatChange(data);
    tell(What::Power, data);
}

void updateMainData(const Json& data) {
    // Tested here as well as in the player state, so that an unusable push neither asks for the
    // generals nor tells the screens of a change.
    if (!JsonRecord::field(data, "playerInfoVO").is_object()) return;
    // The generals are asked for again.
    GeneralData::init();
    auto pd = player();
    if (!pd) return;
    pd->notifyUpdateMainData(data);
    tell(What::Record, data);
}

void gameTips(const Json& data) {
    auto pd = player();
    if (!pd) return;
    // The body is kept unparsed, in the field that applyLoadInterface fills from a load reply.
    pd->getGametipsVO = data;
    tell(What::Tips, data);
}

// ---- marches ---------------------------------------------------------------------

std::optional<int64_t> countOf(const Json& push, const char* key) {
    // Optional, so that a push without a usable count can be told apart from a count of 0.
    return JsonRecord::toIntIfAny(JsonRecord::field(push, key));
}

// Takes the march off the hostile list. Callers run it before march, so screens told of the change
// no longer find the entry. With no usable id or no live player it does nothing, and the march is
// still told.
void dropIncoming(const Json& push) {
    auto pd = player();
    if (auto id = JsonRecord::toIntIfAny(JsonRecord::field(push, "troopId")); id && pd) pd->delEnemyIncoming(*id);
}

// The resources a finished fight or gathering leaves the player with; gold stays.
Json resourcesOf(const Json& push) {
    Json out = Json::object();
    const std::pair<const char*, const char*> fields[] = {
        {"crystal", "crystal"}, {"ferrum", "fe"}, {"oil", "oil"}, {"lead", "lead"}, {"titanium", "titan"}};
    // Each pair is the record's name, then the push's. A push with fe 120 and a text under oil
    // yields just ferrum 120, so the other resources keep their values in the record.
    for (const auto& [to, from] : fields) {
        if (const Json& v = JsonRecord::field(push, from); v.is_number()) out[to] = v;
    }
    return out;
}

// Covers the forms in which a push can say that no march was deleted: null, an empty text or the
// number 0. The text "0" would count as an id.
bool isEmptyId(const Json& v) {
    return v.is_null() || (v.is_string() && v.get<std::string>().empty()) || (v.is_number() && v.get<double>() == 0);
}

// By default playerFields is an empty object, which makes marchChanged leave the player record
// alone.
void march(Json data, std::optional<int64_t> repairCount, bool remove, Json playerFields = Json::object()) {
    MarchChange change;
    change.data = std::move(data);
    change.repairCount = repairCount;
    change.remove = remove;
    change.playerFields = std::move(playerFields);
    marchChanged(change);
}

const std::vector<std::pair<std::string, Fold>>& marchFolds() {
    // Built on the first call and kept until the program ends, so references to its entries stay
    // valid. The names must match the server's letter for letter, odd spellings included.
    static const std::vector<std::pair<std::string, Fold>> list = {
        {"notifyspeedUpWroldTroop",
         [](const Json& p) {
             dropIncoming(p);
             march(p, countOf(p, "count"), true);
         }},
        {"notifyWorldTroopDelete", [](const Json& p) { march(p, countOf(p, "repairnum"), true); }},
        {"NotifyWorldTroopGatherState",
         [](const Json& p) {
             march(renamedFields(p, {{"troopId", "troopId"},
                                     {"nowRes", "gather"},
                                     {"maxRes", "allGather"},
                                     {"type", "nowstate"},
                                     {"resGather", "resGather"}}),
                   countOf(p, "repairnum"), false);
         }},
        {"notifyWorldTroopDefState",
         [](const Json& p) {
             dropIncoming(p);
             const Json& gone = JsonRecord::field(p, "deleteTroopId");
             // One push covers two outcomes. With a deleted id the march is removed and nothing
             // but that id is passed on; otherwise the march stays and its load figures are
             // updated.
             if (!isEmptyId(gone)) {
                 march(Json{{"troopId", gone}}, countOf(p, "repairnum"), true);
             } else {
                 march(renamedFields(p, {{"troopId", "nowTroopId"}, {"nowRes", "gather"}, {"maxRes", "load"}}),
                       countOf(p, "repairnum"), false);
             }
         }},
        {"notifyAtkPlayerOver",
         [](const Json& p) {
             // The fight is over but the march is not: remove is false, and the new state and
             // times are passed on.
             march(renamedFields(p, {{"troopId", "troopId"},
                                     {"time", "time"},
                                     {"allTime", "allTime"},
                                     {"type", "nowstate"},
                                     {"arms", "armys"}}),
                   countOf(p, "repairnum"), false);
         }},
        {"notifyDefPlayerOver",
         [](const Json& p) { march(Json::object(), countOf(p, "repairnum"), false, resourcesOf(p)); }},
        {"notfiyGatherArmyOver",
         [](const Json& p) {
             // Ends the march and updates the resources in one change, so marchChanged writes the
             // resources before the screens hear that the march is gone.
             march(renamedFields(p, {{"troopId", "deleteTroopId"}}), countOf(p, "repairnum"), true, resourcesOf(p));
         }},
        {"notifyRepatriateGarrison", [](const Json& p) { march(p, std::nullopt, false); }},
        {"notifysetGarrisonstate", [](const Json& p) { march(p, std::nullopt, false); }},
        {"notifyGarrsionArrive", [](const Json& p) { march(p, std::nullopt, false); }},
    };
    return list;
}

const std::vector<std::pair<std::string, Fold>>& cityFolds() {
    static const std::vector<std::pair<std::string, Fold>> list = {
        {"notifyAtkWorld", applied(&PlayerData::notifyAtkWorld, What::HostileMarches)},
        {"notifyCommanderSend",
         [](const Json& data) {
             // The generals are held by GeneralData, not by the player state, so this fold needs
             // no live player.
             GeneralData::reset(JsonRecord::field(data, "recruitCommanderVOs"));
             tell(What::Generals, data);
         }},
        {"notifyGarrisonInfo", applied(&PlayerData::notifyGarrisonInfo, What::Garrisons)},
        {"notifyGarrisonArmyBack", applied(&PlayerData::notifyGarrisonArmyBack, What::Garrisons)},
        {"notifyTradeFinished", &tradeFinished},
        {"notifyLvUp", &levelUp},
        {"notifyRefTroops", applied(&PlayerData::notifyRefTroops, What::Units)},
        {"notifyWarUnitAddAttr", applied(&PlayerData::notifyWarUnitAddAttr, What::Units)},
        {"notifyPlayerAddition", applied(&PlayerData::notifyPlayerAddition, What::Units)},
        {"notifyGuildState", applied(&PlayerData::notifyGuildState, What::Record)},
        {"notifyPlayerSimpleInfo", applied(&PlayerData::notifyPlayerSimpleInfo, What::Record)},
        {"notifyUpdateMainData", &updateMainData},
        {"notifyGameTips", &gameTips},
        {"notifyNotice", applied(&PlayerData::notifyNotice, What::Notices)},
        {"notifyItesmCount", applied(&PlayerData::notifyItesmCount, What::Items)},
        {"notifyCombatChange", &combatChange},
    };
    return list;
}

// Visits the city's folds before the marches', which fixes the order that names returns. The visit
// cannot be stopped early.
template <typename Fn>
void forEachFold(Fn fn) {
    for (const auto& [name, fold] : cityFolds()) fn(name, fold);
    for (const auto& [name, fold] : marchFolds()) fn(name, fold);
}

}  // namespace

void registerAll() {
    forEachFold([](const std::string& name, const Fold& fold) {
        // The fold is copied into the handler; the link's integer argument is not used.
        Connect::registerCore(kOwner, name, [fold](const Json& data, int) { fold(data); });
    });
}

const std::vector<std::string>& names() {
    // Filled once by the lambda called on the spot; later calls return the same list, so callers
    // may keep the reference.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        forEachFold([&out](const std::string& name, const Fold&) { out.push_back(name); });
        return out;
    }();
    return list;
}

const std::vector<std::string>& marchPushes() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> out;
        for (const auto& [name, fold] : marchFolds()) out.push_back(name);
        return out;
    }();
    return list;
}

bool handle(const std::string& name, const Json& body) {
    bool found = false;
    forEachFold([&](const std::string& n, const Fold& fold) {
        // Since the loop runs on to the end, found makes later entries pass by and the first match
        // the one that runs.
        if (found || n != name) return;
        found = true;
        fold(body);
    });
    // True means that the name is owned, not that the body was accepted: a fold may still have
    // dropped it.
    return found;
}

void marchChanged(const MarchChange& change) {
    if (!change.playerFields.empty()) {
        auto pd = player();
        // Without a player record the fields are dropped, but the screens below are told of the
        // march all the same.
        if (pd && pd->hasBasicData()) {
            for (auto it = change.playerFields.begin(); it != change.playerFields.end(); ++it) {
                pd->setBasicField(it.key(), it.value());
            }
        }
    }
    ScreenHooks::StateChange told;
    told.what = What::March;
    told.data = change.data;
    told.repairCount = change.repairCount;
    told.removed = change.remove;
    ScreenHooks::city()->changed(told);
}

}  // namespace PlayerPushes
