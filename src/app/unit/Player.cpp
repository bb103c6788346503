#include "app/unit/Player.h"

#include <vector>

#include "app/AppBase.h"
#include "app/OrvNet/OrvSocketTCP.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/GeneralData.h"
#include "app/unit/PlayerData.h"
#include "app/util/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/RegisterCleanUp.h"
#include "app/util/SDKPlatform.h"
#include "app/util/SecureStore.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/login/CreateRoleView.h"
#include "app/views/login/ServerListView.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

std::string Player::sessionKey;

namespace {

using engine::Json;

// The chosen server's id as the number the game server expects. The server
// list stores it as decimal text; anything else is logged and sent as 0, which
// the server refuses.
int64_t serverId() {
    const std::string text = SDKPlatform::get("ServerId");
    try {
        size_t used = 0;
        const long long id = std::stoll(text, &used);
        if (used == text.size()) return id;
    } catch (const std::exception&) {
    }
    engine::logf("Player: the current server id '{}' is not a number", text);
    return 0;
}

// A reply value as the text the store keeps: strings as they are, numbers and
// flags written out in decimal, lists and objects as their JSON text.
std::string storeText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    return JsonRecord::dump(v);
}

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

void Player::initSocket() {
    ServerListView::enterDefault([](const Json& address) {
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
    Json data{{"sessionKey", sessionKey}, {"channelId", SDKPlatform::getSDKId()}, {"serverId", serverId()}};
    if (isReconnect) data["isReconnect"] = true;
    Connect::sendMsg("LoginAction", "initLogin", data, &Player::initPlayer, !isReconnect);
}

void Player::initPlayer(const Json& reply) {
    const int64_t state = JsonRecord::getInt(reply, "state", -1);
    if (state == 2) {
        // The server resumed the session of the lost link: the scene, the
        // windows and the player state stay as they are.
        engine::log("Player: session resumed");
        Connect::registerAllMsg();
        return;
    }
    RegisterCleanUp::handle(true);
    if (state == 0) {
        auto scene = engine::Director::getInstance().getRunningScene();
        if (!scene) {
            engine::log("Player: no running scene for the role view");
            return;
        }
        // A link lost while the view was open asks again: one view is enough.
        for (const auto& child : std::vector<engine::NodePtr>(scene->getChildren())) {
            if (std::dynamic_pointer_cast<CreateRoleView>(child)) child->removeFromParent();
        }
        CreateRoleView::open(scene, &Player::onRoleChosen);
        return;
    }
    createPlayer(reply);
}

void Player::onRoleChosen(const std::string& name, int portrait, std::shared_ptr<CreateRoleView> view) {
    std::weak_ptr<CreateRoleView> weak = view;
    Json data{{"sessionKey", sessionKey}, {"name", name}, {"serverId", serverId()}, {"icon", portrait}};
    // A refused name leaves the view open for another try.
    Connect::sendMsg("LoginAction", "createPlayer", data, [weak](const Json& reply) {
        if (auto v = weak.lock()) v->removeFromParent();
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
        if (!SecureStore::set(it.key(), storeText(it.value()))) {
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
        auto city = std::dynamic_pointer_cast<WorldScene>(gWorldScene.lock());
        // The new scene runs only from the next frame, so the guide gets it directly.
        NoviceGuide::start(city);
        if (city) {
            city->CheckSpaceOutSide();
            city->NoviceGuideWomenshow();
        }
    });
}
