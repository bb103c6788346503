/*
 * Covers grey and normal shading of nodes and whole subtrees, the grey look of disabled buttons,
 * the colours by quality and the table of effect descriptors. Nodes carry a mark that tells which
 * program they have, and a new program is made when that mark changes. Buttons take another path:
 * their grey look is prepared while they are enabled and shows once they are turned off, which the
 * helpers of Common and SpecialView do in one call. The colour and effect tests at the end are
 * plain lookups and need no engine fixture.
 */
#include "app/views/kit/showShader.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/cfg/CommonColorCfg.h"
#include "app/data/gUIeffect.h"
#include "app/util/ColorMgr.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/Text.h"
#include "support/EngineFixture.h"

namespace {

class ShowShaderTest : public EngineFixture {};

TEST_F(ShowShaderTest, AProgramIsPutOnOnlyWhenTheMarkChanges) {
    auto n = engine::Node::create();
    // A running count that earlier tests may already have raised, so the checks compare
    // differences from this start and not absolute values.
    const size_t start = showShader::programsMade();
    showShader::toGray(n);
    showShader::toGray(n);
    EXPECT_EQ(showShader::programsMade() - start, 1u);
    EXPECT_TRUE(n->isGrey());
    EXPECT_TRUE(showShader::isshowShaderGray(*n));
    EXPECT_FALSE(showShader::isshowShaderNormal(*n));

    showShader::toNormal(n);
    showShader::toNormal(n);
    // Four calls, two programs: one for the change to grey and one for the change back. The second
    // call of each pair finds its mark in place.
    EXPECT_EQ(showShader::programsMade() - start, 2u);
    EXPECT_FALSE(n->isGrey());
    EXPECT_TRUE(showShader::isshowShaderNormal(*n));
    EXPECT_FALSE(showShader::isshowShaderGray(*n));

    // A node never shaded carries neither mark and gets the normal program once.
    auto fresh = engine::Node::create();
    // Not grey does not mean normal: a node without a mark answers no to both questions, which is
    // why the first toNormal still makes a program.
    EXPECT_FALSE(showShader::isshowShaderGray(*fresh));
    EXPECT_FALSE(showShader::isshowShaderNormal(*fresh));
    showShader::toNormal(fresh);
    EXPECT_EQ(showShader::programsMade() - start, 3u);
}

TEST_F(ShowShaderTest, SubtreesGreyDepthFirstAndRepeatingChangesNothing) {
    auto button = engine::Button::create();
    auto label = engine::Text::create();
    auto deeper = engine::Node::create();
    label->addChild(deeper);
    button->addChild(label);
    const size_t start = showShader::programsMade();
    showShader::AlltoGray(button);
    EXPECT_TRUE(button->isGrey());
    EXPECT_TRUE(label->isGrey());
    EXPECT_TRUE(deeper->isGrey());
    // One program for each of the three nodes: the button, its label and the node below the label.
    // Going back to normal later costs three more, hence 6.
    EXPECT_EQ(showShader::programsMade() - start, 3u);
    showShader::AlltoGray(button);
    EXPECT_EQ(showShader::programsMade() - start, 3u);
    showShader::AlltoNormal(button);
    EXPECT_FALSE(deeper->isGrey());
    EXPECT_EQ(showShader::programsMade() - start, 6u);
}

TEST_F(ShowShaderTest, AMarkDoesNotOutliveItsNode) {
    // Nodes made and dropped in turn may reuse one address; none inherits a mark.
    for (int i = 0; i < 200; ++i) {
        auto n = engine::Node::create();
        EXPECT_FALSE(showShader::isshowShaderGray(*n));
        showShader::toGray(n);
    }
}

TEST_F(ShowShaderTest, ButtonGreyLookIsPreparedOnceAndLeavesTheButtonBright) {
    auto b = engine::Button::create();
    const size_t start = showShader::programsMade();
    showShader::buttonToGray(b);
    EXPECT_TRUE(b->isBright());
    // The prepared look is kept apart from the node's own grey mark, so this is true while isGrey
    // stays false.
    EXPECT_TRUE(showShader::isDisabledLookGray(*b));
    EXPECT_FALSE(b->isGrey());  // looks as before while enabled
    showShader::buttonToGray(b);
    EXPECT_EQ(showShader::programsMade() - start, 1u);
}

TEST_F(ShowShaderTest, APreparedButtonDrawsItsImageGreyOnlyOnceDisabled) {
    // The disabled look is the button's own (the backend reads it), so it
    // follows the button through the helpers that disable it and into clones.
    auto prepared = engine::Button::create("n.png", "", "d.png");
    // Same pictures as the other button and no preparation, so any difference below comes from
    // buttonToGray.
    auto plain = engine::Button::create("n.png", "", "d.png");
    showShader::buttonToGray(prepared);
    EXPECT_TRUE(prepared->isDisabledLookGrey());
    EXPECT_FALSE(plain->isDisabledLookGrey());
    EXPECT_FALSE(prepared->isDisplayedImageGrey()) << "enabled: unchanged";

    Common::setBtnTouchEnable(prepared, false);
    // Turned off past the helpers, which would prepare the look themselves.
    plain->setBright(false);
    plain->setEnabled(false);
    EXPECT_TRUE(prepared->isDisplayedImageGrey());
    // The grey look does not replace the picture: the disabled image is still chosen, and it is
    // that image which is drawn grey.
    EXPECT_EQ(prepared->getDisplayedImage().name(), "d.png");
    EXPECT_FALSE(plain->isDisplayedImageGrey()) << "never prepared: its own colours";
    EXPECT_TRUE(engine::nodeCast<engine::Button>(prepared->clone())->isDisplayedImageGrey());

    Common::setBtnTouchEnable(prepared, true);
    EXPECT_FALSE(prepared->isDisplayedImageGrey());
    // Not bright alone is enough, as the look is prepared for.
    prepared->setBright(false);
    EXPECT_TRUE(prepared->isDisplayedImageGrey());
    EXPECT_FALSE(prepared->isGrey()) << "the title and children keep their colours";
}

// Every helper that turns a button off gives it the grey look first, so a
// disabled button looks off wherever it is disabled; a chosen tab that keeps
// its colours says so.
TEST_F(ShowShaderTest, EveryHelperThatTurnsAButtonOffGreysIt) {
    using Off = std::function<void(const std::shared_ptr<engine::Button>&, bool)>;
    struct Case {
        const char* helper;
        Off set;
        // Whether the image is expected to be drawn grey once the button is off; false for the
        // variants that pass true as the last argument to keep the look.
        bool grey;
    };
    const Case cases[] = {
        {"Common::setButtonEnabled", [](const auto& b, bool on) { Common::setButtonEnabled(b, on); }, true},
        {"Common::setBtnTouchEnable", [](const auto& b, bool on) { Common::setBtnTouchEnable(b, on); }, true},
        {"SpecialView::setEnabled", [](const auto& b, bool on) { SpecialView::setEnabled(b, on); }, true},
        {"Common::setButtonEnabled keeping the look",
         [](const auto& b, bool on) { Common::setButtonEnabled(b, on, true); }, false},
        {"SpecialView::setEnabled keeping the look",
         [](const auto& b, bool on) { SpecialView::setEnabled(b, on, true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.helper);
        // A new button for each helper, as a look prepared by one case would otherwise hide that
        // the next helper fails to prepare it.
        auto b = engine::Button::create("n.png");
        c.set(b, false);
        EXPECT_FALSE(b->isEnabled());
        EXPECT_FALSE(b->isTouchEnabled());
        EXPECT_FALSE(b->isBright());
        EXPECT_EQ(b->isDisplayedImageGrey(), c.grey);
        c.set(b, true);
        EXPECT_TRUE(b->isEnabled() && b->isTouchEnabled() && b->isBright());
        EXPECT_FALSE(b->isDisplayedImageGrey()) << "on again: its own colours";
    }
    // A widget that is no button is turned off without a look of its own.
    auto w = engine::Widget::create();
    Common::setButtonEnabled(w, false);
    EXPECT_FALSE(w->isEnabled());
    // A null widget is accepted; the check is simply that the call returns.
    Common::setButtonEnabled(nullptr, false);
}

TEST(ColorMgrTest, QualitiesOneToFiveHaveTheirColours) {
    EXPECT_EQ(ColorMgr::getByQuality(1), CommonColor::White);
    EXPECT_EQ(ColorMgr::getByQuality(2), CommonColor::Green);
    EXPECT_EQ(ColorMgr::getByQuality(3), CommonColor::Blue);
    EXPECT_EQ(ColorMgr::getByQuality(4), CommonColor::Purple);
    EXPECT_EQ(ColorMgr::getByQuality(5), CommonColor::Orange);
    // Qualities outside 1 to 5 give no colour at all, not a default one, so callers have to handle
    // the empty value.
    EXPECT_EQ(ColorMgr::getByQuality(6), std::nullopt);
    EXPECT_EQ(ColorMgr::getByQuality(0), std::nullopt);
}

TEST(gUIeffectTest, IdsOneToThirtySixEachHoldADescriptor) {
    // Ids start at 1 and kCount is itself a valid id, so the loop includes it; 0 and 37 are the
    // first ids outside.
    for (int id = 1; id <= gUIeffect::kCount; ++id) {
        auto row = gUIeffect::get(id);
        ASSERT_TRUE(row) << id;
        EXPECT_EQ(row->id, id);
        // Two semicolons split a descriptor into three parts, as in the examples below.
        EXPECT_EQ(std::count(row->effect.begin(), row->effect.end(), ';'), 2) << row->effect;
    }
    EXPECT_EQ(gUIeffect::effect(9), "res/art/UI/effect/rotating;rotating;rotating");
    EXPECT_EQ(gUIeffect::effect(20), "res/art/UI/effect/build_hammer;build_hammer;build_hammer");
    EXPECT_EQ(gUIeffect::effect(31), "res/art/UI/map/parachute;box;unnamed");
    EXPECT_FALSE(gUIeffect::get(0));
    EXPECT_FALSE(gUIeffect::get(37));
    // An unknown id gives an empty string here, where get() gives an empty result.
    EXPECT_EQ(gUIeffect::effect(-1), "");
}

}  // namespace
