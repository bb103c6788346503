/*
 * Opens the player information window over a city scene and gives the tests helpers to read its
 * nodes, its toasts and the requests it sends. A test sets the player record, calls open, taps a
 * button, looks up the request with last or count, and feeds a reply back through answer. The
 * record lives in the PlayerData singleton, so a test can change basicData under an open window,
 * and TearDown releases it so that nothing reaches the next test. Node helpers report a missing
 * node as a failure and return a fallback value, so a test runs on to its remaining checks.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/preLoad.h"
#include "app/views/PlayerInfo/PlayerInfo.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Text.h"

// A base building record; the build type is 10 + its id, so requests tell them apart.
inline BaseBuildVO buildingRecord(int64_t id, int64_t lv, int64_t dbId, double time = 0, double allTime = 0) {
    BaseBuildVO b;
    b.templateId = id;
    b.buildLv = lv;
    b.dbId = dbId;
    b.time = time;
    b.allTime = allTime;
    b.buildType = 10 + id;
    return b;
}

// The player information window on recorded requests, with the game tables
// and the running scene standing for the main city.
class PlayerInfoFixture : public UiKitFixture {
protected:
    using Json = engine::Json;
    void SetUp() override {
        UiKitFixture::SetUp();
        // The tables are loaded only when they are not there yet. A failed load leaves just this
        // SetUp: a derived SetUp still carries on, but gtest then skips the test body.
        if (!gameTablesLoaded()) {
            ASSERT_TRUE(loadGameTables());
        }
        ViewManager::reset();
        gWorldScene = scene();
    }
    void TearDown() override {
        // A test may end without calling open, so window can be null. The window leaves the scene
        // before the references to it and to the scene are dropped, and the base fixture is taken
        // down last.
        if (window) window->removeFromParent();
        window.reset();
        gWorldScene.reset();
        ViewManager::reset();
        PlayerData::Relese();
        UiKitFixture::TearDown();
    }
    static Json record() {
        Json skills = Json::array();
        for (int id = 1; id <= 12; ++id) skills.push_back({{"id", id}, {"lv", 0}});
        // Many expected texts are worked out from these figures: 40 + 6 + 8 troops show as 54, and
        // energy 12 of 50 fills 24 percent. The record's key is comat, while replies bring the
        // same figure as combat.
        return {{"name", "Rommel"},      {"icon", 2},        {"lv", 10},           {"exp", 999},
                {"expMax", 1500},        {"comat", 4321},    {"armyCount", 40},    {"warArmyCount", 6},
                {"commandArmyCount", 8}, {"energy", 12},     {"energyTime", 330},  {"buyEnergyCost", 20},
                {"gold", 500},           {"crystal", 2000},  {"commandLv", 3},     {"commandBook", 0},
                {"commandBookId", 43},   {"medal", 12},      {"skillVOs", skills}, {"prestige", 50},
                {"prestigeLv", 2},       {"preMax", 200},    {"upPreCount", 0},    {"warLv", 5},
                {"allWarCon", 30000},    {"dayWarCon", 120}, {"lvUpFreeGold", 5},  {"ferrum", 1000000},
                {"oil", 1000000},        {"lead", 1000000}};
    }
    // Opened on the tab given and added to the scene.
    void open(int tab = 0) {
        window = std::dynamic_pointer_cast<PlayerInfo>(PlayerInfo::create(scene(), tab));
        // This assertion returns from open only, not from the test that called it.
        ASSERT_NE(window, nullptr);
        scene()->addChild(window);
    }
    // Selecting the profile tab again refills it, so tests call this after changing basicData.
    void setTabSelect1() { window->setTabSelect(1); }
    engine::NodePtr in(const engine::NodePtr& root, const std::string& name) {
        auto n = root ? root->seekNodeByName(name) : nullptr;
        EXPECT_NE(n, nullptr) << name;
        return n;
    }
    std::string text(const engine::NodePtr& root, const std::string& name) { return textNamed(root, name); }
    float percent(const engine::NodePtr& root, const std::string& name) {
        auto bar = engine::nodeCast<engine::LoadingBar>(in(root, name));
        return bar ? bar->getPercent() : -1;
    }
    bool enabled(const engine::NodePtr& root, const std::string& name) {
        auto w = engine::nodeCast<engine::Widget>(in(root, name));
        // Both flags must be set: a widget that is enabled but does not take touches counts as
        // off.
        return w && w->isEnabled() && w->isTouchEnabled();
    }
    engine::Color4B colour(const engine::NodePtr& root, const std::string& name) {
        auto t = engine::nodeCast<engine::Text>(in(root, name));
        return t ? t->getTextColor() : engine::Color4B{0, 0, 0, 0};
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        }
        return out;
    }
    std::string lastToast() {
        auto all = toasts();
        return all.empty() ? std::string("<no toast>") : all.back();
    }
    const Connect::Request* last(const std::string& method) {
        // Searches from the newest request back, so a repeated method gives its latest sending.
        // The pointer refers into sent and should not be kept across further requests.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->method == method) return &*it;
        return nullptr;
    }
    size_t count(const std::string& method) {
        size_t n = 0;
        for (const auto& r : sent) n += r.method == method ? 1 : 0;
        return n;
    }
    void answer(const std::string& method, const Json& reply) {
        const auto* r = last(method);
        ASSERT_NE(r, nullptr) << method;
        ASSERT_TRUE(r->callback) << method;
        // The callback is copied before it runs because a reply may itself send a request and so
        // change sent, as a war store exchange does.
        auto cb = r->callback;
        cb(reply);
    }
    int64_t field(const char* key) { return JsonRecord::getInt(PlayerData::getInstanse()->basicData, key); }

    std::shared_ptr<PlayerInfo> window;
};
