/*
 * Checks the part upgrade page: its purchase counter, the gold check before buying, and the jump
 * to the parts window. The page asks for its price and count when it opens, and the helper answers
 * that request before a test goes on. Gold is compared on the client before a purchase is sent,
 * whereas the purchase limit is left to the server. The last test places the page inside a small
 * hub, since leaving for the parts window removes the hub as well.
 */
#include "app/views/activity/PartUpgrade.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"

namespace {

using engine::Json;

class PartUpgradeTest : public ActivityFixture {
protected:
    // Gold is written before the page exists, replacing the whole player record. The opening
    // request carries no data, and its reply sets the price and the number already bought.
    std::shared_ptr<PartUpgrade> open(int gold, int cost = 50, int count = 0) {
        pd()->basicData = Json{{"gold", gold}};
        auto v = PartUpgrade::create("12-25～01-07");
        if (!v) return nullptr;
        scene()->addChild(v);
        EXPECT_EQ(sent.back().data, Json());
        answer("openActivityPartsGift", {{"templateId", 86}, {"costGold", cost}, {"cryBuyCount", count}});
        return v;
    }
    std::string label(const std::shared_ptr<PartUpgrade>& v) {
        return textNamed(v->page().find("panel_item_02"), "num_desc");
    }
};

TEST_F(PartUpgradeTest, TheCountFollowsTheReplyUnderEitherSpellingAndStaysWithoutOne) {
    auto v = open(150);
    ASSERT_TRUE(v);
    EXPECT_EQ(label(v), "(0/3)");
    EXPECT_EQ(textNamed(v, "text_time"), "12-25～01-07");
    EXPECT_EQ(textNamed(v->page().find("panel_item_02"), "num_info"), "50");
    struct Case {
        Json reply;
        const char* label;
        int gold;
    };
    // The rounds build on each other: the count arrives as "cryBuyCount", then as "cryBuyCoun",
    // and the third reply has neither, so the label keeps the 2 from the round before. Gold in the
    // reply is the new balance, not a difference.
    const Case cases[] = {
        {{{"gold", 100}, {"templateId", 86}, {"cryBuyCount", 1}}, "(1/3)", 100},
        {{{"gold", 50}, {"templateId", 86}, {"cryBuyCoun", 2}}, "(2/3)", 50},
        {{{"gold", 0}, {"templateId", 86}}, "(2/3)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        sent.clear();
        // Exactly the price of 50, so each round can afford one purchase whatever the previous
        // reply left.
        pd()->basicData["gold"] = 50;
        tap(v->page().find("btn_buy"));
        ASSERT_GE(lastSent("buyPartsCry"), 0);
        answer("buyPartsCry", c.reply);
        EXPECT_EQ(label(v), c.label);
        EXPECT_EQ(pd()->basicData["gold"], c.gold);
        EXPECT_EQ(toasts().back(), StringRes::format("buy_success", StringRes::text(gItem::get(86)->name)));
    }
}

TEST_F(PartUpgradeTest, ShortGoldShowsTheNeedTheHoldingAndTheDifference) {
    auto v = open(30);
    ASSERT_TRUE(v);
    tap(v->page().find("btn_buy"));
    EXPECT_EQ(lastSent("buyPartsCry"), -1);
    // The dialog gets the price 50, the 30 held and the missing 50 - 30 = 20, in that order.
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("gold_not_enough", 50, 30, 20));
}

TEST_F(PartUpgradeTest, ARefusalAtTheLimitLeavesTheLabel) {
    auto v = open(500, 50, 3);
    ASSERT_TRUE(v);
    tap(v->page().find("btn_buy"));
    // With 3 of 3 bought and 500 gold, the request is still sent.
    EXPECT_GE(lastSent("buyPartsCry"), 0) << "the limit is the server's";
    // A refused request never runs its callback: the label stays.
    EXPECT_EQ(label(v), "(3/3)");
    EXPECT_EQ(pd()->basicData["gold"], 500);
}

// Acts as both the parent layer and the hub interface, and counts reload calls so that the test
// can show that none is made.
class PartsHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<PartsHub> make() { return std::shared_ptr<PartsHub>(new PartsHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

TEST_F(PartUpgradeTest, GoLeavesTheCentreForThePartsWindowOnlyWithAFactory) {
    struct Case {
        bool record;
        BaseBuildVO build;
        bool goes;
    };
    // Both buildings have template 12 and differ only in the time set: the one with 30 left on its
    // construction counts as a factory, while the one with its time left at the default does not.
    BaseBuildVO underConstruction;
    underConstruction.templateId = 12;
    underConstruction.time = 30;
    BaseBuildVO locked;
    locked.templateId = 12;
    const Case cases[] = {{true, underConstruction, true}, {false, {}, false}, {true, locked, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goes);
        sent.clear();
        auto hub = PartsHub::make();
        scene()->addChild(hub);
        pd()->baseBuild.clear();
        if (c.record) pd()->baseBuild.push_back(c.build);
        pd()->basicData = Json{{"gold", 0}};
        auto v = PartUpgrade::create("");
        ASSERT_TRUE(v);
        hub->addChild(v);
        answer("openActivityPartsGift", {{"templateId", 86}, {"costGold", 50}, {"cryBuyCount", 0}});
        tap(v->page().find("btn_go"));
        // Going takes the whole hub off the scene and requests the parts state. Otherwise the hub
        // stays, nothing is requested and a toast gives the reason.
        EXPECT_EQ(hub->getParent() == nullptr, c.goes);
        EXPECT_EQ(lastSent("openPartsState") >= 0, c.goes);
        if (!c.goes) {
            ASSERT_FALSE(toasts().empty());
            EXPECT_EQ(toasts().back(), StringRes::text("accessories_descript1"));
        }
        EXPECT_EQ(hub->reloads, 0);
        hub->removeFromParent();
    }
}

}  // namespace
