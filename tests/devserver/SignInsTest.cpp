// The sign-ins and welfare gifts of the devserver over a real loopback link,
// on a clock the test moves: days signed, missed and mended, the milestones,
// the seven days, the online gift chain and the new-player gift.
#include "devserver/SignIns.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

// Game refusals in these tests come back as a "state" of 0 or 2 within a successful reply;
// malformed input is refused by the reply code instead.
class SignInsTest : public DemoRoleFixture {
protected:
    // The handlers get a function that reads the clock member at each call, so a change to it
    // takes effect with the next request.
    void installHandlers(DevServer& s) override {
        installBagShopHandlers(s);
        for (auto& [key, handler] : signInHandlers(s.world(), [this] { return clock; })) {
            s.setHandler(key.first, key.second, handler);
        }
    }
    // Expects success, then empties the link so that pushes set off by the request are not left
    // over for later reads. Requests expected to fail with another code go through request()
    // directly and need their own drain().
    Json call(const std::string& action, const std::string& method, const Json& data = Json::object()) {
        auto [code, body] = request(action, method, data);
        EXPECT_EQ(code, 1) << method;
        drain();
        return body;
    }
    // Reads until 50 ms pass without a message, so each call() costs at least that wait.
    void drain() {
        while (link.receive(std::chrono::milliseconds{50})) {
        }
    }
    // Throws when the role has no stored body, which ends the test instead of letting it go on
    // with empty data.
    Json body() { return server->world().interfaceOf(kPlayer).value(); }
    int64_t gold() { return body()["playerInfoVO"]["gold"]; }
    Json signInfo() { return call("SignAction", "openSign")["signInfoVO"]; }
    static std::vector<int64_t> states(const Json& list) {
        std::vector<int64_t> out;
        for (const Json& e : list) out.push_back(e["state"]);
        return out;
    }
    void nextDay() { clock += 86400; }

    // In seconds: 20000 whole days plus ten hours. Starting well inside a day keeps small steps on
    // the same day, while nextDay() moves exactly one day on.
    int64_t clock = 20000 * 86400 + 10 * 3600;
};

// Follows one role through signing, missing two days, paying for them and starting over; each step
// builds on the days signed before it.
TEST_F(SignInsTest, ADayIsSignedOnceAndAMissedDayMustBeMendedForGoldFirst) {
    Json info = signInfo();
    EXPECT_EQ(info["nowDays"], 1);
    ASSERT_EQ(info["signStates"].size(), 30u);
    EXPECT_EQ(info["signStates"][0]["state"], 1);
    const int64_t before = gold();
    Json r = call("SignAction", "sign", {{"day", 1}});
    EXPECT_EQ(r["state"], 1);
    EXPECT_EQ(r["totalDay"], 1);
    EXPECT_EQ(gold(), before + 12) << "day 1 gives 12 gold";
    EXPECT_EQ(call("SignAction", "sign", {{"day", 1}})["state"], 0) << "once a day";
    EXPECT_EQ(call("SignAction", "sign", {{"day", 2}})["state"], 0) << "not before its day";

    nextDay();
    nextDay();
    nextDay();  // day 4: days 2 and 3 missed
    info = signInfo();
    EXPECT_EQ(info["nowDays"], 4);
    // Three days on from day 1 it is day 4, and only day 1 was signed, so days 2 and 3 are open.
    EXPECT_EQ(info["mendSign"], 2);
    // State 2 means that missed days stand in the way, unlike 0 for a day that cannot be signed at
    // all. The same request succeeds once they are mended.
    EXPECT_EQ(call("SignAction", "sign", {{"day", 4}})["state"], 2);
    const int64_t held = gold();
    r = call("SignAction", "mendSign");
    EXPECT_EQ(r["state"], 1);
    EXPECT_EQ(r["mendDays"], (Json{2, 3}));
    EXPECT_EQ(r["totalDay"], 3);
    // 8 x 2.83 = 22.6 is rounded up to 23. The two days then give 14 and 16, so mending ends 7
    // gold ahead.
    EXPECT_EQ(gold(), held - 23 + 14 + 16) << "ceil(8 x 2^1.5) = 23 gold, then the two days' gold";
    EXPECT_EQ(call("SignAction", "sign", {{"day", 4}})["state"], 1);
    EXPECT_EQ(call("SignAction", "mendSign")["state"], 0) << "nothing left to mend";
    // A day that is not a number is a malformed request and answers code 3, which call() would
    // report as a failure.
    EXPECT_EQ(request("SignAction", "sign", {{"day", "x"}}).first, 3);
    drain();

    // The reset takes effect on the same clock: the present day becomes day 1 and the signed days
    // are forgotten.
    r = call("SignAction", "reset");
    EXPECT_EQ(r["totalSign"], 0);
    EXPECT_EQ(r["nowDays"], 1);
}

TEST_F(SignInsTest, TheSevenDayMilestoneIsClaimedOnceAfterSevenSignedDays) {
    EXPECT_EQ(call("SignAction", "getGift", {{"day", 7}})["state"], 0);
    // The clock stays put after the seventh signing, so the test goes on within day 7 and no day
    // is missed.
    for (int d = 1; d <= 7; ++d) {
        ASSERT_EQ(call("SignAction", "sign", {{"day", d}})["state"], 1) << d;
        if (d < 7) nextDay();
    }
    // The three milestones read 0 while out of reach, 1 when ready to claim and 2 once claimed.
    // The stored haveSignGift flag goes up and down with the claimable one.
    EXPECT_EQ(states(signInfo()["totalGift"]), (std::vector<int64_t>{1, 0, 0}));
    EXPECT_EQ(body()["getGametipsVO"]["haveSignGift"], 1);
    const int64_t before = gold();
    Json r = call("SignAction", "getGift", {{"day", 7}});
    EXPECT_EQ(r["state"], 1);
    EXPECT_EQ(states(r["totalGift"]), (std::vector<int64_t>{2, 0, 0}));
    EXPECT_EQ(gold(), before + 100);
    EXPECT_EQ(call("SignAction", "getGift", {{"day", 7}})["state"], 0) << "once";
    EXPECT_EQ(call("SignAction", "getGift", {{"day", 8}})["state"], 0) << "no milestone of 8";
    EXPECT_EQ(body()["getGametipsVO"]["haveSignGift"], 0);
}

// The next day's gift is asked for twice each day, before and after taking today's. The first
// refusal shows that gifts cannot be skipped ahead, the second that taking one does not open the
// next on the same day.
TEST_F(SignInsTest, SevenDaysGiveOneGiftADayAndTheLastSwitchesTheButton) {
    for (int d = 1; d <= 7; ++d) {
        SCOPED_TRACE(d);
        Json gifts = call("SevenDaysAction", "open7daysGift")["gifts"];
        ASSERT_EQ(gifts.size(), 7u);
        EXPECT_EQ(gifts[static_cast<size_t>(d - 1)]["state"], 1);
        EXPECT_EQ(call("SevenDaysAction", "get7daysGift", {{"day", d + 1}})["state"], 0) << "in order";
        Json r = call("SevenDaysAction", "get7daysGift", {{"day", d}});
        EXPECT_EQ(r["state"], 1);
        EXPECT_EQ(r["gold"], gold());
        // The seventh gift turns openSign from 1 to 2, and the stored signOr7day ends on the same
        // value.
        EXPECT_EQ(r["openSign"], d == 7 ? 2 : 1);
        EXPECT_EQ(call("SevenDaysAction", "get7daysGift", {{"day", d + 1}})["state"], 0) << "one a day";
        nextDay();
    }
    EXPECT_EQ(body()["signOr7day"], 2);
}

TEST_F(SignInsTest, TheOnlineGiftIsClaimedOnlyOnceItsTimeIsUpAndTheNextOneCounts) {
    Json g = call("GiftAction", "checkTimeOverTimeGift", {{"id", 4}});
    ASSERT_EQ(g["id"], 4);
    // The demo role's gift may or may not be due at the start, so the early refusal is checked
    // only when time is left. Moving the clock by exactly that time makes the gift due to the
    // second.
    const int64_t left = g["time"];
    if (left > 0) {
        EXPECT_EQ(call("GiftAction", "getTimeGift", {{"id", 4}})["state"], 0) << "not before its time";
        clock += left;
    }
    EXPECT_EQ(call("GiftAction", "checkTimeOverTimeGift", {{"id", 4}})["time"], 0);
    const int64_t before = gold();
    Json r = call("GiftAction", "getTimeGift", {{"id", 4}});
    EXPECT_EQ(r["state"], 1);
    // Id 0 stands for no further gift in the chain.
    EXPECT_EQ(r["timeGiftVO"]["id"], 0) << "the fourth is the last";
    EXPECT_EQ(gold(), before + 200);
    EXPECT_EQ(call("GiftAction", "getTimeGift", {{"id", 4}})["state"], 0) << "once";
}

TEST_F(SignInsTest, TheNewPlayerGiftIsTakenOnceAndNamesTomorrowsGift) {
    // Looks up a unit's stock in the stored troops and gives 0 when the role has none. It reads
    // the body afresh on each call, so it can be used before and after the claim.
    auto units = [&](int64_t baseId) {
        for (const Json& t : body().value("troops", Json::array()))
            if (t.value("baseId", int64_t{0}) == baseId) return t.value("num", int64_t{0});
        return int64_t{0};
    };
    Json b = body();
    // One gift of each kind is stored: type 1 goes to the bag (item 2, five pieces) and type 3 to
    // the troops (unit 4, ten units).
    b["newGiftVOs"] = Json::array(
        {{{"giftType", 1}, {"giftId", 2}, {"giftCount", 5}}, {{"giftType", 3}, {"giftId", 4}, {"giftCount", 10}}});
    server->world().setInterface(kPlayer, b);
    const int64_t held = bagCount(server->world(), kPlayer, 2), stock = units(4);
    Json r = call("GiftAction", "getNewGift");
    EXPECT_EQ(r["state"], 1);
    EXPECT_EQ(bagCount(server->world(), kPlayer, 2), held + 5);
    EXPECT_EQ(units(4), stock + 10);
    EXPECT_TRUE(r["combatGiftVOs"].is_array());
    // Claiming removes the stored list, and without it the second claim has nothing to give.
    EXPECT_FALSE(body().contains("newGiftVOs"));
    EXPECT_EQ(call("GiftAction", "getNewGift")["state"], 0);
}

}  // namespace
