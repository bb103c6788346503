// The level-up rewards against the devserver: the demo role (level 23) claims
// the level 5 row, whose 100 gold and five of item 42 reach its stored state.
#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/views/activity/NewPlayerUpgrade.h"
#include "devserver/BagShop.h"
#include "engine/Button.h"
#include "engine/ListView.h"

namespace {

class NewPlayerUpgradeFlowTest : public CityFixture {
protected:
    // The tables are loaded before the city is entered, and TearDown goes the opposite way: city,
    // tables, then the base fixture.
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        city = enter();
    }
    void TearDown() override {
        city.reset();
        clearGameTables();
        CityFixture::TearDown();
    }
    // Reads the role as the server stores it, not the client's copy. An unknown role or a missing
    // key gives 0.
    int64_t serverInfo(const char* key) {
        return server().world().playerInfo(10001).value_or(Json::object()).value(key, 0);
    }
    std::shared_ptr<WorldScene> city;
};

TEST_F(NewPlayerUpgradeFlowTest, AReachedLevelIsClaimedIntoTheRole) {
    // Both amounts are taken before the claim, so the test checks the gain and does not depend on
    // what the role starts with.
    const int64_t gold = serverInfo("gold");
    const int64_t items = devserver::bagCount(server().world(), 10001, 42);
    NewPlayerUpgrade::show(city);
    std::shared_ptr<NewPlayerUpgrade> view;
    ASSERT_TRUE(pumpUntil([&] {
        view = std::dynamic_pointer_cast<NewPlayerUpgrade>(city->getChildByName(NewPlayerUpgrade::kName));
        return view != nullptr;
    }));
    // The condition is never true, so this pumps until its limit of 30 is used up; the result is
    // ignored on purpose.
    pumpUntil([] { return false; }, 30);  // the slide in
    ASSERT_GE(view->list()->getItemCount(), 4u);
    auto first = view->list()->getItem(0);
    EXPECT_EQ(textNamed(first, "text_lv"), StringRes::format("LV2", 5));
    auto claim = engine::nodeCast<engine::Button>(first->seekNodeByName("btn_claim"));
    ASSERT_TRUE(claim && claim->isEnabled());
    tap(claim);
    // The mark appears only after the server has answered, so the stored amounts are read after
    // this wait.
    ASSERT_TRUE(pumpUntil([&] { return first->seekNodeByName("img_claimed")->isVisible(); }));
    EXPECT_EQ(serverInfo("gold"), gold + 100);
    EXPECT_EQ(devserver::bagCount(server().world(), 10001, 42), items + 5);
    EXPECT_FALSE(toasts().empty());
}

}  // namespace
