/*
 * Checks the research actions against hand-worked times and prices. A test starts, speeds up,
 * cancels or finishes technologies by request, moves a millisecond counter to let time pass, and
 * compares the listed technologies and the role's stocks with fixed figures. In a listed
 * technology state 0 is waiting, 1 running and 2 idle, and an idle one shows the full time of its
 * next level. Several tests patch the role first to set gold, stocks or the free allowance.
 */
#include "devserver/Research.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role: science centre 9, prestige 4, VIP 3 (queueNum 2: three
// researches running or waiting), gold 1860 with lvUpFreeGold 5, crystal
// 80000, ferrum 100000, oil 150000, lead 60000, titanium 40000, no
// technologies yet. The researches run on a clock the test moves.
//
// Figures used, with the centre at 9 (divisor 1.45): technology 1 level 1
// takes 125 s and crystal 19, oil 114, lead 76; level 2 takes 352 s and
// crystal 146, oil 859, lead 568; technology 2 level 1 takes 125 s and
// crystal 10, ferrum 114, oil 29; technology 3 level 1 (time factor 2) 249 s.
class ResearchTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override {
        // The closure owns a copy of the pointer and does not reach into the fixture. The real
        // clock is read once as a starting point, so time spent running the test does not shorten
        // a research.
        auto at = millis;
        const auto start = std::chrono::steady_clock::now();
        installResearchHandlers(s, [at, start] { return start + std::chrono::milliseconds(at->load()); });
    }
    void advance(int64_t seconds) { *millis += seconds * 1000; }

    // The role's whole stored body; comparing two of these shows that a refused request changed
    // nothing.
    Json body() { return server->world().interfaceOf(kPlayer).value_or(Json::object()); }
    // A missing key gives -1, which cannot be mistaken for a stock that is used up.
    int64_t stat(const char* key) { return body()["playerInfoVO"].value(key, int64_t{-1}); }
    void patch(const Json& fields) { server->world().patchPlayerInfo(kPlayer, fields); }

    std::pair<int, Json> act(const char* method, int type) {
        return request("TechnologyAction", method, {{"type", type}});
    }
    // The listed entry of a type.
    Json entry(const Json& list, int type) {
        // Gives null when the type is not listed.
        for (const Json& e : list["techs"]) {
            if (e["type"] == type) return e;
        }
        return Json();
    }
    // Asks the server again on each call, so the times are those at the current reading of the
    // clock.
    Json listed(int type) { return entry(request("TechnologyAction", "getTechnologyList", nullptr).second, type); }
    static Json tech(int lv, int state, double remain, double total) {
        return {{"lv", lv}, {"state", state}, {"remainTime", remain}, {"totalTime", total}};
    }
    // Keeps only the fields that tech() builds, so other fields of an entry do not upset the
    // comparison.
    static Json shape(const Json& e) {
        return {{"lv", e["lv"]}, {"state", e["state"]}, {"remainTime", e["remainTime"]}, {"totalTime", e["totalTime"]}};
    }

    std::shared_ptr<std::atomic<int64_t>> millis = std::make_shared<std::atomic<int64_t>>(0);
};

TEST_F(ResearchTest, AFreshRoleListsEveryTechnologyIdleWithItsFirstLevelsTime) {
    auto [code, r] = request("TechnologyAction", "getTechnologyList", nullptr);
    ASSERT_EQ(code, 1) << r;
    ASSERT_EQ(r["techs"].size(), 17u);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(r["techs"][i]["type"], i + 1);
    EXPECT_EQ(shape(entry(r, 1)), tech(0, 2, 125, 125));
    // The factor 2 acts before rounding: twice the rounded 125 would be 250.
    EXPECT_EQ(shape(entry(r, 3)), tech(0, 2, 249, 249));
    EXPECT_FALSE(r.contains("info"));
}

TEST_F(ResearchTest, ResearchesRunOneAtATimeInTheOrderStartedUpToTheVipQueue) {
    auto [code, r] = act("techLvUp", 1);
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(r["state"], 1);
    EXPECT_EQ(shape(entry(r["techs"], 1)), tech(0, 1, 125, 125));
    EXPECT_EQ(r["info"]["crystal"], 80000 - 19);
    EXPECT_EQ(r["info"]["oil"], 150000 - 114);
    EXPECT_EQ(r["info"]["lead"], 60000 - 76);
    EXPECT_EQ(stat("lead"), 60000 - 76);

    // 3 is started before 2 on purpose: running them by type number instead of by order of
    // starting would fail below.
    ASSERT_EQ(act("techLvUp", 3).first, 1);
    ASSERT_EQ(act("techLvUp", 2).first, 1);
    const Json list = request("TechnologyAction", "getTechnologyList", nullptr).second;
    EXPECT_EQ(shape(entry(list, 3)), tech(0, 0, 249, 249));
    EXPECT_EQ(shape(entry(list, 2)), tech(0, 0, 125, 125));
    // A waiting research is paid for when it is queued, not when it starts.
    EXPECT_EQ(stat("ferrum"), 100000 - 114);

    // Three under way fill VIP 3's queue: answered, nothing changes.
    const Json before = body();
    // A full queue is answered with code 1, so only state 0 and the unchanged body tell that
    // nothing was started.
    auto [fullCode, full] = act("techLvUp", 4);
    EXPECT_EQ(fullCode, 1);
    EXPECT_EQ(full, Json({{"state", 0}}));
    EXPECT_EQ(body(), before);

    // Each starts when the one before it ends, in the order started.
    advance(100);
    EXPECT_NEAR(listed(1)["remainTime"].get<double>(), 25, 0.01);
    advance(25);
    // At exactly 125 s the level is reached, and the entry shows the 352 s of level 2.
    EXPECT_EQ(shape(listed(1)), tech(1, 2, 352, 352));
    EXPECT_EQ(shape(listed(3)), tech(0, 1, 249, 249));
    EXPECT_EQ(listed(2)["state"], 0);
    // One step ends two researches with no request in between. The second must be timed from the
    // end of the first; timed from the next request, it would still be running.
    advance(249 + 125);
    EXPECT_EQ(listed(3)["lv"], 1);
    EXPECT_EQ(shape(listed(2)), tech(1, 2, 352, 352));
}

TEST_F(ResearchTest, SpeedUpFinishesTheRunningResearchForTheGoldOfItsTimeLeft) {
    struct Case {
        const char* name;
        int64_t freeGold;
        int64_t wait;  // seconds before the speed-up
        int64_t price;
    };
    // 125 s: 3 gold; 65 s: 2 gold; free within the allowance.
    for (const Case& c : {Case{"free", 5, 0, 0}, Case{"paid", 0, 0, 3}, Case{"paidLater", 0, 60, 2}}) {
        SCOPED_TRACE(c.name);
        patch({{"lvUpFreeGold", c.freeGold}, {"gold", 1860}});
        ASSERT_EQ(act("techLvUp", 1).first, 1);
        ASSERT_EQ(act("techLvUp", 2).first, 1);
        advance(c.wait);
        auto [code, r] = act("speedUp", 1);
        ASSERT_EQ(code, 1) << r;
        EXPECT_EQ(r["info"]["gold"], 1860 - c.price);
        EXPECT_EQ(entry(r["techs"], 1)["state"], 2);
        // The waiting one starts now.
        EXPECT_EQ(shape(entry(r["techs"], 2)), tech(0, 1, 125, 125));
        ASSERT_EQ(act("cancel", 2).first, 1);
        // Puts technology 1 back to level 0; otherwise the next case would start level 2, with 352
        // s and another price. The waiting research was cancelled first, so nothing is left
        // running.
        server->world().patchInterface(kPlayer, {{"technologies", Json::array()}});
    }
    // One gold short of the price of 3: the research goes on as before.
    patch({{"lvUpFreeGold", 0}, {"gold", 2}});
    ASSERT_EQ(act("techLvUp", 1).first, 1);
    EXPECT_EQ(act("speedUp", 1).first, 12);
    EXPECT_EQ(listed(1)["state"], 1);
}

TEST_F(ResearchTest, CancelGivesTheResourcesBackAndStartsTheNextOne) {
    ASSERT_EQ(act("techLvUp", 1).first, 1);
    ASSERT_EQ(act("techLvUp", 2).first, 1);
    advance(50);
    auto [code, r] = act("cancel", 1);
    ASSERT_EQ(code, 1) << r;
    // The 19 crystal of technology 1 came back in full although 50 s had passed, which leaves only
    // the 10 of technology 2.
    EXPECT_EQ(r["info"]["crystal"], 80000 - 10);
    EXPECT_EQ(r["info"]["oil"], 150000 - 29);
    EXPECT_EQ(r["info"]["lead"], 60000);
    EXPECT_EQ(shape(entry(r["techs"], 1)), tech(0, 2, 125, 125));
    EXPECT_EQ(shape(entry(r["techs"], 2)), tech(0, 1, 125, 125));
    // A waiting one cancelled leaves the running one as it is.
    ASSERT_EQ(act("techLvUp", 1).first, 1);
    advance(5);
    ASSERT_EQ(act("cancel", 1).first, 1);
    // Technology 2 started when 1 was cancelled, so 125 - 5 = 120 s are left.
    EXPECT_NEAR(listed(2)["remainTime"].get<double>(), 120, 0.01);
}

TEST_F(ResearchTest, FinishingAtOnceRaisesAnIdleTechnologyForItsResourcesAndTimesGold) {
    // Without the allowance the 3 gold for 125 s is charged.
    patch({{"lvUpFreeGold", 0}});
    auto [code, r] = act("atOnceFinish", 1);
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(r["info"]["gold"], 1860 - 3);
    EXPECT_EQ(r["info"]["crystal"], 80000 - 19);
    EXPECT_EQ(shape(entry(r["techs"], 1)), tech(1, 2, 352, 352));
    EXPECT_EQ(body()["technologies"][0]["lv"], 1);
    // 352 s are 6 gold.
    patch({{"gold", 5}});
    EXPECT_EQ(act("atOnceFinish", 1).first, 12);
    patch({{"gold", 6}});
    ASSERT_EQ(act("atOnceFinish", 1).first, 1);
    EXPECT_EQ(stat("gold"), 0);
    // Only the two levels are paid for, 114 and 859 oil; the refused attempt in between took
    // nothing.
    EXPECT_EQ(stat("oil"), 150000 - 114 - 859);
}

TEST_F(ResearchTest, RefusalsNameWhatIsWrong) {
    // Keeps one technology running for the two cases that expect 27.
    ASSERT_EQ(act("techLvUp", 2).first, 1);
    struct Case {
        const char* name;
        const char* method;
        Json data;
        Json player;
        int code;
    };
    // The codes tell the reasons apart: 3 for a bad type, 27 for one already under way, 21 for a
    // wrong state or an unmet requirement, 4 for short resources. The stocks of 18 and 75 are each
    // one below the cost.
    const Case cases[] = {
        {"no type", "techLvUp", Json::object(), {}, 3},
        {"unknown type", "techLvUp", {{"type", 99}}, {}, 3},
        {"type as words", "cancel", {{"type", "one"}}, {}, 3},
        {"already running", "techLvUp", {{"type", 2}}, {}, 27},
        {"finish a running one at once", "atOnceFinish", {{"type", 2}}, {}, 27},
        {"speed up an idle one", "speedUp", {{"type", 1}}, {}, 21},
        {"cancel an idle one", "cancel", {{"type", 1}}, {}, 21},
        // Technology 10 opens at science-centre level 10; the centre stands at 9.
        {"centre too low", "techLvUp", {{"type", 10}}, {}, 21},
        {"prestige too low", "techLvUp", {{"type", 1}}, {{"prestigeLv", 0}}, 21},
        {"crystal short", "techLvUp", {{"type", 1}}, {{"crystal", 18}}, 4},
        {"lead short at once", "atOnceFinish", {{"type", 1}}, {{"lead", 75}}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes the patch of the case before, so each case fails for its own reason only.
        patch({{"prestigeLv", 4}, {"crystal", 80000}, {"lead", 60000}});
        if (!c.player.empty()) patch(c.player);
        // Taken after the patches, so that only the request can make a difference.
        const Json before = body();
        EXPECT_EQ(request("TechnologyAction", c.method, c.data).first, c.code);
        EXPECT_EQ(body(), before);
    }
}

// The link is connected but never logged in, which gives -2 before any technology is listed.
TEST_F(ResearchTest, ALinkWithoutARoleIsRefused) {
    BlockingLink other;
    ASSERT_TRUE(other.connect(server->gamePort()));
    EXPECT_EQ(requestOn(other, "TechnologyAction", "getTechnologyList", nullptr).first, -2);
}

// A research written straight into the body was not started by a request, so the clock does not
// run it: after 1000 s its 40 s still stand. Speeding it up is priced by that stored time, 1 gold
// for 40 s, and raises level 2 to 3.
TEST_F(ResearchTest, ARunningResearchPutInTheBodyKeepsItsStoredTime) {
    server->world().patchInterface(
        kPlayer, {{"technologies",
                   Json::array({{{"type", 5}, {"lv", 2}, {"state", 1}, {"remainTime", 40}, {"totalTime", 90}}})}});
    advance(1000);
    EXPECT_EQ(shape(listed(5)), tech(2, 1, 40, 90));
    patch({{"lvUpFreeGold", 0}});
    auto [code, r] = act("speedUp", 5);
    ASSERT_EQ(code, 1) << r;
    EXPECT_EQ(r["info"]["gold"], 1860 - 1);
    EXPECT_EQ(entry(r["techs"], 5)["lv"], 3);
}

}  // namespace
