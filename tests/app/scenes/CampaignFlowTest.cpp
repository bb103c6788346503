// The campaign played against the devserver: the map from openPve, the buff
// push while the map is open, a chapter with its chest claim, and a stage
// fought through the troops window, after whose replay the chapter asks again.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/BattleCfg.h"
#include "app/data/GameTables.h"
#include "app/data/gPve_reward.h"
#include "app/scenes/BattleScene.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/GeneralData.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/showShader.h"
#include "app/views/battle/BattleResult.h"
#include "app/views/mission/Mission.h"
#include "app/views/mission/MissionCharInfo.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsView.h"
#include "devserver/BagShop.h"
#include "devserver/Campaign.h"
#include "engine/ImageView.h"

namespace {

using engine::Json;

// Drives the campaign windows by taps against the devserver, with a pumpUntil wherever a check
// needs a reply to have arrived. The fixture enters the city, openCampaign puts the map on it and
// openChapter opens a chapter window from that map. What the server is to answer is patched into
// its world before the map opens, and the results are read from the request log, the player state
// in pd() and the nodes' colours and texts. Battle flag, map, chapter info and tables outlive a
// test, so SetUp and TearDown put them back.
class CampaignFlowTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        // The tables are loaded before enter(), so the city and the windows opened from it find
        // them filled.
        loadGameTables();
        IS_BATTLING = false;
        Mission::resetForTests();
        city = enter();
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        while (PromptView::currentPage()) PromptView::destroyLast();
    }
    // The troops windows close first, while the tables and player data are still there; the base
    // fixture comes last because the steps before it still run on its session.
    void TearDown() override {
        while (auto w = TroopsView::current()) w->removeFromParent(), w->closeCallBack(nullptr);
        Mission::resetForTests();
        g_charInfo.reset();
        city.reset();
        IS_BATTLING = false;
        GeneralData::reset(Json::array());
        gPve_reward::clear();
        clearGameTables();
        CityFixture::TearDown();
    }
    // The city's campaign button and the map built on the openPve reply.
    std::shared_ptr<Mission> openCampaign() {
        city->gotoPve();
        EXPECT_TRUE(pumpUntil([] { return Mission::current() != nullptr; }, 300));
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        return Mission::current();
    }
    // Looks for the push name among the handlers registered with Connect at this moment, which
    // tells an open map from a closed one.
    bool pushTaken() {
        const auto names = Connect::registeredNames();
        return std::find(names.begin(), names.end(), Mission::kBuffPush) != names.end();
    }
    // Gives null when no record has the kind. The pointer goes into the player state's own list,
    // so look it up again after pumping instead of keeping it.
    const PveBuffVO* buffOfKind(int kind) {
        for (const auto& b : pd()->pve_Buffs) {
            if (b.type == kind) return &b;
        }
        return nullptr;
    }
    engine::Color3B iconColour(const std::shared_ptr<Mission>& map, int kind) {
        return map->seekNodeByName("Image_buff_" + std::to_string(kind))->getColor();
    }
    // The window is returned by enterInChar before its rows exist, hence the wait. The request
    // count is taken beforehand, so the check holds for a second chapter in the same test too.
    std::shared_ptr<CharInfo> openChapter(const std::shared_ptr<Mission>& map, int chapter) {
        const size_t asked = requestsOf("PveAction", "openMission").size();
        auto window = map->enterInChar(chapter);
        EXPECT_TRUE(pumpUntil([&] { return !window->stageRows().empty(); }, 300));
        EXPECT_EQ(requestsOf("PveAction", "openMission").size(), asked + 1);
        return window;
    }

    std::shared_ptr<WorldScene> city;
};

TEST_F(CampaignFlowTest, TheMapOpensOnTheRolesProgressAndBuffs) {
    // Buff ids run three to a kind in these tests: id 5 is kind 2 at level 2 (5 - 3), and id 10 is
    // the first level of kind 4.
    server().world().patchInterface(10001, {{"pveBuffs", Json::array({{{"id", 5}, {"type", 2}}})}});
    auto map = openCampaign();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(city->getChildByName("Mission"), map);
    // Chapters 1 to 3 are open, with 48, 41 and 12 stars.
    for (int n = 1; n <= 21; ++n) {
        auto icon = map->seekNodeByName("Panel_char_" + std::to_string(n))->getChildByName("Image_icon");
        EXPECT_EQ(showShader::isshowShaderGray(*icon), n > 3) << n;
    }
    // The total of 48 is 16 stages with three stars apiece.
    EXPECT_EQ(textNamed(map->seekNodeByName("Panel_char_2"), "Text_star"), "41/48");
    EXPECT_EQ(textNamed(map->seekNodeByName("Panel_char_3"), "Text_star"), "12/48");
    // Seven kinds; kind 2 at level 2, kind 4 held at no level but shown by its first.
    ASSERT_EQ(pd()->pve_Buffs.size(), 7u);
    EXPECT_EQ(buffOfKind(2)->level, 2);
    EXPECT_EQ(buffOfKind(2)->realId, 5);
    EXPECT_EQ(buffOfKind(4)->level, 0);
    EXPECT_EQ(buffOfKind(4)->realId, 10);
    EXPECT_EQ(iconColour(map, 2), (engine::Color3B{255, 255, 255}));
    EXPECT_EQ(iconColour(map, 4), (engine::Color3B{120, 120, 120}));
}

TEST_F(CampaignFlowTest, TheBuffPushRedrawsWhileTheMapIsOpenOnly) {
    auto map = openCampaign();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(pushTaken());
    Json list = Json::array();
    // Id 0 stands for a kind with no buff held; id 8 is level 2 of kind 3, since that kind starts
    // at id 7.
    for (int kind = 1; kind <= 7; ++kind) list.push_back({{"id", kind == 3 ? 8 : 0}, {"type", kind}});
    devserver::pushPveBuffToAll(server(), "notifyPVEBuff", list);
    // The colour below is read without more pumping, so the icon must be redrawn along with the
    // change of state.
    ASSERT_TRUE(pumpUntil([&] { return buffOfKind(3) && buffOfKind(3)->level == 2; }, 300));
    EXPECT_EQ(iconColour(map, 3), (engine::Color3B{255, 255, 255}));

    // Closed by its button: the push is no longer taken.
    tap(map->seekNodeByName("Button_close"));
    ASSERT_TRUE(pumpUntil([&] { return map->getParent() == nullptr; }, 300));
    EXPECT_FALSE(pushTaken());
    // Index 2 is kind 3, and id 9 would raise it to level 3 if the push were still taken.
    list[2]["id"] = 9;
    devserver::pushPveBuffToAll(server(), "notifyPVEBuff", list);
    // A condition that is never true lets time pass, so a push wrongly taken would have arrived
    // before the level is read.
    pumpUntil([] { return false; }, 30);
    EXPECT_EQ(buffOfKind(3)->level, 2);

    // Opened again, then removed by the city's removeMission.
    map = openCampaign();
    EXPECT_EQ(buffOfKind(3)->level, 3) << "the openPve reply brings the buffs anyway";
    EXPECT_TRUE(pushTaken());
    city->removeMission();
    EXPECT_EQ(city->getChildByName("Mission"), nullptr);
    EXPECT_FALSE(pushTaken());
}

TEST_F(CampaignFlowTest, AChapterShowsItsStagesAndAChestIsClaimed) {
    auto map = openCampaign();
    ASSERT_NE(map, nullptr);
    auto window = openChapter(map, 3);
    // Stage 5 of chapter 3 is the one reached.
    for (int m = 1; m <= 16; ++m) {
        EXPECT_EQ(window->stageRows()[m - 1]->getChildByName("Image_lock")->isVisible(), m > 5) << m;
    }
    window->removeFromParent();

    window = openChapter(map, 1);
    // Counted before the claim, so the check is on the gain of one and not on a fixed stock.
    const int64_t books = devserver::bagCount(server().world(), 10001, 43);
    tap(window->layout().find("Button_box_1"));
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("PveAction", "getCharReward").empty(); }, 300));
    ASSERT_TRUE(
        pumpUntil([&] { return JsonRecord::getInt(pd()->MissionInfo["1"]["pveRewardVO"], "reward1") == 2; }, 300));
    EXPECT_EQ(devserver::bagCount(server().world(), 10001, 43), books + 1);
    EXPECT_EQ(window->layout().find("Button_box_1")->getChildByName("Image_box")->getColor(),
              (engine::Color3B{110, 110, 110}));
}

TEST_F(CampaignFlowTest, AfterAStageFightTheChapterAsksAgainAndShowsTheStars) {
    // A role that has reached stage 1 of chapter 1.
    server().world().patchPlayerInfo(10001, {{"charId", 1}, {"missionId", 1}, {"stars", Json::array()}});
    // The fixture's SetUp has already applied the earlier progress to the client, so the patched
    // record must be applied here as well.
    pd()->applyPlayerInfo(*server().world().playerInfo(10001));
    auto map = openCampaign();
    ASSERT_NE(map, nullptr);
    auto window = openChapter(map, 1);
    auto stage = window->stageRows()[0];
    // Not white yet, which gives the star check after the fight its meaning.
    EXPECT_NE(stage->getChildByName("Image_star_1")->getColor(), (engine::Color3B{255, 255, 255}));
    tap(stage->getChildByName("Image_stage"));
    ASSERT_TRUE(pumpUntil([this] { return TroopsView::current() != nullptr && waitLayers() == 0; }, 300));
    // The formation is written straight into the editor: 100 of unit 1 in the first slot, the rest
    // left as it stands.
    auto& e = *TroopsView::current()->editor();
    Formation::Entry unit;
    unit.id = 1;
    unit.count = 100;
    e.CurrentBattleList.units[0] = unit;
    tap(e.layout().find("Button_right"));
    ASSERT_TRUE(pumpUntil([&] { return battle() != nullptr; }, 300));
    // Progress has moved on to stage 2 while the replay is still on screen.
    EXPECT_EQ(pd()->basicData["missionId"], 2);
    // Taken after the fight has begun, so the one further request counted below belongs to the
    // closing of the replay.
    const size_t asked = requestsOf("PveAction", "openMission").size();

    auto result = replayResult();
    ASSERT_NE(result, nullptr);
    pumpUntil([] { return false; }, 30 * 5);
    tap(result->layout().root->seekNodeByName("btn_close"));
    ASSERT_TRUE(pumpUntil([&] { return battle() == nullptr; }, 300));
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("PveAction", "openMission").size() == asked + 1; }, 300));
    ASSERT_TRUE(
        pumpUntil([&] { return window->stageRows()[1]->getChildByName("Image_lock")->isVisible() == false; }, 300));
    // The row is fetched from the window again, because the new reply may have replaced the one
    // held in stage.
    EXPECT_EQ(window->stageRows()[0]->getChildByName("Image_star_3")->getColor(), (engine::Color3B{255, 255, 255}));
    EXPECT_EQ(textNamed(map->seekNodeByName("Panel_char_1"), "Text_star"), "3/48");
}

}  // namespace
