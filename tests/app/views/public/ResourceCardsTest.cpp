/*
 * Checks the card that offers items for a scarce resource (MoreRes), the card that lists what an
 * upgrade needs (ResNeedPopInfo) and the check behind upgrades, Buildings::CheckUpgrade. No server
 * takes part: requests collect in sent, and a test answers one by its position with reply(), which
 * runs the callback at once. Using an item is a chain of list, use and player info, with a
 * purchase in front of the use when the item is not owned. Each answer triggers the next request,
 * so replies must be given in that order. Both cards read the shared PlayerData, which a test
 * fills before opening them.
 */
#include <gtest/gtest.h>

#include "app/views/kit/ViewGlobals.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/MyAudio.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/MoreRes.h"
#include "app/views/public/ResNeedPopInfo.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;
using engine::NodePtr;

// The shared views with the game tables, on a parent layer of the scene.
class CardFixture : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        // On failure only SetUp is left, with parent still null; GoogleTest then does not run the
        // test body.
        ASSERT_TRUE(loadGameTables());
        parent = engine::Node::create();
        parent->setName("parent");
        scene()->addChild(parent, 10);
    }
    void TearDown() override {
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // A missing root or node records a failure and counts as not visible. Without that record, an
    // EXPECT_FALSE on a misspelt path would pass unnoticed.
    bool visible(const NodePtr& root, const std::string& path) {
        auto n = root ? root->findByPath(path) : nullptr;
        EXPECT_NE(n, nullptr) << path;
        return n && n->isVisible();
    }
    // Answers the request sent at that position.
    void reply(size_t i, const Json& data) {
        // Answered requests stay in sent, so positions count from the start of the test. The
        // assertion ends only this helper, not the test that called it.
        ASSERT_LT(i, sent.size());
        ASSERT_TRUE(sent[i].callback) << sent[i].method;
        sent[i].callback(data);
    }
    // Sends a press and a release with nothing in between, starting 300 left of the centre so that
    // it falls on the backdrop beside the card. The distance decides the outcome on MoreRes: 19
    // still counts as a tap, 20 does not.
    void dragOn(const NodePtr& n, float distance) {
        auto c = n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2});
        director().getTouchDispatcher().touchBegan(7, {c.x - 300, c.y});
        director().getTouchDispatcher().touchEnded(7, {c.x - 300 + distance, c.y});
    }

    NodePtr parent;
};

// ---- MoreRes --------------------------------------------------------------------

class MoreResTest : public CardFixture {
protected:
    std::shared_ptr<engine::ListView> list(const NodePtr& card) {
        return engine::nodeCast<engine::ListView>(card->findByPath("content/listView"));
    }
    // Rows stand in the order of MoreRes::itemList; on the lead card row 0 is item 51, row 1 item
    // 52 and row 2 item 33.
    NodePtr row(const NodePtr& card, size_t i) { return list(card)->getItem(static_cast<long>(i)); }
};

TEST_F(MoreResTest, TheLeadCardListsItsItemsWithOwnedCountsAndPrices) {
    int refreshed = 0;
    auto card = MoreRes::show(parent, 4, [&] { ++refreshed; });
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->getParent(), parent.get());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "PlayerAction");
    EXPECT_EQ(sent[0].method, "getPlayerItemsByResourse");
    // The card is opened with 4 but asks for type 3, so the two numberings differ and must not be
    // mixed up.
    EXPECT_EQ(sent[0].data, (Json{{"type", 3}}));
    EXPECT_FALSE(sent[0].isShowUI);
    EXPECT_EQ(list(card)->getItemCount(), 0u);  // until the reply

    // The reply names bag entries: id is the entry in the bag, templateId the kind of item. Item
    // 47 is not on the lead card's list, so it must add no row, and items 51 and 33, absent from
    // the reply, still get rows with a count of 0.
    reply(0, Json::array(
                 {{{"id", 900}, {"templateId", 52}, {"count", 2}}, {{"id", 901}, {"templateId", 47}, {"count", 5}}}));
    ASSERT_EQ(list(card)->getItemCount(), 3u);
    EXPECT_EQ(MoreRes::itemList, (std::vector<int>{51, 52, 33}));
    struct Expect {
        const char* title;
        const char* price;
        const char* owned;
        bool canUse;
    };
    // The owned count picks the button: item 52 with 2 in the bag can be used, the other two can
    // only be bought.
    const Expect rows[] = {{"铅矿5万", "4", "拥有：0", false},
                           {"铅矿50万", "38", "拥有：2", true},
                           {"资源自选箱", "380", "拥有：0", false}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(rows[i].title);
        auto r = row(card, i);
        EXPECT_EQ(textAt(r, "text_title"), rows[i].title);
        EXPECT_EQ(textAt(r, "num_coin"), rows[i].price);
        EXPECT_EQ(textAt(r, "text_num"), rows[i].owned);
        EXPECT_EQ(visible(r, "btn_use"), rows[i].canUse);
        EXPECT_EQ(visible(r, "btn_buy"), !rows[i].canUse);
    }
    // Filling the list must not call the callback; it is kept for a change in the player's
    // resources.
    EXPECT_EQ(refreshed, 0);
}

TEST_F(MoreResTest, UsingTheLastItemSwitchesToBuyRefreshesThePlayerThenClosesWithAToast) {
    setPlayerRecord({{"gold", 10}, {"lead", 1}});
    // The callback reads the player's lead at the moment it runs. A value of -1 means it has not
    // run, 1 would mean it ran before the new record was stored, and 500001 proves the right
    // order.
    long long leadSeenByCallback = -1;
    auto card = MoreRes::show(parent, 4, [&] { leadSeenByCallback = PlayerData::getInstanse()->basic().lead; });
    reply(0, Json::array({{{"id", 900}, {"templateId", 52}, {"count", 1}}}));
    // Taps on the card are blocked during the pop-in, so the wait must come before the tap.
    advance(0.3);  // popped in
    tap(row(card, 1)->findByPath("btn_use"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].action, "BagAction");
    EXPECT_EQ(sent[1].method, "useBagItems");
    // The use request carries the bag entry's id 900, not the item's template id 52.
    EXPECT_EQ(sent[1].data, (Json{{"id", 900}, {"count", 1}}));
    EXPECT_TRUE(sent[1].isShowUI);

    // State 1 means success, and count is what is left of the item, not what was used. With 0 left
    // the row has to change from use to buy.
    reply(1, {{"state", 1}, {"count", 0}});
    EXPECT_EQ(textAt(row(card, 1), "text_num"), "拥有：0");
    EXPECT_TRUE(visible(row(card, 1), "btn_buy"));
    EXPECT_FALSE(visible(row(card, 1), "btn_use"));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].method, "getPlayerInfo");
    EXPECT_TRUE(sent[2].data.is_null());  // no body, as the heartbeat sends it
    EXPECT_FALSE(sent[2].isShowUI);
    // The callback must still wait here: the item is used, but the player's new resources have not
    // arrived.
    EXPECT_EQ(leadSeenByCallback, -1);

    reply(2, {{"gold", 10}, {"lead", 500001}});
    EXPECT_EQ(leadSeenByCallback, 500001);
    EXPECT_NE(card->getParent(), nullptr);  // popping
    advance(0.3);
    EXPECT_EQ(card->getParent(), nullptr);
    // The toast hangs on the director's notification node, not on the card, so it can still be
    // found after the card has left the scene. Children without the label's path are passed over.
    bool toast = false;
    for (auto& t : director().getNotificationNode()->getChildren()) {
        auto label = t->findByPath("pop_notification/Text_content");
        toast = toast || (label && label->textContent() == std::optional<std::string>("成功使用铅矿50万"));
    }
    EXPECT_TRUE(toast);
}

TEST_F(MoreResTest, BuyAndUseBuysTheItemThenUsesTheBagEntryOfThePurchase) {
    setPlayerRecord({{"gold", 100}});
    auto card = MoreRes::show(parent, 4);
    // An empty bag, so row 0 offers to buy and not to use.
    reply(0, Json::array());
    advance(0.3);
    tap(row(card, 0)->findByPath("btn_buy"));
    auto dialog = PromptView::currentPage();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textAt(dialog, "Text_content"), "是否花费4金币购买1个铅矿5万？");
    // Opening the dialog sends nothing; the purchase goes out only when it is confirmed.
    EXPECT_EQ(sent.size(), 1u);
    tap(dialog->findByPath("Button_ok"));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].action, "ShopAction");
    EXPECT_EQ(sent[1].method, "buyShopItems");
    // A purchase names the item's template id 51, whereas the use that follows names the bag entry
    // from the answer, 777.
    EXPECT_EQ(sent[1].data, (Json{{"id", 51}}));
    EXPECT_TRUE(sent[1].isShowUI);

    reply(1, {{"state", 1}, {"gold", 96}, {"id", 777}});
    // The player's gold is taken from the purchase reply (100 - 4 = 96) before the use has been
    // answered.
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 96);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2].method, "useBagItems");
    EXPECT_EQ(sent[2].data, (Json{{"id", 777}, {"count", 1}}));
    reply(2, {{"state", 1}, {"count", 0}});
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[3].method, "getPlayerInfo");
}

TEST_F(MoreResTest, AFailedPurchaseOrUseChangesNothing) {
    setPlayerRecord({{"gold", 100}});
    auto card = MoreRes::show(parent, 4);
    // Three of item 51 and none of item 52, so that one card offers both paths: row 0 to use and
    // row 1 to buy.
    reply(0, Json::array({{{"id", 5}, {"templateId", 51}, {"count", 3}}}));
    advance(0.3);
    tap(row(card, 1)->findByPath("btn_buy"));
    tap(PromptView::currentPage()->findByPath("Button_ok"));
    // The failed reply carries a gold value of 1 on purpose: if it were applied despite state 0,
    // the check for 100 would catch it.
    reply(1, {{"state", 0}, {"gold", 1}});
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 100);

    tap(row(card, 0)->findByPath("btn_use"));
    // The same trap for the use: a count of 0 comes with state 2, and the row must go on showing
    // 3.
    reply(2, {{"state", 2}, {"count", 0}});
    EXPECT_EQ(sent.size(), 3u);
    EXPECT_EQ(textAt(row(card, 0), "text_num"), "拥有：3");
    EXPECT_NE(card->getParent(), nullptr);

    // Too little gold: the recharge offer, nothing sent.
    setPlayerRecord({{"gold", 3}});
    // The price of 38 less the 3 gold in hand leaves 35 missing, the third number in the text.
    tap(row(card, 1)->findByPath("btn_buy"));
    EXPECT_EQ(textAt(PromptView::currentPage(), "Text_content"),
              "需要38金币，当前拥有3金币，还差35金币。是否前往充值？");
    tap(PromptView::currentPage()->findByPath("Button_ok"));
    EXPECT_EQ(sent.size(), 3u);
}

TEST_F(MoreResTest, TheBackdropClosesOnlyAfterThePopInAndOnlyOnATap) {
    engine::UserDefault::getInstance().setBoolForKey(MyAudio::kEffectSwitch, true);
    // Opened without the callback argument, which is optional.
    auto card = MoreRes::show(parent, 2);
    auto backdrop = card->findByPath("SwallowLayer");
    advance(0.2);
    tapAt({20, 60});  // beside the card, during the pop-in: the blocker takes it
    advance(0.1);
    dragOn(backdrop, 20);
    // A wrongly started close would need this time to show, so checking at once would prove
    // little.
    advance(0.3);
    EXPECT_NE(card->getParent(), nullptr);
    EXPECT_EQ(effectsPlayed("res/sound/Button.mp3"), 0);
    dragOn(backdrop, 19);
    EXPECT_EQ(effectsPlayed("res/sound/Button.mp3"), 1);
    EXPECT_NE(card->getParent(), nullptr);  // pops first
    advance(0.3);
    EXPECT_EQ(card->getParent(), nullptr);
}

// ---- ResNeedPopInfo and the upgrade check -----------------------------------------

class ResNeedPopInfoTest : public CardFixture {
protected:
    // Leaves the command centre, template id 1, as the only building, so that its level is the one
    // thing the base contributes to a check.
    void setBase(int64_t commandCentreLv) {
        auto p = PlayerData::getInstanse();
        p->baseBuild.clear();
        BaseBuildVO cc;
        cc.templateId = 1;
        cc.buildLv = commandCentreLv;
        p->baseBuild.push_back(cc);
    }
    // Describes the building to upgrade at its current level. It goes to the card as an argument
    // and is not added to the player's base; the card prices the level after it.
    static BaseBuildVO building(int64_t id, int64_t lv) {
        BaseBuildVO b;
        b.templateId = id;
        b.buildLv = lv;
        return b;
    }
    std::shared_ptr<engine::ListView> list(const NodePtr& card) {
        return engine::nodeCast<engine::ListView>(card->findByPath("Image_bg/ListView_1"));
    }
};

TEST_F(ResNeedPopInfoTest, TheUpgradeCheckAnswersHighestUnmetOrPossible) {
    struct Case {
        const char* what;
        Json record;
        int64_t commandCentre;
        int64_t id, lv;
        int expected;
    };
    const Json rich{{"ferrum", 1000}, {"oil", 1000}, {"lead", 1000}};
    // The limit is inclusive: with 5, a building at level 4 may still go to 5, and one at level 5
    // is at its highest.
    Json limited = rich;
    limited["buildLimit"] = 5;
    Json noOil = rich;
    // One below the 10 oil that level 2 of building 2 costs, while the other resources stay ample,
    // so oil alone decides the answer.
    noOil["oil"] = 9;
    // Each row changes what its label names and keeps the rest sufficient. For the missing level
    // 31 the command centre is set to 40, so that its level cannot be the reason for the answer.
    const Case cases[] = {
        {"possible", rich, 5, 2, 1, Buildings::kCanUpgrade},
        {"the build limit reached", limited, 10, 2, 5, Buildings::kHighestLevel},
        {"under the build limit", limited, 10, 2, 4, Buildings::kCanUpgrade},
        {"no row for the next level", rich, 40, 2, 30, Buildings::kHighestLevel},
        {"command centre too low", rich, 1, 2, 1, Buildings::kRequirementNotMet},
        {"oil short", noOil, 5, 2, 1, Buildings::kRequirementNotMet},
        {"the command centre needs no command centre", rich, 1, 1, 1, Buildings::kCanUpgrade},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Record and base live in the shared PlayerData, so both are set anew for each case;
        // otherwise the build limit of one would decide the next.
        setPlayerRecord(c.record);
        setBase(c.commandCentre);
        EXPECT_EQ(Buildings::CheckUpgrade(c.id, c.lv), c.expected);
    }
}

TEST_F(ResNeedPopInfoTest, AtTheHighestLevelOnlyTheHighestLevelTextShows) {
    // Resources and command centre would allow the upgrade, so the limit of 5 is the only thing
    // that stops it.
    setPlayerRecord({{"ferrum", 1000}, {"oil", 1000}, {"lead", 1000}, {"buildLimit", 5}});
    setBase(10);
    auto card = ResNeedPopInfo::show(parent, building(2, 5));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->findByPath("text_max_lv")->isVisible());
    EXPECT_FALSE(card->findByPath("ProjectNode_Title")->isVisible());
    EXPECT_FALSE(list(card)->isVisible());
    EXPECT_EQ(list(card)->getItemCount(), 0u);
}

TEST_F(ResNeedPopInfoTest, RowsCompareTheNextLevelWithWhatThePlayerHas) {
    // Iron ore is the one shortage, 5 against 10. The other two values test the shortened form as
    // well: 1000 reads 1.0K and 1500 reads 1.5K.
    setPlayerRecord({{"ferrum", 5}, {"oil", 1000}, {"lead", 1500}});
    setBase(3);
    auto card = ResNeedPopInfo::show(parent, building(2, 1));
    EXPECT_FALSE(card->findByPath("text_max_lv")->isVisible());
    ASSERT_EQ(list(card)->getItemCount(), 4u);
    struct Expect {
        const char* name;
        const char* need;
        const char* own;
        bool iconShown;
        bool short_;
    };
    // Building 2 level 2 costs 10 iron ore, 10 oil and 8 lead.
    const Expect rows[] = {{"指挥中心", "2级", "3级", false, false},
                           {"铁矿", "10", "5", true, true},
                           {"石油", "10", "1.0K", true, false},
                           {"铅矿", "8", "1.5K", true, false}};
    // One flag drives two things on a row: a shortage shows the button for more and the failure
    // mark, a met need hides the button and shows the check mark. The command-centre row differs
    // only in having no icon.
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].name);
        auto r = list(card)->getItem(static_cast<long>(i));
        EXPECT_EQ(textAt(r, "category"), rows[i].name);
        EXPECT_EQ(textAt(r, "require"), rows[i].need);
        EXPECT_EQ(textAt(r, "own"), rows[i].own);
        EXPECT_EQ(visible(r, "Image_1"), rows[i].iconShown);
        EXPECT_EQ(visible(r, "more"), rows[i].short_);
        auto mark = engine::nodeCast<engine::ImageView>(r->findByPath("Image_8"));
        EXPECT_EQ(mark->getTextureName(), rows[i].short_ ? ICON_FALT : ICON_CHECK);
    }

    // The command centre's own card has no command-centre row.
    auto own = ResNeedPopInfo::show(parent, building(1, 1));
    ASSERT_EQ(list(own)->getItemCount(), 3u);
    EXPECT_EQ(textAt(list(own)->getItem(0), "category"), "铁矿");
}

TEST_F(ResNeedPopInfoTest, AUseOnTheMoreResourcesCardRefreshesTheRequirementRows) {
    setPlayerRecord({{"ferrum", 5}, {"oil", 1000}, {"lead", 1000}});
    setBase(3);
    auto card = ResNeedPopInfo::show(parent, building(2, 1));
    advance(0.3);
    // Index 1, because row 0 is the command centre.
    auto ferrumRow = list(card)->getItem(1);
    tap(ferrumRow->findByPath("more"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, (Json{{"type", 1}}));  // ferrum
    // The new card is a sibling of the requirement card on the same parent. The fatal count keeps
    // back() below from picking the requirement card.
    ASSERT_EQ(parent->getChildrenCount(), 2u);
    auto more = parent->getChildren().back();  // above the requirement card
    EXPECT_EQ(more->getName(), "MoreRes");
    reply(0, Json::array({{{"id", 42}, {"templateId", 47}, {"count", 1}}}));
    advance(0.3);
    auto moreList = engine::nodeCast<engine::ListView>(more->findByPath("content/listView"));
    tap(moreList->getItem(0)->findByPath("btn_use"));
    reply(1, {{"state", 1}, {"count", 0}});
    // 5 and the 50000 from the item make 50005, shown as 50.0K. The callback passed to the second
    // card is what carries this back to the rows.
    reply(2, {{"ferrum", 50005}, {"oil", 1000}, {"lead", 1000}});
    advance(0.3);
    EXPECT_EQ(more->getParent(), nullptr);
    EXPECT_EQ(card->getParent(), parent.get());
    // Fetched again instead of reusing ferrumRow, so the check holds whether a refresh rewrites
    // the rows or builds new ones.
    auto refreshed = list(card)->getItem(1);
    EXPECT_EQ(textAt(refreshed, "own"), "50.0K");
    EXPECT_FALSE(visible(refreshed, "more"));
}

}  // namespace
