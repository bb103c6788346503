#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/IPConfig.h"
#include "app/data/GameTables.h"
#include "app/scenes/BattleScene.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerPushes.h"
#include "app/unit/SessionFixture.h"
#include "app/views/kit/preLoad.h"
#include "app/views/battle/BattleResult.h"
#include "engine/Text.h"
#include "engine/UserDefault.h"

// A city built on a link that the server knows as the demo role's, with the
// player state the session start would have filled.
class CityFixture : public SessionFixture {
protected:
    using Json = engine::Json;
    using Strings = std::vector<std::string>;
    void SetUp() override {
        SessionFixture::SetUp();
        key = login("demo");
        auto& store = engine::UserDefault::getInstance();
        store.setStringForKey("chatIp", "127.0.0.1");
        store.setStringForKey("chatPort", std::to_string(server().chatPort()));
        connect();
        // What the session start registers: the core's folds of the player-state pushes.
        PlayerPushes::registerAll();
        devserver::LinkState role;
        role.account = "demo";
        role.sessionKey = key;
        role.serverId = 1;
        role.playerId = 10001;
        role.loaded = true;
        server().world().setLink(serverLink(), role);
        fixture = *server().world().interfaceOf(10001);
        PlayerData::getInstanse()->applyPlayerInfo(fixture["playerInfoVO"]);
    }
    void TearDown() override {
        gExchange_btn = 1;
        SessionFixture::TearDown();
    }

    // The replay on the running scene, if one is shown.
    std::shared_ptr<BattleScene> battle() {
        auto running = engine::Director::getInstance().getRunningScene();
        return running ? std::dynamic_pointer_cast<BattleScene>(running->getChildByName(BattleScene::kName)) : nullptr;
    }
    // The replay's result panel once the replay has played to its end; null when none shows.
    std::shared_ptr<BattleResult> replayResult() {
        std::shared_ptr<BattleResult> result;
        pumpUntil(
            [&] {
                auto b = battle();
                result = b ? std::dynamic_pointer_cast<BattleResult>(b->getChildByName(BattleResult::kName)) : nullptr;
                return result != nullptr;
            },
            30 * 120);
        return result;
    }
    // The start-up preload run to its end, so kept windows are made from the tables loaded.
    bool runPreload() {
        preLoad::resetForTests();
        preLoad::start({}, {});
        for (int i = 0; i < 5000 && !preLoad::isFilled(); ++i) advance(0.1);
        return preLoad::isFilled();
    }
    std::shared_ptr<WorldScene> build() {
        auto city = std::dynamic_pointer_cast<WorldScene>(app->enterScene("WorldScene"));
        EXPECT_NE(city, nullptr);
        return city;
    }
    // Built, entered, its first reload applied and what entering asks answered.
    std::shared_ptr<WorldScene> enter() {
        auto city = build();
        EXPECT_TRUE(pumpUntil([this] { return inCity(); }));
        auto pd = PlayerData::getInstanse();
        EXPECT_TRUE(pumpUntil([&] { return pd->getGametipsVO.is_object() && !pd->noticeVOs.is_null(); }));
        return city;
    }
    std::string topText(const std::shared_ptr<WorldScene>& city, const char* name) {
        auto t = city->topUI().find<engine::Text>(name);
        return t ? t->getString() : "<none>";
    }
    void settleHttp() {
        pumpUntil([] { return platform::HttpClient::getInstance().pendingCount() == 0; });
    }

    // Texts of the toasts on the notification node.
    Strings toasts() {
        Strings out;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        }
        return out;
    }

    std::shared_ptr<PlayerData> pd() { return PlayerData::getInstanse(); }
    // The player state's record of a base building or a plot.
    BaseBuildVO& building(long long templateId) {
        auto& list = pd()->baseBuild;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.templateId == templateId; });
        EXPECT_NE(it, list.end()) << templateId;
        return *it;
    }
    OutsideBlockVO& block(long long blockId) {
        auto& list = pd()->outSideBuild;
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.blockId == blockId; });
        EXPECT_NE(it, list.end()) << blockId;
        return *it;
    }

    Json fixture;
};

// The city entered with the game tables loaded and its first requests
// answered, for the flows of the windows it opens.
class CityWindowFixture : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        city = enter();
        pumpUntil([] { return false; }, 30);
        settle();
    }
    void TearDown() override {
        city.reset();
        clearGameTables();
        CityFixture::TearDown();
    }
    // Until no wait layer is up.
    void settle() {
        pumpUntil([this] { return waitLayers() == 0; }, 300);
    }
    int waitLayers() {
        auto running = director().getRunningScene();
        return running && running->getChildByName(Connect::kWaitLayerName) ? 1 : 0;
    }
    template <typename T>
    std::shared_ptr<T> windowOnCity() {
        for (const auto& c : city->getChildren()) {
            if (auto w = std::dynamic_pointer_cast<T>(c)) return w;
        }
        return nullptr;
    }

    std::shared_ptr<WorldScene> city;
};
