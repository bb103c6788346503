/*
 * Checks that a production stop can be ended for gold, through resetDeBuffTime on the demo role. A
 * test sets the gold and the badge record with setUp, sends the request, then reads both back
 * through gold() and tips(), so the price, the cleared stop and the untouched fields are seen as a
 * client would see them.
 */
#include "devserver/CityStatus.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"

using namespace devserver;

namespace {

// The demo role with a production stop of its own set up by each test.
class CityStatusTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override { installCityStatusHandlers(s); }

    // Called by the tests themselves; it is not the framework's SetUp, which differs in case.
    void setUp(int64_t gold, const Json& tips) {
        server->world().patchPlayerInfo(kPlayer, {{"gold", gold}});
        server->world().patchInterface(kPlayer, {{"getGametipsVO", tips}});
    }
    // -1 stands for a missing role or amount, so it cannot pass for a balance of 0.
    int64_t gold() { return server->world().playerInfo(kPlayer).value_or(Json::object()).value("gold", int64_t{-1}); }
    // The badge record as the client fetches it.
    Json tips() { return request("InterfaceAction", "getGametips", nullptr).second; }
};

TEST_F(CityStatusTest, EndingTheStopTakesAGoldAStartedMinuteAndClearsIt) {
    struct Case {
        Json seconds;
        int64_t price;
    };
    // The price is the seconds divided by 60 and rounded up: 125 gives 3, 60 gives 1, and 60.5
    // already starts a second minute. Seconds stored as text count too, so "300" costs 5.
    const Case cases[] = {{125, 3}, {60, 1}, {61, 2}, {60.5, 2}, {1, 1}, {"300", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds.dump());
        setUp(100, {{"deBuffId", 4}, {"deBuffTime", c.seconds}, {"buildTips", 2}});
        auto [code, reply] = request("BuffAction", "resetDeBuffTime", nullptr);
        ASSERT_EQ(code, 1) << reply;
        EXPECT_EQ(reply, Json({{"state", 1}, {"gold", 100 - c.price}}));
        EXPECT_EQ(gold(), 100 - c.price);
        const Json after = tips();
        EXPECT_EQ(after["deBuffId"], 0);
        EXPECT_EQ(after["deBuffTime"], 0);
        EXPECT_EQ(after["buildTips"], 2);  // the rest of the record stays
    }
}

TEST_F(CityStatusTest, TooLittleGoldIsRefusedAndChangesNothing) {
    // 125 seconds cost 3 gold, one more than the role has.
    setUp(2, {{"deBuffId", 4}, {"deBuffTime", 125}});
    auto [code, reply] = request("BuffAction", "resetDeBuffTime", nullptr);
    EXPECT_EQ(code, 12) << reply;  // not enough gold
    EXPECT_EQ(gold(), 2);
    EXPECT_EQ(tips()["deBuffTime"], 125);
}

TEST_F(CityStatusTest, WithoutARunningStopItIsOverForNothing) {
    // A stop runs only with an id and a time above 0. Each record here lacks one of them, and the
    // role has no gold, so success shows that nothing is charged.
    for (const Json& tips : {Json{{"deBuffId", 0}, {"deBuffTime", 500}}, Json{{"deBuffId", 4}, {"deBuffTime", 0}},
                             Json{{"deBuffId", 4}, {"deBuffTime", -30}}, Json{{"deBuffId", 4}, {"deBuffTime", "x"}},
                             Json::object()}) {
        SCOPED_TRACE(tips.dump());
        setUp(0, tips);
        auto [code, reply] = request("BuffAction", "resetDeBuffTime", nullptr);
        ASSERT_EQ(code, 1) << reply;
        EXPECT_EQ(reply, Json({{"state", 1}, {"gold", 0}}));
    }
}

TEST_F(CityStatusTest, TheServerAnswersItOutOfTheBox) {
    server->setHandler("BuffAction", "resetDeBuffTime", [](const TcpRequest&) { return Reply::ok({{"state", 0}}); });
    server->restoreDefaults();
    setUp(10, {{"deBuffId", 4}, {"deBuffTime", 125}});
    EXPECT_EQ(request("BuffAction", "resetDeBuffTime", nullptr).second, Json({{"state", 1}, {"gold", 7}}));
}

TEST_F(CityStatusTest, ALinkWithoutARoleHasNoSession) {
    // Connected but not logged in, so the link has no role to charge.
    devserver::BlockingLink bare;
    ASSERT_TRUE(bare.connect(server->gamePort()));
    EXPECT_EQ(requestOn(bare, "BuffAction", "resetDeBuffTime", nullptr).first, -2);
}

}  // namespace
