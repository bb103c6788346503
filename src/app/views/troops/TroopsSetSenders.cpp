/*
 * Sends the editor's line-up to the server, with a different request for each open type, and acts
 * on the reply. send picks the method by type; all but the arena save stop with a dialog when no
 * unit is placed. Stage, supply and legion fights share sendFight, which hides the window, stores
 * the player record, plays the fight, and then refreshes and closes. Reply handlers that touch the
 * window hold only a weak pointer to it and copies of other values, because window and editor may
 * be gone when they run.
 */
#include <memory>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/pve_mission.h"
#include "app/scenes/BattleScene.h"
#include "app/views/kit/CityView.h"
#include "app/unit/GeneralData.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/Field/Field.h"
#include "app/views/mission/Mission.h"
#include "app/views/mission/MissionCharInfo.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/troops/TaskExeBar.h"
#include "app/views/troops/TroopsOpener.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsView.h"
#include "engine/Log.h"

// The requests of the open types 2 to 8 and what their replies do to the
// troops window, the player state and the opener. Type 1 stores its line-up
// in destroy, when the window closes.
namespace {

using Json = engine::Json;

// Gives null when the parent window is missing or of another class; the helpers below accept that.
std::shared_ptr<TroopsView> troopsWindow(const TroopsSetView& editor) {
    return std::dynamic_pointer_cast<TroopsView>(editor.parentWindow());
}

void hideWindow(const std::weak_ptr<TroopsView>& weak) {
    if (auto w = weak.lock()) w->setVisible(false);
}

// The parent check keeps a window that has already left the scene from being closed a second time.
void closeWindow(const std::weak_ptr<TroopsView>& weak) {
    if (auto w = weak.lock(); w && w->getParent()) w->close();
}

// The opener's refresh, found on the scene the troops window was opened on.
TroopsOpener* openerOf(const std::shared_ptr<TroopsView>& window) {
    // A scene that isn't a TroopsOpener makes the cast give null, so callers must test the result.
    return window ? dynamic_cast<TroopsOpener*>(window->scene().get()) : nullptr;
}

// Replaces the whole basic record, but only with an object, so a reply without one can't wipe what
// the player state holds.
void takePlayerRecord(const Json& reply) {
    const Json& info = JsonRecord::field(reply, "info");
    if (info.is_object()) {
        PlayerData::getInstanse()->basicData = info;
    } else {
        engine::log("TroopsSetView: the fight reply has no player record; the old one stays");
    }
}

// The stars of stage `mid` of chapter `cid` in the campaign data, when the
// chapter holds a star list.
void storeStars(int cid, int mid, const Json& reply) {
    const int64_t count = JsonRecord::getInt(JsonRecord::field(reply, "res"), "score");
    // This is a reference, so the entry written below lands in the player state itself.
    Json& chapters = PlayerData::getInstanse()->MissionInfo;
    const std::string chapterKey = std::to_string(cid);
    if (!chapters.is_object() || !chapters.contains(chapterKey)) {
        engine::logf("TroopsSetView: no campaign data for chapter {}; its stars are not stored", cid);
        return;
    }
    Json& stars = chapters[chapterKey]["starsVOs"];
    const Json entry{{"charId", cid}, {"count", count}};
    // The star list comes in two shapes: stage 3 is stored under the key "3" in an object, but at
    // index 2 in an array. An array is not extended; a stage beyond its end is only logged.
    if (stars.is_object()) {
        stars[std::to_string(mid)] = entry;
    } else if (stars.is_array() && mid >= 1 && static_cast<size_t>(mid) <= stars.size()) {
        stars[static_cast<size_t>(mid - 1)] = entry;
    } else {
        engine::logf("TroopsSetView: chapter {} has no star entry for stage {}; not stored", cid, mid);
    }
}

void replay(const Json& fight, std::function<void()> onClose) {
    BattleScene::create(fight)->pushScene(std::move(onClose));
}

// The march has set out: the toast, the base, the generals and the task bar.
void marchSetOut(const Json& reply) {
    FlyWordPrompt::prompt(
        StringRes::format("troop_gotoPosition", JsonRecord::getInt(reply, "x"), JsonRecord::getInt(reply, "y")));
    CityView::reloadBase(true);
    GeneralData::init();
    // The field may not be open; then there is no task bar to update and the step is skipped.
    if (auto field = gField.lock()) {
        if (auto bar = field->taskExeBar()) bar->serverUpdateAll(true);
    }
}

// Declared early because the request and its reply handler call each other.
void sendWorldTask(Json body);

// Decides whether the march is under way or must be requested again. The first request carries
// state 1. A reply with state 1 finishes, 2 asks the player, and another value resends at once.
// Both resends carry state 0, and the reply to such a request ends in marchSetOut whatever its
// state, so the exchange can't loop.
void onWorldTaskReply(Json body, const Json& reply) {
    const int64_t state = JsonRecord::getInt(reply, "state");
    // A reply to a confirmed resend is final: it never asks or resends again.
    if (state == 1 || JsonRecord::getInt(body, "state") == 0) {
        marchSetOut(reply);
        return;
    }
    // Marks this handler's own copy of the body as the final try; without the mark, the next reply
    // could ask or resend again.
    body["state"] = 0;
    if (state == 2) {
        // The resend sits in the dialog's callback, so nothing more is sent unless that callback
        // runs.
        PromptView::type2(StringRes::text("notice"), StringRes::text("attackwarnning"), StringRes::text("ok"),
                          StringRes::text("cancel"), [body] { sendWorldTask(body); });
        return;
    }
    sendWorldTask(std::move(body));
}

void sendWorldTask(Json body) {
    // The handler keeps the body it was sent with, because onWorldTaskReply reads `state` from it
    // and may have to send it again.
    Connect::sendMsg("WorldAction", "executeWorldTask", body,
                     [body](const Json& reply) { onWorldTaskReply(body, reply); });
}

}  // namespace

// The right button's action of the types 2 to 8.
void TroopsSetView::send() {
    switch (type) {
        case kWorldAttack:
            gotoWorldBattle();
            break;
        case kStage:
            gotoBattle();
            break;
        case kSupplyLine:
            gotoSupplyBattle();
            break;
        case kArena:
            saveMilitaryTroops();
            break;
        case kLegion:
            gotoLegioBattle();
            break;
        case kGarrison:
            gotoGarrison();
            break;
        case kStrongpoint:
            gotoOccupyBattle();
            break;
        // This also covers kDefence, which onRightButton handles itself before it would call send.
        default:
            engine::logf("TroopsSetView: open type {} sends nothing", type);
            break;
    }
}

namespace {
// The army, or the common dialog and null when no unit slot is filled.
Json armyOrPrompt(const TroopsSetView& editor) {
    // getTroopsMsg gives null for an empty line-up, and that null is passed on to tell the caller
    // to stop.
    Json army = editor.getTroopsMsg();
    if (army.is_null()) {
        PromptView::type1(StringRes::text("notice"), StringRes::text("no_troops_prompt"), StringRes::text("ok"));
    }
    return army;
}

// The fight request of types 3, 4 and 6: the window hides with the reply and
// closes with the replay, before (`closeFirst`) or after `afterReplay`
// refreshes the opener.
void sendFight(const TroopsSetView& editor, const std::string& action, const std::string& method, const Json& body,
               std::function<void(const Json& reply)> onReply, bool closeFirst,
               std::function<void(const std::shared_ptr<TroopsView>&)> afterReplay) {
    // Taken before the request: the reference to the editor may no longer be valid when the reply
    // arrives, so the handlers capture the window instead.
    std::weak_ptr<TroopsView> weak = troopsWindow(editor);
    Connect::sendMsg(action, method, body, [weak, onReply, closeFirst, afterReplay](const Json& reply) {
        // Hidden and not yet closed, because after the replay openerOf still has to ask this
        // window for its scene.
        hideWindow(weak);
        takePlayerRecord(reply);
        if (onReply) onReply(reply);
        replay(reply, [weak, closeFirst, afterReplay] {
            // This strong pointer keeps the window alive across closeWindow, so afterReplay gets
            // the same window in either order.
            auto window = weak.lock();
            if (closeFirst) closeWindow(weak);
            afterReplay(window);
            if (!closeFirst) closeWindow(weak);
        });
    });
}
}  // namespace

void TroopsSetView::gotoWorldBattle() {
    const Json army = armyOrPrompt(*this);
    if (army.is_null()) return;
    const Json body{{"x", JsonRecord::getInt(pos, "x")},
                    {"y", JsonRecord::getInt(pos, "y")},
                    {"terrainId", JsonRecord::field(pos, "terrainId")},
                    {"state", 1},
                    {"armyStr", army}};
    // The window closes before the request goes out, not with its reply as in the garrison order
    // and the other fights. The body is complete by now, so nothing after this line reads the
    // editor's members.
    closeWindow(troopsWindow(*this));
    sendWorldTask(body);
}

void TroopsSetView::gotoGarrison() {
    const Json army = armyOrPrompt(*this);
    if (army.is_null()) return;
    Json body{{"x", JsonRecord::getInt(pos, "x")},
              {"y", JsonRecord::getInt(pos, "y")},
              {"terrainId", JsonRecord::field(pos, "terrainId")}};
    body["armyStr"] = army;
    std::weak_ptr<TroopsView> weak = troopsWindow(*this);
    // The window stays open while the request runs and closes only with the reply.
    Connect::sendMsg("WorldAction", "garrisonArmy", body, [weak](const Json&) {
        closeWindow(weak);
        GeneralData::init();
    });
}

void TroopsSetView::gotoBattle() {
    // Tested before the army, because the chapter and stage numbers of the request both come from
    // this row.
    if (!LevelDetailInfo) {
        engine::log("TroopsSetView: the stage has no row; nothing is sent");
        return;
    }
    const Json army = armyOrPrompt(*this);
    if (army.is_null()) return;
    // Copied into locals because the reply handler needs both numbers after this method has
    // returned.
    const int cid = LevelDetailInfo->charId;
    const int mid = LevelDetailInfo->missionId;
    // closeFirst is true here, so the troops window is gone before the chapter is entered again.
    sendFight(
        *this, "WarAction", "missionFight", Json{{"cid", cid}, {"mid", mid}, {"t", army}},
        [cid, mid](const Json& reply) { storeStars(cid, mid, reply); }, true,
        [](const std::shared_ptr<TroopsView>&) {
            // Each refresh runs only if its target still exists: the chapter through its weak
            // pointer, and Mission::freshBuf while the city has a child named Mission.
            if (auto chapter = g_charInfo.lock()) chapter->enter();
            if (auto city = gWorldScene.lock(); city && city->getChildByName("Mission")) Mission::freshBuf();
        });
}

void TroopsSetView::gotoSupplyBattle() {
    const Json army = armyOrPrompt(*this);
    if (army.is_null()) return;
    const Json body{{"mid", JsonRecord::getInt(JsonRecord::field(Data, "mission"), "missionId")}, {"t", army}};
    // closeFirst is false, so the opener is refreshed before the window closes; it is found
    // through that window's scene.
    sendFight(*this, "WarAction", "supplyMissionFight", body, {}, false, [](const std::shared_ptr<TroopsView>& window) {
        if (auto* opener = openerOf(window)) opener->updateFromServer();
    });
}

void TroopsSetView::gotoLegioBattle() {
    const Json army = armyOrPrompt(*this);
    if (army.is_null()) return;
    const Json& record = JsonRecord::field(Data, "mission");
    Json body = Json::object();
    for (const char* key : {"cid", "mid", "avoid", "support"}) {
        // An absent field is left out and not sent as null: a record with only cid 2 and mid 5
        // gives a body of cid, mid and t.
        if (const Json& v = JsonRecord::field(record, key); !v.is_null()) body[key] = v;
    }
    body["t"] = army;
    sendFight(*this, "GuildWarAction", "guildFbFight", body, {}, false, [](const std::shared_ptr<TroopsView>& window) {
        if (auto* opener = openerOf(window)) opener->updateFromServer();
    });
}

void TroopsSetView::gotoOccupyBattle() {
    const Json army = armyOrPrompt(*this);
    if (army.is_null()) return;
    const Json& record = JsonRecord::field(Data, "mission");
    const Json body{
        {"terrId", JsonRecord::field(record, "terrId")}, {"sId", JsonRecord::field(record, "sId")}, {"armyStr", army}};
    const bool needUpdate = JsonRecord::getInt(record, "needUpdate") != 0;
    std::weak_ptr<TroopsView> weak = troopsWindow(*this);
    // sendFight doesn't fit here: the reply may hold no fight at all, and no player record is
    // taken from it.
    Connect::sendMsg("GuildwarAction", "atkStrongpoint", body, [weak, needUpdate](const Json& reply) {
        hideWindow(weak);
        // Kept as a closure so that the same refresh can run at once or after the replay. It finds
        // the opener through the window, so both branches call it before closeWindow.
        auto repoll = [weak, needUpdate] {
            if (!needUpdate) return;
            if (auto* opener = openerOf(weak.lock())) opener->updateServer(0);
        };
        if (JsonRecord::getInt(reply, "hasWarResult") == 1) {
            // Builds the record to replay from the reply's own names: warResult becomes res and
            // warType becomes type.
            const Json fight{{"res", JsonRecord::field(reply, "warResult")},
                             {"type", JsonRecord::field(reply, "warType")},
                             {"warcon", JsonRecord::field(reply, "warcon")}};
            replay(fight, [weak, repoll] {
                repoll();
                closeWindow(weak);
            });
        } else {
            FlyWordPrompt::prompt(StringRes::text("earawar_26"));
            repoll();
            closeWindow(weak);
        }
        // Runs after either branch and is not part of the replay's callback.
        GeneralData::init();
    });
}

// Clearing the arena line-up is allowed, so this skips armyOrPrompt and its dialog. The window
// stays open after saving.
void TroopsSetView::saveMilitaryTroops() {
    const Json army = getTroopsMsg();
    // An empty line-up goes without `t`, which stores it empty.
    Connect::sendMsg("ArenaAction", "setTroop", army.is_null() ? Json::object() : Json{{"t", army}},
                     [](const Json& reply) {
                         // Only state 1 confirms the save; another state brings no message from
                         // here.
                         if (JsonRecord::getInt(reply, "state") == 1) {
                             FlyWordPrompt::prompt(StringRes::text("save_combat_succ"));
                         }
                     });
}
