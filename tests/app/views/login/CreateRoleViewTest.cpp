/*
 * Drives the pop-up in which a player picks a portrait and a name. The view opens on the scene
 * with the male portrait and a drawn name already in the field; taps change the portrait or draw
 * another name. Creating checks the name and then either passes name, portrait and view to the
 * callback or shows a dialog with the reason. The fixture records the callback's arguments in
 * calls and reads the dialog back through PromptView, so a test can tell acceptance, refusal and
 * silence apart.
 */
#include "app/views/login/CreateRoleView.h"

#include <gtest/gtest.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/RoleNameCfg.h"
#include "app/cfg/StringRes.h"
#include "app/support/UiKitFixture.h"
#include "app/views/prompt/PromptView.h"
#include "engine/FileUtils.h"
#include "engine/ImageView.h"
#include "engine/Layout.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"
#include "engine/TextField.h"

namespace {

class CreateRoleViewTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        RoleNameCfg::reset();
        // A fixed seed makes the drawn names the same from run to run.
        RoleNameCfg::seed(11);
    }
    void TearDown() override {
        // The view sits on the fixture's scene, so the test lets go of it before the base fixture
        // is torn down.
        view.reset();
        RoleNameCfg::reset();
        UiKitFixture::TearDown();
    }
    void openView() {
        view = CreateRoleView::open(scene(),
                                    [this](const std::string& name, int portrait, std::shared_ptr<CreateRoleView> v) {
                                        calls.push_back({name, portrait, v.get()});
                                    });
        ASSERT_NE(view, nullptr);
    }
    // Paths start at the root of the view's content; a slash leads to a nested node, as in
    // "panel_mask/image_backdrop".
    engine::NodePtr in(const std::string& name) { return view->content().root->findByPath(name); }
    std::shared_ptr<engine::TextField> field() { return view->nameField(); }
    void typeName(const std::string& name) { field()->setString(name); }
    // The content text and colour of the one-button dialog on screen, if any.
    std::optional<std::pair<std::string, engine::Color3B>> dialog() {
        // Gives nothing both when no dialog is open and when the open one has no Text_content. The
        // text colour is cut to three channels so that it can be compared with the CommonColor
        // values.
        auto page = PromptView::currentPage();
        if (!page) return std::nullopt;
        auto t = std::dynamic_pointer_cast<engine::Text>(page->findByPath("Text_content"));
        if (!t) return std::nullopt;
        auto c = t->getTextColor();
        return std::make_pair(t->getString(), engine::Color3B{c.r, c.g, c.b});
    }
    static std::string repeat(const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    }

    struct Call {
        std::string name;
        int portrait;
        // A plain pointer used for comparison, so a recorded call does not keep the view alive.
        CreateRoleView* view;
    };
    std::vector<Call> calls;
    std::shared_ptr<CreateRoleView> view;
};

TEST_F(CreateRoleViewTest, LayoutHasTheNodesTheViewUses) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  CreateRoleView::kLayout, {"TextField_name", "Button_create", "Image_nan", "Image_nv", "Text_4_Copy"}),
              std::vector<std::string>{});
}

TEST_F(CreateRoleViewTest, OpensWithTheMalePortraitAndADrawnName) {
    openView();
    EXPECT_EQ(view->getParent(), scene().get());
    EXPECT_EQ(view->getSelectType(), CreateRoleView::kMale);
    EXPECT_FALSE(field()->getString().empty());
    EXPECT_FALSE(logContains("not found"));
    // It blocks the screen beneath; it has no way to close itself.
    EXPECT_FALSE(probeTapGetsThrough());
    EXPECT_EQ(view->getParent(), scene().get());
}

// Nothing of the login scene shows through: an opaque backdrop spans the
// whole 640 x 1136 design, and the backdrop and both portraits are pictures.
TEST_F(CreateRoleViewTest, ItsBackdropCoversTheSceneBeneath) {
    openView();
    auto mask = std::dynamic_pointer_cast<engine::Layout>(in("panel_mask"));
    ASSERT_NE(mask, nullptr);
    // All three values matter: a fill that is not solid, a translucent fill colour or a
    // translucent node would each let the scene show through.
    EXPECT_EQ(mask->getBackGroundColorType(), engine::Layout::BackGroundColorType::SOLID);
    EXPECT_EQ(mask->getBackGroundColorOpacity(), 255);
    EXPECT_EQ(mask->getOpacity(), 255);
    // Both points map to themselves, so the mask is neither shifted nor scaled against the design.
    EXPECT_EQ(mask->convertToWorldSpace({0, 0}), engine::Vec2(0, 0));
    EXPECT_EQ(mask->convertToWorldSpace({640, 1136}), engine::Vec2(640, 1136));
    for (const char* path : {"panel_mask/image_backdrop", "Image_nan/image_nan_portrait", "Image_nv/image_nv_portrait"}) {
        auto image = std::dynamic_pointer_cast<engine::ImageView>(in(path));
        ASSERT_NE(image, nullptr) << path;
        // A layout can name a picture that is not there, so the file itself is looked up and not
        // just the node.
        EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(image->getTextureName()))
            << path << ": " << image->getTextureName();
    }
}

TEST_F(CreateRoleViewTest, ThePortraitTappedIsShownFullSizeAndWhite) {
    openView();
    auto nan = in("Image_nan");
    auto nv = in("Image_nv");
    // Checks both portraits at once, because a tap has to undo the look of the former choice as
    // well as set the new one.
    auto expectChosen = [](const engine::NodePtr& chosen, const engine::NodePtr& other) {
        EXPECT_FLOAT_EQ(chosen->getScale(), 1.0f);
        EXPECT_EQ(chosen->getColor(), CommonColor::White);
        EXPECT_FLOAT_EQ(other->getScale(), 0.7f);
        EXPECT_EQ(other->getColor(), CommonColor::Lightgrey);
    };
    expectChosen(nan, nv);

    tap(nv);
    EXPECT_EQ(view->getSelectType(), CreateRoleView::kFemale);
    expectChosen(nv, nan);

    tap(nan);
    EXPECT_EQ(view->getSelectType(), CreateRoleView::kMale);
    expectChosen(nan, nv);
}

TEST_F(CreateRoleViewTest, NamesAreCheckedInOrderBeforeTheyAreHandedOn) {
    // The limits fit a width where a CJK character counts as two and an ASCII one as one, up to
    // 16: 8 * 2 = 16 passes, 9 * 2 = 18 does not, and 17 letters are one too many. Bytes are not
    // the measure, as this character takes three in UTF-8 and eight of them would make 24.
    const std::string cjk = "汉";
    // The "special before length" name has 9 + 1 + 9 = 19 characters and a space, so it breaks
    // both rules; the answer error_input01 shows that characters are checked before length. An
    // empty name is neither handed on nor answered with a dialog.
    const struct {
        const char* label;
        std::string name;
        const char* refusal;  // text key of the dialog; null: accepted, or nothing at all
        bool accepted;
    } cases[] = {
        {"eight CJK", repeat(cjk, 8), nullptr, true},
        {"nine CJK", repeat(cjk, 9), "name_length_limit", false},
        {"sixteen ASCII", repeat("a", 16), nullptr, true},
        {"seventeen ASCII", repeat("b", 17), "name_length_limit", false},
        {"letters and digits", "Tank99", nullptr, true},
        {"space", "ab c", "error_input01", false},
        {"underscore", "ab_c", "error_input01", false},
        {"full-width exclamation", "名字！", "error_input01", false},
        {"special before length", repeat("a", 9) + " " + repeat("a", 9), "error_input01", false},
        {"empty", "", nullptr, false},
    };
    openView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the dialog and the calls of the case before, or a stale one could pass for this
        // case's result.
        PromptView::destroyLast();
        calls.clear();
        typeName(c.name);
        view->createRole();
        if (c.accepted) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].name, c.name);
            EXPECT_EQ(calls[0].portrait, CreateRoleView::kMale);
            EXPECT_EQ(calls[0].view, view.get());
        } else {
            EXPECT_TRUE(calls.empty());
        }
        auto shown = dialog();
        if (!c.refusal) {
            EXPECT_FALSE(shown.has_value());
            // Reached by accepted names and by the empty one, which have in common that no dialog
            // appears.
            continue;
        }
        ASSERT_TRUE(shown.has_value());
        EXPECT_EQ(shown->first, StringRes::text(c.refusal));
        // The two refusals differ in colour too: too long is told in red, a forbidden character in
        // white.
        const bool red = std::string(c.refusal) == "name_length_limit";
        EXPECT_EQ(shown->second, red ? CommonColor::Red : CommonColor::White);
        // The name stays for correction, the pop-up stays open.
        EXPECT_EQ(field()->getString(), c.name);
        EXPECT_EQ(view->getParent(), scene().get());
    }
}

TEST_F(CreateRoleViewTest, TheCreateButtonHandsOnTheChosenPortrait) {
    openView();
    tap(in("Image_nv"));
    typeName("Rommel");
    tap(in("Button_create"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "Rommel");
    EXPECT_EQ(calls[0].portrait, CreateRoleView::kFemale);
}

TEST_F(CreateRoleViewTest, ALongDrawnNameIsRefusedOnlyAtCreate) {
    // With a single entry in each list the draw has one possible result: four characters and five
    // make nine, which is 18 in width and over the limit of 16.
    RoleNameCfg::setPair(1, "所向披靡,", "叶卡捷琳娜,");
    openView();
    // A known text first, so that the name found after the tap must come from the draw.
    typeName("x");
    tap(in("Text_4_Copy"));
    EXPECT_EQ(field()->getString(), "所向披靡叶卡捷琳娜");
    // Drawing does not check the length; the refusal comes when the button is tapped.
    EXPECT_EQ(PromptView::currentPage(), nullptr);

    tap(in("Button_create"));
    EXPECT_TRUE(calls.empty());
    auto shown = dialog();
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->first, StringRes::text("name_length_limit"));
    EXPECT_EQ(shown->second, CommonColor::Red);
}

TEST_F(CreateRoleViewTest, TheFemalePortraitDrawsFromTheSameLists) {
    openView();
    RoleNameCfg::seed(5);
    view->randomName(CreateRoleView::kMale);
    const auto male = field()->getString();
    view->selectType(CreateRoleView::kFemale);
    // Seeded again after the portrait is changed and right before the tap, so both draws start
    // from the same point. Equal names then mean that the portrait has no influence on the lists.
    RoleNameCfg::seed(5);
    tap(in("Text_4_Copy"));
    EXPECT_EQ(field()->getString(), male);
}

TEST_F(CreateRoleViewTest, TouchingTheFieldAfterADrawEmptiesItAndCreateThenDoesNothing) {
    openView();
    ASSERT_FALSE(field()->getString().empty());
    // The dispatcher takes world coordinates, so the middle of the field is converted from its own
    // space.
    const auto centre =
        field()->convertToWorldSpace({field()->getContentSize().width / 2, field()->getContentSize().height / 2});
    director().getTouchDispatcher().touchBegan(1, centre);
    // Read between touch down and touch up: the field is emptied as soon as the finger lands.
    EXPECT_EQ(field()->getString(), "");
    // Ends the touch so that the tap on the button starts with no finger held down.
    director().getTouchDispatcher().touchEnded(1, centre);

    tap(in("Button_create"));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(PromptView::currentPage(), nullptr);
}

}  // namespace
