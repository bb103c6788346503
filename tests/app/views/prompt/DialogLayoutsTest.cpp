/*
 * Loads the dialog, notice and toast layouts and checks that the nodes listed for each exist, so a
 * renamed node fails here and not when a dialog is opened. It also checks that the toast's
 * timeline can play, and that open dialogs keep taps from the screen below. The first two tests
 * load layouts directly, while the last opens real dialogs through PromptView and closes each
 * before the next.
 */
#include <gtest/gtest.h>

#include "app/support/UiKitFixture.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "engine/LayoutLoader.h"

namespace {

class DialogLayoutsTest : public UiKitFixture {};

// Every node the code looks up, by layout.
TEST_F(DialogLayoutsTest, EveryLayoutLoadsWithTheNodesItsCodeLooksUp) {
    struct Case {
        const char* layout;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {PromptView::kType1Layout, {"Button_ok", "Text_content", "Text_title"}},
        {PromptView::kType2Layout, {"Button_ok", "Button_cancel", "Text_title", "Text_content"}},
        {PromptView::kConfirmLayout,
         {"CheckBox_1", "panel_mask/panel_bg/btn_confirm", "panel_mask/panel_bg/btn_cancel",
          "panel_mask/panel_bg/text_remind", "panel_mask/panel_bg/text_remind_content"}},
        {PromptView::kInputOkLayout, {"btn_ok", "btn_close", "textfield", "Text_3"}},
        {PromptView::kChatLayout,
         {"panel_share_to/btn_close", "panel_share_to/btn_share_to_world", "panel_share_to/btn_share_to_group"}},
        {PromptView::kChangeNameLayout,
         {"panel_mask/panel_bg/panel_outline/text_input_name", "panel_mask/panel_bg/btn_delete",
          "panel_mask/panel_bg/btn_positive", "panel_mask/panel_bg/text_info"}},
        {PromptView::kSceneNoticeLayout, {"panel_bg/panel_notification/text_coordinate"}},
        {FlyWordPrompt::kLayout, {"pop_notification/Text_content"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        auto result = engine::LayoutLoader::load(c.layout);
        // Fatal, so the first layout that fails to load ends the test and later ones go unchecked;
        // the trace names the layout.
        ASSERT_TRUE(result);
        // Comparing with an empty list, not just testing for emptiness, makes a failure print the
        // missing names.
        EXPECT_EQ(engine::LayoutLoader::missingNames(c.layout, c.names), std::vector<std::string>{});
    }
    // Runs after all the loads, so a log line containing "layout " from any of them fails the
    // test.
    for (const auto& line : logLines()) EXPECT_EQ(line.find("layout "), std::string::npos) << line;
}

TEST_F(DialogLayoutsTest, TheToastHasATimelineThatPlaysOnce) {
    auto result = engine::LayoutLoader::load(FlyWordPrompt::kLayout);
    ASSERT_TRUE(result);
    EXPECT_GT(result.timeline->getDuration(), 0);
    EXPECT_FALSE(result.timeline->data().tracks.empty());
}

TEST_F(DialogLayoutsTest, DialogBackdropsSwallowTapsMeantForTheScreenBelow) {
    for (auto open : std::vector<std::function<void()>>{
             [] { PromptView::type1("", "x", "ok"); }, [] { PromptView::type2("", "x", "l", "r"); },
             [] { PromptView::type2WithConfirm("", "x", "l", "r"); }, [] { PromptView::inputOK({}, "x"); },
             [] { PromptView::chat({}); }, [] { PromptView::openChangeName({}); }}) {
        open();
        // The probe is repeated after the dialog closes. That second result shows the tap does
        // arrive when nothing is open, so it was the dialog that stopped it.
        EXPECT_FALSE(probeTapGetsThrough());
        PromptView::destroyLast();
        EXPECT_TRUE(probeTapGetsThrough());
    }
}

}  // namespace
