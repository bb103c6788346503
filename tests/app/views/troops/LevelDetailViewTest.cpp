/*
 * Drives the stage preview window and checks what it draws from a mission row: enemy units by
 * slot, fixed rewards, and drops. The tests open it either with rows of the real mission table or
 * with a hand-built row that gives exact control over troops and drops. The window is looked up by
 * its name after opening, so at most one should be on the editor at a time, and a test that loops
 * removes it before the next pass. The bonus that raises experience comes from the shared player
 * data, so it is set before opening.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/data/pve_mission.h"
#include "app/unit/PlayerData.h"
#include "app/views/troops/LevelDetailView.h"
#include "app/views/troops/TroopsWindowFixture.h"
#include "engine/ImageView.h"

namespace {

using engine::NodePtr;

class LevelDetailTest : public TroopsWindowFixture {
protected:
    NodePtr open(const pve_mission::Row& stage) {
        LevelDetailView::open(editor, stage);
        return window("LevelDetailView");
    }
    NodePtr panel(const char* name) { return window("LevelDetailView")->seekNodeByName(name); }
    std::string image(const NodePtr& p, const std::string& name) {
        auto iv = engine::nodeCast<engine::ImageView>(p ? p->seekNodeByName(name) : nullptr);
        return iv ? iv->getTextureName() : "<none>";
    }
    // Replaces the whole bonus record in the shared player data, so every other bonus falls back
    // to its default value.
    void setExpBonus(double expAdd) {
        PlayerAdditionVO bonus;
        bonus.expAdd = expAdd;
        PlayerData::getInstanse()->PlayerAddition = bonus;
    }
    // Fills the raw strings and the lists parsed from them together, so the view finds the same
    // content whichever of the two it reads.
    static pve_mission::Row stageOf(const std::string& troops, const std::string& coeRewards) {
        pve_mission::Row row;
        row.rewards = {{"exp", 3}, {"prestige", 5}};
        row.troops = troops;
        row.coeRewards = coeRewards;
        row.formation = pve_mission::parseTroops(troops);
        row.drops = pve_mission::parseChanceList(coeRewards);
        return row;
    }
};

TEST_F(LevelDetailTest, TheFirstStageShowsOneEnemyOnSlotFiveAndNoDrops) {
    const pve_mission::Row* stage = pve_mission::get("1_1");
    ASSERT_NE(stage, nullptr);
    ASSERT_NE(open(*stage), nullptr);
    auto troops = panel("Panel_troops");
    // Slot 1 holds no enemy in this stage, so its picture serves as the reference for the other
    // empty slots.
    const std::string emptySlot = image(troops, "Image_tank_1");
    for (int slot = 1; slot <= 6; ++slot) {
        SCOPED_TRACE(slot);
        const std::string n = std::to_string(slot);
        EXPECT_EQ(visible(troops, "Text_namecount_" + n), slot == 5);
        if (slot != 5) {
            EXPECT_EQ(image(troops, "Image_tank_" + n), emptySlot);  // the layout's picture
        }
    }
    EXPECT_EQ(textNamed(troops, "Text_namecount_5"), "轻型坦克×1");
    EXPECT_EQ(image(troops, "Image_tank_5"), "res/pic/tank_factory/tank/icon_tank_1.png");
    auto drops = panel("Panel_randomrewards");
    for (const char* name : {"Image_reward_1", "Text_reward_1", "Image_reward_2", "Text_reward_2"}) {
        EXPECT_FALSE(visible(drops, name)) << name;
    }
    EXPECT_TRUE(sent.empty());
}

TEST_F(LevelDetailTest, ExperienceIsRaisedByTheBonusAndRoundedUpPrestigeIsNot) {
    setExpBonus(0.1);
    struct Case {
        const char* stage;
        const char* exp;
    };
    // Prestige must stay at 5 under the same bonus; if it were raised too, 5 x 1.1 = 5.5 would be
    // rounded up and shown as 6.
    for (const Case& c : {Case{"1_1", "经验×4"}, Case{"1_5", "经验×22"}, Case{"1_9", "经验×75"}}) {
        SCOPED_TRACE(c.stage);
        auto view = open(*pve_mission::get(c.stage));
        ASSERT_NE(view, nullptr);
        auto rewards = panel("Panel_rewards");
        EXPECT_EQ(textNamed(rewards, "Text_reward_1"), c.exp);
        EXPECT_EQ(textNamed(rewards, "Text_reward_2"), "声望×5");
        EXPECT_EQ(image(rewards, "Image_reward_1"), "pic/battle/icon/icon_exp.png");
        EXPECT_EQ(image(rewards, "Image_reward_2"), "res/pic/player/knowledge/icon_knowledge03.png");
        // Without this the next pass could find the old window by name and read the previous
        // stage's rewards.
        view->removeFromParent();
    }
}

TEST_F(LevelDetailTest, BothDropsShowTheirItemsWithoutTheChanceAndASlotShowsItsFirstTriple) {
    // A triple reads unit, count, slot: 1:2:4 puts two of unit 1 on slot 4. The next one, 2:3:4,
    // names slot 4 again and is ignored, while 3:6:1 puts six of unit 3 on slot 1. Slot 2 gets
    // nothing.
    auto view = open(stageOf("1:2:4,2:3:4,3:6:1", "id:42_coe:0.2,id:43_coe:0.35"));
    ASSERT_NE(view, nullptr);
    auto drops = panel("Panel_randomrewards");
    EXPECT_EQ(textNamed(drops, "Text_reward_1"), "荣誉勋章");
    EXPECT_EQ(textNamed(drops, "Text_reward_2"), "统帅书");
    for (const char* name : {"Image_reward_1", "Image_reward_2"}) EXPECT_TRUE(visible(drops, name)) << name;
    auto troops = panel("Panel_troops");
    EXPECT_EQ(textNamed(troops, "Text_namecount_4"), "轻型坦克×2");
    EXPECT_EQ(textNamed(troops, "Text_namecount_1"), "轻型自行火炮×6");
    EXPECT_TRUE(visible(troops, "Text_namecount_1"));
    EXPECT_FALSE(visible(troops, "Text_namecount_2"));
}

TEST_F(LevelDetailTest, BothButtonsPopThePreviewOutAndRemoveIt) {
    for (const char* button : {"Button_cancel", "Button_ok"}) {
        SCOPED_TRACE(button);
        auto view = open(*pve_mission::get("1_2"));
        advance(0.3);  // popped in
        const int before = effectsPlayed(kButtonSound);
        tap(view->seekNodeByName(button));
        EXPECT_EQ(effectsPlayed(kButtonSound), before + 1);
        // The window outlives the tap because it is removed only when the pop-out has run; the
        // second advance covers that time.
        EXPECT_NE(window("LevelDetailView"), nullptr);  // popping out
        advance(0.3);
        EXPECT_EQ(window("LevelDetailView"), nullptr);
    }
}

}  // namespace
