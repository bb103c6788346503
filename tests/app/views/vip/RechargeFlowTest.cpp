// The recharge window against the devserver: buying through the game server,
// the pay order over encrypted HTTP handed to a recording SDK bridge, the
// desktop SDK that the devserver plays, the guest's bind form and the
// month-card push.
#include <stdlib.h>  // mkdtemp

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/net/DesktopSdkBridge.h"
#include "app/scenes/CityFixture.h"
#include "app/support/FakeSdkBridge.h"
#include "app/views/kit/CityView.h"
#include "app/views/login/RegisterView.h"
#include "app/views/public/ViewManager.h"
#include "app/views/vip/Recharge.h"
#include "devserver/Payments.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"
#include "engine/TextField.h"
#include "platform/AesHelper.h"
#include "support/PayCipher.h"

namespace {

using devserver::HttpReply;
using devserver::HttpRequest;

// Drives the real recharge window with taps and checks both far ends: the requests the devserver
// recorded and the pays that reached the bridge. A test usually picks its bridge, login type or
// payment switch, calls open() and payFor(), and lets settleHttp() or pumpUntil() bring the
// replies in before it asserts. The client's gold is the measure of a purchase, and it moves with
// the server's push, not with the SDK's answer. The cipher key, g_PayOrder and an environment
// variable are global to the process, so TearDown clears or restores them.
class RechargeFlowTest : public CityFixture {
protected:
    // The order matters: the cipher file and its variable come before the base SetUp, which starts
    // the devserver, and the pay address comes after it, since it contains the server's own base
    // address.
    void SetUp() override {
        // The devserver reads the shared cipher setting when it starts: this test's own.
        char dirTemplate[] = "/tmp/recharge-flow-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        cipherDir = dirTemplate;
        const std::string cipher = writePayCipher(cipherDir);
        setenv("TANK_AES_SETTINGS", cipher.c_str(), 1);
        CityFixture::SetUp();
        // The client loads the file the devserver was pointed at, so both ends share one key and
        // orders() can decrypt what the window sent.
        ASSERT_TRUE(platform::AesHelper::getInstance().loadSettings(cipher));
        if (!gameTablesLoaded()) {
            ASSERT_TRUE(loadGameTables());
        }
        ViewManager::reset();
        gWorldScene = scene();
        SecureStore::set("type", "1");
        savedPayOrder = g_PayOrder;
        g_PayOrder = server().httpBase() + "/pay/interface.php?act=create_order_sn";
        Session::setServer("1", "Server 1");
    }
    // The window goes while its scene and server still exist; the variable and the directory go
    // last, once the base TearDown is through.
    void TearDown() override {
        if (window) window->removeFromParent();
        window.reset();
        ViewManager::reset();
        g_PayOrder = savedPayOrder;
        platform::AesHelper::getInstance().clearKey();
        CityFixture::TearDown();
        unsetenv("TANK_AES_SETTINGS");
        std::filesystem::remove_all(cipherDir);
    }
    // A recording bridge in place, as the bridge module would make it.
    FakeSdkBridge& withBridge(bool selfProgram = false) {
        SDKPlatform::setBridgeFactory([selfProgram] {
            auto b = std::make_unique<FakeSdkBridge>();
            b->selfProgram = selfProgram;
            return b;
        });
        // Must follow the setting of the factory: the cast below relies on the bridge in place
        // being one that the factory made.
        SDKPlatform::hotUpdateEnd();
        return *static_cast<FakeSdkBridge*>(SDKPlatform::bridge());
    }
    void open() {
        window = Recharge::show(scene());
        ASSERT_NE(window, nullptr);
        advance(0.5);
        frame();
    }
    // The pack is chosen by call and only the button is tapped. The request is still under way on
    // return, so callers must pump or settle before they look at a result.
    void payFor(int pack) {
        window->selectPack(pack);
        tap(window->goldPage()->seekNodeByName("btn_recharge"));
    }
    // The role's record on the server and the client's copy of firstPay set to 0.
    void neverPaid() {
        // A copy is changed and stored back, so the record's other fields stay as they were. Call
        // this before open(), which decides by firstPay whether the first-recharge row stands.
        Json body = *server().world().interfaceOf(10001);
        body["playerInfoVO"]["firstPay"] = 0;
        server().world().setInterface(10001, body);
        pd()->basicData["firstPay"] = 0;
    }
    // Rebuilds the pay orders from the requests the devserver recorded. Data that does not decrypt
    // gives a null Json instead of being skipped, so the size is still the number of orders sent.
    std::vector<Json> orders() {
        std::vector<Json> out;
        for (auto& r : server().httpRequests()) {
            if (r.path != "pay/interface.php") continue;
            std::string cipher = r.fields["data"];
            // A "+" in form data would be decoded as a space, so it travels as "$$$"; this turns
            // "ab$$$c" back into "ab+c" before decryption.
            for (size_t at; (at = cipher.find("$$$")) != std::string::npos;) cipher.replace(at, 3, "+");
            auto plain = platform::AesHelper::getInstance().aesUncrypt(cipher);
            out.push_back(plain ? Json::parse(*plain, nullptr, false) : Json());
        }
        return out;
    }
    std::string header(const char* name) { return textNamed(window->goldPage(), name); }
    int64_t gold() { return pd()->basicData.value("gold", 0); }

    std::filesystem::path cipherDir;
    std::string savedPayOrder;
    std::shared_ptr<Recharge> window;
};

// Pack 4 adds 460 to 1860 and makes 2320. The gold is awaited first, as the push credits it; the
// header is read a second later, because it follows the record on a one-second tick.
TEST_F(RechargeFlowTest, BuyGoldIsCreditedByThePushAndTheHeaderFollowsWithinASecond) {
    devserver::setTestPayments(server().world(), true);
    neverPaid();
    open();
    ASSERT_EQ(window->list()->getItems().front()->getName(), "panel_first_recharge_bg");
    payFor(4);
    ASSERT_TRUE(pumpUntil([&] { return gold() == 1860 + 460; }));
    EXPECT_EQ(requestsOf("PayAction", "buyGold").back().data, (Json{{"goodsId", 4}}));
    EXPECT_EQ(dialogText(), text("pay_success"));
    advance(1.0);
    EXPECT_EQ(header("text_coin"), StringRes::format("coin_num", 2320));
    // 1500 + 460 VIP experience: still VIP 3, 1040 short of VIP 4.
    EXPECT_EQ(header("text_vip"), StringRes::format("vip_lv", 3));
    EXPECT_EQ(header("text_desc"), StringRes::format("vip_info", StringRes::text("vip") + "4", 1040));
    EXPECT_EQ(window->list()->getItems().front()->getName(), "panel_recharge_title");
    PromptView::destroyLast();

    payFor(1);
    // VIP experience grows by the gold bought, here from 1960 to 10360, which takes the role past
    // VIP 4 straight to 5.
    ASSERT_TRUE(pumpUntil([&] { return gold() == 2320 + 8400; }));
    advance(1.0);
    EXPECT_EQ(header("text_vip"), StringRes::format("vip_lv", 5));
}

TEST_F(RechargeFlowTest, WithTestPaymentsOffTheServerRefusesAndGoldStays) {
    open();
    payFor(4);
    // Waiting for the request alone would be too early: the wait layer closes when the answer has
    // come back.
    ASSERT_TRUE(pumpUntil([&] { return !requestsOf("PayAction", "buyGold").empty() && waitLayers() == 0; }));
    // The condition is never true, so this pumps to its limit and gives a push that should not
    // exist the time to arrive.
    pumpUntil([] { return false; }, 20);
    EXPECT_EQ(gold(), 1860);
    EXPECT_NE(dialogText(), text("pay_success"));
    advance(1.0);
    EXPECT_EQ(header("text_coin"), StringRes::format("coin_num", 1860));
}

TEST_F(RechargeFlowTest, TheSdkGetsEachOrderTheServiceMadeWithItsGoodsIdAndName) {
    auto& bridge = withBridge();
    open();
    payFor(1);
    settleHttp();
    auto sent = orders();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["product_id"], 1);
    // 648, the list price of pack 1, in hundredths; the month card's 30 likewise goes out as 3000.
    EXPECT_EQ(sent[0]["order_amt"], 64800);
    EXPECT_EQ(sent[0]["player_id"], 10001);
    EXPECT_EQ(sent[0]["server_id"], "1");
    EXPECT_EQ(sent[0]["channel_id"], "204");
    EXPECT_TRUE(sent[0]["create_time"].is_number_integer());
    EXPECT_EQ(waitLayers(), 0) << "the pay order opens no wait layer";
    ASSERT_EQ(bridge.pays.size(), 1u);
    EXPECT_EQ(bridge.pays[0].goodsId, "1");
    EXPECT_EQ(bridge.pays[0].price, 64800);
    EXPECT_EQ(bridge.pays[0].name, "8400" + StringRes::text("coin"));
    EXPECT_EQ(bridge.pays[0].count, 1);
    EXPECT_EQ(bridge.pays[0].callbackInfo, "dev|1");
    EXPECT_EQ(bridge.calls.back(), "pay");
    EXPECT_EQ(bridge.calls[bridge.calls.size() - 2], "setRoleData");

    // A second tap is a second order; the month card goes as goods "7".
    payFor(1);
    // Nothing waits for the reply to the second order before the card is bought, so two orders can
    // be open at once and a reply must not take the goods of whatever is selected by then.
    window->setTabSelect(2);
    pumpUntil([] { return false; }, 5);
    tap(window->monthCardPage()->seekNodeByName("btn_activate"));
    settleHttp();
    ASSERT_EQ(orders().size(), 3u);
    // The month card has two numbers: the order and the callback info carry 99, while the SDK's
    // goods id is "7".
    EXPECT_EQ(orders()[2]["product_id"], 99);
    EXPECT_EQ(orders()[2]["order_amt"], 3000);
    // The replies go to the SDK as they arrive, each with its own order's goods and name.
    ASSERT_EQ(bridge.pays.size(), 3u);
    std::set<std::string> numbers;
    // Checked by goods id and not by position, because the two open orders may be answered in
    // either order.
    for (const auto& p : bridge.pays) {
        numbers.insert(p.orderId);
        const bool card = p.goodsId == "7";
        EXPECT_EQ(p.price, card ? 3000 : 64800);
        EXPECT_EQ(p.name, card ? StringRes::text("month_card") : "8400" + StringRes::text("coin"));
        EXPECT_EQ(p.callbackInfo, card ? "dev|99" : "dev|1");
    }
    EXPECT_EQ(numbers.size(), 3u);
}

TEST_F(RechargeFlowTest, NoSdkResultChangesGoldAndAnExpiredLoginSaysSo) {
    auto& bridge = withBridge();
    open();
    // The tokenover answer must stay last: its dialog is still open after the loop, and
    // tapDialogOk() presses its button.
    for (const char* answer : {R"({"result":"success"})", R"({"result":"oderno","remain":"DEV1"})",
                               R"({"result":"fail"})", "not json", R"({"result":"tokenover"})"}) {
        SCOPED_TRACE(answer);
        PromptView::destroyLast();
        payFor(5);
        settleHttp();
        ASSERT_TRUE(bridge.payCallback);
        bridge.answerPay(answer);
        EXPECT_EQ(gold(), 1860);
        const bool expired = std::string(answer).find("tokenover") != std::string::npos;
        EXPECT_EQ(dialogText(), expired ? text("login_over_time") : std::string());
    }
    tapDialogOk();
    EXPECT_EQ(loginScenes, 1) << "the expired login's button enters the login scene";
    EXPECT_FALSE(logContains("DEV1")) << "no order number is logged";
}

TEST_F(RechargeFlowTest, AnOrderWhoseReplyComesAfterTheWindowClosedStillReachesTheSdk) {
    auto& bridge = withBridge();
    open();
    payFor(2);
    // The window is removed and the test's reference dropped before the reply is let in, so the
    // goods id and name must travel with the order and cannot be read back from the window.
    window->removeFromParent();
    window.reset();
    settleHttp();
    ASSERT_EQ(bridge.pays.size(), 1u);
    EXPECT_EQ(bridge.pays[0].goodsId, "2");
    EXPECT_EQ(bridge.pays[0].name, "3420" + StringRes::text("coin"));
}

TEST_F(RechargeFlowTest, ARefusedOrderShowsOrderErrorAndReachesNoSdk) {
    auto& bridge = withBridge();
    server().setHttpHandler("pay/interface.php", "", [](const HttpRequest&) {
        // The reply carries an order number and is refused all the same: ret 0 decides. It is
        // encrypted with the loaded key and has "+" written as "$$$", the form orders() undoes for
        // requests.
        std::string out = platform::AesHelper::getInstance().aesEncrypt(R"({"ret":0,"order_sn":"X","param":"p"})");
        for (size_t at; (at = out.find('+')) != std::string::npos;) out.replace(at, 1, "$$$");
        return HttpReply::text(out);
    });
    open();
    payFor(3);
    settleHttp();
    EXPECT_EQ(dialogText(), text("order_error"));
    EXPECT_TRUE(bridge.pays.empty());

    // A reply that does not decrypt: logged by what it is, nothing shown.
    PromptView::destroyLast();
    server().setHttpHandler("pay/interface.php", "", [](const HttpRequest&) { return HttpReply::text("secret$$$"); });
    payFor(3);
    settleHttp();
    EXPECT_EQ(dialogText(), "");
    EXPECT_TRUE(logContains("does not decrypt"));
    EXPECT_FALSE(logContains("secret"));
}

TEST_F(RechargeFlowTest, WithoutACipherKeyThePayButtonSaysSoAndSendsNothing) {
    withBridge();
    platform::AesHelper::getInstance().clearKey();
    open();
    payFor(2);
    settleHttp();
    // orders() keeps an entry even for data it cannot decrypt, so empty here means that no request
    // went out, not that one was unreadable without the key.
    EXPECT_TRUE(orders().empty());
    EXPECT_EQ(dialogText(), text("pay_unavailable"));
}

// With selfProgram set, a guest's order is made first and its reply brings the bind dialog in
// place of the SDK's pay. Without a bridge the dialog comes at once and no purchase is sent.
TEST_F(RechargeFlowTest, AnOwnLoginGuestGetsTheBindDialogAfterThePayOrderReply) {
    auto& bridge = withBridge(true);
    SecureStore::set("type", "0");
    open();
    payFor(4);
    EXPECT_EQ(dialogText(), "") << "the order goes first";
    settleHttp();
    EXPECT_EQ(orders().size(), 1u);
    EXPECT_EQ(dialogTextAt("Text_content"), text("text_world00039"));
    EXPECT_TRUE(bridge.pays.empty());
}

TEST_F(RechargeFlowTest, TheBindFormFromTheRechargeWindowReportsEachCode) {
    engine::UserDefault::getInstance().setStringForKey("account", "guest1");
    SecureStore::set("password", "pw0");
    const struct {
        int code;
        const char* dialog;  // null: the form closes with the bound toast
    } cases[] = {{0, nullptr}, {1001, "account_exist"}, {1006, "register_error"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Set anew in each round, since the successful first round leaves "1" behind and the next
        // window would then buy without asking.
        SecureStore::set("type", "0");
        server().setHttpHandler("login.do", "bindAccount", [code = c.code](const HttpRequest&) {
            return code == 0 ? HttpReply::login(0, {{"type", 1}, {"account", "bound1"}}) : HttpReply::login(code);
        });
        open();
        payFor(6);
        EXPECT_TRUE(requestsOf("PayAction", "buyGold").empty());
        tapDialogAt("Button_ok");
        std::shared_ptr<RegisterView> form;
        for (const auto& n : window->getChildren()) {
            if (auto f = std::dynamic_pointer_cast<RegisterView>(n)) form = f;
        }
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->isBind);
        form->layout().find<engine::TextField>("TextField_name")->setString("bound1");
        form->layout().find<engine::TextField>("TextField_passworld")->setString("pw1");
        form->layout().find<engine::TextField>("TextField_passworld_Copy")->setString("pw1");
        form->register_();
        settleHttp();
        if (c.dialog) {
            EXPECT_EQ(dialogText(), text(c.dialog));
            EXPECT_NE(SecureStore::get("type"), "1");
        } else {
            EXPECT_EQ(form->getParent(), nullptr);
            EXPECT_EQ(toasts().back(), text("account_bind_succ"));
            EXPECT_EQ(SecureStore::get("type"), "1");
            EXPECT_EQ(SecureStore::get("password"), "pw1") << "through the protected store";
        }
        PromptView::destroyLast();
        window->removeFromParent();
        window.reset();
    }
}

TEST_F(RechargeFlowTest, AMonthCardPushWhileTheGoldTabShowsUpdatesTheCardPage) {
    open();
    server().pushTo(serverLink(), Recharge::kMonthCardPush, {{"remainDay", 25}, {"canGet", 1}});
    ASSERT_TRUE(pumpUntil([&] { return window->remainDays() == 25; }));
    EXPECT_TRUE(window->goldPage()->isVisible());
    EXPECT_EQ(textNamed(window->monthCardPage(), "text_activate"), StringRes::format("remainDay", 25));
    EXPECT_EQ(dialogText(), text("month_card_avtive"));
    // Gone with the window: a later push reaches nobody.
    PromptView::destroyLast();
    window->removeFromParent();
    // The test still holds the window here, so it is the removal from the scene that must detach
    // the push handler, not the destructor.
    EXPECT_FALSE(Connect::isAttached(Recharge::kMonthCardPush));
}

TEST_F(RechargeFlowTest, TheDesktopSdkPaysThroughTheDevserverOnlyWithTestPayments) {
    SDKPlatform::setBridgeFactory([] { return std::make_unique<DesktopSdkBridge>(); });
    SDKPlatform::hotUpdateEnd();
    ASSERT_TRUE(SDKPlatform::haveSdk());
    open();
    payFor(3);
    settleHttp();
    pumpUntil([] { return false; }, 20);
    EXPECT_EQ(gold(), 1860) << "test payments off";
    // Unchanged gold would also fit an SDK that sent nothing; this shows that its request did
    // reach the server.
    ASSERT_TRUE(server().waitForHttp("pay/desktop_sdk.php"));

    devserver::setTestPayments(server().world(), true);
    payFor(3);
    settleHttp();
    ASSERT_TRUE(pumpUntil([&] { return gold() == 1860 + 960; }));
    EXPECT_EQ(dialogText(), text("pay_success"));

    // An order number is paid once.
    const auto paid = server().httpRequests().back().fields["order_sn"];
    // The number taken above is that of the last recorded request, so no other HTTP call may come
    // between the purchase and that line. Posting it again, past the client, must bring "fail" and
    // no second 960.
    httplib::Client http("127.0.0.1", server().httpPort());
    auto again = http.Post("/pay/desktop_sdk.php", httplib::Params{{"order_sn", paid}, {"goods_id", "3"}});
    ASSERT_TRUE(again);
    EXPECT_EQ(Json::parse(again->body)["result"], "fail");
    pumpUntil([] { return false; }, 10);
    EXPECT_EQ(gold(), 1860 + 960);
}

}  // namespace
