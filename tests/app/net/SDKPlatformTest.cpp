/*
 * Exercises the SDK facade in its two modes: without a bridge, where the game handles accounts and
 * exit itself, and with a scripted bridge standing in for a vendor SDK. A test calls the facade,
 * lets the fake bridge answer by hand, and then compares the callback results, the bridge's
 * recorded calls, the quit count and the dialog on screen. The facade's state is static, so it is
 * reset before and after each test, and reload() must run before a mode takes effect.
 */
#include "app/net/SDKPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppBase.h"
#include "app/cfg/StringRes.h"
#include "app/support/FakeSdkBridge.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// Collects what the facade reports: answers holds the results of callbacks made by record(), and
// quits counts runs of the before-quit hook. Both start fresh for each test, as gtest builds a new
// fixture object every time.
class SDKPlatformTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        SDKPlatform::reset();
        // Set after reset(), so that the hook belongs to the fresh facade. It captures this
        // fixture, which is why TearDown resets the facade before the fixture goes away.
        SDKPlatform::setBeforeQuit([this] { ++quits; });
    }
    void TearDown() override {
        SDKPlatform::reset();
        UiKitFixture::TearDown();
    }
    // Loads the facade with the scripted bridge as its bridge module.
    FakeSdkBridge& withBridge() {
        // The factory has to be in place before reload(), which builds the bridge; the cast below
        // relies on the object coming from this factory. The returned reference is good only until
        // the next reload(), which brings a new bridge object.
        SDKPlatform::setBridgeFactory([] { return std::make_unique<FakeSdkBridge>(); });
        SDKPlatform::reload();
        return *static_cast<FakeSdkBridge*>(SDKPlatform::bridge());
    }
    std::vector<bool> answers;
    // Init, login and pay callbacks all append to the same vector, so a test clears it between
    // steps or looks only at its last entry.
    SDKPlatform::ResultCallback record() {
        return [this](bool ok) { answers.push_back(ok); };
    }
    int quits = 0;

    // The game's own exit question on screen: its text and layer order checked.
    void expectExitDialog() {
        auto page = PromptView::currentPage();
        ASSERT_NE(page, nullptr);
        auto content = std::dynamic_pointer_cast<engine::Text>(page->seekNodeByName("Text_content"));
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->getString(), StringRes::text("exit_notice"));
        EXPECT_EQ(page->getLocalZOrder(), 99999);
    }
    // A failed ASSERT leaves only this helper, not the test that called it.
    void tapInDialog(const char* button) {
        auto page = PromptView::currentPage();
        ASSERT_NE(page, nullptr);
        tap(page->seekNodeByName(button));
    }
    // Builds the expected level text from the language table by replacing the first %d: a template
    // "Level %d" with 12 becomes "Level 12". A template without %d is returned as it is, and a
    // missing key gives a marker.
    static std::string levelText(long long lv) {
        std::string t = StringRes::get("task_needlevel").value_or("<missing>");
        const auto at = t.find("%d");
        return at == std::string::npos ? t : t.replace(at, 2, std::to_string(lv));
    }
};

TEST_F(SDKPlatformTest, WithoutBridgeRunsSelfAccountMode) {
    SDKPlatform::reload();
    EXPECT_EQ(SDKPlatform::getSDKId(), "998");
    EXPECT_TRUE(SDKPlatform::isSelfProgram());
    EXPECT_FALSE(SDKPlatform::haveSdk());
    EXPECT_FALSE(SDKPlatform::getForceUpdateParam());
    SDKPlatform::init(record());
    EXPECT_EQ(answers, std::vector<bool>{true});
    SDKPlatform::login(record());
    // Still the one entry from init: without a bridge, login neither runs its callback nor leaves
    // a wait layer up.
    EXPECT_EQ(answers.size(), 1u);
    EXPECT_EQ(Connect::getWaitLayer(), nullptr);
    SDKPlatform::set("ServerId", "3");
    SDKPlatform::logout();
    EXPECT_EQ(SDKPlatform::get("ServerId"), "");
    SDKPlatform::pay("gold", 600, Json{{"order_sn", "1"}}, record());
    // With no SDK to take the payment, the callback is told false during the call itself.
    EXPECT_EQ(answers.back(), false);
    SDKPlatform::exit();
    EXPECT_NE(PromptView::currentPage(), nullptr);
}

TEST_F(SDKPlatformTest, BridgeModeAnswersInitAndLogsInStoringTheEncodedRecord) {
    auto& b = withBridge();
    EXPECT_EQ(SDKPlatform::getSDKId(), "204");
    EXPECT_FALSE(SDKPlatform::isSelfProgram());
    EXPECT_TRUE(SDKPlatform::haveSdk());

    SDKPlatform::init(record());
    // With a bridge, init reports nothing by itself; the result waits for the SDK.
    EXPECT_TRUE(answers.empty());
    b.answerInit("fail");
    b.answerInit("other");
    b.answerInit("success");
    // Three answers leave two entries, so an answer the facade does not act on runs no callback.
    EXPECT_EQ(answers, (std::vector<bool>{false, true}));
    answers.clear();

    SDKPlatform::login(record());
    EXPECT_EQ(b.calls.back(), "login:login");
    b.answerLogin(R"({"result":"success","productCode":"p","channelId":"c","channelUserId":"a b/c",
                      "token":"t/o k","id":"42","userName":"u"})");
    // Stored values are form-encoded: a space becomes + and a slash %2F, so "a b/c" turns into
    // "a+b%2Fc". The id and product code below contain nothing that encoding would change.
    EXPECT_EQ(SDKPlatform::get("channelUserId"), "a+b%2Fc");
    EXPECT_EQ(SDKPlatform::get("token"), "t%2Fo+k");
    EXPECT_EQ(SDKPlatform::get("id"), "42");
    EXPECT_EQ(SDKPlatform::get("productCode"), "p");
    // Later, by itself: the player left the account in the SDK's own views.
    b.answerLogin(R"({"result":"logout"})");
    b.answerLogin(R"({"result":"fail"})");
    b.answerLogin("not json");
    // One login call has now reported three times, so its callback stays registered after the
    // first answer. Four answers came in, which means one of them was not reported.
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));

    SDKPlatform::set("ServerId", "3");
    SDKPlatform::logout();
    EXPECT_EQ(SDKPlatform::get("ServerId"), "");
    EXPECT_EQ(b.calls.back(), "logout:logout");

    // A reload is a new facade: empty store, new bridge object.
    SDKPlatform::reload();
    EXPECT_EQ(SDKPlatform::get("id"), "");
}

TEST_F(SDKPlatformTest, PaymentsPassTheGoodsIdAndReportTheSdksAnswer) {
    auto& b = withBridge();
    struct Case {
        int price;
        const char* goods;
    };
    // The goods id comes from a lookup by price and does not follow the size of the price: 64800
    // is "1", while 600 is "6" and 3000 is "7".
    for (const Case& c : {Case{3000, "7"}, Case{64800, "1"}, Case{600, "6"}}) {
        SDKPlatform::pay("Gold", c.price, Json{{"order_sn", "S1"}, {"param", "pass"}}, record());
        ASSERT_FALSE(b.pays.empty());
        EXPECT_EQ(b.pays.back().goodsId, c.goods);
        EXPECT_EQ(b.pays.back().orderId, "S1");
        EXPECT_EQ(b.pays.back().callbackInfo, "pass");
        EXPECT_EQ(b.pays.back().count, 1);
    }
    struct Outcome {
        const char* json;
        std::vector<bool> answers;
    };
    // All five answers go to the callback of the latest payment. Three payments were started
    // above, yet an answer adds one entry at most, so earlier callbacks do not pile up. "oderno"
    // counts as paid, while an unknown result or a JSON array reports nothing.
    for (const Outcome& o :
         {Outcome{R"({"result":"success"})", {true}}, Outcome{R"({"result":"oderno","remain":"9"})", {true}},
          Outcome{R"({"result":"fail"})", {false}}, Outcome{R"({"result":"odd"})", {}}, Outcome{"[]", {}}}) {
        SCOPED_TRACE(o.json);
        answers.clear();
        b.answerPay(o.json);
        EXPECT_EQ(answers, o.answers);
        EXPECT_EQ(PromptView::currentPage(), nullptr);
    }
    // A price without a goods id starts nothing.
    const size_t before = b.pays.size();
    answers.clear();
    SDKPlatform::pay("Gold", 1234, Json{{"order_sn", "S2"}}, record());
    // The bridge is not called at all, and the caller hears false at once instead of waiting for
    // an answer that would not come.
    EXPECT_EQ(b.pays.size(), before);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

// The payment is started without a callback, so the dialog must not depend on there being one to
// run.
TEST_F(SDKPlatformTest, ExpiredLoginDuringPaymentShowsTheDialogEvenWithoutCallback) {
    auto& b = withBridge();
    SDKPlatform::pay("Gold", 600, Json{{"order_sn", "S1"}});
    b.answerPay(R"({"result":"tokenover"})");
    EXPECT_NE(PromptView::currentPage(), nullptr);
}

TEST_F(SDKPlatformTest, ExitUsesTheSdksViewOrTheGamesDialog) {
    auto& b = withBridge();
    SDKPlatform::exit();
    EXPECT_EQ(b.calls.back(), "exit");
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    // "noExit" means that the player stayed: no quit and no dialog. "noProvide" falls back to the
    // game's dialog, and "exit" quits without a tap in it.
    b.answerExit("noExit");
    EXPECT_EQ(quits, 0);
    b.answerExit("noProvide");
    EXPECT_NE(PromptView::currentPage(), nullptr);
    b.answerExit("exit");
    EXPECT_EQ(quits, 1);
}

TEST_F(SDKPlatformTest, InitRoleHandsTheSdkThePlayerAndTheCurrentServer) {
    auto& b = withBridge();
    setPlayerRecord({{"playerId", 1042}, {"name", "Ace"}, {"lv", 12}});
    SDKPlatform::set("ServerId", "7");
    SDKPlatform::set("ServerName", "North 7");
    SDKPlatform::initRole();
    ASSERT_EQ(b.roles.size(), 1u);
    // The numeric player id reaches the SDK as text, and the level as the localized phrase and not
    // as a bare number.
    EXPECT_EQ(b.roles[0].id, "1042");
    EXPECT_EQ(b.roles[0].name, "Ace");
    EXPECT_EQ(b.roles[0].level, levelText(12));
    EXPECT_EQ(b.roles[0].zoneId, "7");
    EXPECT_EQ(b.roles[0].zoneName, "North 7");

    // Every payment tells the SDK the role first.
    setPlayerRecord({{"playerId", 1042}, {"name", "Ace"}, {"lv", 13}});
    // Cleared so that the list below shows only this payment's calls and their order, role first.
    // Level 13 in the role proves that the player record is read again for each payment.
    b.calls.clear();
    SDKPlatform::pay("Gold", 600, Json{{"order_sn", "S1"}});
    EXPECT_EQ(b.calls, (std::vector<std::string>{"setRoleData", "pay"}));
    EXPECT_EQ(b.roles.back().level, levelText(13));
}

TEST_F(SDKPlatformTest, InitRoleWithoutAPlayerRecordPassesNothing) {
    auto& b = withBridge();
    SDKPlatform::initRole();
    EXPECT_TRUE(b.roles.empty());
    // The missing record is logged, and the bridge is left alone rather than given an empty role.
    EXPECT_TRUE(logContains("no player record"));
}

TEST_F(SDKPlatformTest, InitRoleWithoutABridgeDoesNothing) {
    SDKPlatform::reload();
    setPlayerRecord({{"playerId", 1042}, {"name", "Ace"}, {"lv", 12}});
    SDKPlatform::initRole();
    EXPECT_EQ(SDKPlatform::bridge(), nullptr);
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    EXPECT_TRUE(sent.empty());
}

TEST_F(SDKPlatformTest, SelfAccountExitAsksWithTheGamesDialogAndQuitsOnlyOnConfirm) {
    // Without a bridge, and with a bridge that says it is self-program.
    for (bool bridge : {false, true}) {
        SCOPED_TRACE(bridge ? "self-program bridge" : "no bridge");
        FakeSdkBridge* b = nullptr;
        if (bridge) {
            b = &withBridge();
            // Set after the bridge was built, so the facade has to ask the bridge when exit is
            // called and cannot rely on an answer kept from loading.
            b->selfProgram = true;
        } else {
            SDKPlatform::reload();
        }
        // The first pass ends with one quit, which would spoil the counts of the second.
        quits = 0;
        SDKPlatform::exit();
        expectExitDialog();
        tapInDialog("Button_cancel");
        EXPECT_EQ(PromptView::currentPage(), nullptr);
        EXPECT_EQ(quits, 0);

        SDKPlatform::exit();
        tapInDialog("Button_ok");
        EXPECT_EQ(quits, 1);
        if (b) {
            // In self-program mode the confirm quits directly, and the bridge never hears of the
            // exit.
            EXPECT_TRUE(std::find(b->calls.begin(), b->calls.end(), "exit") == b->calls.end());
        }
    }
}

TEST_F(SDKPlatformTest, WithoutAnSdkExitViewTheGamesDialogHandsTheConfirmToTheSdk) {
    auto& b = withBridge();
    b.exitView = false;
    SDKPlatform::exit();
    expectExitDialog();
    // The SDK is not asked while the question is still open; only the confirm hands the exit over.
    EXPECT_TRUE(b.calls.empty());
    tapInDialog("Button_ok");
    // Confirming does not quit yet, since the decision now lies with the SDK's answer.
    EXPECT_EQ(quits, 0);
    ASSERT_FALSE(b.calls.empty());
    EXPECT_EQ(b.calls.back(), "exit");

    b.answerExit("noExit");
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(PromptView::currentPage(), nullptr);

    // The SDK has no exit of its own after all: the dialog again, whose
    // confirm now quits without asking the SDK once more.
    b.answerExit("noProvide");
    expectExitDialog();
    // Remembered so that the second confirm can be shown to quit without another call to the SDK,
    // which would otherwise lead round in a circle.
    const size_t asked = b.calls.size();
    tapInDialog("Button_ok");
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(b.calls.size(), asked);

    // An SDK answer that is no JSON object changes nothing.
    b.answerExit("\"");
    b.exitCallback("garbage");
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(PromptView::currentPage(), nullptr);
}

}  // namespace
