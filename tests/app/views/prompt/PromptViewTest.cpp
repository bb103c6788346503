/*
 * Opens dialogs, taps their buttons and checks what runs, what is shown and which settings are
 * sent. Dialogs share a single slot: a new one takes the old one off the scene, and a button frees
 * the slot before its function runs, so that function may open another dialog. Tests therefore ask
 * for the page again after each opening and keep an old pointer only to see that it has left the
 * scene. The player record must be set before a gold or rename dialog opens, since its content, or
 * whether it appears, depends on it. Header notices hang on a given node and leave the slot alone.
 */
#include "app/views/prompt/PromptView.h"

#include <gtest/gtest.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/scenes/WorldScene.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/Text.h"
#include "engine/TextField.h"
#include "engine/UserDefault.h"

namespace {

class PromptViewTest : public UiKitFixture {
protected:
    engine::NodePtr page() { return PromptView::currentPage(); }
    // A null root is recorded as a failure but does not end the test; the null result then flows
    // into the other helpers, which return their fallback values.
    engine::NodePtr in(const engine::NodePtr& root, const std::string& path) {
        EXPECT_NE(root, nullptr);
        return root ? root->findByPath(path) : nullptr;
    }
    std::string textOf(const engine::NodePtr& root, const std::string& path) {
        auto n = in(root, path);
        return n && n->textContent() ? *n->textContent() : std::string("<none>");
    }
    engine::Color3B colorOf(const engine::NodePtr& root, const std::string& path) {
        auto t = std::dynamic_pointer_cast<engine::Text>(in(root, path));
        // A made-up colour that stands for a missing text node, so the comparison fails instead of
        // crashing.
        if (!t) return {1, 2, 3};
        auto c = t->getTextColor();
        return {c.r, c.g, c.b};
    }
    void tapIn(const engine::NodePtr& root, const std::string& path) { tap(in(root, path)); }
    // The toasts on the notification node, by their text.
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (auto& c : director().getNotificationNode()->getChildren()) {
            auto t = c->findByPath("pop_notification/Text_content");
            if (t && t->textContent()) out.push_back(*t->textContent());
        }
        return out;
    }
    // True only for a direct child of the running scene.
    bool onScene(const engine::NodePtr& n) { return n && n->getParent() == scene().get(); }
};

TEST_F(PromptViewTest, ANewerDialogClosesTheCurrentOneWithoutRunningItsFunctions) {
    int left = 0, right = 0, ok = 0;
    PromptView::type2(
        "标题", "内容", "是", "否", [&] { ++left; }, [&] { ++right; });
    auto first = page();
    ASSERT_TRUE(onScene(first));
    EXPECT_EQ(first->getLocalZOrder(), PromptView::kDialogZOrder);

    PromptView::type1("", "通知", "好", [&] { ++ok; });
    auto second = page();
    EXPECT_NE(second, first);
    // The old dialog leaves at once, within the call that opens the new one and without a frame in
    // between.
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_TRUE(onScene(second));
    // The sum stays 0 only if neither function of the replaced dialog ran. It is checked again at
    // the end, after the second dialog has closed.
    EXPECT_EQ(left + right, 0);

    tapIn(second, "Button_ok");
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(left + right, 0);
}

TEST_F(PromptViewTest, AButtonClosesItsDialogBeforeItsFunctionSoADialogThatOpensStays) {
    bool sawNoDialog = false, askingGone = false;
    // Declared ahead of the dialog because the button's function reads it by reference. It is
    // filled in after type2 returns, which is still before the tap.
    engine::NodePtr asking;
    PromptView::type2("", "要继续吗？", "继续", "取消", [&] {
        sawNoDialog = PromptView::currentPage() == nullptr;
        askingGone = asking->getParent() == nullptr;
        PromptView::type1("", "已继续", StringRes::text("ok"));
    });
    asking = page();
    tapIn(asking, "Button_ok");
    EXPECT_TRUE(sawNoDialog);
    EXPECT_TRUE(askingGone);
    auto opened = page();
    ASSERT_NE(opened, nullptr);
    EXPECT_NE(opened, asking);
    EXPECT_EQ(textOf(opened, "Text_content"), "已继续");
    // Two seconds give any delayed clean-up of the first dialog time to run; it must not take the
    // second one away.
    advance(2);
    EXPECT_EQ(page(), opened);
    EXPECT_TRUE(onScene(opened));
}

TEST_F(PromptViewTest, ButtonsPlayTheButtonSoundOnlyWhileEffectsAreOn) {
    PromptView::type1("", "a", "ok");
    tapIn(page(), "Button_ok");
    // The setting has not been switched on in this test yet, so the first tap must be silent. The
    // count of 1 further down then belongs to the second tap alone.
    EXPECT_EQ(effectsPlayed("res/sound/Button.mp3"), 0);
    engine::UserDefault::getInstance().setBoolForKey("effectcontrol", true);
    PromptView::type2("", "b", "l", "r");
    tapIn(page(), "Button_cancel");
    EXPECT_EQ(effectsPlayed("res/sound/Button.mp3"), 1);
}

TEST_F(PromptViewTest, OneButtonNoticeShowsItsContentInWhiteUnlessRecoloured) {
    // The title passed here is ignored and the layout's own stays. The returned handle can
    // recolour the content while the dialog is open, and using it later must do no harm.
    auto handle = PromptView::type1("不显示的标题", "内容", "知道了");
    auto p = page();
    EXPECT_EQ(textOf(p, "Text_title"), "提示");  // the layout's own title
    EXPECT_EQ(textOf(p, "Text_content"), "内容");
    EXPECT_EQ(textOf(p, "Button_ok"), "知道了");
    EXPECT_EQ(colorOf(p, "Text_content"), CommonColor::White);
    handle.setTextColor(CommonColor::Red);
    EXPECT_EQ(colorOf(p, "Text_content"), CommonColor::Red);
    PromptView::destroyLast();
    handle.setTextColor(CommonColor::Green);  // the dialog is gone: nothing happens
}

TEST_F(PromptViewTest, TwoButtonKindsFillTitleContentAndCaptions) {
    PromptView::type2("", "内容", "左", "右");
    // Unlike the one-button notice, type2 does write its title, so an empty one clears the
    // layout's text.
    EXPECT_EQ(textOf(page(), "Text_title"), "");
    EXPECT_EQ(textOf(page(), "Button_ok"), "左");
    EXPECT_EQ(textOf(page(), "Button_cancel"), "右");
    PromptView::type2("标题", "内容", "左", "右");
    EXPECT_EQ(textOf(page(), "Text_title"), "标题");

    // type2green keeps the layout's title like type1, and its right button gets its own pair of
    // images, normal and pressed.
    PromptView::type2green("不显示", "补签吗？", "补签", "重置");
    EXPECT_EQ(textOf(page(), "Text_title"), "提示");
    auto right = std::dynamic_pointer_cast<engine::Button>(in(page(), "Button_cancel"));
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->getNormalTextureName(), "res/pic/common/btn/buy_use/btn_positive.png");
    EXPECT_EQ(right->getPressedTextureName(), "res/pic/common/btn/buy_use/btn_positivePress.png");
}

TEST_F(PromptViewTest, GoldConfirmationIsSkippedWhileTheSwitchIsOffAndAnOpenDialogStays) {
    setPlayerRecord({{"gold", 500}, {"useGoldConfirm", 0}});
    // This dialog acts as a witness: skipping the question must run the function directly, without
    // touching the slot, or this one would be closed.
    PromptView::type1("", "已打开", "ok");
    auto open = page();
    int spent = 0;
    // With the switch at 0 the left function runs inside this very call, before any tap.
    PromptView::type2WithConfirm("", "花费金币？", "确定", "取消", [&] { ++spent; });
    EXPECT_EQ(spent, 1);
    EXPECT_EQ(page(), open);
    EXPECT_TRUE(onScene(open));

    // Without a left function the question is asked whatever the switch says.
    PromptView::type2WithConfirm("", "花费金币？", "确定", "取消");
    EXPECT_NE(in(page(), "CheckBox_1"), nullptr);
}

TEST_F(PromptViewTest, GoldConfirmationIsSkippedForEverySwitchValueButOne) {
    // Only 1 (or no value) asks; the settings may store any other number, and
    // each of them means spend without asking, like 0.
    for (int value : {0, 2, -1, 7}) {
        SCOPED_TRACE(value);
        setPlayerRecord({{"gold", 500}, {"useGoldConfirm", value}});
        int spent = 0;
        PromptView::type2WithConfirm("", "花费金币？", "确定", "取消", [&] { ++spent; });
        EXPECT_EQ(spent, 1);
        EXPECT_EQ(page(), nullptr);
        EXPECT_TRUE(sent.empty()) << "skipping sends no setting";
    }
}

TEST_F(PromptViewTest, GoldConfirmationAsksWhenTheSwitchIsAbsentOrOneWithTheBoxUnticked) {
    // The four records are no record at all, a record without the key, the value 1, and a text
    // where a number belongs, which counts as absent.
    for (const engine::Json& record : {engine::Json(nullptr), engine::Json{{"gold", 5}},
                                       engine::Json{{"useGoldConfirm", 1}}, engine::Json{{"useGoldConfirm", "x"}}}) {
        SCOPED_TRACE(record.dump());
        setPlayerRecord(record);
        int spent = 0;
        PromptView::type2WithConfirm("标题", "花费20金币？", "确定", "取消", [&] { ++spent; });
        EXPECT_EQ(spent, 0);
        auto box = std::dynamic_pointer_cast<engine::CheckBox>(in(page(), "CheckBox_1"));
        ASSERT_NE(box, nullptr);
        // The box starts unticked even when the stored switch is 1, as ticking it means "do not
        // ask again".
        EXPECT_FALSE(box->isSelected());
        // This layout has its own text nodes: the title goes to text_remind and the question to
        // text_remind_content.
        EXPECT_EQ(textOf(page(), "panel_mask/panel_bg/text_remind"), "标题");
        EXPECT_EQ(textOf(page(), "panel_mask/panel_bg/text_remind_content"), "花费20金币？");
        tapIn(page(), "panel_mask/panel_bg/btn_confirm");
        EXPECT_EQ(spent, 1);
        EXPECT_EQ(page(), nullptr);
    }
}

TEST_F(PromptViewTest, TickingTheBoxThenCancellingSwitchesTheQuestionOff) {
    setPlayerRecord({{"gold", 500}, {"useGoldConfirm", 1}});
    int spent = 0, cancelled = 0;
    PromptView::type2WithConfirm(
        "", "花费？", "确定", "取消", [&] { ++spent; }, [&] { ++cancelled; });
    // Ticking already stores and sends the setting, so cancelling afterwards does not undo it;
    // cancel only runs its own function.
    tapIn(page(), "CheckBox_1");
    tapIn(page(), "panel_mask/panel_bg/btn_cancel");
    EXPECT_EQ(spent, 0);
    EXPECT_EQ(cancelled, 1);
    // The local record changes at once, without waiting for an answer to the request, which is
    // what lets the next call skip the question.
    EXPECT_EQ(PlayerData::getInstanse()->basicData["useGoldConfirm"], 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "PlayerAction");
    EXPECT_EQ(sent[0].method, "setUseGoldConfirm");
    EXPECT_EQ(sent[0].data, (engine::Json{{"useGoldConfirm", 0}}));
    EXPECT_FALSE(sent[0].isShowUI);

    // The same call now spends without asking, which takes the count from 0 to 1.
    PromptView::type2WithConfirm("", "再花费？", "确定", "取消", [&] { ++spent; });
    EXPECT_EQ(spent, 1);
    EXPECT_EQ(page(), nullptr);
}

TEST_F(PromptViewTest, UntickingTheBoxSwitchesTheQuestionBackOn) {
    setPlayerRecord({{"useGoldConfirm", 1}});
    PromptView::type2WithConfirm("", "花费？", "确定", "取消", [] {});
    tapIn(page(), "CheckBox_1");
    tapIn(page(), "CheckBox_1");
    // One request goes out for each tap on the box, 0 and then 1, although no button of the dialog
    // has been pressed.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].data, (engine::Json{{"useGoldConfirm", 1}}));
    EXPECT_EQ(PlayerData::getInstanse()->basicData["useGoldConfirm"], 1);
}

// The typed text is compared whole and only letter case is ignored. Spaces are not trimmed and
// full-width letters do not count as "ok".
TEST_F(PromptViewTest, TheTypedConfirmationAcceptsOkInAnyCaseAndNothingElse) {
    struct Case {
        const char* typed;
        bool confirms;
    };
    for (const Case& c :
         {Case{"ok", true}, Case{"Ok", true}, Case{"OK", true}, Case{"oK", true}, Case{" ok", false},
          Case{"ok ", false}, Case{"o k", false}, Case{"", false}, Case{"okay", false}, Case{"ｏｋ", false}}) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        int confirmed = 0, closed = 0;
        PromptView::inputOK([&] { ++confirmed; }, "拆除后不可恢复", [&] { ++closed; });
        auto p = page();
        EXPECT_EQ(textOf(p, "Text_3"), "拆除后不可恢复");
        auto field = std::dynamic_pointer_cast<engine::TextField>(in(p, "textfield"));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->getTextHorizontalAlignment(), engine::TextHAlignment::CENTER);
        field->setString(c.typed);
        // Toasts from earlier cases may still be up, so the check is on the growth: one more for a
        // wrong text, none for a right one.
        size_t toastsBefore = toasts().size();
        tapIn(p, "btn_ok");
        EXPECT_EQ(confirmed, c.confirms ? 1 : 0);
        // Pressing the button with a wrong text closes the dialog too, but does not run the close
        // function; that belongs to btn_close alone.
        EXPECT_EQ(closed, 0);
        EXPECT_EQ(page(), nullptr);
        EXPECT_EQ(p->getParent(), nullptr);
        EXPECT_EQ(toasts().size(), toastsBefore + (c.confirms ? 0 : 1));
        if (!c.confirms) {
            EXPECT_EQ(toasts().back(), *StringRes::get("error_input"));
        }
    }
    int confirmed = 0, closed = 0;
    PromptView::inputOK([&] { ++confirmed; }, "x", [&] { ++closed; });
    tapIn(page(), "btn_close");
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(confirmed, 0);
    EXPECT_EQ(page(), nullptr);
}

TEST_F(PromptViewTest, SpendingGoldConfirmsUpToTheGoldOwnedAndOffersRechargeAbove) {
    // The switch is off here to show that spendGold does not follow it, unlike type2WithConfirm.
    setPlayerRecord({{"gold", 100}, {"useGoldConfirm", 0}});
    int spent = 0;
    // An amount equal to the gold owned is still affordable: 100 of 100 asks, while 101 below
    // leads to the recharge offer with 1 missing.
    PromptView::spendGold(100, [&] { ++spent; });  // always asks, whatever the switch
    EXPECT_EQ(textOf(page(), "Text_content"), "是否花费100金币？");
    tapIn(page(), "Button_ok");
    EXPECT_EQ(spent, 1);

    // A text given by the caller replaces the default question. This dialog is never answered; the
    // next call replaces it.
    PromptView::spendGold(
        30, [&] { ++spent; }, std::string("花30金币买下？"));
    EXPECT_EQ(textOf(page(), "Text_content"), "花30金币买下？");

    PromptView::spendGold(101, [&] { ++spent; });
    EXPECT_EQ(textOf(page(), "Text_content"), "需要101金币，当前拥有100金币，还差1金币。是否前往充值？");
    tapIn(page(), "Button_ok");
    // Still 1, because the left button of the offer leads to the recharge window and must not run
    // the spending function.
    EXPECT_EQ(spent, 1);
}

TEST_F(PromptViewTest, NotEnoughGoldFormatsNeededOwnedAndTheDifferenceAndLeadsToRecharge) {
    PromptView::goldUnenought(120, 100);
    auto p = page();
    EXPECT_EQ(textOf(p, "Text_title"), "");
    EXPECT_EQ(textOf(p, "Text_content"), "需要120金币，当前拥有100金币，还差20金币。是否前往充值？");
    EXPECT_EQ(textOf(p, "Button_ok"), "确定");
    EXPECT_EQ(textOf(p, "Button_cancel"), "取消");
    // gWorldScene is not set yet, so the recharge window has no parent to go on, and the log says
    // so.
    tapIn(p, "Button_ok");
    EXPECT_TRUE(logContains("Recharge: show without a parent"));

    // A bare scene with the right name is enough, since the test only looks for that name in the
    // log. It is not made the running scene.
    auto city = engine::Scene::create();
    city->setName("WorldScene");
    gWorldScene = city;
    PromptView::goldUnenought(120, 100);
    tapIn(page(), "Button_ok");
    EXPECT_TRUE(logContains("Recharge: show on \"WorldScene\""));
    advance(0.3);  // the recharge window's pop-in blocks touches meanwhile
    // gWorldScene is shared by the whole program, so it is emptied again before going on.
    gWorldScene.reset();
    PromptView::goldUnenought(120, 100);
    // Earlier steps logged recharge lines, so the log is emptied; otherwise the check that
    // cancelling opens nothing would find those.
    clearLog();
    tapIn(page(), "Button_cancel");
    EXPECT_FALSE(logContains("Recharge"));
    EXPECT_EQ(page(), nullptr);
}

TEST_F(PromptViewTest, RenameWithoutCardsShowsTheCountInRedAndOffersRecharge) {
    setPlayerRecord({{"renameCard", 0}});
    int named = 0;
    PromptView::openChangeName([&](const std::string&) { ++named; });
    auto rename = page();
    EXPECT_EQ(textOf(rename, "panel_mask/panel_bg/text_info"), "拥有改名卡：0张");
    EXPECT_EQ(colorOf(rename, "panel_mask/panel_bg/text_info"), CommonColor::Red);
    // Nothing has been typed, yet the offer appears: the lack of cards is noticed before the empty
    // name, which with a card would leave the dialog open.
    tapIn(rename, "panel_mask/panel_bg/btn_positive");
    EXPECT_EQ(rename->getParent(), nullptr);
    auto offer = page();
    EXPECT_EQ(textOf(offer, "Text_content"), *StringRes::get("exchangename_004"));
    // The captions are swapped in this offer: Button_ok reads cancel and Button_cancel reads
    // confirm, so it is Button_cancel that leads to recharge.
    EXPECT_EQ(textOf(offer, "Button_ok"), "取消");
    EXPECT_EQ(textOf(offer, "Button_cancel"), "确定");
    tapIn(offer, "Button_cancel");
    EXPECT_TRUE(logContains("Recharge: show"));
    EXPECT_EQ(named, 0);
}

// A Chinese character takes the room of two letters and the limit is 16 letters: eight characters
// make 16 and pass, nine make 18 and are refused, as are 17 letters. Spaces, underscores and
// punctuation are refused as special even in a short name.
TEST_F(PromptViewTest, RenameAcceptsEightChineseCharactersOrSixteenLettersAndRefusesMore) {
    struct Case {
        std::string name;
        const char* outcome;  // "named", "long" or "special"
    };
    const std::vector<Case> cases = {
        {"坦克指挥官一二三", "named"},  {"abcdefghijklmnop", "named"}, {"Tank2024", "named"},
        {"坦克指挥官一二三四", "long"}, {"abcdefghijklmnopq", "long"}, {"坦克 王", "special"},
        {"名字，", "special"},          {"tank_man", "special"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setPlayerRecord({{"renameCard", 2}});
        std::vector<std::string> named;
        PromptView::openChangeName([&](const std::string& n) { named.push_back(n); });
        auto rename = page();
        EXPECT_EQ(textOf(rename, "panel_mask/panel_bg/text_info"), "拥有改名卡：2张");
        EXPECT_EQ(colorOf(rename, "panel_mask/panel_bg/text_info"), CommonColor::White);
        auto field = std::dynamic_pointer_cast<engine::TextField>(
            in(rename, "panel_mask/panel_bg/panel_outline/text_input_name"));
        ASSERT_NE(field, nullptr);
        field->setString(c.name);
        tapIn(rename, "panel_mask/panel_bg/btn_positive");
        // The rename dialog closes on a refused name as well; the reason then appears in a new
        // dialog.
        EXPECT_EQ(rename->getParent(), nullptr);
        std::string outcome = c.outcome;
        if (outcome == "named") {
            // Exactly one call, with the name unchanged.
            EXPECT_EQ(named, std::vector<std::string>{c.name});
            EXPECT_EQ(page(), nullptr);
        } else {
            EXPECT_TRUE(named.empty());
            const char* key = outcome == "long" ? "name_length_limit" : "error_input01";
            EXPECT_EQ(textOf(page(), "Text_content"), *StringRes::get(key));
            // The two refusals differ in colour too: red for a name that is too long, white for
            // one with special characters.
            EXPECT_EQ(colorOf(page(), "Text_content"), outcome == "long" ? CommonColor::Red : CommonColor::White);
            PromptView::destroyLast();
        }
    }
}

TEST_F(PromptViewTest, RenameWithAnEmptyNameDoesNothingAndCancelOnlyCloses) {
    setPlayerRecord({{"renameCard", 1}});
    int named = 0;
    PromptView::openChangeName([&](const std::string&) { ++named; });
    auto rename = page();
    tapIn(rename, "panel_mask/panel_bg/btn_positive");
    // An empty name is not treated as a refused one: the same dialog stays open and no message
    // replaces it.
    EXPECT_EQ(page(), rename);
    EXPECT_TRUE(onScene(rename));
    tapIn(rename, "panel_mask/panel_bg/btn_delete");
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(named, 0);
}

TEST_F(PromptViewTest, ReportSharingNamesTheChannelChosen) {
    struct Case {
        const char* button;
        int target;  // 0: no call
    };
    for (const Case& c : {Case{"panel_share_to/btn_share_to_world", 1}, Case{"panel_share_to/btn_share_to_group", 2},
                          Case{"panel_share_to/btn_close", 0}}) {
        SCOPED_TRACE(c.button);
        std::vector<int> got;
        PromptView::chat([&](int t) { got.push_back(t); });
        tapIn(page(), c.button);
        // Comparing the whole list also catches a second call. The close button must leave it
        // empty, while the world button passes 1 and the group button 2.
        EXPECT_EQ(got, c.target ? std::vector<int>{c.target} : std::vector<int>{});
        EXPECT_EQ(page(), nullptr);
    }
}

TEST_F(PromptViewTest, TwoHeaderNoticesHalfASecondApartMakeOneGoneSixteenTenthsAfterTheFirst) {
    auto city = engine::Node::create();
    scene()->addChild(city);
    PromptView::sceneNotice(city, "第一");
    auto notice = city->getChildByName("sceneNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(page(), nullptr);  // not a dialog
    advance(0.5);
    // The second notice changes the text of the node already there and does not restart its time,
    // so its own text shows for about 1.1 s.
    PromptView::sceneNotice(city, "第二");
    EXPECT_EQ(city->getChildrenCount(), 1u);
    EXPECT_EQ(city->getChildByName("sceneNotice"), notice);
    EXPECT_EQ(textOf(notice, "panel_bg/panel_notification/text_coordinate"), "第二");
    // 1.6 s is 48 frames; 15 have run.
    for (int i = 15; i < 47; ++i) frame();
    // Frame 47 has run and the notice is still up; the next frame, the 48th, removes it.
    EXPECT_NE(city->getChildByName("sceneNotice"), nullptr);
    frame();
    EXPECT_EQ(city->getChildByName("sceneNotice"), nullptr);
}

TEST_F(PromptViewTest, TheHeaderNoticeSlidesDownStaysAndSlidesBack) {
    PromptView::sceneNotice(scene(), "基地");
    auto panel = scene()->getChildByName("sceneNotice")->findByPath("panel_bg/panel_notification");
    ASSERT_NE(panel, nullptr);
    // The panel starts 70 above its resting place at 0, before any frame has run.
    EXPECT_FLOAT_EQ(panel->getPositionY(), 70);
    advance(0.3);
    EXPECT_NEAR(panel->getPositionY(), 0, 0.01);
    advance(1.0);
    EXPECT_NEAR(panel->getPositionY(), 0, 0.01);
    // At 1.5 s the notice is on its way back, shortly before it is removed at 1.6 s. The bound of
    // 30 is loose on purpose, so it does not tie the test to an exact speed.
    advance(0.2);
    EXPECT_GT(panel->getPositionY(), 30);
}

TEST_F(PromptViewTest, ASceneChangeRemovesTheDialogWithoutItsFunctions) {
    int ran = 0;
    PromptView::type2(
        "", "内容", "l", "r", [&] { ++ran; }, [&] { ++ran; }, 1200);
    // The last argument replaces the default z-order that the first test checks.
    EXPECT_EQ(page()->getLocalZOrder(), 1200);
    director().replaceScene(engine::Scene::create());
    // The new scene takes over on this frame, and the slot must be empty after it even though
    // nobody closed the dialog.
    frame();
    EXPECT_FALSE(PromptView::CurrentView.has_value());
    EXPECT_EQ(ran, 0);
}

TEST_F(PromptViewTest, ADialogWhoseLayoutIsMissingShowsNothingAndLeavesNoSlot) {
    // Calls the loading step itself with a path that does not exist; the result is false and the
    // slot must not be left holding a half-made page.
    auto result = PromptView::loadPage("csd/public/NoSuchLayer.csb");
    EXPECT_FALSE(result);
    EXPECT_EQ(page(), nullptr);
}

}  // namespace
