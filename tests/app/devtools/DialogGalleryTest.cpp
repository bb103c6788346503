/*
 * Tests the gallery scene whose buttons open the dialogs, notices and toasts of the game. The
 * fixture enters the scene before each test. One test taps the buttons directly and looks at what
 * appears, the other runs a script that opens the dialogs and closes them through their own
 * buttons, and then checks what was sent to the server.
 */
#include "app/devtools/DialogGallery.h"

#include <gtest/gtest.h>

#include "app/AppBase.h"
#include "app/devtools/ScriptDriver.h"
#include "app/support/UiKitFixture.h"
#include "app/views/prompt/PromptView.h"

namespace {

class DialogGalleryTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        DialogGallery::registerScene(base);
        base.enterScene(DialogGallery::kSceneName);
        frame();
    }
    AppBase base;
};

TEST_F(DialogGalleryTest, EachButtonOpensItsKind) {
    struct Case {
        const char* button;
        const char* shown;  // the root of the dialog, or another node that must appear
    };
    for (const Case& c :
         {Case{"gallery_type1", "OneBtnPromptLayer"}, Case{"gallery_type2", "PromptTwoBtnLayer"},
          Case{"gallery_type2green", "PromptTwoBtnLayer"}, Case{"gallery_type2WithConfirm", "tankuang1"},
          Case{"gallery_inputOK", "PromptDeleteLayer"}, Case{"gallery_spendGold", "PromptTwoBtnLayer"},
          Case{"gallery_goldUnenought", "PromptTwoBtnLayer"}, Case{"gallery_openChangeName", "layer_change_name"},
          Case{"gallery_chat", "layer_share_report"}}) {
        SCOPED_TRACE(c.button);
        tap(node(c.button));
        auto page = PromptView::currentPage();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getName(), c.shown);
        // Closes the dialog before the next round, so that the page found there belongs to the
        // button just tapped.
        PromptView::destroyLast();
    }
    tap(node("gallery_sceneNotice"));
    // The notice is a child of the running scene and not a prompt page, so the loop above could
    // not have found it.
    EXPECT_NE(director().getRunningScene()->getChildByName("sceneNotice"), nullptr);
    // Toasts are counted from here, so any left by the earlier taps do not matter.
    size_t toasts = director().getNotificationNode()->getChildrenCount();
    tap(node("gallery_toast"));
    EXPECT_EQ(director().getNotificationNode()->getChildrenCount(), toasts + 1);
    advance(1);
    tap(node("gallery_flash"));
    advance(0.5);
    // The first toast is still up after the second and a half that has passed, so both count.
    EXPECT_EQ(director().getNotificationNode()->getChildrenCount(), toasts + 2);  // "flash: done"
    // The nine buttons of the list plus notice, toast and flash make twelve. A new button fails
    // here until a check is added for it.
    EXPECT_EQ(DialogGallery::buttonNames().size(), 12u);
}

TEST_F(DialogGalleryTest, AScriptOpensEveryDialogKind) {
    // The steps run in order, and each dialog is left through one of its buttons before the next
    // one is opened. Texts to expect can be written with or without quotes.
    ScriptDriver driver(R"(
wait gallery_type1 1
tap gallery_type1
expect Text_content "这是一条只有一个按钮的提示。"
tap Button_ok
tap gallery_type2
tap Button_cancel
tap gallery_type2green
tap Button_ok
tap gallery_type2WithConfirm
tap CheckBox_1
tap btn_cancel
tap gallery_inputOK
type textfield ok
tap btn_ok
tap gallery_spendGold
expect Text_content 是否花费50金币？
tap Button_cancel
tap gallery_goldUnenought
tap Button_cancel
tap gallery_openChangeName
type text_input_name 新名字
tap btn_positive
tap gallery_chat
tap btn_share_to_group
tap gallery_sceneNotice
wait text_coordinate 1
tap gallery_toast
)",
                        "gallery.txt");
    driver.start();
    // The script advances with the virtual clock, so these five seconds must be enough for all its
    // steps.
    advance(5);
    EXPECT_TRUE(driver.isFinished());
    EXPECT_FALSE(driver.hasFailed()) << driver.failureMessage();
    // Going through all these dialogs must send exactly one request, the one that stores the gold
    // confirmation setting.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "setUseGoldConfirm");
}

}  // namespace
