/*
 * Tests the preview of what decomposing parts yields, in its two forms: a dialog with up to six
 * cells for a single entry, and a plain text prompt for a batch. Both come from
 * ReformGetView::open, which returns the yield as a summary string and takes a callback for OK, so
 * each test compares the returned text with what is on screen and counts the callbacks. The
 * fixture supplies a parent node that the dialog is attached to and looked up on. The last test
 * needs no open view: it checks the layouts of this dialog and of the strengthen and remake views
 * for the node names they must hold.
 */
#include "app/views/accessories/ReformGetView.h"

#include <gtest/gtest.h>

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PartEntries.h"
#include "app/views/accessories/RemakeView.h"
#include "app/views/accessories/StrengthView.h"
#include "app/views/prompt/PromptView.h"
#include "engine/ImageView.h"

namespace {

class ReformGetViewTest : public UiKitFixture, public PartEntries {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
        parent = engine::Node::create();
        scene()->addChild(parent);
    }
    void TearDown() override {
        // The parent goes first, with any dialog still on it, while the game tables are loaded.
        parent->removeFromParent();
        parent.reset();
        clearGameTables();
        UiKitFixture::TearDown();
    }
    engine::NodePtr dialog() { return parent->getChildByName("ReformGetView"); }
    // Cell numbers start at 1, as in the node names. Hidden cells stay in the layout, so
    // visibility and not existence tells which are used.
    std::vector<int> visibleCells() {
        std::vector<int> out;
        for (int i = 1; i <= 6; ++i) {
            if (dialog()->seekNodeByName("Image_get_" + std::to_string(i))->isVisible()) out.push_back(i);
        }
        return out;
    }
    std::string countOf(int cell) {
        return textNamed(dialog()->seekNodeByName("Image_get_" + std::to_string(cell)), "Text_count");
    }
    engine::NodePtr parent;
};

// One item of the summary, with its leading space; a full summary is these strung together without
// a separator.
std::string named(const char* key, int64_t n) { return " " + StringRes::text(key) + "x" + std::to_string(n); }

TEST_F(ReformGetViewTest, ThePreviewCellsHeightAndSummary) {
    struct Case {
        const char* name;
        std::vector<PartPtr> entries;
        std::vector<int> cells;
        // 295 plus 125 for each row of two cells: two cells give 420, three need a second row and
        // give 545, six give 670.
        float height;
        std::string summary;
        // Follows the second argument of partId: 2 and 3 give icon 1, 5 gives icon 2 and 7 gives
        // icon 3. The summary says common_cry in all four cases.
        std::string crystalIcon;
        // The quality, which is the third argument of partId, followed by the word for a part or
        // for a fragment.
        std::string title;
    };
    const std::string part = StringRes::text("accessories"), fragment = StringRes::text("part_type_5");
    const std::vector<Case> cases = {
        {"never strengthened or reformed",
         {entry(partId(1, 3, 1))},
         {1, 2},
         295 + 125,
         named("parts_name_241", 150) + named("common_cry", 15),
         std::string(*crystalIcon.get(1)),
         StringRes::text("part_quality_1") + part},
        {"reformed, never strengthened",
         {entry(partId(2, 7, 2), 0, 1)},
         {1, 2, 3, 4, 5, 6},
         295 + 3 * 125,
         named("parts_name_241", 500) + named("common_cry", 525) + named("parts_name_238", 4) +
             named("parts_name_239", 7) + named("parts_name_240", 34),
         std::string(*crystalIcon.get(3)),
         StringRes::text("part_quality_2") + part},
        {"strengthened only",
         {entry(partId(1, 5, 1), 1)},
         {1, 2, 3},
         295 + 2 * 125,
         named("parts_name_241", 150) + named("common_cry", 25) + named("crystal", 3334),
         std::string(*crystalIcon.get(2)),
         StringRes::text("part_quality_1") + part},
        {"a fragment",
         {fragmentOf(partId(1, 2, 3), 2)},
         {1, 2},
         295 + 125,
         named("parts_name_241", 400) + named("common_cry", 60),
         std::string(*crystalIcon.get(1)),
         StringRes::text("part_quality_3") + fragment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.entries.front(), nullptr);
        parent->removeAllChildren();
        int oks = 0;
        // The dialog is already on the parent when open() returns, so no pumping is needed before
        // the checks.
        const std::string summary = ReformGetView::open(parent, c.entries, false, [&oks] { ++oks; });
        EXPECT_EQ(summary, c.summary);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_EQ(visibleCells(), c.cells);
        EXPECT_FLOAT_EQ(dialog()->seekNodeByName("Image_bg")->getContentSize().height, c.height);
        EXPECT_EQ(textNamed(dialog(), "Text_title"), c.title);
        auto icon =
            engine::nodeCast<engine::ImageView>(dialog()->seekNodeByName("Image_get_2")->seekNodeByName("Image_icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getTextureName(), c.crystalIcon);
        // All six cells belong to the part that was reformed but never strengthened. Its cell 3 is
        // drawn with x0, while the summary leaves that item out.
        if (c.cells.size() == 6) {
            EXPECT_EQ(countOf(3), "x0");
        }
        // OK runs the callback and leaves the dialog; cancel removes it.
        tap(dialog()->seekNodeByName("Button_ok"));
        // Closing after OK is left to whoever opened the dialog.
        EXPECT_EQ(oks, 1);
        ASSERT_NE(dialog(), nullptr);
        tap(dialog()->seekNodeByName("Button_cancel"));
        EXPECT_EQ(dialog(), nullptr);
    }
    // An odd number rounds up: five cells take three rows, the same height as six.
    EXPECT_FLOAT_EQ(ReformGetView::dialogHeight(5), 295 + 3 * 125);
}

TEST_F(ReformGetViewTest, TheBatchDialogNamesTheYield) {
    int oks = 0;
    const std::string summary =
        ReformGetView::open(parent, {entry(partId(1, 2, 1)), entry(partId(3, 7, 1))}, true, [&oks] { ++oks; });
    // Both parts' crystals go under the first entry's kind.
    EXPECT_EQ(summary, named("parts_name_241", 300) + named("common_cry", 10 + 35));
    EXPECT_EQ(dialogTextAt("Text_content"),
              StringRes::text("recount_get") + summary + "\n" + StringRes::text("recount_descript"));
    // The batch form uses the general prompt and puts no cell dialog on the parent.
    EXPECT_EQ(parent->getChildByName("ReformGetView"), nullptr);
    tapDialogAt("Button_ok");
    EXPECT_EQ(oks, 1);
}

TEST_F(ReformGetViewTest, TheLayoutsHoldEveryNodeTheCodeUses) {
    std::vector<std::string> cells;
    for (int i = 1; i <= 6; ++i) {
        // The empty string stands for the cell node itself; the others are paths to its children.
        for (const char* part : {"", "/Image_icon", "/Text_name", "/Text_count"})
            cells.push_back("Image_get_" + std::to_string(i) + part);
    }
    for (const char* n : {"SwallowLayer", "Image_bg", "Text_title", "Button_close", "Button_cancel", "Button_ok"})
        cells.push_back(n);
    EXPECT_EQ(engine::LayoutLoader::missingNames(ReformGetView::kLayout, cells), std::vector<std::string>{});
    // The names the strengthen and remake layouts have in common; each list below starts as a copy
    // of it and adds its own.
    const std::vector<std::string> head = {"Image_frame",       "Image_icon",      "Text_name",   "Text_strength",
                                           "Text_strength_add", "Text_reform",     "Text_attr_1", "Text_attr_add_1",
                                           "Text_attr_2",       "Text_attr_add_2", "Text_isMaxLv"};
    auto strength = head;
    for (const char* n : {"Image_box", "Text_box", "Text_own_count", "Button_minus", "TextField_count", "Button_plus",
                          "Text_chance", "Text_crystal", "Button_strength"})
        strength.push_back(n);
    EXPECT_EQ(engine::LayoutLoader::missingNames(StrengthView::kLayout, strength), std::vector<std::string>{});
    auto remake = head;
    for (const char* n : {"Text_reform_add", "Image_blueprint/Text_need", "Image_mineral/Text_need",
                          "Image_drill/Text_need", "Image_component/Text_need", "Image_component/Text_name",
                          "CheckBox_keep", "Image_drawing", "Text_own_count", "Button_reform"})
        remake.push_back(n);
    // missingNames returns the names it could not find, so a failure prints exactly which nodes a
    // layout lacks.
    EXPECT_EQ(engine::LayoutLoader::missingNames(RemakeView::kLayout, remake), std::vector<std::string>{});
}

}  // namespace
