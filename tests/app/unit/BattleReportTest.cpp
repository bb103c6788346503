/*
 * Checks how battle reports sent as JSON are read into typed structures, and that entries which
 * cannot be placed on the field are dropped without losing the rest. A fight reply first goes
 * through reportOf, which finds the report inside it, and then through readReport; troopsOf reads
 * the remaining stock from the reply itself. The shot timings are checked separately, as plain
 * numbers.
 */
#include "app/unit/BattleReport.h"

#include <gtest/gtest.h>

#include "app/data/TablesFixture.h"

namespace {

using engine::Json;

// The lookup tables are needed because a stack is kept only if its unit is in the catalogue.
class BattleReportTest : public TablesFixture {};

TEST_F(BattleReportTest, StacksOfUnknownUnitsOrSlotsAreLeftOutAndTheRestKept) {
    // Units 1 and 2 are in the repository's catalogue, 9999 is not.
    const Json report = Json::parse(R"({
        "atkName": "A", "atkLv": 7, "defName": "B", "maxRound": 15,
        "atker": [{"baseId": 1, "index": 1, "num": 20, "commander": 7, "qua": 3},
                  {"baseId": 9999, "index": 2, "num": 5},
                  {"baseId": 2, "index": 7, "num": 5},
                  {"baseId": 2, "index": 1, "num": 5},
                  {"baseId": 2, "index": 6, "num": -4}],
        "defer": "none"})");
    const Battle::Report r = Battle::readReport(report);
    // Two of five stacks remain. Unit 9999 is unknown, slot 7 lies outside 1 to 6, and the second
    // stack for slot 1 loses to the first. The stack in slot 6 stays, with its count of -4 raised
    // to 0.
    ASSERT_EQ(r.atker.size(), 2u);
    EXPECT_EQ(r.atker[0].baseId, 1);
    EXPECT_EQ(r.atker[0].commander, 7);
    EXPECT_EQ(r.atker[0].qua, 3);
    EXPECT_EQ(r.atker[1].index, 6);
    EXPECT_EQ(r.atker[1].num, 0);
    // A side that is not a list reads as empty and does not spoil the other side.
    EXPECT_TRUE(r.defer.empty());
    EXPECT_EQ(r.atkName, "A");
    EXPECT_EQ(r.maxRound, 15);
}

TEST_F(BattleReportTest, ShotsAndAimsOutsideTheSidesAndSlotsAreLeftOut) {
    const Json report = Json::parse(R"({"rounds": [
        {"round": 1, "atkInfos": [
            {"type": 1, "index": 2, "aims": [{"aimType": 2, "index": 3, "hurt": 40, "type": 1, "restrain": 2, "remain": 7,
                                              "skillBuffs": [{"skillId": 10, "type": 1, "effect": 12, "remain": 18}]},
                                             {"aimType": 3, "index": 1}, {"aimType": 2, "index": 0}]},
            {"type": 0, "index": 2, "aims": []},
            {"type": 2, "index": 9, "aims": []}]},
        {"round": 2}]})");
    const Battle::Report r = Battle::readReport(report);
    // The second round has no atkInfos but is still kept, so the number of rounds stays that of
    // the report.
    ASSERT_EQ(r.rounds.size(), 2u);
    // Shots need side 1 or 2 and a slot from 1 to 6, which rules out type 0 and index 9. Aims
    // follow the same rule, so aimType 3 and index 0 go while the first aim stays.
    ASSERT_EQ(r.rounds[0].atkInfos.size(), 1u);
    const Battle::Shot& shot = r.rounds[0].atkInfos[0];
    ASSERT_EQ(shot.aims.size(), 1u);
    EXPECT_EQ(shot.aims[0].hurt, 40);
    EXPECT_EQ(shot.aims[0].restrain, 2);
    ASSERT_EQ(shot.aims[0].skillBuffs.size(), 1u);
    EXPECT_EQ(shot.aims[0].skillBuffs[0].remain, 18);
    EXPECT_TRUE(r.rounds[1].atkInfos.empty());
}

TEST_F(BattleReportTest, AFightReplyIsReplayedFromItsResAndItsTroopsAreRead) {
    const Json reply = Json::parse(R"({"type": 1, "res": {"maxRound": 3, "type": 2, "isGuide": true,
        "gfbSkill": {"type": 1, "eff": [[{"index": 3, "hurt": 10, "remain": 0}], [{"index": 8}]]}},
        "troops": [{"baseId": 1, "num": 12}]})");
    // reportOf narrows the reply to its res, so the type that is read is the inner 2 and not the
    // outer 1.
    const Battle::Report r = Battle::readReport(Battle::reportOf(reply));
    EXPECT_EQ(r.maxRound, 3);
    EXPECT_TRUE(r.pveStart());
    EXPECT_TRUE(r.isGuide);
    ASSERT_TRUE(r.gfbSkill);
    // A group whose hits are all dropped stays as an empty group, so the groups after it would
    // keep their places.
    ASSERT_EQ(r.gfbSkill->eff.size(), 2u);
    EXPECT_EQ(r.gfbSkill->eff[0].size(), 1u);
    EXPECT_TRUE(r.gfbSkill->eff[1].empty());  // slot 8 is no slot
    EXPECT_EQ(Battle::troopsOf(reply), (std::vector<std::pair<int64_t, int64_t>>{{1, 12}}));

    // A bare report is its own report; it has no stock.
    const Json bare = Json::parse(R"({"maxRound": 4})");
    // Comparing addresses shows that reportOf returns a reference and not a copy, so the reply has
    // to outlive the use of the report.
    EXPECT_EQ(&Battle::reportOf(bare), &bare);
    EXPECT_TRUE(Battle::troopsOf(bare).empty());
    EXPECT_FALSE(Battle::readReport(bare).pveStart());
}

TEST_F(BattleReportTest, TheHeaderSpeedAndTheShotTimings) {
    // A speed of 0 stands for none given and shows as 1000; other values pass through.
    EXPECT_EQ(Battle::Report::shownSpeed(0), 1000);
    EXPECT_EQ(Battle::Report::shownSpeed(1350), 1350);
    // From one batting to the next: a tank at two slots, a rocket launcher at six, a burn first.
    EXPECT_NEAR(Battle::shotSeconds(2, 1, false), 2.35, 1e-6);
    EXPECT_NEAR(Battle::shotSeconds(6, 4, false), 2.75, 1e-6);
    EXPECT_NEAR(Battle::shotSeconds(1, 3, true), 2.15, 1e-6);
    // A shot that hits no slot still takes time, so the replay does not jump straight to the next
    // one.
    EXPECT_NEAR(Battle::shotSeconds(0, 1, false), 0.95, 1e-6);
}

TEST_F(BattleReportTest, WhatIsNoReportReadsAsAnEmptyBattle) {
    // Null, a list, a string and an object without fields must all be read without an error, and
    // the optional skill must stay unset.
    for (const char* text : {"null", "[]", "\"x\"", "{}"}) {
        const Battle::Report r = Battle::readReport(Json::parse(text));
        EXPECT_TRUE(r.atker.empty() && r.defer.empty() && r.rounds.empty()) << text;
        EXPECT_FALSE(r.gfbSkill) << text;
    }
}

}  // namespace
