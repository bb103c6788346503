// The chapter table the map and the chapter window read, and the chest texts.
#include <gtest/gtest.h>

#include "app/data/TablesFixture.h"
#include "app/data/gPve_reward.h"

namespace {

// The chapter table is loaded on top of the tables the base fixture provides and cleared before
// they go. If the load fails, the ASSERT ends SetUp() and the test body does not run.
class CampaignTablesTest : public TablesFixture {
protected:
    void SetUp() override {
        TablesFixture::SetUp();
        ASSERT_TRUE(gPve_reward::load());
    }
    void TearDown() override {
        gPve_reward::clear();
        TablesFixture::TearDown();
    }
};

TEST_F(CampaignTablesTest, EveryChapterHasItsChestsBadgeAndName) {
    // Command books in chests 1 and 2, the buff of chest 3, by chapter.
    const int chests[21][3] = {{1, 2, 1}, {1, 2, 7}, {1, 2, 4}, {2, 3, 10}, {2, 3, 13}, {2, 3, 16}, {3, 4, 19},
                               {3, 5, 2}, {3, 4, 8}, {4, 5, 5}, {4, 5, 11}, {4, 5, 14}, {5, 6, 17}, {5, 6, 20},
                               {5, 6, 3}, {6, 7, 9}, {6, 7, 6}, {6, 7, 12}, {7, 8, 15}, {7, 8, 18}, {7, 8, 21}};
    ASSERT_EQ(gPve_reward::rows().size(), 21u);
    // Chapters count from 1 and the expected values from 0, hence c - 1. Chapter 8, for example,
    // is row 7: {3, 5, 2}, three and five command books and then buff 2.
    for (int c = 1; c <= 21; ++c) {
        const auto* row = gPve_reward::get(c);
        ASSERT_NE(row, nullptr) << c;
        for (int k = 1; k <= 2; ++k) {
            const auto chest = gPve_reward::parseChest(gPve_reward::rewardOf(*row, k));
            ASSERT_TRUE(chest) << c;
            EXPECT_EQ(chest->key, "id");
            EXPECT_EQ(chest->id, 43);
            EXPECT_EQ(chest->count, chests[c - 1][k - 1]) << c << " chest " << k;
        }
        const auto buff = gPve_reward::parseChest(row->reward3);
        ASSERT_TRUE(buff) << c;
        EXPECT_EQ(buff->key, "pvebuff");
        // A buff's text has a single part and so no count, unlike the two book chests, which name
        // an id and a count.
        EXPECT_FALSE(buff->twoParts);
        EXPECT_EQ(buff->id, chests[c - 1][2]) << c;
        // The chests open at 16, 32 and 48 stars. 48 is all there is in a chapter: 16 stages with
        // three stars each.
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(gPve_reward::starsNeeded(gPve_reward::conditionOf(*row, k)), 16 * k);
        // The last two chapters share a picture: chapter 21 uses number 20.
        EXPECT_EQ(row->smallpic, "res/pic/player/level/icon_military_rank_" + std::to_string(c < 21 ? c : 20) + ".png");
        EXPECT_EQ(row->charname, "charname_" + std::to_string(c));
    }
}

TEST_F(CampaignTablesTest, ChestTextsOfOtherShapesGiveNothingOrNoCount) {
    EXPECT_FALSE(gPve_reward::parseChest(""));
    EXPECT_FALSE(gPve_reward::parseChest("id:x,count:1"));
    EXPECT_FALSE(gPve_reward::parseChest("a,b,c"));
    // The first part is good but the second is not named "count". The chest is still parsed, with
    // both parts noted and the count left empty, so callers must test the count before using it.
    const auto noCount = gPve_reward::parseChest("id:43,num:2");
    ASSERT_TRUE(noCount);
    EXPECT_TRUE(noCount->twoParts);
    EXPECT_FALSE(noCount->count);
    // Every text that is not "star:" with a positive whole number gives 0, including one with a
    // trailing letter.
    for (const char* bad : {"", "star", "star:0", "star:-4", "gold:16", "star:1x"})
        EXPECT_EQ(gPve_reward::starsNeeded(bad), 0) << bad;
}

TEST_F(CampaignTablesTest, ProgressReadsTheRecordAndItsEdges) {
    // Stage 17 is one past the last of 16: the final chapter is finished, all its stages are open,
    // and there is no current stage to mark.
    const engine::Json complete{{"charId", 21}, {"missionId", 17}};
    EXPECT_EQ(gPve_reward::openChapters(complete), 21);
    EXPECT_TRUE(gPve_reward::stageOpen(complete, 21, 16));
    EXPECT_FALSE(gPve_reward::currentStage(complete));
    // The stars are listed by chapter from the first one, so chapter 2 reads the second entry, 41.
    // Chapter 3 has no entry yet and counts 0, as does a null record.
    const engine::Json current{{"charId", 3}, {"missionId", 5}, {"stars", {{{"count", 48}}, {{"count", 41}}}}};
    EXPECT_TRUE(gPve_reward::stageOpen(current, 2, 16));
    // The stage reached is itself open. The one after it and the next chapter are not.
    EXPECT_TRUE(gPve_reward::stageOpen(current, 3, 5));
    EXPECT_FALSE(gPve_reward::stageOpen(current, 3, 6));
    EXPECT_FALSE(gPve_reward::stageOpen(current, 4, 1));
    EXPECT_EQ(gPve_reward::currentStage(current), (std::pair{3, 5}));
    EXPECT_EQ(gPve_reward::chapterStars(current, 2), 41);
    EXPECT_EQ(gPve_reward::chapterStars(current, 3), 0);
    EXPECT_EQ(gPve_reward::chapterStars(engine::Json(), 1), 0);
    // A record without progress counts as the start; a value out of range is held to it.
    EXPECT_EQ(gPve_reward::openChapters(engine::Json::object()), 1);
    EXPECT_EQ(gPve_reward::openChapters(engine::Json{{"charId", 99}}), 21);
}

}  // namespace
