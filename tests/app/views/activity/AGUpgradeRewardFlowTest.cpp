// The three races against the devserver, each opened by its activity id
// through the activity centre's dispatch, with one claim that the server
// credits to the demo role (a member of the seeded army group).
#include <gtest/gtest.h>

#include "app/scenes/CityFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/activity/AGUpgradeReward.h"
#include "app/views/activity/ActivityEntries.h"
#include "app/views/activity/KingOfFB.h"
#include "app/views/activity/LittleMakeGreat.h"
#include "engine/Button.h"

namespace {

using engine::Json;

class AGUpgradeRewardFlowTest : public CityWindowFixture {
protected:
    void settled() {
        pumpUntil([this] { return waitLayers() == 0 && server().settle().caughtUp; }, 300);
        advance(0.5);
    }
    Json info() { return server().world().playerInfo(10001).value_or(Json::object()); }
    int64_t units(int64_t id) {
        for (const auto& t :
             server().world().interfaceOf(10001).value_or(Json::object()).value("troops", Json::array()))
            if (t.value("baseId", 0) == id) return t.value("num", 0);
        return 0;
    }
};

TEST_F(AGUpgradeRewardFlowTest, EachRaceOpensByItsIdAndOneClaimCreditsTheRole) {
    ASSERT_TRUE(ActivityEntries::enter(city, 19, ""));
    settled();
    auto level = windowOnCity<AGUpgradeReward>();
    ASSERT_TRUE(level);
    EXPECT_EQ(level->state(), 1);
    tap(level->claimButton());
    settled();
    EXPECT_EQ(level->state(), 2);
    level->removeFromParent();

    ASSERT_TRUE(ActivityEntries::enter(city, 9, ""));
    settled();
    auto fb = windowOnCity<KingOfFB>();
    ASSERT_TRUE(fb);
    const int64_t crystal = info().value("crystal", 0);
    tap(fb->claimButton());
    settled();
    EXPECT_EQ(fb->state(), 2);
    // Second place: three million of each resource, in the server's record and the client's.
    EXPECT_EQ(info().value("crystal", 0), crystal + 3000000);
    EXPECT_EQ(PlayerData::getInstanse()->basicData.value("crystal", 0), crystal + 3000000);
    fb->removeFromParent();

    ASSERT_TRUE(ActivityEntries::enter(city, 20, ""));
    settled();
    auto gather = windowOnCity<LittleMakeGreat>();
    ASSERT_TRUE(gather);
    ASSERT_TRUE(gather->record(1));
    EXPECT_EQ((*gather->record(1))["target1"], 1);
    const int64_t before = units(9);
    gather->claimTarget(1, 1);
    settled();
    EXPECT_EQ((*gather->record(1))["target1"], 2);
    EXPECT_EQ(units(9), before + 20);
}

}  // namespace
