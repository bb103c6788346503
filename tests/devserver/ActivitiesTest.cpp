/*
 * Checks the activity list, daily hand-outs, gift codes, the reward centre and the arena's
 * settlement reward by comparing replies with the role stored in the world. Replies and the pushes
 * that follow them come over one link, and the tests read the pushes separately. A single clock
 * drives the activity and arena handlers, so moving it forward opens hand-outs, starts a new day
 * and brings the next settlement.
 */
#include "devserver/Activities.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/Arena.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

// The demo role (level 23, 37 energy, 1860 gold, 150000 oil, hints with
// activities 1 and 2 new and a reward waiting) on a server with the activity
// centre, the bag and the arena, whose clocks the test moves.
class ActivitiesTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override {
        installBagShopHandlers(s);
        // These handlers come as a table keyed by action and method. The clock lambda reads the
        // member at each call, so a move counts from the next request on; it refers to this
        // fixture, which has to outlive the handlers.
        for (auto& [key, handler] : activityHandlers(s.world(), [this] { return clock; })) {
            s.setHandler(key.first, key.second, handler);
        }
        installArenaHandlers(s, [this] { return clock; });
    }
    // Expects code 1, so bad requests go through request instead. A refusal told by a state or
    // code inside the body still passes here.
    Json call(const std::string& action, const std::string& method, const Json& data = Json::object()) {
        auto [code, body] = request(action, method, data);
        EXPECT_EQ(code, 1) << method;
        return body;
    }
    // The pushes that follow a reply, by name.
    std::vector<std::string> pushes() {
        // Reads until 200 ms pass without a message and takes what it reads off the link, so a
        // second call gives later pushes only.
        std::vector<std::string> out;
        while (auto r = link.receive(std::chrono::milliseconds{200})) out.push_back(r->callback);
        return out;
    }
    // Reads the stored role, so a check shows what was saved and not just what a reply said.
    Json info() { return server->world().interfaceOf(kPlayer).value()["playerInfoVO"]; }
    Json tips() { return server->world().interfaceOf(kPlayer).value()["getGametipsVO"]; }
    // Gives 1 for new, 2 for opened and -1 if the id has no hint.
    int64_t hint(int64_t id) {
        const Json t = tips();
        for (const Json& e : t["activityStateVOs"]) {
            if (e["id"] == id) return e["state"];
        }
        return -1;
    }

    int64_t clock = 20000 * 86400 + 10 * 3600;  // 10:00 UTC of a day
};

TEST_F(ActivitiesTest, TheListNamesTheRunningActivitiesNewUntilEachIsOpened) {
    // Opening the list also adds hints for running activities that had none, so the hint checks
    // below need this call first.
    Json list = call("ActivityAction", "openActivityList", nullptr)["openActivityTypes"];
    ASSERT_TRUE(list.is_array());
    std::vector<int64_t> types;
    for (const Json& a : list) types.push_back(a["type"]);
    EXPECT_EQ(types, (std::vector<int64_t>{1,   2, 3, 6,  57, 30, 33, 34, 39, 40, 35, 42, 52,
                                           101, 4, 5, 10, 32, 45, 77, 78, 9,  19, 20, 89}));
    EXPECT_EQ(list[2]["startTime"], "-1");
    EXPECT_EQ(hint(3), 2) << "an entry the hints had keeps its state";
    EXPECT_EQ(hint(57), 1) << "a running activity the hints lacked is new";
    call("ActivityAction", "openOneActivity", {{"id", 57}});
    EXPECT_EQ(hint(57), 2);
    call("ActivityAction", "openOneActivity", {{"id", 999}});
    EXPECT_EQ(hint(999), -1) << "an id not running adds nothing";
    EXPECT_EQ(request("ActivityAction", "openOneActivity", {{"id", "x"}}).first, 3);
}

TEST_F(ActivitiesTest, EachHandOutIsTakenOncePerDayAndOnlyWhileItIsOpen) {
    Json daily = call("DailyActivityAction", "openDailyActivity", nullptr)["activityVOs"];
    ASSERT_EQ(daily.size(), 2u);
    EXPECT_EQ(daily[0]["type"], 101);
    EXPECT_EQ(daily[0]["state"], 1);
    EXPECT_EQ(daily[1]["type"], 102);
    EXPECT_EQ(daily[1]["state"], 0) << "18:00 to 20:00 only";

    // 37 energy and the 50 handed out make 87. The repeat adds nothing and reports the same 87.
    Json got = call("DailyActivityAction", "getFreeEnergy", {{"type", 101}});
    EXPECT_EQ(got, (Json{{"state", 1}, {"rewardCount", 50}, {"energy", 87}}));
    EXPECT_EQ(info()["energy"], 87);
    EXPECT_EQ(call("DailyActivityAction", "getFreeEnergy", {{"type", 101}}),
              (Json{{"state", 0}, {"rewardCount", 0}, {"energy", 87}}));
    // Hand-out 102 is shut at 10:00. This refused try does not use up the day, as the one at 19:00
    // succeeds.
    EXPECT_EQ(call("DailyActivityAction", "getFreeEnergy", {{"type", 102}})["state"], 0);
    clock += 9 * 3600;  // 19:00
    EXPECT_EQ(call("DailyActivityAction", "getFreeEnergy", {{"type", 102}})["state"], 1);
    // Now 19:00 of the next day, an hour at which 101 is open as well.
    clock += 86400;
    EXPECT_EQ(call("DailyActivityAction", "getFreeEnergy", {{"type", 101}})["state"], 1) << "a new day";
    EXPECT_EQ(request("DailyActivityAction", "getFreeEnergy", {{"type", 6}}).first, 3) << "no hand-out";
    EXPECT_EQ(call("DailyActivityAction", "openTaskWorld", nullptr)["state"], 1);
}

TEST_F(ActivitiesTest, GiftCodesAreValidOnceExpiredUsedAnotherChannelsOrUnknown) {
    struct Case {
        const char* code;
        int outcome;
    };
    // The order matters: the valid code works once and then counts as used, and the code of the
    // same kind is refused after it. Codes match exactly, so a leading space or lower case makes
    // one unknown.
    const Case cases[] = {{"NOSUCHCODE", -1},      {kCodeExpired, -2},    {kCodeUsed, -3},
                          {kCodeOtherChannel, -4}, {" TANKGIFT2024", -1}, {"tankgift2024", -1},
                          {kCodeValid, 1},         {kCodeValid, -3},      {kCodeSameKind, -5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Json reply = call("ExchangeAction", "exchange", {{"code", c.code}});
        EXPECT_EQ(reply["code"], c.outcome);
        if (c.outcome == 1) {
            EXPECT_EQ(reply["gifts"].size(), 3u);
            EXPECT_EQ(info()["gold"], 1860 + 100) << "gold by the server's word";
            EXPECT_EQ(info()["oil"], 150000 + 5000);
            EXPECT_EQ(pushes(), std::vector<std::string>{"notifyUpdateMainData"});
        }
    }
    // A number in place of text counts as an unknown code, not as a bad request.
    EXPECT_EQ(call("ExchangeAction", "exchange", {{"code", 42}})["code"], -1);
}

TEST_F(ActivitiesTest, TheRewardCentreHandsEachRecordOnceAndItsHintFollows) {
    Json list = call("RewardAction", "getRewardList")["list"];
    ASSERT_EQ(list.size(), 1u) << "the waiting reward of the demo role";
    // Puts a second reward of 40 gold straight into the world, so one record can be taken alone
    // and one is left for getAllReward.
    ASSERT_TRUE(handReward(server->world(), kPlayer, Json::array({{{"type", 4}, {"baseId", 0}, {"num", 40}}}), "t"));
    list = call("RewardAction", "getRewardList")["list"];
    ASSERT_EQ(list.size(), 2u);
    // The older record comes first and is worth 300 gold.
    const int64_t first = list[0]["id"];
    EXPECT_EQ(call("RewardAction", "getReward", {{"id", 777}}), (Json{{"state", 0}}));
    Json got = call("RewardAction", "getReward", {{"id", first}});
    EXPECT_EQ(got["state"], 1);
    EXPECT_EQ(info()["gold"], 1860 + 300);
    pushes();
    EXPECT_EQ(tips()["haveRewardGift"], 1) << "one record left";
    EXPECT_EQ(call("RewardAction", "getAllReward")["state"], 1);
    EXPECT_EQ(info()["gold"], 1860 + 300 + 40);
    pushes();
    EXPECT_EQ(tips()["haveRewardGift"], 0);
    EXPECT_EQ(call("RewardAction", "getAllReward")["state"], 0) << "nothing left";
    EXPECT_TRUE(call("RewardAction", "getRewardList")["list"].empty());
}

TEST_F(ActivitiesTest, TheArenasSettlementRewardGoesToTheRewardCentreWithItsPushes) {
    call("ArenaAction", "openArena");
    // Counted after the first opening, so the one record more can be put down to the settlement a
    // day later.
    const size_t before = call("RewardAction", "getRewardList")["list"].size();
    clock += 86400;
    call("ArenaAction", "openArena");
    EXPECT_EQ(pushes(), (std::vector<std::string>{"notifyGameTips", kRewardPush}));
    Json list = call("RewardAction", "getRewardList")["list"];
    ASSERT_EQ(list.size(), before + 1);
    // The new record is at the end of the list, and type 4 is gold.
    EXPECT_EQ(list.back()["gifts"][0]["type"], 4);
    EXPECT_EQ(tips()["haveRewardGift"], 1);
    call("ArenaAction", "openArena");
    EXPECT_TRUE(pushes().empty()) << "one reward a settlement";
}

}  // namespace
