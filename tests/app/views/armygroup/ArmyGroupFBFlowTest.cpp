// The army-group dungeon against the devserver: a mission challenged through
// the troops window with both battle items bought, the replay played, and the
// chapter showing the mission's lower strength afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/net/Connect.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/armygroup/ArmyGroupFB.h"
#include "app/views/armygroup/ArmyGroupFBDetail.h"
#include "app/views/armygroup/ArmyGroupFBDetailInfo.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsView.h"
#include "devserver/ArmyGroupDungeon.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"

namespace {

using engine::Json;

class ArmyGroupFBFlowTest : public CityWindowFixture {
protected:
    // The prompts and the dungeon window are taken down before the base fixture, because
    // windowOnCity still has to find the window on the city.
    void TearDown() override {
        while (PromptView::currentPage()) PromptView::destroyLast();
        if (auto w = windowOnCity<ArmyGroupFB>()) w->removeFromParent();
        CityWindowFixture::TearDown();
    }
    // Both conditions must hold in the same poll. The result of pumpUntil is dropped, so running
    // out of the limit does not fail here but shows in the assertions that follow.
    void settled() {
        pumpUntil([this] { return waitLayers() == 0 && server().settle().caughtUp; }, 300);
    }
    // Filters the server's whole request log by method name and keeps its order. A test that cares
    // about new requests alone compares the size before and after.
    std::vector<devserver::TcpRequest> requestsOf(const std::string& method) {
        std::vector<devserver::TcpRequest> out;
        for (const auto& r : server().tcpRequests()) {
            if (r.method == method) out.push_back(r);
        }
        return out;
    }
    // Gives null when the tap opened no detail under that name, so callers assert the result
    // before using it. The second of advance lets the opening finish before rows and buttons are
    // tapped.
    std::shared_ptr<ArmyGroupFBDetailInfo> openMission(const std::shared_ptr<ArmyGroupFBDetail>& chapter, int m) {
        tap(chapter->layout().find("panel_mission_" + std::to_string(m)));
        advance(1.0);
        return std::dynamic_pointer_cast<ArmyGroupFBDetailInfo>(chapter->getChildByName("ArmyGroupFBDetailInfo"));
    }
};

TEST_F(ArmyGroupFBFlowTest, AMissionChallengedWithBothItemsBoughtShowsItsLowerStrengthAfterTheReplay) {
    // The same 500 gold goes into the server's world and the client's record, so both sides start
    // from one balance and the later sum, 500 - 2 * 38 = 424, has a known base.
    server().world().patchPlayerInfo(10001, {{"gold", 500}});
    PlayerData::getInstanse()->setBasicField("gold", 500);
    ArmyGroupFB::show(city);
    settled();
    advance(0.5);
    auto list = windowOnCity<ArmyGroupFB>();
    ASSERT_NE(list, nullptr);
    list->enterChapter(1);
    settled();
    advance(0.5);
    auto chapter = list->detail();
    ASSERT_NE(chapter, nullptr);
    ASSERT_NE(chapter->mission(1), nullptr);
    EXPECT_EQ((*chapter->mission(1))["hp"], 1500);
    auto info = openMission(chapter, 1);
    ASSERT_NE(info, nullptr);

    // Neither item is owned: each use button offers it for its 38 gold.
    auto rows = info->layout().find<engine::ListView>("list_info")->getItems();
    // Row 0 is not an item row: item 0 sits in row 1 and item 1 in row 2, hence at least three
    // rows and the + 1 below.
    ASSERT_GE(rows.size(), 3u);
    for (int item = 0; item < 2; ++item) {
        tap(rows[static_cast<size_t>(item) + 1]->seekNodeByName("btn_use"));
        ASSERT_NE(PromptView::currentPage(), nullptr) << item;
        tapDialogOk();
        settled();
        // The purchase also switches the item on; no second tap on the use button is needed.
        EXPECT_EQ(info->flag(item), 1) << item;
    }
    const auto bought = requestsOf("buyShopItems");
    ASSERT_EQ(bought.size(), 2u);
    EXPECT_EQ(bought[0].data, (Json{{"id", devserver::kAvoidItem}}));
    EXPECT_EQ(bought[1].data, (Json{{"id", devserver::kSupportItem}}));
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 500 - 2 * 38);
    EXPECT_EQ((*chapter->mission(1))["kzcount"], 1) << "the record keeps the purchase";

    tap(info->layout().find("btn_challenge"));
    ASSERT_TRUE(pumpUntil([] { return TroopsView::current() != nullptr; }, 300));
    settled();
    advance(0.6);  // the window's slide
    auto troops = TroopsView::current();
    EXPECT_EQ(troops->scene(), chapter) << "opened on the chapter window";
    Formation::Entry weak;
    weak.id = 1, weak.count = 10;
    // Ten of unit 1 in the first slot keep the attack small. The checks at the end need a mission
    // that lost strength but was not beaten, so more than 0 and less than 1500 must remain.
    troops->editor()->CurrentBattleList.units[0] = weak;
    tap(troops->editor()->layout().find("Button_right"));
    const bool fought = pumpUntil([&] { return battle() != nullptr; }, 300);
    ASSERT_TRUE(fought) << dialogText();
    const auto fights = requestsOf("guildFbFight");
    ASSERT_EQ(fights.size(), 1u);
    EXPECT_EQ(fights[0].data["cid"], 1);
    EXPECT_EQ(fights[0].data["mid"], 1);
    EXPECT_EQ(fights[0].data["avoid"], 1);
    EXPECT_EQ(fights[0].data["support"], 1);

    // Counted before the result is closed, so that the reloads set off by the closing can be told
    // from the earlier loads.
    const size_t overviews = requestsOf("openGuildFb").size(), loads = requestsOf("openFbInfo").size();
    auto result = replayResult();
    ASSERT_NE(result, nullptr);
    // The condition is never true, so this pumps the full 150 rounds and lets the replay run on
    // before the result is closed.
    pumpUntil([] { return false; }, 30 * 5);
    tap(result->layout().root->seekNodeByName("btn_close"));
    ASSERT_TRUE(pumpUntil([&] { return battle() == nullptr; }, 300));
    // No wait layer shows while the list and then the chapter reload.
    ASSERT_TRUE(pumpUntil(
        [&] {
            // Checked inside the condition so that it is tested on each poll; a wait layer that
            // came and went would be missed by one check at the end.
            EXPECT_EQ(waitLayers(), 0);
            // The request is logged before its reply is drawn, so its count alone is not enough:
            // the changed strength shows that the reply has reached the chapter.
            return requestsOf("openFbInfo").size() > loads && (*chapter->mission(1))["hp"] != 1500;
        },
        300));
    EXPECT_EQ(requestsOf("openGuildFb").size(), overviews + 1);
    const int64_t hp = (*chapter->mission(1))["hp"].get<int64_t>();
    EXPECT_LT(hp, 1500);
    EXPECT_GT(hp, 0);
    auto bar = std::dynamic_pointer_cast<engine::LoadingBar>(
        chapter->layout().find("panel_mission_1")->seekNodeByName("bar_hp"));
    // The bar is a percentage of the full 1500, so 1200 left would give 80.
    EXPECT_FLOAT_EQ(bar->getPercent(), static_cast<float>(hp) * 100.0f / 1500.0f);
    // The new attack count must reach both windows: the chapter's own overview here, and the
    // list's text on the next line.
    EXPECT_EQ(chapter->overview()["atkCount"], 1);
    EXPECT_NE(textNamed(list->layout().root, "text_count").find("1/5"), std::string::npos);
    EXPECT_EQ(TroopsView::current(), nullptr);
}

TEST_F(ArmyGroupFBFlowTest, AtTheDaysCountLimitTheChallengeIsGreyAndSendsNothing) {
    // The day's five attacks spent on the first mission by one unit each.
    const Json fight{{"cid", 1},
                     {"mid", 1},
                     {"avoid", 0},
                     {"support", 0},
                     {"t", Json::array({{{"p", 1}, {"i", 1}, {"n", 1}, {"ci", 0}}})}};
    for (int i = 0; i < 5; ++i) {
        // The fights go straight through Connect before the window is opened, so its first
        // overview already carries the spent count. Settling after each one finishes it before the
        // next is sent.
        Connect::sendMsg("GuildWarAction", "guildFbFight", fight, {});
        settled();
    }
    ArmyGroupFB::show(city);
    settled();
    auto list = windowOnCity<ArmyGroupFB>();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(textNamed(list->layout().root, "text_count").find("5/5"), std::string::npos);
    list->enterChapter(1);
    settled();
    advance(0.5);
    auto info = openMission(list->detail(), 1);
    ASSERT_NE(info, nullptr);
    auto challenge = info->layout().find<engine::Button>("btn_challenge");
    EXPECT_FALSE(challenge->isEnabled());
    // getTroopInfo is what a permitted challenge asks for first, so an unchanged count shows that
    // the tap on the grey button did nothing.
    const size_t before = requestsOf("getTroopInfo").size();
    tap(challenge);
    settled();
    EXPECT_EQ(requestsOf("getTroopInfo").size(), before);
    EXPECT_EQ(TroopsView::current(), nullptr);
}

}  // namespace
