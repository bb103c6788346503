// The five ranking and claim events in the city against the devserver: each
// opened from the activity centre, one claim of each, credited on the server.
#include <gtest/gtest.h>

#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/views/activity/EliteSpecial.h"
#include "app/views/activity/EquipmentCompetition.h"
#include "app/views/activity/FightingCompetitionActivity.h"
#include "app/views/activity/HarderThanRocks.h"
#include "app/views/activity/HilddenTreasure.h"
#include "app/views/activity/MainActivity.h"
#include "devserver/BagShop.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// The server's world is in reach of the test, so credits are read from player 10001 on the server
// and not from what the client shows.
class RankEventsFlowTest : public CityWindowFixture {
protected:
    std::shared_ptr<MainActivity> openHub() {
        auto hub = std::dynamic_pointer_cast<MainActivity>(MainActivity::create());
        EXPECT_NE(hub, nullptr);
        city->addChild(hub);
        settle();
        return hub;
    }
    // Looks for the window among the hub's children by T::kName once the entry has settled and
    // half a second has passed. The result is null when there is no such child or it has another
    // type, so each caller asserts on it.
    template <typename T>
    std::shared_ptr<T> enter(const std::shared_ptr<MainActivity>& hub, int64_t id) {
        hub->enterActivity(id, "");
        settle();
        advance(0.5);
        return std::dynamic_pointer_cast<T>(hub->getChildByName(T::kName));
    }
    int64_t gold() { return server().world().playerInfo(10001)->value("gold", 0); }
    int64_t bag(int64_t item) { return devserver::bagCount(server().world(), 10001, item); }
};

// The five windows share one hub and one player. Each is removed before the next is entered, and
// the amounts are compared as differences, so an earlier claim does not disturb a later check.
TEST_F(RankEventsFlowTest, EachEventOpensFromTheCentreAndOneClaimOfEachIsCredited) {
    auto hub = openHub();
    ASSERT_NE(hub, nullptr);

    auto combat = enter<FightingCompetitionActivity>(hub, 6);
    ASSERT_NE(combat, nullptr);
    EXPECT_EQ(combat->rankList()->getItemCount(), 11u) << "own row and the top ten";
    // Read after the window is open and right before the claim, so the 500 can come from the claim
    // alone.
    int64_t before = gold();
    combat->claim();
    settle();
    EXPECT_EQ(gold(), before + 500);
    EXPECT_EQ(pd()->basic().gold, before + 500) << "the reply's gold";
    combat->removeFromParent();

    auto elite = enter<EliteSpecial>(hub, 33);
    ASSERT_NE(elite, nullptr);
    const int64_t crates = bag(44);
    elite->claimThreshold(0);
    settle();
    // The count is read on the server; the check mark on row 0 below shows that the client redrew
    // as well.
    EXPECT_EQ(bag(44), crates + 2);
    EXPECT_TRUE(elite->thresholdList()->getItem(0)->seekNodeByName("img_check")->isVisible());
    elite->removeFromParent();

    auto equipment = enter<EquipmentCompetition>(hub, 39);
    ASSERT_NE(equipment, nullptr);
    const int64_t chests = bag(58);
    equipment->claim();
    settle();
    EXPECT_EQ(bag(58), chests + 2);
    // The claim must also leave the window in state 2, besides the two chests credited.
    EXPECT_EQ(equipment->rewardState(), 2);
    equipment->removeFromParent();

    auto hold = enter<HarderThanRocks>(hub, 30);
    ASSERT_NE(hold, nullptr);
    ASSERT_EQ(hold->dayList()->getItemCount(), 7u);
    // Read again, because the first claim has already raised the gold by 500.
    before = gold();
    hold->claim();
    settle();
    EXPECT_EQ(gold(), before + 150);
    // Items count from 0, so this is the third of the seven rows.
    EXPECT_TRUE(hold->dayList()->getItem(2)->seekNodeByName("img_claimed")->isVisible());
    hold->removeFromParent();

    auto treasure = enter<HilddenTreasure>(hub, 40);
    ASSERT_NE(treasure, nullptr);
    const int64_t made = bag(60);
    treasure->combine();
    settle();
    EXPECT_EQ(bag(60), made + 1);
    // One combination succeeded, and the button must not offer a second.
    EXPECT_FALSE(treasure->combineButton()->isEnabled());
}

}  // namespace
