/*
 * Checks the discount shop that several activities share, told apart by their id. Each test gives
 * the player some gold, opens the view with a list of offers and taps the buy buttons of the drawn
 * rows. A purchase is decided by the discounted price against the gold held, and the reply then
 * updates the balance and the bought count. The remaining tests cover the percentage texts and
 * malformed offers.
 */
#include "app/views/activity/LimitTimeDiscount.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

class LimitTimeDiscountTest : public ActivityFixture {
protected:
    // The discounted price is the one charged, and the rate is a fraction used for display. The
    // key "dicount" is spelled as the view reads it and must stay so.
    static Json offer(int id, int item, int price, int discountPrice, double rate, int bought, int max) {
        return {{"id", id},        {"templateId", item}, {"price", price}, {"discountPrice", discountPrice},
                {"dicount", rate}, {"buyCount", bought}, {"maxCount", max}};
    }
    // The gold and the activity id must be set before the view joins the scene, because its
    // opening request carries the id. Gives null if the view could not be created, which callers
    // assert on.
    std::shared_ptr<LimitTimeDiscount> open(int id, int gold, const Json& offers) {
        pd()->basicData = Json{{"gold", gold}};
        auto v = LimitTimeDiscount::create();
        if (!v) return nullptr;
        v->setActivityId(id);
        scene()->addChild(v);
        answer("openActivityDiscount", {{"beginTime", "12-25"}, {"endTime", "01-07"}, {"discountVOs", offers}});
        return v;
    }
    // Fetches the rows anew, because a reply may redraw the list and leave earlier row pointers
    // out of date.
    std::vector<std::shared_ptr<engine::Widget>> rows(const std::shared_ptr<LimitTimeDiscount>& v) {
        return v->page().find<engine::ListView>("listview_discount")->getItems();
    }
};

TEST_F(LimitTimeDiscountTest, OffersAreListedByIdWithTheirRatesAndExactGoldBuysOne) {
    // The offers arrive as 2, 1, 3 and must be shown as 1, 2, 3. The gold of 275 matches the price
    // of offer 2 exactly, which tests the edge of the affordability check.
    auto v = open(13, 275,
                  Json::array({offer(2, 43, 500, 275, 0.55, 1, 5), offer(1, 42, 200, 140, 0.7, 0, 10),
                               offer(3, 65, 1000, 350, 0.35, 2, 2)}));
    ASSERT_TRUE(v);
    EXPECT_EQ(textNamed(v, "text_time"), "12-25～01-07");
    auto list = rows(v);
    ASSERT_EQ(list.size(), 3u);
    struct Shown {
        const char* rate;
        const char* count;
        const char* price;
    };
    const Shown shown[] = {{"70%", "0/10", "140"}, {"55%", "1/5", "275"}, {"35%", "2/2", "350"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(textNamed(list[i], "text_rate"), shown[i].rate) << i;
        EXPECT_EQ(textNamed(list[i], "text_count"), shown[i].count) << i;
        EXPECT_EQ(textNamed(list[i], "text_discount_price"), shown[i].price) << i;
    }
    EXPECT_EQ(textNamed(list[1], "text_name"), StringRes::text(gItem::get(43)->name));
    // The limit is the server's: the row at 2/2 still sends; the second row costs exactly the gold held.
    tap(list[1]->seekNodeByName("btn_buy"));
    ASSERT_GE(lastSent("buyActivityDiscount"), 0);
    // The request names the activity and the item template 43, not the offer's own id 2.
    EXPECT_EQ(sent.back().data, (Json{{"type", 13}, {"templateId", 43}}));
    // Both values are new totals: the balance becomes 0 and the row goes from 1/5 to 2/5.
    answer("buyActivityDiscount", {{"gold", 0}, {"buyCount", 2}});
    EXPECT_EQ(pd()->basicData["gold"], 0);
    EXPECT_EQ(textNamed(rows(v)[1], "text_count"), "2/5");
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("buy_over") + ":" + StringRes::text(gItem::get(43)->name) + "x1");
}

TEST_F(LimitTimeDiscountTest, OneGoldShortAsksToRechargeAndSendsNothingWhateverTheFullPrice) {
    // The full price of 100 is deliberately below the gold held, so a check against the wrong
    // price would let the purchase through.
    auto v = open(11, 274, Json::array({offer(1, 43, 100, 275, 0.55, 0, 5)}));
    ASSERT_TRUE(v);
    tap(rows(v)[0]->seekNodeByName("btn_buy"));
    EXPECT_EQ(lastSent("buyActivityDiscount"), -1);
    // The dialog gets the price, the gold held and the shortfall: 275, 274 and 1.
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("gold_not_enough", 275, 274, 1));
}

TEST_F(LimitTimeDiscountTest, EachOfTheEightActivitiesSendsItsOwnId) {
    for (int id = 11; id <= 18; ++id) {
        SCOPED_TRACE(id);
        // Without this, the first request would still be that of id 11, and an earlier purchase
        // could satisfy the check below.
        sent.clear();
        auto v = open(id, 1000, Json::array({offer(1, 42, 200, 140, 0.7, 0, 10)}));
        ASSERT_TRUE(v);
        EXPECT_EQ(sent.front().data, (Json{{"type", id}}));
        tap(rows(v)[0]->seekNodeByName("btn_buy"));
        ASSERT_GE(lastSent("buyActivityDiscount"), 0);
        EXPECT_EQ(sent.back().data["type"], id);
        v->removeFromParent();
    }
}

TEST_F(LimitTimeDiscountTest, RatesAreWrittenAsPercentagesWithoutFloatingNoise) {
    // In binary floating point 0.55 * 100 comes out slightly above 55, which must not leak into
    // the text. A real fraction such as 12.5 has to be kept.
    const std::pair<double, const char*> cases[] = {{0.55, "55%"},    {0.35, "35%"}, {0.7, "70%"},
                                                    {0.125, "12.5%"}, {1, "100%"},   {0, "0%"}};
    for (const auto& [rate, text] : cases) EXPECT_EQ(LimitTimeDiscount::rateText(rate), text) << rate;
}

TEST_F(LimitTimeDiscountTest, AReplyWithUnknownItemsAndNoListDrawsWithoutFailing) {
    auto v = open(12, 10, Json::array({offer(1, 999999, 1, 1, 0.5, 0, 1), Json("junk")}));
    ASSERT_TRUE(v);
    // An offer for an unknown item and an entry that is not even an object each keep a row, with
    // an empty name for the first.
    EXPECT_EQ(rows(v).size(), 2u);
    EXPECT_EQ(textNamed(rows(v)[0], "text_name"), "");
    // A later reply whose list is a number is read as no offers, so the old rows must disappear.
    answer("openActivityDiscount", Json{{"discountVOs", 7}});
    EXPECT_TRUE(rows(v).empty());
}

}  // namespace
