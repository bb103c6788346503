/*
 * Drives the parts handlers of a DevServer through game requests and checks replies, refusal codes
 * and the stored state. Each test starts from the demo role and changes level, crystal or the
 * parts state through server->world() when it needs another starting point. The state goes out as
 * one JSON object, so a test that needs other stacks fetches it, edits its copy and writes it back
 * as partsState. Strengthening draws from a roll the test sets, which makes success and failure
 * repeatable. Requests inside a test build on each other, so the expected numbers hold only in the
 * order written.
 */
#include "devserver/Parts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role: level 23, VIP 3, 80000 crystal; its parts (fixture):
// 7001 tank part 1 (green, slot 1) fitted at 3/1, 7002 part 5 (blue, slot 1)
// at 2/1, 7003 part 77 (orange, slot 5) fitted at 10/2, 7004 part 26; 3
// toolboxes (7206), 6 restore drawings (7205), 40 blueprints, 60 minerals,
// 300 drills, 20000 components.
class PartsServerTest : public DemoRoleFixture {
protected:
    // The handler gets its own reference to the shared roll and loads it at each draw, so a test
    // can store a new value between two requests without installing the handlers again.
    void installHandlers(DevServer& s) override {
        installPartsHandlers(s, [r = roll] { return r->load(); });
    }
    // Each call is a new request. Editing the returned JSON changes only the caller's copy until
    // it is written back with patchInterface.
    Json state() { return request("PartsAction", "openPartsState", Json()).second; }
    // Looks an entry up in a freshly requested state, so it shows what the last action left
    // behind.
    Json entry(int64_t id) {
        const Json s = state();
        for (const Json& e : s["partsVOs"]) {
            if (e["id"] == id) return e;
        }
        // Null stands for "no such entry"; the decompose tests rely on it through is_null().
        return Json();
    }
    // Reads the stored player record instead of a reply, so a test can tell that the charge was
    // saved and not just reported. A missing record or key reads as 0.
    int64_t crystal() { return server->world().playerInfo(kPlayer).value_or(Json::object()).value("crystal", 0); }
    std::shared_ptr<std::atomic<double>> roll = std::make_shared<std::atomic<double>>(0.5);
};

// The locks follow the player's current level: raising only lv changes them in the next state,
// with nothing else written.
TEST_F(PartsServerTest, TheStateListsTheFixtureAndTheSlotLocks) {
    const Json s = state();
    EXPECT_EQ(s["partsVOs"].size(), 13u);
    EXPECT_EQ(s["crystalVO"], Json({{"blueCrystal", 120}, {"yellowCrystal", 40}, {"redCrystal", 5}}));
    ASSERT_EQ(s["openPartsStateVOs"].size(), 4u);
    const Json& tank = s["openPartsStateVOs"][0];
    EXPECT_EQ(tank["type"], 1);
    // Level 23: slots 1 to 3 open, 4 (level 25) on locked.
    for (int slot = 1; slot <= 8; ++slot) EXPECT_EQ(tank["set" + std::to_string(slot) + "lock"], slot > 3) << slot;
    // Index 3 is the last of the four groups. Its slot 8 is open at level 65.
    server->world().patchPlayerInfo(kPlayer, {{"lv", 65}});
    EXPECT_EQ(state()["openPartsStateVOs"][3]["set8lock"], false);
}

TEST_F(PartsServerTest, StrengthenChargesAndRollsTheClientsChance) {
    // Level 2 and quality 2 give 0.955 x 0.95 = 0.90725, and one toolbox adds 0.05 for 0.95725.
    // The two requests below are decided by these same two chances.
    EXPECT_NEAR(partsStrengthChance(2, 2, 0, 1), 0.955 * 0.95 + 0.05, 1e-12);
    EXPECT_NEAR(partsStrengthChance(70, 4, 0, 0), 0.07225, 1e-12);
    EXPECT_NEAR(partsStrengthChance(60, 4, 8, 0), 0.37225, 1e-12);
    // At level 0 with two toolboxes the chance must be exactly 1, a certain success.
    EXPECT_DOUBLE_EQ(partsStrengthChance(0, 2, 3, 2), 1.0);
    // 200000 crystal pays for both attempts at 44000 each: 156000 is left after the first and
    // 112000 after the second. The price stays the same because the first attempt fails and the
    // part remains at level 2.
    server->world().patchPlayerInfo(kPlayer, {{"vipLv", 0}, {"crystal", 200000}});
    // Part 5 (blue) at level 2: 10000 + 2 x 4250 x 4 = 44000 crystal; with one toolbox 0.95725 misses 0.99.
    roll->store(0.99);
    auto [code, reply] = request("PartsAction", "strengthenParts", {{"id", 7002}, {"count", 1}});
    ASSERT_EQ(code, 1);
    // State 0 is a failed attempt that is still an accepted request (code 1). The crystal and the
    // toolbox (3 to 2) are spent all the same, and only the level is kept.
    EXPECT_EQ(reply, Json({{"state", 0}, {"crystal", 156000}, {"boxCount", 2}}));
    EXPECT_EQ(entry(7002)["strLv"], 2);
    EXPECT_EQ(crystal(), 156000);
    // 0.90725 without toolboxes beats 0.2.
    roll->store(0.2);
    // Structured bindings cannot be declared twice, so std::tie assigns the new answer to the same
    // two variables.
    std::tie(code, reply) = request("PartsAction", "strengthenParts", {{"id", 7002}, {"count", 0}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply, Json({{"state", 1}, {"crystal", 112000}, {"boxCount", 2}}));
    EXPECT_EQ(entry(7002)["strLv"], 3);
    // The second attempt asked for no toolbox, so the stack still holds the 2 left by the first.
    EXPECT_EQ(entry(7206)["count"], 2);
}

// The codes tell the reasons apart: 3 for an id that is not a part, 10 for a toolbox count that
// cannot be met, 21 for the level limit and 4 for too little crystal.
TEST_F(PartsServerTest, StrengthenRefusals) {
    struct Case {
        const char* name;
        Json data;
        int code;
    };
    // Plenty of crystal, so that code 4 cannot stand in for the refusals under test.
    server->world().patchPlayerInfo(kPlayer, {{"crystal", 1000000}});
    const Case cases[] = {
        {"no such entry", {{"id", 9999}, {"count", 0}}, 3},
        {"a material is no part", {{"id", 7204}, {"count", 0}}, 3},
        {"more toolboxes than owned", {{"id", 7002}, {"count", 4}}, 10},
        {"negative toolboxes", {{"id", 7002}, {"count", -1}}, 10},
    };
    for (const Case& c : cases) EXPECT_EQ(request("PartsAction", "strengthenParts", c.data).first, c.code) << c.name;
    // 7001 is at strengthen level 3, so player level 3 is the boundary: a part may not be raised
    // past the player's level.
    server->world().patchPlayerInfo(kPlayer, {{"lv", 3}});
    EXPECT_EQ(request("PartsAction", "strengthenParts", {{"id", 7001}, {"count", 0}}).first, 21) << "at the level";
    // The level goes back to 23 so that crystal is the only thing short.
    server->world().patchPlayerInfo(kPlayer, {{"lv", 23}, {"crystal", 100}});
    EXPECT_EQ(request("PartsAction", "strengthenParts", {{"id", 7001}, {"count", 0}}).first, 4) << "no crystal";
    // None of the refused requests may have changed the part or spent a toolbox, including those
    // that asked for some.
    EXPECT_EQ(entry(7001)["strLv"], 3);
    EXPECT_EQ(entry(7206)["count"], 3);
}

TEST_F(PartsServerTest, ReformSpendsMaterialsAndLosesOrKeepsLevels) {
    // Part 5 (blue) at reform 1: (1 + 1) x 2 = 4 times 2500 components, 5 blueprints, 10 minerals, 50 drills;
    // it loses its 2 strengthen levels.
    auto [code, reply] = request("PartsAction", "reformParts", {{"id", 7002}, {"count", 0}});
    ASSERT_EQ(code, 1);
    // The reply carries what is left, not what was spent. Four sets cost 10000 components, 20
    // blueprints, 40 minerals and 200 drills, so 20000, 40, 60 and 300 become 10000, 20, 20 and
    // 100. Without the keep option the 6 drawings are untouched.
    EXPECT_EQ(reply, Json({{"strlv", 0},
                           {"relv", 2},
                           {"blueprint", 20},
                           {"mineral", 20},
                           {"electrodrill", 100},
                           {"component", 10000},
                           {"drawing", 6}}));
    EXPECT_EQ(entry(7002)["strLv"], 0);
    EXPECT_EQ(entry(7002)["relv"], 2);
    // Part 1 (green) at reform 1, kept at strengthen 3 for 5 restore drawings.
    std::tie(code, reply) = request("PartsAction", "reformParts", {{"id", 7001}, {"count", 1}});
    ASSERT_EQ(code, 1);
    // Green counts once where blue counts twice, so this takes (1 + 1) x 1 = 2 sets: 5000
    // components, 10 blueprints, 20 minerals and 100 drills. That uses up the minerals and drills
    // the first reform left, and the drawings fall from 6 to 1.
    EXPECT_EQ(reply, Json({{"strlv", 3},
                           {"relv", 2},
                           {"blueprint", 10},
                           {"mineral", 0},
                           {"electrodrill", 0},
                           {"component", 5000},
                           {"drawing", 1}}));
    // Short of minerals now, and of drawings for the keep box.
    EXPECT_EQ(request("PartsAction", "reformParts", {{"id", 7001}, {"count", 0}}).first, 10);
    EXPECT_EQ(entry(7001)["relv"], 2);
    // The part is at reform 2, so level 2 is the limit. Minerals are still at 0 here, yet the
    // answer is 21 and not 10: the level is checked before the materials.
    server->world().patchPlayerInfo(kPlayer, {{"lv", 2}});
    EXPECT_EQ(request("PartsAction", "reformParts", {{"id", 7001}, {"count", 0}}).first, 21) << "at the level";
}

// Eqtype 1 fits a part and 2 takes it off. Both refuse with 21 when the part is already in the
// state asked for.
TEST_F(PartsServerTest, FitTakesTheSlotFromItsHolderAndTakeOffEmptiesIt) {
    // 7002 (tank slot 1) replaces the fitted 7001.
    ASSERT_EQ(request("PartsAction", "eqParts2Parts", {{"id", 7002}, {"eqtype", 1}}), std::make_pair(1, Json({{"state", 1}})));
    // Both entries are checked because fitting changes two of them: the new part gains eq and the
    // former holder of the slot loses it.
    EXPECT_EQ(entry(7002)["eq"], true);
    EXPECT_EQ(entry(7001)["eq"], false);
    EXPECT_EQ(request("PartsAction", "eqParts2Parts", {{"id", 7002}, {"eqtype", 1}}).first, 21) << "already fitted";
    ASSERT_EQ(request("PartsAction", "eqParts2Parts", {{"id", 7002}, {"eqtype", 2}}).first, 1);
    EXPECT_EQ(entry(7002)["eq"], false);
    EXPECT_EQ(request("PartsAction", "eqParts2Parts", {{"id", 7002}, {"eqtype", 2}}).first, 21) << "not fitted";
    EXPECT_EQ(request("PartsAction", "eqParts2Parts", {{"id", 7101}, {"eqtype", 1}}).first, 3) << "a fragment";
    // 7002 was taken off above, so the 21 that follows comes from the locked slot and not from a
    // part already fitted.
    server->world().patchPlayerInfo(kPlayer, {{"lv", 7}});
    EXPECT_EQ(request("PartsAction", "eqParts2Parts", {{"id", 7002}, {"eqtype", 1}}).first, 21) << "slot 1 opens at 8";
}

TEST_F(PartsServerTest, ComposeUsesUniversalFragmentsOnlyWhenAsked) {
    // 4 of 10 fragments 129 and 2 universal: short either way.
    EXPECT_EQ(request("PartsAction", "composeParts", {{"id", 7101}, {"wanneng", 1}}).first, 10);
    // The stack is raised to 8 so that wanneng decides the result: 8 alone is short of 10, and 8
    // plus the 2 universal fragments is exactly enough.
    Json s = state();
    for (Json& e : s["partsVOs"]) {
        if (e["id"] == 7101) e["count"] = 8;
    }
    // Stores the edited copy as the role's partsState; the loop above changed only local JSON.
    server->world().patchInterface(kPlayer, {{"partsState", s}});
    // Without wanneng the universal fragments may not be counted, and this refusal must leave the
    // stacks as they are for the next request.
    EXPECT_EQ(request("PartsAction", "composeParts", {{"id", 7101}, {"wanneng", 0}}).first, 10);
    ASSERT_EQ(request("PartsAction", "composeParts", {{"id", 7101}, {"wanneng", 1}}).first, 1);
    const Json after = state();
    int blue = 0;
    for (const Json& e : after["partsVOs"]) {
        blue += e["templateId"] == 5 ? 1 : 0;
        EXPECT_NE(e["templateId"], 237) << "both universal fragments spent";
        EXPECT_NE(e["id"], 7101) << "the empty stack goes";
    }
    // Template 5 is counted twice: the fixture's 7002 and the part just made.
    EXPECT_EQ(blue, 2);
}

TEST_F(PartsServerTest, DecomposeRemovesTheEntryAndGivesBack) {
    EXPECT_EQ(request("PartsAction", "decomposeParts", {{"id", 7001}}).first, 21) << "fitted";
    EXPECT_EQ(request("PartsAction", "decomposeParts", {{"id", 7204}}).first, 3) << "a material";
    // Part 26 (purple, slot 2): 1600 components, 300 x 2 of the first crystal.
    auto [code, reply] = request("PartsAction", "decomposeParts", {{"id", 7004}});
    ASSERT_EQ(code, 1);
    // The reply's crystal is the player's balance, unchanged at 80000. The gains go into the parts
    // state, which is why they are read from there below.
    EXPECT_EQ(reply, Json({{"crystal", 80000}}));
    EXPECT_TRUE(entry(7004).is_null());
    // 20000 components plus the 1600 given back; the first crystal goes from 120 to 120 + 600 =
    // 720.
    EXPECT_EQ(entry(7204)["count"], 21600);
    EXPECT_EQ(state()["crystalVO"]["blueCrystal"], 720);
}

TEST_F(PartsServerTest, BatchDecomposeTakesTheChosenQualitiesOfOneKind) {
    struct Case {
        Json data;
        int code;
    };
    // Kinds 1 and 2 exist, so 3 is refused. One unknown quality spoils the whole list, as in
    // "1,5", and a number is not accepted in place of the list string.
    const Case refusals[] = {{{{"type", 3}, {"decomposeType", "1"}}, 3},
                             {{{"type", 1}, {"decomposeType", "1,5"}}, 3},
                             {{{"type", 1}, {"decomposeType", ""}}, 3},
                             {{{"type", 1}, {"decomposeType", 13}}, 3}};
    for (const Case& c : refusals) EXPECT_EQ(request("PartsAction", "batchDecomposeParts", c.data).first, c.code) << c.data;
    // Parts of qualities 1 and 3: 7004 (purple); the fitted 7001 (green) stays.
    ASSERT_EQ(request("PartsAction", "batchDecomposeParts", {{"type", 1}, {"decomposeType", "1,3"}}).first, 1);
    EXPECT_TRUE(entry(7004).is_null());
    EXPECT_FALSE(entry(7001).is_null());
    // 7002 is not fitted either, but blue is quality 2 and the list names only 1 and 3.
    EXPECT_FALSE(entry(7002).is_null());
    // Fragments of quality 4: the universal fragment is not among them.
    ASSERT_EQ(request("PartsAction", "batchDecomposeParts", {{"type", 2}, {"decomposeType", "4"}}).first, 1);
    EXPECT_EQ(entry(7102)["count"], 2);
}

TEST_F(PartsServerTest, BatchComposeMakesEveryCompleteSet) {
    EXPECT_EQ(request("PartsAction", "batchComposeParts", Json()).first, 10) << "4 of 10 make nothing";
    Json s = state();
    // A stack of 25 makes 25 / 10 = 2 parts and keeps 5, while the 4 fragments of 7101 stay below
    // a full set.
    s["partsVOs"].push_back({{"id", 7301}, {"templateId", 130}, {"eq", false}, {"strLv", 0}, {"relv", 0}, {"count", 25}});
    server->world().patchInterface(kPlayer, {{"partsState", s}});
    auto [code, reply] = request("PartsAction", "batchComposeParts", Json());
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["count"], 2);
    EXPECT_EQ(entry(7301)["count"], 5);
    EXPECT_EQ(entry(7101)["count"], 4);
    EXPECT_EQ(entry(7102)["count"], 2) << "universal fragments untouched";
}

TEST_F(PartsServerTest, ExchangeChargesCrystalAndGold) {
    server->world().patchPlayerInfo(kPlayer, {{"gold", 100}});
    // Offer 3: 50 of the first crystal (120 owned); refusals: 250 of 70, a currency it is not sold
    // for, no offer 18, 18 gold of 10.
    auto [code, reply] = request("PartsAction", "exchangeParts", {{"exchangeId", 3}, {"changeset", 1}});
    ASSERT_EQ(code, 1);
    // The gold stays at 100 because the price was paid in crystal, 120 - 50 = 70.
    EXPECT_EQ(reply, Json({{"gold", 100}, {"id", 227}}));
    EXPECT_EQ(state()["crystalVO"]["blueCrystal"], 70);
    struct Case2 {
        Json data;
        int code;
    };
    // With 10 gold the offer at 18 gold fails with code 12, while a shortage of crystal answers 4
    // and an unknown offer or currency 3.
    server->world().patchPlayerInfo(kPlayer, {{"gold", 10}});
    const Case2 refusals[] = {{{{"exchangeId", 2}, {"changeset", 1}}, 4},
                              {{{"exchangeId", 3}, {"changeset", 2}}, 3},
                              {{{"exchangeId", 18}, {"changeset", 1}}, 3},
                              {{{"exchangeId", 1}, {"changeset", 1}}, 12}};
    for (const auto& c : refusals) EXPECT_EQ(request("PartsAction", "exchangeParts", c.data).first, c.code) << c.data;
    // Offer 17 with the third crystal would be 1000 (5 owned); with 1000 it gives 1000 components.
    Json s = state();
    s["crystalVO"]["redCrystal"] = 1000;
    server->world().patchInterface(kPlayer, {{"partsState", s}});
    // The price equals the whole stock of 1000. That must be enough, and it leaves exactly 0.
    ASSERT_EQ(request("PartsAction", "exchangeParts", {{"exchangeId", 17}, {"changeset", 3}}).first, 1);
    EXPECT_EQ(entry(7204)["count"], 21000);
    EXPECT_EQ(state()["crystalVO"]["redCrystal"], 0);
}

}  // namespace
