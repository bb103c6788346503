// The recharge window on recorded requests: the gold list, its selection and
// header, the purchase paths without an SDK, the guest's bind dialog, the
// month-card tab and the exit listener.
#include "app/views/vip/Recharge.h"

#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/net/SecureStore.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/CityView.h"
#include "app/views/login/RegisterView.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/ViewManager.h"
#include "app/views/vip/FirstRecharge.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ImageView.h"
#include "engine/Layout.h"
#include "engine/ListView.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// Checks the recharge window with no server behind it: the requests it would send are recorded in
// sent, and a test plays the server by calling the stored callback itself. What the gold tab's
// header shows comes from the player record set before open(), so the expected texts are worked
// out from record(). Several tests clear sent after opening and look only at what the next tap
// adds. The pop-in, the one-second refresh and the closing are stepped through with advance().
class RechargeTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        if (!gameTablesLoaded()) {
            ASSERT_TRUE(loadGameTables());
        }
        ViewManager::reset();
        gWorldScene = scene();
        // Emptied first so that no login from another test shows through; type "1" then makes this
        // a bound login, which buys without the bind dialog.
        SecureStore::resetForTests();
        SecureStore::set("type", "1");
        setPlayerRecord(record());
    }
    // The window goes before the scene it stands on, and then what would outlive the test is
    // emptied: the city scene, the view manager, the last prompt and the secure store.
    void TearDown() override {
        if (window) window->removeFromParent();
        window.reset();
        gWorldScene.reset();
        ViewManager::reset();
        PromptView::destroyLast();
        SecureStore::resetForTests();
        UiKitFixture::TearDown();
    }
    // The numbers the texts are worked out from: 1500 experience at VIP 3 and 1860 gold. firstPay
    // 0 means never paid, so the first-recharge row stands unless a test changes it.
    static Json record() {
        return {{"playerId", 10001}, {"name", "Tester"}, {"lv", 12}, {"gold", 1860},
                {"vipLv", 3},        {"vipExp", 1500},   {"firstPay", 0}};
    }
    // Opened on the gold tab, its pop-in played.
    void open() {
        window = Recharge::show(scene());
        ASSERT_NE(window, nullptr);
        advance(0.5);
        frame();
    }
    // Rows are found by their tag, which is the pack number, so the result does not depend on
    // whether the first-recharge row is there. It is null for a pack that is not listed, and
    // checked() needs one that is.
    std::shared_ptr<engine::Widget> rowOf(int pack) {
        for (const auto& r : window->list()->getItems()) {
            if (r->getTag() == pack) return r;
        }
        return nullptr;
    }
    bool checked(int pack) {
        auto box = std::dynamic_pointer_cast<engine::CheckBox>(rowOf(pack)->seekNodeByName("checkbox_option"));
        return box && box->isSelected();
    }
    std::vector<std::string> sentNames() {
        std::vector<std::string> out;
        for (const auto& r : sent) out.push_back(r.action + "." + r.method);
        return out;
    }
    std::shared_ptr<engine::Widget> widget(const engine::NodePtr& root, const char* name) {
        return std::dynamic_pointer_cast<engine::Widget>(root->seekNodeByName(name));
    }
    // Toasts are children of the notification node; the last one in child order wins, and the text
    // is empty when there is none.
    std::string toast() {
        std::string last;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") last = textNamed(c, "Text_content");
        }
        return last;
    }
    std::shared_ptr<Recharge> window;
};

TEST_F(RechargeTest, TheLayoutHasEveryNodeTheWindowFills) {
    // The loader returns the names it could not find, so a failure prints which nodes are missing.
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  Recharge::kLayout,
                  {"panel_bg", "panel_munition_bg", "panel_header", "text_coin", "text_vip", "text_desc", "btn_info",
                   "Text_63", "listview_recharge", "btn_recharge", "panel_first_recharge_bg", "panel_first_recharge",
                   "icon_item_1", "icon_item_2", "icon_item_3", "icon_item_4", "panel_recharge_title", "panel_option",
                   "num_coin", "icon_coin", "num_rmb", "num_discount", "icon_banner", "text_hot", "checkbox_option",
                   "text_num", "panel_info_bg", "listview_info", "text_info", "btn_get", "btn_activate",
                   "panel_activate_bg", "text_activate"}),
              std::vector<std::string>{});
}

TEST_F(RechargeTest, OpensOnTheGoldTabWithPackFourSelectedAndTheBanners) {
    open();
    EXPECT_TRUE(window->goldPage()->isVisible());
    EXPECT_FALSE(window->monthCardPage()->isVisible());
    EXPECT_EQ(window->selectedPack(), 4);
    // The first-recharge row, the title row, then packs 1 to 6.
    const auto& items = window->list()->getItems();
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[0]->getName(), "panel_first_recharge_bg");
    EXPECT_EQ(items[1]->getName(), "panel_recharge_title");
    const struct {
        int pack;
        const char* coin;
        int price;
        int discount;  // 0: hidden
        const char* banner;  // text key, or null: hidden
    } rows[] = {{1, "8400", 648, 35, "price_cheap"}, {2, "3420", 328, 20, nullptr}, {3, "960", 98, 15, nullptr},
                {4, "460", 50, 10, "price_hot"},     {5, "160", 18, 5, nullptr},    {6, "50", 6, 0, nullptr}};
    // The two rows ahead of the packs shift the index by two: rows[0], pack 1, is items[2].
    for (size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        SCOPED_TRACE(r.pack);
        auto row = items[i + 2];
        EXPECT_EQ(row->getTag(), r.pack);
        EXPECT_EQ(textNamed(row, "num_coin"), r.coin);
        EXPECT_EQ(textNamed(row, "num_rmb"), StringRes::format("price", r.price));
        EXPECT_EQ(row->seekNodeByName("num_discount")->isVisible(), r.discount > 0);
        if (r.discount > 0) {
            EXPECT_EQ(textNamed(row, "num_discount"), StringRes::format("discount_info", r.discount));
        }
        EXPECT_EQ(row->seekNodeByName("icon_banner")->isVisible(), r.banner != nullptr);
        if (r.banner) {
            EXPECT_EQ(textNamed(row, "text_hot"), StringRes::text(r.banner));
        }
        EXPECT_EQ(checked(r.pack), r.pack == 4);
    }
    auto hot = std::dynamic_pointer_cast<engine::ImageView>(rowOf(4)->seekNodeByName("icon_banner"));
    EXPECT_EQ(hot->getImage().name(), "res/pic/vip/panel/panel_hot.png");
    auto cheap = std::dynamic_pointer_cast<engine::ImageView>(rowOf(1)->seekNodeByName("icon_banner"));
    EXPECT_EQ(cheap->getImage().name(), "res/pic/vip/panel/panel_cheap.png");
    EXPECT_EQ(textNamed(window->goldPage(), "Text_63"), StringRes::format("id_info", 10001));
    EXPECT_EQ(textNamed(window->goldPage(), "text_coin"), StringRes::format("coin_num", 1860));
    EXPECT_EQ(textNamed(window->goldPage(), "text_vip"), StringRes::format("vip_lv", 3));
    // VIP 4 needs 3000: 1500 to go.
    EXPECT_EQ(textNamed(window->goldPage(), "text_desc"),
              StringRes::format("vip_info", StringRes::text("vip") + "4", 1500));
}

TEST_F(RechargeTest, ATapMovesTheSelectionAndItsLook) {
    open();
    tap(rowOf(1));
    EXPECT_EQ(window->selectedPack(), 1);
    EXPECT_TRUE(checked(1));
    EXPECT_FALSE(checked(4));
    // The background and the price colour change with the selection, so both the row taken and the
    // row left are looked at.
    auto look = [&](int pack) {
        return std::dynamic_pointer_cast<engine::Layout>(rowOf(pack))->getBackGroundImageName();
    };
    EXPECT_EQ(look(1), "res/pic/recharge/panel/panel_vipPress.png");
    EXPECT_EQ(look(4), "res/pic/recharge/panel/panel_vip.png");
    auto price = [&](int pack) {
        return std::dynamic_pointer_cast<engine::Text>(rowOf(pack)->seekNodeByName("num_rmb"))->getTextColor();
    };
    EXPECT_EQ(price(1).g, 255) << "white";
    EXPECT_EQ(price(4).r, 160) << "Blue2";
    // Selecting by call must clear the previous tick just as a tap does.
    window->selectPack(6);
    EXPECT_FALSE(checked(1));
    EXPECT_TRUE(checked(6));
    EXPECT_EQ(window->list()->getItems().size(), 8u) << "selecting rebuilds nothing";
}

TEST_F(RechargeTest, TheFirstRechargeRowStandsOnlyWhileFirstPayIsZero) {
    const struct {
        const char* what;
        Json firstPay;
        bool row;
    } cases[] = {{"never paid", 0, true}, {"paid", 1, false}, {"gift taken", 2, false}, {"absent", Json(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json r = record();
        // A null in the table stands for a record without the field. Absent must not be read as 0,
        // or the row would show for a player whose payments are unknown.
        if (c.firstPay.is_null()) {
            r.erase("firstPay");
        } else {
            r["firstPay"] = c.firstPay;
        }
        setPlayerRecord(r);
        open();
        EXPECT_EQ(window->list()->getItems().size(), c.row ? 8u : 7u);
        EXPECT_EQ(window->list()->getItems()[0]->getName(),
                  c.row ? "panel_first_recharge_bg" : "panel_recharge_title");
        // open() builds the list from the record, so each round takes the old window down and
        // opens a new one.
        window->removeFromParent();
        window.reset();
    }
}

TEST_F(RechargeTest, TheHeaderFollowsTheRecordEverySecondAndDropsTheFirstRechargeRow) {
    open();
    ASSERT_EQ(window->list()->getItems().size(), 8u);
    auto& b = PlayerData::getInstanse()->basicData;
    // The record is changed through a reference and without any notice to the window, so only the
    // window's own timer can bring the new values in.
    b["gold"] = 2320;
    b["vipLv"] = 9;
    b["vipExp"] = 500000;
    b["firstPay"] = 1;
    // Slightly more than a second, so that the one-second tick has surely passed.
    advance(1.05);
    EXPECT_EQ(textNamed(window->goldPage(), "text_coin"), StringRes::format("coin_num", 2320));
    // VIP 10 needs 800000 experience: with 500000 there are 300000 to go.
    EXPECT_EQ(textNamed(window->goldPage(), "text_desc"),
              StringRes::format("vip_info", StringRes::text("vip") + "10", 300000));
    EXPECT_EQ(window->list()->getItems().size(), 7u);
    EXPECT_EQ(window->list()->getItems()[0]->getName(), "panel_recharge_title");
    // Dropping the first row shifts the list positions by one, but the selected pack stays 4.
    EXPECT_EQ(window->selectedPack(), 4);
    // Level 10 is the last one, so there is no next level to count towards and a fixed text takes
    // the place of the sum.
    b["vipLv"] = 10;
    advance(1.05);
    EXPECT_EQ(textNamed(window->goldPage(), "text_desc"), StringRes::text("vip_max"));
}

TEST_F(RechargeTest, WithoutAnSdkPayAsksTheGameServerAndChangesNothingItself) {
    open();
    window->selectPack(2);
    // Opening may have recorded requests of its own; after this, sent[0] is the tap's.
    sent.clear();
    tap(window->goldPage()->seekNodeByName("btn_recharge"));
    ASSERT_EQ(sentNames(), std::vector<std::string>{"PayAction.buyGold"});
    EXPECT_EQ(sent[0].data, (Json{{"goodsId", 2}}));
    EXPECT_TRUE(sent[0].isShowUI);
    // Even an answered request credits nothing: the gold stays until the record itself is changed.
    if (sent[0].callback) sent[0].callback(Json::object());
    advance(1.05);
    EXPECT_EQ(PlayerData::getInstanse()->basicData["gold"], 1860);
    EXPECT_EQ(textNamed(window->goldPage(), "text_coin"), StringRes::format("coin_num", 1860));
    // Each tap is a purchase of its own.
    tap(window->goldPage()->seekNodeByName("btn_recharge"));
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(RechargeTest, AGuestIsAskedToBindBeforeAnythingIsSent) {
    SecureStore::set("type", "0");
    open();
    sent.clear();
    tap(window->goldPage()->seekNodeByName("btn_recharge"));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("text_world00039"));
    // Without an SDK the guest's dialog comes before any request, and confirming it only opens the
    // form; the purchase does not follow by itself.
    tapDialogAt("Button_ok");
    EXPECT_TRUE(sent.empty());
    engine::NodePtr form;
    for (const auto& c : window->getChildren()) {
        if (c->typeName() == "RegisterView") form = c;
    }
    ASSERT_NE(form, nullptr) << "the bind form opens on the window";
    EXPECT_TRUE(std::static_pointer_cast<RegisterView>(form)->isBind);
}

TEST_F(RechargeTest, TheExitListenerRunsOnceWithExit) {
    open();
    std::vector<std::string> heard;
    window->setRemoveNoticeParent([&](const std::string& e) { heard.push_back("first " + e); });
    // A second listener replaces the first, so "first exit" must not be heard.
    window->setRemoveNoticeParent([&](const std::string& e) { heard.push_back(e); });
    window->close();
    // The listener and the removal are looked at after a second, when the closing has run its
    // course.
    advance(1.0);
    EXPECT_EQ(heard, std::vector<std::string>{"exit"});
    EXPECT_EQ(window->getParent(), nullptr);
    window.reset();

    // The removal of the parent ends it too.
    auto holder = engine::Node::create();
    scene()->addChild(holder);
    auto second = Recharge::show(holder);
    second->setRemoveNoticeParent([&](const std::string& e) { heard.push_back(e); });
    // No close() here: taking the parent off the scene must tell the listener as well, and just
    // once, so heard grows from one "exit" to two.
    holder->removeFromParent();
    second.reset();
    EXPECT_EQ(heard, (std::vector<std::string>{"exit", "exit"}));
}

TEST_F(RechargeTest, TheMonthCardPageOpensOnlyFromASuccessfulReply) {
    // Tab 2 needs the card info first, so show() sends the request and returns null; the window is
    // made later, in the reply's callback.
    EXPECT_EQ(Recharge::show(scene(), 2), nullptr);
    ASSERT_EQ(sentNames(), std::vector<std::string>{"PayAction.getMonthCardInfo"});
    EXPECT_TRUE(sent[0].isShowUI);
    EXPECT_EQ(scene()->getChildByName("Recharge"), nullptr);
    // Copied out because clear() destroys the recorded request together with its callback; sent
    // then holds only what the callback itself triggers.
    const auto ask = sent[0];
    sent.clear();
    ask.callback(Json{{"remainDay", 12}, {"canGet", 1}});
    window = std::dynamic_pointer_cast<Recharge>(scene()->getChildByName("Recharge"));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->monthCardPage()->isVisible());
    EXPECT_FALSE(window->goldPage()->isVisible());
    EXPECT_TRUE(sent.empty()) << "the first display uses the info show received";
    const auto page = window->monthCardPage();
    EXPECT_EQ(textNamed(page, "text_num"), StringRes::format("price", 30));
    EXPECT_EQ(textNamed(page, "text_activate"), StringRes::format("remainDay", 12));
    EXPECT_TRUE(widget(page, "btn_get")->isEnabled());
    EXPECT_TRUE(widget(page, "btn_activate")->isEnabled());
    // Gold tab and back: the info is asked again.
    window->setTabSelect(1);
    window->setTabSelect(2);
    EXPECT_EQ(sentNames(), std::vector<std::string>{"PayAction.getMonthCardInfo"});
}

TEST_F(RechargeTest, TheMonthCardIsBoughtWithThirtyDaysLeftButNotThirtyOne) {
    open();
    window->setTabSelect(2);
    const auto page = window->monthCardPage();
    ASSERT_EQ(sentNames(), std::vector<std::string>{"PayAction.getMonthCardInfo"});
    // Before any info: 0 days, so a tap buys.
    const auto infoAsk = sent[0];
    sent.clear();
    tap(page->seekNodeByName("btn_activate"));
    ASSERT_EQ(sentNames(), std::vector<std::string>{"PayAction.buyGold"});
    EXPECT_EQ(sent[0].data, (Json{{"goodsId", 99}}));
    sent.clear();
    // The late reply to the first request reports no days left: the status turns to not active,
    // claiming is off, and buying stays possible.
    infoAsk.callback(Json{{"remainDay", 0}, {"canGet", 0}});
    EXPECT_EQ(textNamed(page, "text_activate"), StringRes::text("unActive"));
    auto status = std::dynamic_pointer_cast<engine::Text>(page->seekNodeByName("text_activate"));
    EXPECT_EQ(status->getTextColor().g, 0) << "red";
    EXPECT_FALSE(widget(page, "btn_get")->isEnabled());
    EXPECT_TRUE(widget(page, "btn_activate")->isEnabled());
    // The limit is tested on both sides: 30 days left still buy, 31 send nothing and bring the
    // toast.
    for (const auto& [days, buys] : {std::pair{30, true}, std::pair{31, false}}) {
        SCOPED_TRACE(days);
        window->applyMonthCardInfo({{"remainDay", days}, {"canGet", 0}});
        sent.clear();
        tap(page->seekNodeByName("btn_activate"));
        EXPECT_EQ(sent.size(), buys ? 1u : 0u);
        if (!buys) {
            EXPECT_EQ(toast(), StringRes::text("month_card_limit"));
        }
    }
}

TEST_F(RechargeTest, AClaimShowsTheGoldAndDisablesTheButtonUntilTheNextInfo) {
    open();
    window->setTabSelect(2);
    const auto page = window->monthCardPage();
    window->applyMonthCardInfo({{"remainDay", 20}, {"canGet", 1}});
    sent.clear();
    tap(page->seekNodeByName("btn_get"));
    ASSERT_EQ(sentNames(), std::vector<std::string>{"PayAction.getMonthCardGold"});
    // The same recorded callback is answered twice, first with state 0 and then with state 1, so
    // one tap covers both outcomes.
    sent[0].callback(Json{{"state", 0}});
    EXPECT_TRUE(widget(page, "btn_get")->isEnabled()) << "state 0 changes nothing";
    // State 1 disables the button before any new info arrives, so a second tap cannot claim again
    // in between.
    sent[0].callback(Json{{"state", 1}, {"getGold", 100}});
    EXPECT_EQ(toast(), StringRes::format("get_coin_num", 100));
    EXPECT_FALSE(widget(page, "btn_get")->isEnabled());
    EXPECT_EQ(PlayerData::getInstanse()->basicData["gold"], 1860) << "the claim reply changes no record field";
    // canGet decides again as soon as new info comes; the earlier claim does not keep the button
    // off.
    window->applyMonthCardInfo({{"remainDay", 19}, {"canGet", 1}});
    EXPECT_TRUE(widget(page, "btn_get")->isEnabled());
}

TEST_F(RechargeTest, TheFirstRechargeRewardsAndTheirLookups) {
    EXPECT_EQ(FirstRecharge::getIcon(1), "res/pic/common/item/icon_item85.png");
    EXPECT_EQ(FirstRecharge::getName(1), StringRes::text("double_gold"));
    // The keys run from 1 to 4. Key 1 is the doubled gold and not an item, and its number is "0".
    EXPECT_EQ(FirstRecharge::getNum(1), "0");
    EXPECT_EQ(FirstRecharge::getNum(2), "1");
    EXPECT_EQ(FirstRecharge::getNum(3), "1");
    EXPECT_EQ(FirstRecharge::getNum(4), "5");
    EXPECT_EQ(FirstRecharge::getIcon(2), "res/pic/common/item/icon_item33.png");
    EXPECT_EQ(FirstRecharge::getIcon(3), "res/pic/common/item/icon_item64.png");
    EXPECT_EQ(FirstRecharge::getName(4), StringRes::text("Tank_Name_17"));
    // Just below the range, just above it, and a negative key: a key without a reward gives empty
    // strings, not an error.
    for (int key : {0, 5, -1}) {
        EXPECT_EQ(FirstRecharge::getIcon(key), "");
        EXPECT_EQ(FirstRecharge::getName(key), "");
        EXPECT_EQ(FirstRecharge::getNum(key), "");
    }
    open();
    auto panel = window->list()->getItems()[0]->seekNodeByName("panel_first_recharge");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(textNamed(panel->seekNodeByName("icon_item_1"), "text_desc"), StringRes::text("double_gold"));
    // The number from getNum() follows the name, "5" giving "x5", while the gold bonus with its
    // "0" shows the name alone.
    EXPECT_EQ(textNamed(panel->seekNodeByName("icon_item_4"), "text_desc"), StringRes::text("Tank_Name_17") + "x5");
    // The gold bonus opens nothing; an item and the unit open their detail.
    tap(panel->seekNodeByName("icon_item_1"));
    EXPECT_EQ(scene()->getChildByName("ItemDetail"), nullptr);
    tap(panel->seekNodeByName("icon_item_4"));
    auto detail = scene()->getChildByName("ItemDetail");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(textNamed(detail, "text_title"), StringRes::text("Tank_Name_17"));
}

}  // namespace
