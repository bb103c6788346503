#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/data/GameTables.h"
#include "app/data/gPve_reward.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/mission/Mission.h"
#include "app/views/mission/MissionCharInfo.h"
#include "app/views/public/ViewManager.h"

// The running scene stands for the main city (gWorldScene); the game tables
// are loaded and the campaign map's kept layout is fresh for every test.
class CampaignFixture : public UiKitFixture {
protected:
    using Json = engine::Json;
    void SetUp() override {
        UiKitFixture::SetUp();
        ASSERT_TRUE(loadGameTables());
        gPve_reward::load();
        ViewManager::reset();
        Mission::resetForTests();
        gWorldScene = scene();
    }
    void TearDown() override {
        Mission::setRandom({});
        Mission::resetForTests();
        g_charInfo.reset();
        gWorldScene.reset();
        ViewManager::reset();
        gPve_reward::clear();
        clearGameTables();
        PlayerData::Relese();
        UiKitFixture::TearDown();
    }
    void progress(int charId, int missionId, Json stars = Json::array()) {
        setPlayerRecord({{"charId", charId},
                         {"missionId", missionId},
                         {"stars", std::move(stars)},
                         {"energy", 37},
                         {"energyTime", 412},
                         {"gold", 10}});
    }
    // The map opened as the city's child "Mission", with its buffs stored first.
    std::shared_ptr<Mission> openMap(const Json& buffs = Json::array()) {
        PlayerDataBuild::SetPveBuff(*PlayerData::getInstanse(), buffs);
        auto map = Mission::create();
        EXPECT_NE(map, nullptr);
        if (map) scene()->addChild(map);
        return map;
    }
    // Answers the request sent at that position.
    void answer(size_t i, const Json& data) {
        ASSERT_LT(i, sent.size());
        ASSERT_TRUE(sent[i].callback) << sent[i].method;
        sent[i].callback(data);
    }
    static engine::Vec2 worldCentre(const engine::NodePtr& n) {
        const engine::Size& s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    }
};
