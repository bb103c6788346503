// A campaign stage fought against the devserver: from the troops window's
// attack button through the replay back to the city.
#include <gtest/gtest.h>

#include "app/BattleCfg.h"
#include "app/data/GameTables.h"
#include "app/scenes/BattleScene.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/GeneralData.h"
#include "app/views/battle/BattleResult.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/troops/FormationSaveView.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsView.h"

namespace {

using engine::Json;

class FightFlowTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        IS_BATTLING = false;
    }
    void TearDown() override {
        while (auto w = TroopsView::current()) w->removeFromParent(), w->closeCallBack(nullptr);
        city.reset();
        IS_BATTLING = false;
        GeneralData::reset(Json::array());
        clearGameTables();
        CityFixture::TearDown();
    }
    std::shared_ptr<BattleScene> battle() {
        auto running = engine::Director::getInstance().getRunningScene();
        return running ? std::dynamic_pointer_cast<BattleScene>(running->getChildByName(BattleScene::kName)) : nullptr;
    }
    int64_t unitsAtHome(int64_t id) {
        for (const auto& t : pd()->tanks) {
            if (t.baseId == id) return t.num;
        }
        return 0;
    }

    std::shared_ptr<WorldScene> city;
};

TEST_F(FightFlowTest, AStageIsFoughtReplayedAndTheWindowClosesAfterTheReplay) {
    city = enter();
    pumpUntil([this] { return waitLayers() == 0; }, 300);
    while (PromptView::currentPage()) PromptView::destroyLast();
    FormationSaveView::saveLocal(Formation::SlotLists{}, TroopsSetView::kStage);
    TroopsView::open(city, TroopsSetView::kStage, Json("1_1"));
    ASSERT_TRUE(pumpUntil([] { return TroopsView::current() != nullptr; }, 300));
    auto w = TroopsView::current();
    auto& e = *w->editor();
    // 100 of unit 1 (340 at home) against the stage's single unit 1: a win
    // without losses, worth 3 exp (the role has 3420).
    Formation::Entry unit;
    unit.id = 1;
    unit.count = 100;
    e.CurrentBattleList.units[0] = unit;
    tap(e.layout().find("Button_right"));
    ASSERT_TRUE(pumpUntil([&] { return battle() != nullptr; }, 300));
    const auto sent = requestsOf("WarAction", "missionFight");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data.dump(), R"({"cid":1,"mid":1,"t":[{"ci":0,"i":1,"n":100,"p":1}]})");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(TroopsView::current(), w);
    EXPECT_EQ(pd()->basicData["exp"], 3423);
    EXPECT_EQ(unitsAtHome(1), 340);
    // The stored formation of the stage type is the one attacked with.
    ASSERT_TRUE(FormationSaveView::getLocal(TroopsSetView::kStage).units[0]);
    EXPECT_EQ(FormationSaveView::getLocal(TroopsSetView::kStage).units[0]->count, 100);

    // The replay plays to its end and its result panel closes it; the window closes with it.
    std::shared_ptr<BattleResult> result;
    ASSERT_TRUE(pumpUntil(
        [&] {
            auto b = battle();
            result = b ? std::dynamic_pointer_cast<BattleResult>(b->getChildByName(BattleResult::kName)) : nullptr;
            return result != nullptr;
        },
        30 * 120));
    EXPECT_EQ(TroopsView::current(), w);
    pumpUntil([] { return false; }, 30 * 5);
    tap(result->layout().root->seekNodeByName("btn_close"));
    ASSERT_TRUE(pumpUntil([&] { return battle() == nullptr; }, 300));
    EXPECT_EQ(TroopsView::current(), nullptr);
    EXPECT_FALSE(IS_BATTLING);
}

}  // namespace
