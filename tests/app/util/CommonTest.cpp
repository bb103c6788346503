/*
 * A numeric result code is looked up in the prompt table, and its row's type decides whether the
 * player sees a toast, a dialog with or without an action, or a separate queue window. The tests
 * show a code, read the text back from the scene and tap the buttons by name. Table, registered
 * functions and world scene are global, so the fixture sets them up and takes them down for each
 * test. The last test leaves the fixture aside and loads the bundled table in every language to
 * compare its rows.
 */
#include "app/net/ResultPrompts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/Prompt_1.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Text.h"

using Strings = std::vector<std::string>;

// The result-code prompts with the bundle's table, on the main city scene.
class CommonTest : public UiKitFixture {
protected:
    // The base fixture comes first because scene() is handed out as the world scene, on which the
    // prompts are shown.
    void SetUp() override {
        UiKitFixture::SetUp();
        Prompt_1::load();
        Common::load();
        gWorldScene = scene();
    }
    // Lets go of the global scene reference before the base fixture tears down. Clearing the table
    // also removes the rows that single tests add to it.
    void TearDown() override {
        gWorldScene.reset();
        Common::load();
        gPrompt_1.clear();
        UiKitFixture::TearDown();
    }

    // The placeholder makes a missing string fail the comparison visibly instead of matching an
    // empty label.
    static std::string text(const char* key) { return StringRes::get(key).value_or(std::string("<missing>")); }
    std::string dialogText() { return textNamed(PromptView::currentPage(), "Text_content"); }
    // Texts of the toasts on the notification node.
    Strings toasts() {
        // Other nodes may hang on the notification node as well, so only children of the toast
        // type are read, in child order.
        Strings out;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        }
        return out;
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // its next line.
    void tapIn(const char* button) {
        auto page = PromptView::currentPage();
        ASSERT_NE(page, nullptr);
        tap(page->seekNodeByName(button));
    }
};

TEST_F(CommonTest, EachPromptTypeShowsItsOwnWay) {
    // Code 2 has type 0, a toast that leaves no dialog page open. Code 4 further down has type 1,
    // a dialog that waits for its button.
    Common::showCodeInfo(2);
    EXPECT_EQ(toasts(), Strings{text("Prompt_3")});
    EXPECT_EQ(PromptView::currentPage(), nullptr);

    Common::showCodeInfo(4);
    EXPECT_EQ(dialogText(), text("Prompt_5"));
    tapIn("Button_ok");
    EXPECT_EQ(PromptView::currentPage(), nullptr);

    // Any type the table does not know is a plain one-button dialog.
    gPrompt_1[4242] = PromptRow{std::string("plain"), 9};
    Common::showCodeInfo(4242);
    EXPECT_EQ(dialogText(), "plain");
}

// Code 12 is the row of type 2. Both buttons close the dialog, but only OK goes on to the recharge
// window, so the log is checked after each way out.
TEST_F(CommonTest, TheRechargeNoticeOpensTheRechargeWindowOnlyFromItsOkButton) {
    Common::showCodeInfo(12);
    EXPECT_EQ(textNamed(PromptView::currentPage(), "Text_title"), text("notice"));
    EXPECT_EQ(dialogText(), text("Prompt_13"));
    tapIn("Button_cancel");
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    EXPECT_FALSE(logContains("Recharge: show"));

    Common::showCodeInfo(12);
    tapIn("Button_ok");
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    EXPECT_TRUE(logContains("Recharge: show on"));
}

TEST_F(CommonTest, TheMarchQueueRowOpensTheMarchQueueDialogWithoutItsText) {
    Common::showCodeInfo(34);
    auto dialog = scene()->getChildByName("layer_more_produce_queues");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    // The dialog brings its own description, so the text of the row for code 34 is not what
    // appears here.
    EXPECT_EQ(textAt(dialog, "panel_desc_bg_2/text_desc"), text("build_notice1"));
    tap(dialog->seekNodeByName("btn_close"));
    // The close button starts an animation, and the dialog leaves the scene only once that has
    // run; without advancing the clock it would still be found.
    advance(0.3);  // the pop-out
    EXPECT_EQ(scene()->getChildByName("layer_more_produce_queues"), nullptr);
}

// Both functions are registered after the dialog is already open, and only the second runs. So the
// function is looked up at the tap, not when the dialog is built, and a later registration for a
// code replaces the earlier one.
TEST_F(CommonTest, OkRunsTheFunctionRegisteredWhenItIsTapped) {
    Strings ran;
    Common::showCodeInfo(-1);
    EXPECT_EQ(dialogText(), text("Prompt_36"));
    Common::registerCodeFunc(-1, [&] { ran.push_back("first"); });
    Common::registerCodeFunc(-1, [&] { ran.push_back("second"); });
    tapIn("Button_ok");
    EXPECT_EQ(ran, Strings{"second"});

    // A type-1 code without a function only closes.
    Common::showCodeInfo(-3);
    tapIn("Button_ok");
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    EXPECT_EQ(ran, Strings{"second"});
}

TEST_F(CommonTest, ACodeWithoutARowShowsErrorCodeAndItsNumber) {
    const struct {
        int code;
        const char* text;
    } cases[] = {{7777, "error code:7777"}, {-77, "error code:-77"}, {0, "error code:0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // A function is registered on purpose, to show that a code without a row never reaches it,
        // not even on OK.
        Common::registerCodeFunc(c.code, [] { FAIL() << "a missing row runs no function"; });
        Common::showCodeInfo(c.code);
        EXPECT_EQ(dialogText(), c.text);
        tapIn("Button_ok");
        EXPECT_EQ(PromptView::currentPage(), nullptr);
    }
}

TEST_F(CommonTest, ARowWithoutItsTextStillShowsItsPrompt) {
    // The text is optional in a row. Without one the dialog opens with an empty label, so the
    // player still gets the prompt and its button.
    gPrompt_1[4343] = PromptRow{std::nullopt, 1};
    Common::showCodeInfo(4343);
    ASSERT_NE(PromptView::currentPage(), nullptr);
    EXPECT_EQ(dialogText(), "");
}

// ---- the table ------------------------------------------------------------------

TEST(Prompt_1Table, HoldsTheRowsTheClientNeedsWithTextsInEveryLanguage) {
    engine::FileUtils::resetInstance();
    engine::FileUtils::getInstance().setResourceRoot(TANK_SOURCE_DIR "/bundle/");
    engine::FileUtils::getInstance().addSearchPath("src/");
    std::map<int, std::pair<std::string, int>> expected = {
        {9998, {"Prompt_1", 1}}, {9999, {"Prompt_2", 1}}, {-1, {"Prompt_36", 1}}, {-3, {"Prompt_37", 1}}};
    // Indexed by code minus 2, one entry for each of the codes 2 to 33. Code 12, for example,
    // reads entry 10 and gets type 2.
    const int types[] = {0, 0, 1, 0, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1,
                         1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
    // The string key runs one ahead of the code: code 2 uses Prompt_3 and code 33 uses Prompt_34.
    for (int code = 2; code <= 33; ++code) expected[code] = {"Prompt_" + std::to_string(code + 1), types[code - 2]};

    for (int language : {StringRes::kSimplifiedChinese, StringRes::kTraditionalChinese, StringRes::kEnglish}) {
        SCOPED_TRACE(language);
        StringRes::setLanguage(language);
        // Has to follow the change of language, since the rows hold the finished texts and not
        // their keys.
        Prompt_1::load();
        for (const auto& [code, row] : expected) {
            SCOPED_TRACE(code);
            // Checked before the row is read, because operator[] would insert an empty row for a
            // missing code.
            ASSERT_EQ(gPrompt_1.count(code), 1u);
            EXPECT_EQ(gPrompt_1[code].type, row.second);
            EXPECT_EQ(gPrompt_1[code].word, StringRes::get(row.first));
        }
        int marchQueueRows = 0;
        for (const auto& [code, row] : gPrompt_1) {
            EXPECT_TRUE(row.word && !row.word->empty()) << "code " << code << " has no text";
            marchQueueRows += row.type == 3;
        }
        EXPECT_GE(marchQueueRows, 1);
        for (int code : {100, 101, 157}) EXPECT_EQ(gPrompt_1.count(code), 1u) << code;
    }
    // This test has no fixture, so it puts the global table, the language and the file paths back
    // itself.
    gPrompt_1.clear();
    StringRes::reset();
    engine::FileUtils::resetInstance();
}
