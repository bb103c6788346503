/*
 * Checks the RedEnvelopes window from its opening reply to repeated purchases. The helper sets the
 * gold, creates the window for activity 60 and answers with a pack, a unit, extra items and three
 * prices. A purchase is compared with the discounted price, and each reply replaces the gold and
 * all three prices, so the next purchase depends on the last reply.
 */
#include "app/views/activity/RedEnvelopes.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"

namespace {

using engine::Json;

class RedEnvelopesTest : public ActivityFixture {
protected:
    // The prices fit together: 1200 less the 200 of dgold is the 1000 to pay. Only the gold and
    // the extra items vary between tests.
    std::shared_ptr<RedEnvelopes> open(int gold, const Json& items) {
        pd()->basicData = Json{{"gold", gold}};
        auto v = RedEnvelopes::create("12-25～01-07", 60);
        if (!v) return nullptr;
        scene()->addChild(v);
        EXPECT_EQ(sent.back().data, (Json{{"type", 60}}));
        answer("openActivityRedpacket", {{"templateId", 36},
                                         {"tankId", 17},
                                         {"tankcount", 5},
                                         {"itemsType30s", items},
                                         {"price", 1200},
                                         {"dgold", 200},
                                         {"discountprice", 1000}});
        return v;
    }
    // Item 36 is the templateId of the reply above; the two have to change together.
    static std::string packName() { return StringRes::text(gItem::get(36)->name); }
};

TEST_F(RedEnvelopesTest, ExactGoldBuysAndEachReplyRedrawsTheThreePrices) {
    auto v = open(1000, Json::array({Json{{"id", 42}, {"count", 10}}, Json{{"id", 43}, {"count", 2}}}));
    ASSERT_TRUE(v);
    EXPECT_EQ(textNamed(v, "text_time"), "12-25～01-07");
    EXPECT_EQ(textNamed(v, "text_pack_name"), packName());
    // The unit takes the first slot and the items follow: 42 in icon_2, 43 in icon_3. With two
    // items icon_4 stays hidden.
    EXPECT_EQ(textNamed(v->page().find("icon_1"), "text_name"), StringRes::text(Tank::get(17)->name));
    EXPECT_EQ(textNamed(v->page().find("icon_3"), "text_name"), StringRes::text(gItem::get(43)->name));
    EXPECT_FALSE(v->page().find("icon_4")->isVisible());
    // Two purchases in one visit, each with exactly the price the server named last.
    struct Buy {
        int goldBefore, goldAfter, price, dgold, now;
    };
    // The first purchase costs 1000 and its reply names 1200 - 100 = 1100; the second is made with
    // 1100 and ends at 1200 - 0 = 1200. A window that kept the old 1000 would show it in the
    // texts.
    for (const Buy& b : {Buy{1000, 0, 1200, 100, 1100}, Buy{1100, 0, 1200, 0, 1200}}) {
        SCOPED_TRACE(b.goldBefore);
        // Set anew each round, because the first reply has left the gold at 0.
        pd()->basicData["gold"] = b.goldBefore;
        // Without this the first round's purchase would satisfy the second round's check.
        sent.clear();
        tap(v->page().find("btn_buy"));
        ASSERT_GE(lastSent("buyActivityRedpacket"), 0);
        EXPECT_EQ(sent.back().data, (Json{{"type", 60}}));
        answer("buyActivityRedpacket",
               {{"gold", b.goldAfter}, {"price", b.price}, {"dgold", b.dgold}, {"discountprice", b.now}});
        EXPECT_EQ(pd()->basicData["gold"], b.goldAfter);
        EXPECT_EQ(textNamed(v, "text_price"), std::to_string(b.price));
        EXPECT_EQ(textNamed(v, "text_dgold"), std::to_string(b.dgold));
        EXPECT_EQ(textNamed(v, "text_discount"), std::to_string(b.now));
        EXPECT_EQ(toasts().back(), StringRes::text("buy_over") + ":" + packName() + "x1");
    }
}

TEST_F(RedEnvelopesTest, ShortGoldAsksToRechargeAndAnEmptyOrUnknownContentLeavesOnlyTheUnit) {
    auto v = open(999, Json::array({Json{{"id", 999999}, {"count", 1}}}));
    ASSERT_TRUE(v);
    tap(v->page().find("btn_buy"));
    EXPECT_EQ(lastSent("buyActivityRedpacket"), -1);
    // The arguments are the price, the gold held and the shortage: 1000 - 999 = 1.
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("gold_not_enough", 1000, 999, 1));
    EXPECT_TRUE(v->page().find("icon_1")->isVisible());
    // Item 999999 is not in the item table and gets no slot, so everything after the unit's icon
    // is hidden.
    for (int k = 2; k <= RedEnvelopes::kSlots; ++k)
        EXPECT_FALSE(v->page().find("icon_" + std::to_string(k))->isVisible()) << k;
}

TEST_F(RedEnvelopesTest, AFailedOpenKeepsTheFrameAndTheCloseOnlyRemoves) {
    // Gold far above any price in these tests, so the missing opening reply is what stops the
    // purchase.
    pd()->basicData = Json{{"gold", 5000}};
    auto v = RedEnvelopes::create("", 22);
    ASSERT_TRUE(v);
    scene()->addChild(v);
    tap(v->page().find("btn_buy"));
    EXPECT_EQ(lastSent("buyActivityRedpacket"), -1) << "no state, nothing to buy";
    tap(v->panel().find("btn_close"));
    EXPECT_FALSE(v->getParent());
}

}  // namespace
