#include "app/unit/Player.h"

#include "app/AppBase.h"
#include "app/OrvNet/OrvSocketTCP.h"
#include "app/unit/GeneralData.h"
#include "app/unit/PlayerData.h"
#include "app/net/Session.h"
#include "app/net/Connect.h"
#include "app/net/LoginService.h"
#include "app/unit/ActivityState.h"
#include "app/unit/PlayerPushes.h"
#include "app/util/JsonRecord.h"
#include "app/util/RegisterCleanUp.h"
#include "app/net/SDKPlatform.h"
#include "app/util/ScreenHooks.h"
#include "app/net/SecureStore.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

std::string Player::sessionKey;

namespace {

using engine::Json;

// The pieces of loadInterface that the session start fills; the main city
// takes the rest from its own reload.
void fillPlayerData(const Json& reply) {
    auto pd = PlayerData::getInstanse();
    Json pieces = Json::object();
    for (const char* key : {"playerInfoVO", "middleInterfaceVOs", "troops", "warUnitAddAttrs", "outskirtsInterfaceVO",
                            "atkWorldInfoVOs", "garrisonTroopVOs"}) {
        if (const Json& v = JsonRecord::field(reply, key); !v.is_null()) pieces[key] = v;
    }
    // Emptied even when the reply lists no garrisons.
    pd->FriendTroop.clear();
    pd->applyLoadInterface(pieces);
}

}  // namespace

void Player::load() {
    LoginService::setSessionStart(&Player::initSocket);
    Session::setRoleSource([]() -> std::optional<Session::Role> {
        if (!PlayerData::hasInstance()) return std::nullopt;
        auto pd = PlayerData::getInstanse();
        Session::Role role;
        role.loaded = pd->hasBasicData();
        role.basic = pd->basicData;
        if (role.loaded) {
            const BasicData b = pd->basic();
            role.playerId = b.playerId;
            role.name = b.name;
            role.lv = b.lv;
        }
        return role;
    });
}

void Player::initSocket() {
    Session::enterDefault([](const Json& address) {
        const std::string host = JsonRecord::getText(address, "host");
        const Json& portValue = JsonRecord::field(address, "port");
        const int port = portValue.is_string() ? OrvSocketTCP::parsePort(portValue.get<std::string>())
                                               : static_cast<int>(JsonRecord::toInt(portValue, 0));
        if (host.empty() || port <= 0 || port > 65535) {
            engine::log("Player: the server list gave no usable game server address");
            return;
        }
        sessionKey = SecureStore::get(Connect::kSessionKey);
        engine::logf("Player: game server {}:{}", host, port);
        Connect::conect(host, port, &Player::onConnected);
    });
}

void Player::onConnected(bool isReconnect) {
    Json data{{"sessionKey", sessionKey}, {"channelId", SDKPlatform::getSDKId()}, {"serverId", Session::serverId()}};
    if (isReconnect) data["isReconnect"] = true;
    Connect::sendMsg("LoginAction", "initLogin", data, &Player::initPlayer, !isReconnect);
}

void Player::initPlayer(const Json& reply) {
    // Anything but a numbered state is no answer: the session is left as it is.
    const auto given = JsonRecord::toIntIfAny(JsonRecord::field(reply, "state"));
    if (!given) {
        Connect::refuse("no state in the reply");
        return;
    }
    const int64_t state = *given;
    if (state == 2) {
        // The server resumed the session of the lost link: the scene, the
        // windows and the player state stay as they are.
        engine::log("Player: session resumed");
        Connect::registerAllMsg();
        return;
    }
    RegisterCleanUp::handle(true);
    // A session begins: the core folds the pushes that change the player state.
    PlayerPushes::registerAll();
    ActivityState::registerPush();
    if (state == 0) {
        // A link lost while the view was open asks again: the screen keeps one view.
        ScreenHooks::sessionScreens()->openRoleView(&Player::onRoleChosen);
        return;
    }
    createPlayer(reply);
}

void Player::onRoleChosen(const std::string& name, int portrait, std::function<void()> closeView) {
    Json data{{"sessionKey", sessionKey}, {"name", name}, {"serverId", Session::serverId()}, {"icon", portrait}};
    // A refused name leaves the view open for another try.
    Connect::sendMsg("LoginAction", "createPlayer", data, [closeView = std::move(closeView)](const Json& reply) {
        if (closeView) closeView();
        createPlayer(reply);
    });
}

void Player::createPlayer(const Json& reply) {
    if (JsonRecord::getInt(reply, "state", -1) != 1) return;
    const auto playerId = JsonRecord::toIntIfAny(JsonRecord::field(reply, "playerId"));
    if (!playerId || *playerId <= 0) {
        engine::log("Player: the role reply carries no player id; not loading");
        return;
    }
    Connect::sendMsg("LoginAction", "loadPlayer", Json{{"playerId", *playerId}}, &Player::loadPlayer);
}

void Player::loadPlayer(const Json& reply) {
    if (JsonRecord::getInt(reply, "state", -1) != 1) return;
    enterGame();
    if (!reply.is_object()) return;
    // The protected store keeps "sessionKey" and "password" encrypted and
    // passes every other key through.
    for (auto it = reply.begin(); it != reply.end(); ++it) {
        if (it.key() == "state" || it.key().empty()) continue;
        if (!SecureStore::set(it.key(), JsonRecord::asText(it.value()))) {
            engine::logf("Player: could not store the field {}", it.key());
        }
    }
    engine::UserDefault::getInstance().flush();
}

void Player::enterGame() {
    // The generals cache is a static class: nothing to make.
    PlayerData::getInstanse();
    Connect::sendMsg("InterfaceAction", "loadInterface", Json(), [](const Json& reply) {
        GeneralData::init();
        fillPlayerData(reply);
        if (!app) {
            engine::log("Player: no application object; cannot enter the main city");
            return;
        }
        app->enterScene("WorldScene");
        SDKPlatform::initRole();
        auto city = ScreenHooks::city();
        // The new scene runs only from the next frame, so the guide gets it directly.
        ScreenHooks::guide()->start(city->scene());
        city->entered();
    });
}
