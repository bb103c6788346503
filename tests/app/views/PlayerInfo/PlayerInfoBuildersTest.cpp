// The builder list: order, running rows with their own countdown and one
// delayed rebuild, idle rows' states, the speed-up and the queue-full dialog.
#include "PlayerInfoFixture.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/unit/BuildCosts.h"

namespace {

// Opens the window on its builder tab over records made by hand. The buildingRecord arguments are
// template id, level, record id, seconds left and total seconds; without the last two the building
// is idle. Tests fill baseBuild before open, which builds the list from it.
class PlayerInfoBuildersTest : public PlayerInfoFixture {
protected:
    void SetUp() override {
        PlayerInfoFixture::SetUp();
        setPlayerRecord(record());
    }
    // The pool of row copies is global, so it is emptied before the base fixture takes the scene
    // down.
    void TearDown() override {
        preLoad::resetForTests();
        PlayerInfoFixture::TearDown();
    }
    std::shared_ptr<engine::ListView> list() { return window->builderList(); }
    // The index is a place in the list and matches the same index in builderEntries, not the one
    // in baseBuild.
    engine::NodePtr row(long i) { return list()->getItem(i); }
    // Hands out the live player record, so a test can change it under an open window without a
    // server reply.
    PlayerState& state() { return *PlayerData::getInstanse(); }
};

TEST_F(PlayerInfoBuildersTest, RunningRowsComeFirstAndAFreeSpeedUpNeedsNoDialog) {
    // Building 5 has 100 of 400 seconds left and building 2 has 600 of 1200, while building 1 is
    // idle.
    state().baseBuild = {buildingRecord(1, 5, 1), buildingRecord(2, 3, 2, 600, 1200),
                         buildingRecord(5, 2, 3, 100, 400)};
    open(PlayerInfo::kBuildersTab);
    ASSERT_EQ(list()->getItemCount(), 3u);
    const auto& e = window->builderEntries();
    EXPECT_EQ(e[0].templateId, 5) << "of two running builds the lower level first";
    EXPECT_EQ(e[1].templateId, 2);
    EXPECT_EQ(e[2].templateId, 1);
    EXPECT_EQ(text(row(0), "Text_coin"), StringRes::text("Text_Free")) << "2 gold is within the allowance of 5";
    // Both prices fit one gold per started minute: 600 seconds cost 10, and 100 seconds round up
    // to 2.
    EXPECT_EQ(text(row(1), "Text_coin"), "10");
    EXPECT_FLOAT_EQ(percent(row(1), "progress"), 50);

    tap(in(row(0), "btn_speed"));
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    ASSERT_EQ(count("buildOverSpeedUpFree"), 1u);
    // The request names the build type and the record id, 15 and 3, and not the template id 5 used
    // in the list.
    EXPECT_EQ(last("buildOverSpeedUpFree")->data, (Json{{"type", 15}, {"dbId", 3}}));
    // The reply's level is the finished one, 2 + 1 = 3, and the toast shows it.
    answer("buildOverSpeedUpFree", {{"templateId", 5}, {"blockId", 0}, {"lv", 3}, {"gold", 500}});
    EXPECT_EQ(lastToast(), StringRes::format("levelup_info", StringRes::text("Building_Name_5"), 3));
    ASSERT_EQ(list()->getItemCount(), 3u);
    EXPECT_EQ(window->builderEntries()[0].templateId, 2) << "building 5 is idle now";
}

TEST_F(PlayerInfoBuildersTest, CancelAsksFirstThenSendsTheBuildsTypeAndIdAndTheRowGoesIdle) {
    state().baseBuild = {buildingRecord(1, 5, 1), buildingRecord(2, 3, 2, 600, 1200)};
    open(PlayerInfo::kBuildersTab);
    ASSERT_EQ(window->builderEntries()[0].templateId, 2);
    tap(in(row(0), "btn_cancel"));
    EXPECT_EQ(count("cancelBuildLvup"), 0u) << "not before the dialog's OK";
    ASSERT_NE(PromptView::currentPage(), nullptr);
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("cancel_queue"));
    tapDialogAt("Button_ok");
    ASSERT_EQ(count("cancelBuildLvup"), 1u);
    EXPECT_EQ(last("cancelBuildLvup")->action, "BuildAction");
    // Building 2's build type is 12 and its record id 2.
    EXPECT_EQ(last("cancelBuildLvup")->data, (Json{{"type", 12}, {"dbId", 2}}));
    // The reply keeps level 3, as a cancelled build gains nothing, and its resource amounts reach
    // the player's record.
    answer("cancelBuildLvup", {{"templateId", 2}, {"blockId", 0}, {"lv", 3}, {"crystal", 10}, {"ferrum", 20},
                               {"oil", 30}, {"lead", 40}, {"titanium", 50}});
    // In baseBuild the building is still at index 1, though it stood in row 0 of the list; sorting
    // does not touch the records.
    EXPECT_EQ(state().baseBuild[1].time, 0);
    EXPECT_EQ(field("ferrum"), 20);
    ASSERT_EQ(list()->getItemCount(), 2u);
    for (const auto& e : window->builderEntries()) EXPECT_LE(e.time, 0) << "no build runs any more";
}

TEST_F(PlayerInfoBuildersTest, RunningRowShowsItsPriceInRedWhenGoldIsShort) {
    // Less than the price of 10, and that price is above the free allowance, so the row has to
    // show a cost that cannot be paid.
    PlayerData::getInstanse()->basicData["gold"] = 3;
    state().baseBuild = {buildingRecord(1, 5, 1), buildingRecord(2, 3, 2, 600, 1200)};
    open(PlayerInfo::kBuildersTab);
    EXPECT_EQ(text(row(0), "Text_coin"), "10");
    EXPECT_EQ(colour(row(0), "Text_coin"), (engine::Color4B{255, 0, 0, 255}));
}

TEST_F(PlayerInfoBuildersTest, QueueFullOffersTheBuildWithTheLeastTimeLeft) {
    state().baseBuild = {buildingRecord(1, 5, 1), buildingRecord(2, 3, 2, 600, 1200),
                         buildingRecord(5, 2, 3, 100, 400)};
    open(PlayerInfo::kBuildersTab);
    // Row 2 is the idle building 1, since both running builds stand above it.
    tap(in(row(2), "Button_up"));
    ASSERT_EQ(count("buildinglvup"), 1u);
    EXPECT_EQ(last("buildinglvup")->data, (Json{{"type", 11}, {"dbId", 1}}));
    // Type 0 in the answer is what opens the queue-full dialog instead of starting the upgrade.
    answer("buildinglvup", {{"type", 0}});
    auto dialog = scene()->seekNodeByName("layer_more_produce_queues");
    ASSERT_NE(dialog, nullptr);
    tap(dialog->findByPath("panel_desc_bg_1/btn_go"));
    advance(0.5);
    ASSERT_EQ(count("buildOverSpeedUp"), 1u);
    // Building 5 is chosen because its 100 seconds are fewer than building 2's 600.
    EXPECT_EQ(last("buildOverSpeedUp")->data, (Json{{"type", 15}, {"dbId", 3}})) << "building 5, not the tapped one";
    EXPECT_EQ(count("buildinglvup"), 1u) << "the upgrade is not sent again";
}

TEST_F(PlayerInfoBuildersTest, QueueFullWithNothingRunningOpensTheDialogWithoutASpeedUp) {
    state().baseBuild = {buildingRecord(1, 5, 1)};
    open(PlayerInfo::kBuildersTab);
    tap(in(row(0), "Button_up"));
    answer("buildinglvup", {{"type", 0}});
    auto dialog = scene()->seekNodeByName("layer_more_produce_queues");
    ASSERT_NE(dialog, nullptr);
    auto go = dialog->findByPath("panel_desc_bg_1/btn_go");
    // The button must exist and be hidden: a missing node would fail here and not pass as
    // invisible.
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->isVisible());
}

TEST_F(PlayerInfoBuildersTest, AnExpiredBuildRebuildsTheListOnce1_99SecondsLater) {
    state().baseBuild = {buildingRecord(1, 5, 1), buildingRecord(2, 3, 2, 1, 10)};
    open(PlayerInfo::kBuildersTab);
    // Kept to tell by pointer whether the rows were rebuilt, since a new row may show the same
    // texts.
    auto before = row(0);
    // Ticks at 0.9 (0.1 left) and 1.8 (expired): the rebuild is due at 3.79.
    advance(1.85);
    EXPECT_EQ(text(before, "text_time"), StringTemp::toTime(0));
    EXPECT_FLOAT_EQ(percent(before, "progress"), 100);
    // With the time set to 0 the rebuilt list has no running row, so nothing in it can expire and
    // ask for another rebuild.
    state().baseBuild[1].time = 0;  // the record finished meanwhile
    // This brings the clock to 3.65, just short of 3.79; the 0.3 that follows takes it to 3.95,
    // past the due time.
    advance(1.8);
    EXPECT_EQ(row(0), before) << "not before 1.99 s";
    advance(0.3);
    auto rebuilt = row(0);
    EXPECT_NE(rebuilt, before);
    EXPECT_EQ(list()->getItemCount(), 2u);
    advance(3);
    EXPECT_EQ(row(0), rebuilt) << "one rebuild, however often the expired row ticked";
}

TEST_F(PlayerInfoBuildersTest, ARebuildDueAfterTheWindowClosedIsDropped) {
    state().baseBuild = {buildingRecord(1, 5, 1), buildingRecord(2, 3, 2, 1, 10)};
    open(PlayerInfo::kBuildersTab);
    advance(1.85);
    auto before = row(0);
    // The rebuild is already pending. The clock then runs to 4.85, well past 3.79, and the
    // unchanged row shows that it did not happen.
    window->removeFromParent();
    advance(3);
    EXPECT_EQ(row(0), before);
}

TEST_F(PlayerInfoBuildersTest, IdleStatesAndAReusedRowKeepsNothingOfItsLastState) {
    preLoad::start({}, {});
    // Filling is spread over time, so it is stepped until done; the limit of 5000 steps ends the
    // test with a failure instead of hanging it.
    for (int i = 0; i < 5000 && !preLoad::isFilled(); ++i) advance(0.1);
    ASSERT_TRUE(preLoad::isFilled());
    // The command centre at building 2's level, no resources: building 2 needs a higher centre.
    auto& b = PlayerData::getInstanse()->basicData;
    b["ferrum"] = 0;
    b["oil"] = 0;
    b["lead"] = 0;
    // At equal levels the higher id comes first, so building 2 is row 0 and building 1, the
    // centre, is row 1.
    state().baseBuild = {buildingRecord(1, 3, 1), buildingRecord(2, 3, 2)};
    open(PlayerInfo::kBuildersTab);
    ASSERT_EQ(list()->getItemCount(), 2u);
    ASSERT_EQ(window->builderEntries()[1].templateId, 1);
    auto centre = row(1);
    auto other = row(0);
    EXPECT_EQ(text(other, "Text_time"), StringRes::text("Text_NeedLevel"));
    // A level that is too low blocks both buttons. Missing resources block just the upgrade and
    // leave Button_now usable, as the centre's row shows.
    EXPECT_FALSE(enabled(other, "Button_up"));
    EXPECT_FALSE(enabled(other, "Button_now"));
    EXPECT_EQ(text(centre, "Text_time"), StringRes::text("Text_NeedRes"));
    EXPECT_FALSE(enabled(centre, "Button_up"));
    EXPECT_TRUE(enabled(centre, "Button_now"));
    EXPECT_FALSE(in(centre, "Image_time")->isVisible());

    // Resources come in: the centre's row turns ready on its own timer.
    b["ferrum"] = 100000000;
    b["oil"] = 100000000;
    b["lead"] = 100000000;
    // No FreshBuild is called here: the row's own timer has to notice the new amounts.
    advance(1.0);
    // The time is for the level being built, so the centre at level 3 asks for level 4.
    EXPECT_EQ(text(centre, "Text_time"), StringTemp::toTime(static_cast<double>(Common::getBuildingUpTime(4, 1))));
    EXPECT_EQ(colour(centre, "Text_time"), (engine::Color4B{255, 255, 255, 255}));
    EXPECT_TRUE(enabled(centre, "Button_up"));
    EXPECT_TRUE(in(centre, "Image_time")->isVisible());

    // Only the second building is left and it is at the cap: a copy of the
    // pool comes back with the top state and no price.
    b["buildLimit"] = 3;
    state().baseBuild = {buildingRecord(1, 3, 1)};
    window->FreshBuild();
    ASSERT_EQ(list()->getItemCount(), 1u);
    auto reused = row(0);
    EXPECT_TRUE(reused == centre || reused == other) << "a copy taken back by the pool";
    EXPECT_EQ(text(reused, "Text_time"), StringRes::text("build_notice1"));
    EXPECT_FALSE(in(reused, "Text_gold")->isVisible());
    EXPECT_FALSE(in(reused, "Image_time")->isVisible());
    EXPECT_FALSE(enabled(reused, "Button_up"));
    // Without the cap the building is ready again. The row now has to bring back the price, the
    // clock picture and the button that the top state had hidden or disabled, which a reused copy
    // does not do by itself.
    b.erase("buildLimit");
    window->FreshBuild();
    reused = row(0);
    EXPECT_TRUE(in(reused, "Text_gold")->isVisible());
    EXPECT_TRUE(in(reused, "Image_time")->isVisible());
    EXPECT_TRUE(enabled(reused, "Button_up"));
    // The colour must be white too, or a copy would carry over the one from its last state.
    EXPECT_EQ(colour(reused, "Text_time"), (engine::Color4B{255, 255, 255, 255}));
}

}  // namespace
