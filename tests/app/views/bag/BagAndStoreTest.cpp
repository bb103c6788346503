// The bag and gold shop window on a fixture of mixed items, its replies given
// by hand: bag order and categories, badges, use one and use many, the count
// chooser's bounds, chests, the relocation item and the shop's gold question.
#include "app/views/bag/BagAndStore.h"

#include <gtest/gtest.h>

#include "app/cfg/MusicAndEffect.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/Bag.h"
#include "app/unit/PlayerData.h"
#include "app/util/MyAudio.h"
#include "app/views/bag/ManyUseItem.h"
#include "app/views/kit/ViewGlobals.h"
#include "app/views/kit/showShader.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;

// Makes one bag entry as the replies carry it. The id names the entry (a row and a stack), the
// templateId the kind of item, so entry(5, 45, 3) is row 5 holding three of item 45. Tests address
// rows and requests by the first and tables by the second.
Json entry(int64_t id, int64_t templateId, int64_t count) {
    return {{"id", id}, {"templateId", templateId}, {"count", count}};
}

// Resources 46 x2, 45 x3 and 47 x1; battle item 19; chests 12 x2 and 57; the
// relocation order 40 and honour medals 42 (not usable from the bag).
Json mixedBag() {
    // The order is mixed on purpose, so a correctly sorted list can't come from leaving the reply
    // as it is. The position matters too: the entry with id 6 stands at index 5, and a test below
    // edits it there.
    return Json::array({entry(1, 46, 2), entry(2, 19, 1), entry(3, 57, 1), entry(4, 40, 1), entry(5, 45, 3),
                        entry(6, 12, 2), entry(8, 42, 9), entry(9, 47, 1)});
}

// Each test opens the window with open(), taps its nodes, then gives the next reply with answer().
// Between the two, the last request and the rows can be checked, which shows what waits for the
// reply and what does not.
class BagAndStoreTest : public UiKitFixture {
protected:
    // The tables and the badge layout must be there before the window is created. The player
    // record gives gold and a position that the shop and relocation tests later change.
    void SetUp() override {
        UiKitFixture::SetUp();
        ASSERT_TRUE(loadGameTables());
        loadLittleUi();
        setPlayerRecord({{"playerId", 10001}, {"lv", 20}, {"gold", 100}, {"x", 120}, {"y", 86}});
        auto pd = PlayerData::getInstanse();
        // A new value replaces whatever counts an earlier test left. Categories 1 and 3 start with
        // badges, 2 and 1 new items, so one can be cleared while the other is seen to stay.
        pd->notifyItesmCountVO = ItemsCountVO{};
        pd->notifyItesmCountVO->itemsType1 = 2;
        pd->notifyItesmCountVO->itemsType3 = 1;
    }
    // The window goes first, while the tables and the base fixture it was built on still exist.
    void TearDown() override {
        window.reset();
        clearGameTables();
        UiKitFixture::TearDown();
    }

    // The window on the page and category, its first reply given.
    void open(int page, int category, const Json& reply) {
        // Page 1 is the bag, page 2 the shop. The cast gives null if create() returned something
        // else, and the assertion then ends this helper before the window is used.
        window = std::dynamic_pointer_cast<BagAndStore>(BagAndStore::create(scene(), page, category));
        ASSERT_NE(window, nullptr);
        scene()->addChild(window);
        advance(0.4);
        // The two pages ask for their contents by different requests, so the reply has to be
        // addressed to the one the opened page sent.
        answer(page == 1 ? "openBag" : "openShop", reply);
    }
    // Null when no such request was sent, which tests use to show that something has not been
    // asked yet.
    const Connect::Request* last(const std::string& method) { return lastSent(method); }
    size_t count(const std::string& method) {
        return static_cast<size_t>(std::count_if(sent.begin(), sent.end(), [&](const auto& r) { return r.method == method; }));
    }
    // Null for a missing root as well as for a name that is absent or is no button, so a lookup
    // through bagRow() or chooser() needs no check of its own.
    std::shared_ptr<engine::Button> button(const engine::NodePtr& root, const char* name) {
        return root ? std::dynamic_pointer_cast<engine::Button>(root->seekNodeByName(name)) : nullptr;
    }
    // Categories count from 1 and the key table from 0: category(3) reads index 2.
    std::shared_ptr<engine::Button> category(int c) {
        return window->bagPage().find<engine::Button>(ItemBTypebtnKey[static_cast<size_t>(c - 1)]);
    }
    // The number on a category's badge. A badge that was never made and one that is hidden both
    // read as "", so that result means no badge can be seen.
    std::string badge(int c) {
        auto b = category(c)->getChildByName("Image_7");
        return b && b->isVisible() ? textNamed(b, "Text_num") : "";
    }
    // Looked up anew at each call, so it turns null once the chooser has left the window.
    engine::NodePtr chooser() { return window->getChildByName(ManyUseItem::kName); }

    std::shared_ptr<BagAndStore> window;
};

// missingNames() gives back the names it could not find, so an empty list is a pass and a failure
// prints the absent nodes. A name with a slash must be found under that parent, which keeps the
// bag model's Text_name apart from the shop model's.
TEST_F(BagAndStoreTest, TheLayoutsHaveEveryNodeTheWindowFills) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  BagAndStore::kLayout,
                  {"Button_Res", "Button_Battle", "Button_Chest", "Button_Else", "ListView_list", "Text_empty",
                   "Image_BagItemModel", "Image_BagItemModel/Image_icon", "Image_BagItemModel/Text_name",
                   "Image_BagItemModel/Text_desc", "Image_BagItemModel/Text_count", "Image_BagItemModel/Button_use",
                   "Image_BagItemModel/Button_many", "Image_StoreItemModel", "Image_StoreItemModel/Image_icon",
                   "Image_StoreItemModel/Text_name", "Image_StoreItemModel/Text_desc",
                   "Image_StoreItemModel/Text_price", "Image_StoreItemModel/Button_buy"}),
              std::vector<std::string>{});
    EXPECT_EQ(engine::LayoutLoader::missingNames(ManyUseItem::kLayout,
                                                 {"Image_bg", "Image_icon", "Text_name", "Text_desc", "Text_num",
                                                  "Button_left", "Button_right", "Button_max", "Button_use",
                                                  "Button_close"}),
              std::vector<std::string>{});
}

TEST_F(BagAndStoreTest, TheBagShowsOneCategoryInBagOrderWithItsBadgesCleared) {
    open(1, 1, mixedBag());
    EXPECT_EQ(window->bagRows(), (std::vector<int64_t>{9, 5, 1}));  // 47, then 45 and 46
    // The open category's own button is disabled, the others stay ready to be tapped.
    EXPECT_FALSE(category(1)->isEnabled());
    EXPECT_TRUE(category(3)->isEnabled());
    ASSERT_NE(last("resetItemsNewCount"), nullptr);
    EXPECT_EQ(last("resetItemsNewCount")->data, (Json{{"type", 1}}));
    // After this reply the stored count of 2 is 0 and the badge is gone, while category 3 keeps
    // its 1: the reset touches the category named in the request, not the whole set.
    answer("resetItemsNewCount", Json::object());
    EXPECT_EQ(PlayerData::getInstanse()->notifyItesmCountVO->itemsType1, 0);
    EXPECT_EQ(badge(1), "");
    EXPECT_EQ(badge(3), "1");

    // No reply is given before the rows are read. The bag is already held by the client, so a
    // change of category lists it again at once and asks just for the badge reset.
    tap(category(3));
    EXPECT_EQ(window->bagRows(), (std::vector<int64_t>{6, 3}));  // 12, then 57
    EXPECT_EQ(last("resetItemsNewCount")->data, (Json{{"type", 3}}));
    tap(category(4));
    // Entry 4 is item 40 and entry 8 is item 42; both belong to category 4.
    EXPECT_EQ(window->bagRows(), (std::vector<int64_t>{4, 8}));
    EXPECT_FALSE(window->bagRow(8)->seekNodeByName("Button_use")->isVisible()) << "medals are not used here";
    EXPECT_FALSE(window->bagRow(4)->seekNodeByName("Button_many")->isVisible()) << "one relocation at a time";
}

TEST_F(BagAndStoreTest, UsingOneCountsTheRowDownByTheRepliesIdAndTheLastRemovesIt) {
    open(1, 1, mixedBag());
    auto row = window->bagRow(5);
    ASSERT_NE(row, nullptr);
    // Three in the stack, so use-many is offered.
    EXPECT_TRUE(row->seekNodeByName("Button_many")->isVisible());
    tap(button(row, "Button_use"));
    ASSERT_NE(last("useBagItems"), nullptr);
    EXPECT_EQ(last("useBagItems")->data, (Json{{"id", 5}, {"count", 1}}));
    // The reply's count is what is left, and it is taken as it stands. The row had 3 and one was
    // used, yet it must show the 1 given here and not 3 - 1 = 2.
    answer("useBagItems", {{"state", 1}, {"id", 5}, {"count", 1}});
    EXPECT_EQ(textAt(row, "Text_count"), StringRes::format("bag_count", 1));
    EXPECT_FALSE(row->seekNodeByName("Button_many")->isVisible()) << "one left: no use-many";
    EXPECT_EQ(Bag::entry(*PlayerData::getInstanse(), 5)->count, 1);

    // A reply naming another entry changes that entry's row.
    tap(button(row, "Button_use"));
    // The tap was on entry 5 but the reply speaks of entry 1. Its count of 0 takes row 1 away, and
    // row 5 stays although it was the one tapped.
    answer("useBagItems", {{"state", 1}, {"id", 1}, {"count", 0}});
    EXPECT_EQ(window->bagRows(), (std::vector<int64_t>{9, 5}));
    tap(button(row, "Button_use"));
    // State 0 is a refusal. The count of 0 beside it would remove the row if it were read, so this
    // shows that the state is looked at first.
    answer("useBagItems", {{"state", 0}, {"id", 5}, {"count", 0}});
    EXPECT_EQ(window->bagRows(), (std::vector<int64_t>{9, 5})) << "a refused use changes nothing";
    tap(button(row, "Button_use"));
    // The same reply with state 1 does remove the row, and the entry leaves the player data with
    // it.
    answer("useBagItems", {{"state", 1}, {"id", 5}, {"count", 0}});
    EXPECT_EQ(window->bagRows(), (std::vector<int64_t>{9}));
    EXPECT_FALSE(Bag::entry(*PlayerData::getInstanse(), 5).has_value());
}

TEST_F(BagAndStoreTest, TheChooserStepsOnBeganMovedAndCancelledWithinOneAndTheStack) {
    open(1, 1, mixedBag());
    // The sound of the Use button is counted at the end, and effects are counted with the switch
    // on.
    engine::UserDefault::getInstance().setBoolForKey(MyAudio::kEffectSwitch, true);
    tap(button(window->bagRow(1), "Button_many"));  // 46 x2
    auto c = chooser();
    ASSERT_NE(c, nullptr);
    advance(0.3);
    auto left = c->seekNodeByName("Button_left");
    auto right = c->seekNodeByName("Button_right");
    auto& touch = director().getTouchDispatcher();
    // The dispatcher takes world coordinates, so the middle of the arrow, half its size in its own
    // space, has to be converted.
    auto centre = [](const engine::NodePtr& n) {
        const auto& s = n->getContentSize();
        return n->convertToWorldSpace({s.width / 2, s.height / 2});
    };
    // The chooser starts at one. With a stack of 2 that is the lower bound, so the left arrow is
    // grey and the right one is not.
    EXPECT_EQ(textNamed(c, "Text_num"), "1/2");
    EXPECT_TRUE(showShader::isshowShaderGray(*left));
    EXPECT_FALSE(showShader::isshowShaderGray(*right));

    // The touch is kept as a function so that it runs in the loop, one step after another, and not
    // while the table is built. Each step depends on the count and the open touch left by those
    // before it.
    struct Step {
        const char* what;
        std::function<void()> touch;
        std::string shown;
    };
    // A point off the arrows. A touch lifted here reaches the arrow as cancelled, not as ended.
    const engine::Vec2 outside{5, 5};
    const Step steps[] = {
        {"right began", [&] { touch.touchBegan(1, centre(right)); }, "2/2"},
        {"moved: cannot pass the stack", [&] { touch.touchMoved(1, centre(right) + engine::Vec2{2, 0}); }, "2/2"},
        {"lifted outside: cancelled", [&] { touch.touchEnded(1, outside); }, "2/2"},
        {"left began", [&] { touch.touchBegan(2, centre(left)); }, "1/2"},
        {"moved: not below one", [&] { touch.touchMoved(2, centre(left) + engine::Vec2{0, 2}); }, "1/2"},
        {"lifted on the arrow: nothing", [&] { touch.touchEnded(2, centre(left)); }, "1/2"},
        {"right began again", [&] { touch.touchBegan(3, centre(right)); }, "2/2"},
        {"lifted on the arrow", [&] { touch.touchEnded(3, centre(right)); }, "2/2"},
    };
    for (const auto& s : steps) {
        s.touch();
        EXPECT_EQ(textNamed(c, "Text_num"), s.shown) << s.what;
    }
    EXPECT_TRUE(showShader::isshowShaderGray(*right));
    EXPECT_FALSE(showShader::isshowShaderGray(*left));
    const int clicks = effectsPlayed(std::string(MusicAndEffect::btnEffect));  // the use-many button's

    // Use closes the chooser and sends the number it showed: entry 1 with both of its items in one
    // request.
    tap(button(c, "Button_use"));
    EXPECT_EQ(effectsPlayed(std::string(MusicAndEffect::btnEffect)), clicks + 1) << "only Use clicks, not the arrows";
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_EQ(last("useBagItems")->data, (Json{{"id", 1}, {"count", 2}}));
}

TEST_F(BagAndStoreTest, MaxTakesTheWholeStackAndMovesRunTheCount) {
    Json bag = mixedBag();
    // A stack of five leaves room above the three steps below, so none of them is swallowed by the
    // upper bound as in the test before.
    bag.push_back(entry(11, 49, 5));
    open(1, 1, bag);
    tap(button(window->bagRow(11), "Button_many"));
    auto c = chooser();
    ASSERT_NE(c, nullptr);
    advance(0.3);
    auto right = c->seekNodeByName("Button_right");
    const auto& s = right->getContentSize();
    const auto at = right->convertToWorldSpace({s.width / 2, s.height / 2});
    auto& touch = director().getTouchDispatcher();
    touch.touchBegan(1, at);
    touch.touchMoved(1, at + engine::Vec2{1, 0});
    touch.touchMoved(1, at + engine::Vec2{2, 0});
    touch.touchEnded(1, at);
    // The count starts at 1. The touch began (2), moved (3) and moved again (4); lifting it on the
    // arrow adds nothing, which leaves 4 of 5.
    EXPECT_EQ(textNamed(c, "Text_num"), "4/5");
    tap(button(c, "Button_max"));
    EXPECT_EQ(textNamed(c, "Text_num"), "5/5");
    // Closing drops the chosen 5: the chooser goes and no use is sent.
    tap(button(c, "Button_close"));
    EXPECT_EQ(chooser(), nullptr);
    EXPECT_EQ(last("useBagItems"), nullptr);
}

TEST_F(BagAndStoreTest, AUsedChestReloadsTheBagAndResetsItsCategoryAgain) {
    open(1, 3, mixedBag());
    ASSERT_EQ(window->bagRows(), (std::vector<int64_t>{6, 3}));
    tap(button(window->bagRow(6), "Button_use"));
    // The list of gains marks the reply of a chest. It makes the window ask for the whole bag
    // again, the second openBag after the one sent on opening.
    answer("useBagItems", {{"state", 1},
                           {"id", 6},
                           {"count", 1},
                           {"getBagItemsVOs", {{{"type", 1}, {"templateId", 46}, {"getCount", 3}}}}});
    EXPECT_EQ(count("openBag"), 2u);
    Json after = mixedBag();
    // Index 5 is entry 6, the chest just opened, now with one left. The crystals come as a new
    // entry under a new id.
    after[5]["count"] = 1;
    after.push_back(entry(12, 46, 3));
    // Opening the bag already sent one reset, so the number is taken just before the reload is
    // answered.
    const size_t resets = count("resetItemsNewCount");
    answer("openBag", after);
    EXPECT_EQ(count("resetItemsNewCount"), resets + 1);
    // Still type 3: the reload keeps the category the player was looking at.
    EXPECT_EQ(last("resetItemsNewCount")->data, (Json{{"type", 3}}));
    EXPECT_EQ(textAt(window->bagRow(6), "Text_count"), StringRes::format("bag_count", 1));
}

TEST_F(BagAndStoreTest, TheRelocationItemAsksFirstThenMovesTheBase) {
    open(1, 4, mixedBag());
    tap(button(window->bagRow(4), "Button_use"));
    ASSERT_NE(PromptView::currentPage(), nullptr);
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("jidi_chuansong"));
    // Cancel ends the matter without a request, and the row stays in place for the second try.
    tapDialogAt("Button_cancel");
    EXPECT_EQ(last("userTrans"), nullptr);

    tap(button(window->bagRow(4), "Button_use"));
    tapDialogAt("Button_ok");
    ASSERT_NE(last("userTrans"), nullptr);
    EXPECT_EQ(last("userTrans")->data, (Json{{"id", 4}}));
    // One reply brings both the new position and what is left of the item. The count of 0 removes
    // row 4, so entry 8 is alone in the category.
    answer("userTrans", {{"state", 1}, {"x", 33}, {"y", 250}, {"id", 4}, {"count", 0}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().x, 33);
    EXPECT_EQ(PlayerData::getInstanse()->basic().y, 250);
    EXPECT_EQ(window->bagRows(), (std::vector<int64_t>{8}));
}

TEST_F(BagAndStoreTest, TheShopOpensOnTheCallersCategoryAndGoldEqualToThePriceBuys) {
    // The shop's reply lists item ids, not bag entries. Items 45 and 12 belong to categories 1 and
    // 3 and are left out of the page opened here.
    open(2, 4, {{"ids", {42, 40, 26, 45, 12}}});
    EXPECT_EQ(window->storeRows(), (std::vector<int64_t>{26, 40, 42}));  // category 4, ascending
    // Shop rows are named by item id; an empty pointer comes back when the item is not listed.
    auto row = [&](int id) {
        for (const auto& r : window->storePage().find<engine::ListView>("ListView_list")->getItems()) {
            if (r->getName() == std::to_string(id)) return r;
        }
        return std::shared_ptr<engine::Widget>();
    };
    EXPECT_EQ(textAt(row(40), "Text_price"), "28");

    // One gold below the price. The question then names the price, the gold held and the gap: 28,
    // 27 and 28 - 27 = 1.
    PlayerData::getInstanse()->setBasicField("gold", 27);
    tap(button(row(40), "Button_buy"));
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("gold_not_enough", 28, 27, 1));
    tapDialogAt("Button_ok");  // to the recharge screen, nothing bought
    EXPECT_EQ(last("buyShopItems"), nullptr);

    // The boundary itself: gold equal to the price is enough, so the purchase question comes
    // instead of the recharge one.
    PlayerData::getInstanse()->setBasicField("gold", 28);
    tap(button(row(40), "Button_buy"));
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("but_notice", 28, 1, StringRes::text("Item_Name_40")));
    EXPECT_EQ(last("buyShopItems"), nullptr) << "not before the confirmation";
    tapDialogAt("Button_ok");
    ASSERT_NE(last("buyShopItems"), nullptr);
    EXPECT_EQ(last("buyShopItems")->data, (Json{{"id", 40}}));
    answer("buyShopItems", {{"state", 1}, {"gold", 0}, {"id", 4}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 0);
    EXPECT_EQ(count("resetItemsNewCount"), 0u) << "the shop has no badges";

    // The bag tab then opens on the same category.
    tap(window->tabs()[0]);
    answer("openBag", mixedBag());
    EXPECT_EQ(window->bagRows(), (std::vector<int64_t>{4, 8}));
    EXPECT_FALSE(window->storePage().root->isVisible());
}

}  // namespace
