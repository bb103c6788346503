// The task reward panels and the combat-power guide.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/task/ForceUpgrade.h"
#include "app/views/task/TaskReward.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"

namespace {

using engine::Json;

// Fixture for the reward panels. Its helpers read a panel back as plain text and sizes, so the
// tests compare what a player would see. The power guide tests build on it for the text lookup.
class TaskRewardTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        // The tables outlive a single test, so they are loaded just when no earlier test has done
        // it.
        if (!gameTablesLoaded()) loadGameTables();
    }
    // The shown cells' names and counts, in order.
    std::vector<std::string> cells(const engine::NodePtr& panel) {
        // The sort key is x minus 1000 times y, so an ascending sort puts a higher cell first. At
        // (50, 200) the key is -199950, at (300, 200) it is -199700 and at (50, 70) it is -69950.
        // The rows stay apart as long as x varies by less than 1000 for a step of one in y.
        std::vector<std::pair<float, std::string>> found;
        auto card = panel->seekNodeByName("Image_1");
        for (const auto& c : card->getChildren()) {
            // Hidden cells are skipped, so the length of the result also tells how many cells a
            // panel really shows. Other children of the card are told apart by the name prefix.
            if (c->getName().rfind("Panel_", 0) != 0 || !c->isVisible()) continue;
            // Reading order: the upper row first, then left to right.
            found.push_back({-c->getPositionY() * 1000 + c->getPositionX(),
                             textNamed(c, "text_name") + " " + textNamed(c, "text_count")});
        }
        std::sort(found.begin(), found.end());
        std::vector<std::string> out;
        for (auto& [k, v] : found) out.push_back(v);
        return out;
    }
    float cardHeight(const engine::NodePtr& panel) { return panel->seekNodeByName("Image_1")->getContentSize().height; }
    std::string progress(const engine::NodePtr& panel) { return textNamed(panel, "Text_3"); }
    static std::string text(const char* key) { return StringRes::text(key); }
};

TEST_F(TaskRewardTest, TheMainTaskPanelFillsFourCellsOnTwoRows) {
    // Chest 2 shows two cells, which fit on one row, so its card gives the base height for the
    // comparison below.
    const float oneRow = cardHeight(TaskReward::showBigDaily(scene(), {{"rewardId", 2}, {"state", 0}}));
    auto panel = TaskReward::show(scene(), {{"taskId", 1}, {"state", 0}, {"lv", 0}});
    ASSERT_NE(panel, nullptr);
    const Tank::Row* unit = Tank::get(1);
    const std::string unitName =
        Tank::nameText(*unit, [](std::string_view k) { return StringRes::get(k); });
    EXPECT_EQ(cells(panel), (std::vector<std::string>{text("exp") + " 810", text("prestige") + " 25",
                                                      text("Item_Name_42") + " 2", unitName + " 5"}));
    // Four cells need a second row, and the card grows by 130 for it.
    EXPECT_FLOAT_EQ(cardHeight(panel), oneRow + 130);
    EXPECT_EQ(progress(panel), StringRes::format("pro_1", 0));
    auto prestige = engine::nodeCast<engine::ImageView>(panel->seekNodeByName("Panel_2")->getChildByName("icon"));
    // The reward key and the resource name differ here: "titan" must be mapped to "titanium" for
    // both the icon path and the text.
    EXPECT_EQ(TaskReward::numberCell("titan", 3).icon, ResIconCfg::path("titanium"));
    EXPECT_EQ(TaskReward::numberCell("titan", 3).name, text("titanium"));
    (void)prestige;
}

TEST_F(TaskRewardTest, ChestPanelsShowOneOrTwoCellsAndKeepTheirSize) {
    // The progress text joins rewardCount and allCount, so 1 and 4 read "1/4".
    auto one = TaskReward::showBigDaily(scene(), {{"rewardId", 1}, {"state", 0}, {"rewardCount", 1}, {"allCount", 4}});
    EXPECT_EQ(cells(one), std::vector<std::string>{text("crystal") + " 200000"});
    EXPECT_FALSE(one->seekNodeByName("Panel_2")->isVisible());
    EXPECT_EQ(progress(one), text("task_jindu") + "1/4");
    auto two = TaskReward::showBigDaily(scene(), {{"rewardId", 2}, {"state", 0}});
    EXPECT_EQ(cells(two), (std::vector<std::string>{text("exp") + " 30000", StringRes::text(gItem::get(58)->name) + " 1"}));
    // One cell or two, the chest card keeps its height, unlike the main task panel with its second
    // row.
    EXPECT_FLOAT_EQ(cardHeight(one), cardHeight(two));
    auto group = TaskReward::showBigDaily(scene(), {{"rewardId", 3}, {"state", 0}});
    EXPECT_EQ(cells(group).front(), text("guildcap") + " 20") << "the chests count army-group funds";
    // An unknown rewardId gives a null panel, so a caller has to check the result before using it.
    EXPECT_EQ(TaskReward::showBigDaily(scene(), {{"rewardId", 9}}), nullptr) << "no such chest";
}

TEST_F(TaskRewardTest, OnlyTheSmallDailyPanelSaysOverForAFinishedTask) {
    // State 1 selects the finished text in all three kinds of panel, but the key differs:
    // task_over here, task_finish in the other two. With state 0 the small daily panel shows its
    // count instead, "0/1" below.
    EXPECT_EQ(progress(TaskReward::showDaily(scene(), {{"id", 3}, {"state", 1}, {"count", 1}, {"allCount", 1}})),
              text("task_over"));
    EXPECT_EQ(progress(TaskReward::showDaily(scene(), {{"id", 3}, {"state", 0}, {"count", 0}, {"allCount", 1}})),
              text("task_jindu") + "0/1");
    EXPECT_EQ(progress(TaskReward::show(scene(), {{"taskId", 1}, {"state", 1}})), text("task_finish"));
    EXPECT_EQ(progress(TaskReward::showBigDaily(scene(), {{"rewardId", 1}, {"state", 1}})), text("task_finish"));
    EXPECT_EQ(cells(TaskReward::showDaily(scene(), {{"id", 1}, {"state", 0}})),
              (std::vector<std::string>{text("ferrum") + " 20000", text("crystal") + " 20000"}))
        << "an item of \"0:1\" adds nothing";
}

TEST_F(TaskRewardTest, APanelClosesOnATapAfterItsPopInButNotOnADrag) {
    // The panel pointer keeps the node alive after it leaves the scene, so getParent can still be
    // asked at the end of the test.
    auto panel = TaskReward::show(scene(), {{"taskId", 1}, {"state", 0}});
    auto backdrop = panel->seekNodeByName("SwallowLayer");
    tap(backdrop);
    // This wait shows that the early tap was dropped and not just delayed, and it also lets the
    // pop-in end, so the touches below meet a panel that can close.
    advance(1);
    EXPECT_EQ(panel->getParent(), scene().get()) << "a tap during the pop-in";
    // A drag of 25 px on the backdrop.
    const engine::Vec2 at(40, 60);
    // The three calls share touch id 7, which makes them one gesture that begins, moves and ends.
    director().getTouchDispatcher().touchBegan(7, at);
    director().getTouchDispatcher().touchMoved(7, at + engine::Vec2(25, 0));
    director().getTouchDispatcher().touchEnded(7, at + engine::Vec2(25, 0));
    advance(1);
    EXPECT_EQ(panel->getParent(), scene().get());
    // A plain tap at the point where the drag began closes the panel, so it was the movement and
    // not the spot that kept it open.
    tapAt(at);
    advance(1);
    EXPECT_EQ(panel->getParent(), nullptr);
}

// ---- the power guide ----------------------------------------------------------------------

class ForceUpgradeTest : public TaskRewardTest {
protected:
    void SetUp() override {
        TaskRewardTest::SetUp();
        // The guide tests need the global world scene to point at the fixture's scene, which
        // exists once the base SetUp has run.
        gWorldScene = scene();
        // A guildId of 0 stands for a player in no army group. Tests that need a group replace the
        // record.
        setPlayerRecord({{"lv", 10}, {"guildId", 0}});
    }
    void TearDown() override {
        // The global reference goes first, so that it does not hold the scene while the base
        // fixture takes it down.
        gWorldScene.reset();
        TaskRewardTest::TearDown();
    }
    // A getCombatInfo reply with shares as fractions, where 1 is full. commandPct is above 1 on
    // purpose to reach the cap, skillPct is 0 and techPct is exactly 1 for the edges. A bestUnit
    // of -1 means that there is no unit.
    static Json reply(int bestUnit) {
        return {{"combat", 123456},   {"maxPct", 0.456},      {"commandPct", 1.3},  {"skillPct", 0},
                {"techPct", 1},       {"gtechPct", 0.2},      {"strengthenPct", 0.5}, {"reformPct", 0.25},
                {"partsPct", 0.1},    {"warUnitPct", 0.75},   {"maxNumPct", 0.9},   {"commandBook", 7},
                {"medal", 40},        {"donation", 12},       {"betterParts", 2},   {"bestWarUnit", bestUnit},
                {"gapNum", 35}};
    }
    static BaseBuildVO building(int id, int lv, bool canBuild) {
        BaseBuildVO b;
        b.templateId = id;
        b.buildLv = lv;
        b.canBuild = canBuild;
        return b;
    }
};

TEST_F(ForceUpgradeTest, RowsFollowTheBuildingsTheArmyGroupAndTheBestUnit) {
    // No army group, parts factory locked, science centre built; no unit.
    PlayerData::getInstanse()->baseBuild = {building(5, 3, false), building(12, 0, false)};
    auto rows = ForceUpgrade::rowsOf(reply(-1));
    ASSERT_EQ(rows.size(), 9u);
    // Codes and switches are listed in row order, so a row that moves fails here even if its own
    // content is right.
    const std::vector<int> codes = {3, 21, 20, 12, 7, 7, 7, 5, 5};
    const std::vector<bool> on = {true, true, true, false, false, false, false, false, false};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(rows[i].code, codes[i]) << "row " << i + 1;
        EXPECT_EQ(rows[i].on, on[i]) << "row " << i + 1;
    }
    // The number after the colon is taken from the reply: commandBook 7 in row 1, and betterParts
    // 2 in row 7.
    EXPECT_EQ(rows[0].advice, text("Fightingforce_6") + ":7");
    EXPECT_EQ(rows[2].advice, text("Fightingforce_13")) << "a full share";
    EXPECT_EQ(rows[3].advice, text("Fightingforce_17"));
    EXPECT_EQ(rows[4].advice, text("Fightingforce_21"));
    EXPECT_EQ(rows[6].advice, text("Fightingforce_31") + ":2");
    EXPECT_EQ(rows[7].icon, "") << "no unit, no icon";
    EXPECT_EQ(rows[7].advice, text("Fightingforce_34"));
    EXPECT_EQ(rows[8].advice, StringRes::format("Fightingforce_38", 35));

    // In an army group, the parts factory buildable, unit 3 the best.
    setPlayerRecord({{"lv", 10}, {"guildId", 8}});
    // canBuild is enough to switch on the parts rows even at level 0. The science centre drops to
    // level 0 and cannot be built, which turns row 3 off.
    PlayerData::getInstanse()->baseBuild = {building(5, 0, false), building(12, 0, true)};
    rows = ForceUpgrade::rowsOf(reply(3));
    // techPct is still 1, yet the advice is no longer the one for a full share: the missing
    // science centre is decided first.
    EXPECT_EQ(rows[2].advice, text("Fightingforce_14"));
    EXPECT_FALSE(rows[2].on);
    // The 12 is the donation in the reply, while the 30 is not part of the reply.
    EXPECT_EQ(rows[3].advice, text("Fightingforce_18") + ":12/30");
    EXPECT_EQ(rows[4].advice, text("Fightingforce_22"));
    for (size_t i = 3; i < 9; ++i) EXPECT_TRUE(rows[i].on) << "row " << i + 1;
    EXPECT_EQ(rows[7].icon, Tank::get(3)->icon);
    EXPECT_EQ(rows[7].advice, text("Fightingforce_35") + ":" +
                                  Tank::nameText(*Tank::get(3), [](std::string_view k) { return StringRes::get(k); }));
}

TEST_F(ForceUpgradeTest, SharesAreShownWithTwoDecimalsAndCappedInTheRows) {
    // The second argument asks for the cap: 1.3 gives 100.00% with it and 130.00% without.
    EXPECT_EQ(ForceUpgrade::percentText(1.3, true), "100.00%");
    EXPECT_EQ(ForceUpgrade::percentText(0, true), "0.00%");
    EXPECT_EQ(ForceUpgrade::percentText(0.456, false), "45.60%");
    EXPECT_EQ(ForceUpgrade::percentText(1.3, false), "130.00%") << "the overall share is not lowered";

    auto view = std::dynamic_pointer_cast<ForceUpgrade>(ForceUpgrade::create());
    ASSERT_NE(view, nullptr);
    scene()->addChild(view);
    // Putting the guide in the scene has sent its one request by now, and the list stays hidden
    // until the callback runs.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action + "." + sent[0].method, "PlayerAction.getCombatInfo");
    EXPECT_FALSE(view->content().find("listview_rows")->isVisible()) << "empty until the reply";
    Json r = reply(1);
    // The overall share is raised above 1 as well, so that the capped row and the uncapped total
    // can be compared in one view.
    r["maxPct"] = 1.3;
    sent[0].callback(r);
    auto list = view->content().find<engine::ListView>("listview_rows");
    ASSERT_EQ(list->getItemCount(), 9u);
    EXPECT_EQ(textNamed(list->getItem(0), "text_pct"), "100.00%");
    // The bar counts from 0 to 100 and not from 0 to 1, and it is capped like the text beside it.
    EXPECT_FLOAT_EQ(engine::nodeCast<engine::LoadingBar>(list->getItem(0)->seekNodeByName("loadingbar_pct"))->getPercent(),
                    100.0f);
    EXPECT_EQ(textNamed(view->content().root, "text_total_pct"), "130.00%");
    // The power is shown in full and then shortened to one decimal: 123456 / 1000 = 123.456, which
    // rounds to 123.5K.
    EXPECT_EQ(textNamed(view->content().root, "text_power"), text("Fightingforce_2") + ":123456(123.5K)");
    auto icon = engine::nodeCast<engine::ImageView>(list->getItem(0)->seekNodeByName("img_icon"));
    EXPECT_EQ(icon->getTextureName(), "res/pic/common/item/icon_item68.png");
    // The icon opens its description; the guide stays open under a jump.
    tap(icon);
    size_t popups = 0;
    // The description is looked for among the guide's own children, so finding it there also shows
    // that the guide was not replaced.
    for (const auto& c : view->getChildren()) popups += c->typeName() == "DescriptView" ? 1 : 0;
    EXPECT_EQ(popups, 1u);
}

}  // namespace
