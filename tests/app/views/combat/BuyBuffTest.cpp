// The territory buff shop on recorded requests: row countdowns, the gold
// check, the purchase and its late reply, and the refresh of the contest
// window when the shop closes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/StringTemp.h"
#include "app/views/combat/BuyBuff.h"
#include "app/views/combat/TerritoriesContend.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// Opens the buff shop and answers its requests by hand, so the rows, the gold check and the
// closing can be followed step by step. The list built here is the usual answer to the opening
// request: one offer open at once and one that waits for wait2 seconds. Purchases send a second
// request whose answer replaces both the gold and the list. The last test puts the shop inside the
// contest window, because its closing acts on that window.
Json offers(int wait2 = 65) {
    return Json::array({{{"id", 1}, {"cost", 100}, {"buycd", 0}}, {{"id", 2}, {"cost", 150}, {"buycd", wait2}}});
}

class BuyBuffTest : public UiKitFixture {
protected:
    // The 100 gold equals the price of the first offer, which makes the purchase test a check of
    // the exact limit.
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
        setPlayerRecord({{"playerId", 1}, {"guildId", 301}, {"gold", 100}});
    }
    void TearDown() override {
        while (PromptView::currentPage()) PromptView::destroyLast();
        if (shop) shop->removeFromParent();
        shop.reset();
        UiKitFixture::TearDown();
    }
    // The shop asks for its offers on being opened, without data, and has no rows to look at until
    // this callback has run.
    void open(const Json& list) {
        shop = BuyBuff::create(4);
        scene()->addChild(shop);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "openBuffShop");
        EXPECT_TRUE(sent[0].data.is_null());
        sent[0].callback({{"buffShopVOs", list}});
    }
    // Rows are fetched from the list on each call, because a purchase rebuilds the list and would
    // leave a stored row outdated.
    engine::NodePtr row(size_t i) {
        auto list = std::dynamic_pointer_cast<engine::ListView>(shop->node("ListView_buff"));
        return list->getItem(static_cast<long>(i));
    }
    std::shared_ptr<engine::Button> buy(size_t i) {
        return std::dynamic_pointer_cast<engine::Button>(row(i)->seekNodeByName("Button_buy"));
    }
    std::shared_ptr<BuyBuff> shop;
};

TEST_F(BuyBuffTest, AWaitingOfferCountsDownAndOpensWhenItEnds) {
    open(offers());
    EXPECT_TRUE(buy(0)->isEnabled());
    EXPECT_FALSE(row(0)->seekNodeByName("Text_wait")->isVisible());
    EXPECT_EQ(textNamed(row(1), "Text_name"), StringRes::text("buffname_2"));
    EXPECT_FALSE(buy(1)->isEnabled());
    EXPECT_NE(textNamed(row(1), "Text_wait").find(StringTemp::toTime(65)), std::string::npos);
    // 5 of the 65 seconds are left here, so the button must still be disabled; the next 6 seconds
    // pass the end and enable it without a new request.
    advance(60);
    EXPECT_FALSE(buy(1)->isEnabled());
    advance(6);
    EXPECT_TRUE(buy(1)->isEnabled());
    EXPECT_FALSE(row(1)->seekNodeByName("Text_wait")->isVisible());
}

TEST_F(BuyBuffTest, GoldEqualToThePriceBuysAndOneShortAsksToRecharge) {
    open(offers());
    // Gold of 100 against a price of 100 must go through: the check refuses only when there is
    // less gold than the price.
    tap(buy(0));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "buyBuff");
    EXPECT_EQ(sent[1].data, (Json{{"terrId", 4}, {"buffId", 1}}));
    // A different offer in the answer, id 3 instead of 1 and 2, shows that the rows come from the
    // answer and are not just added to.
    sent[1].callback({{"gold", 0}, {"buffShopVOs", Json::array({{{"id", 3}, {"cost", 200}, {"buycd", 0}}})}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 0);
    auto list = std::dynamic_pointer_cast<engine::ListView>(shop->node("ListView_buff"));
    ASSERT_EQ(list->getItems().size(), 1u) << "the list is rebuilt from the reply";
    EXPECT_EQ(textNamed(row(0), "Text_name"), StringRes::text("buffname_3"));

    // One gold short of the price of 200. No request may go out, and the dialog names the price,
    // the gold held and the missing 1.
    setPlayerRecord({{"gold", 199}});
    tap(buy(0));
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("gold_not_enough", 200, 199, 1));
}

TEST_F(BuyBuffTest, APurchaseAnsweredAfterTheShopClosedStillStoresTheGold) {
    open(offers());
    tap(buy(0));
    ASSERT_EQ(sent.size(), 2u);
    // Both the scene and the test let go of the shop, so the callback has to manage without it:
    // the gold is stored, and there is no list left to rebuild.
    shop->removeFromParent();
    shop.reset();
    sent[1].callback({{"gold", 0}, {"buffShopVOs", offers()}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 0);
}

TEST_F(BuyBuffTest, ClosingRefreshesTheContestWindowEvenWithoutAPurchase) {
    auto contest = TerritoriesContend::create(scene(), {{"terrId", 4}, {"strongpointVOs", Json::array()}});
    scene()->addChild(contest);
    shop = BuyBuff::create(4);
    // The shop is a child of the contest window here, not of the scene. This test adds it itself,
    // since open() would put it on the scene.
    contest->addChild(shop);
    sent[0].callback({{"buffShopVOs", offers()}});
    tap(shop->node("Button_close"));
    EXPECT_EQ(shop->getParent(), nullptr);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "openTerritory");
    // The refresh asks for the territory again with the same id the shop was created for, although
    // nothing was bought.
    EXPECT_EQ(sent[1].data, (Json{{"terrId", 4}}));
    contest->removeFromParent();
}

}  // namespace
