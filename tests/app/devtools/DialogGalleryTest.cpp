#include "app/devtools/DialogGallery.h"

#include <gtest/gtest.h>

#include "app/AppBase.h"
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
        PromptView::destroyLast();
    }
    tap(node("gallery_sceneNotice"));
    EXPECT_NE(director().getRunningScene()->getChildByName("sceneNotice"), nullptr);
    size_t toasts = director().getNotificationNode()->getChildrenCount();
    tap(node("gallery_toast"));
    EXPECT_EQ(director().getNotificationNode()->getChildrenCount(), toasts + 1);
    advance(1);
    tap(node("gallery_flash"));
    advance(0.5);
    EXPECT_EQ(director().getNotificationNode()->getChildrenCount(), toasts + 2);  // "flash: done"
    EXPECT_EQ(DialogGallery::buttonNames().size(), 12u);
}

}  // namespace
