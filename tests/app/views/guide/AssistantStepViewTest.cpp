// The assistant's step overlay on its own: the layouts' nodes, the hole cut
// by an inverted clipping node, the text box and arrow, and its touch rules.
#include <gtest/gtest.h>

#include <cmath>

#include "app/cfg/StringRes.h"
#include "app/data/AssistantData.h"
#include "app/support/UiKitFixture.h"
#include "app/views/guide/AssistantGuide.h"
#include "app/views/guide/AssistantStepView.h"
#include "app/views/guide/AssistantView.h"
#include "engine/Button.h"
#include "engine/ClippingNode.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace {

// Lays step overlays straight onto the test scene from a row, without a city or a running
// walkthrough.
class AssistantStepViewTest : public UiKitFixture {
protected:
    void TearDown() override {
        // An abandoning tap reaches the assistant's static state, so it is reset after each test.
        AssistantGuide::over();
        UiKitFixture::TearDown();
    }
    // A step row made by hand, so the expected numbers do not depend on the table. Centred on
    // (200, 300) with 120 by 80, the hole spans x from 140 to 260 and y from 260 to 340.
    assistantstepdata::Row hole() {
        assistantstepdata::Row r;
        r.id = 77;
        r.type = assistantstepdata::kHole;
        r.desc = "secretarydesc_9";
        r.pos = {200, 300};
        r.width = 120;
        r.height = 80;
        r.arrowpos = {200, 400};
        r.arrowangle = 180;
        r.textpos = {320, 700};
        r.actionName = "Nothing";
        r.msgname = "0";
        return r;
    }
};

TEST_F(AssistantStepViewTest, TheLayoutsHaveEveryNodeTheCodeUses) {
    // missingNames gives back the names it did not find, so an empty list means all are there.
    // text_desc and taext_desc are two nodes: the first holds the narrator's message, the second
    // the text beside a hole.
    EXPECT_EQ(engine::LayoutLoader::missingNames(AssistantStepView::kLayout,
                                                 {"panel_mask", "panel_title_bg", "text_desc", "Panel_ok", "icon_arrow",
                                                  "icon_target", "panel_desc", "taext_desc"}),
              std::vector<std::string>{});
    EXPECT_EQ(engine::LayoutLoader::missingNames(AssistantView::kLayout, {"panel_mask", "panel_bg", "text_title",
                                                                          "icon_women", "panel_desc", "ListView_1",
                                                                          "btn_01"}),
              std::vector<std::string>{});
}

TEST_F(AssistantStepViewTest, AHoleStepCutsTheTargetOutOfTheMaskAndFramesItAbove) {
    auto v = AssistantStepView::open(scene(), hole());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getLocalZOrder(), 20);
    auto clip = v->clip();
    ASSERT_NE(clip, nullptr);
    // Children of equal order are drawn in the order they were added, so the frame, a later child,
    // comes out above the clipped mask.
    EXPECT_EQ(v->getChildren().front(), clip) << "the clipping node is the first child";
    EXPECT_TRUE(clip->isInverted());
    auto box = clip->getStencilWorldRect();
    // The rectangle is optional, so it has to be checked before it is read.
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->minX(), 140, 1e-3);
    EXPECT_NEAR(box->minY(), 260, 1e-3);
    EXPECT_NEAR(box->size.width, 120, 1e-3);
    EXPECT_NEAR(box->size.height, 80, 1e-3);
    // The mask and the rest of the layout are cut there; the frame is not.
    EXPECT_FALSE(clip->isPointVisible({200, 300}));
    // 10 units above the hole's top edge at 340. Inverted clipping shows what lies outside the
    // stencil, so the mask is still drawn here.
    EXPECT_TRUE(clip->isPointVisible({200, 350}));
    // getChildByName looks at direct children only, so a frame left inside the layout would not be
    // found.
    auto target = v->getChildByName("icon_target");
    ASSERT_NE(target, nullptr) << "moved out of the clipped layout onto the overlay";
    const auto frame = v->targetRect();
    EXPECT_NEAR(frame.minX(), 140, 1e-3);
    EXPECT_NEAR(frame.size.height, 80, 1e-3);
    // The narrator panel is hidden; the text box stands at its place, 20 and
    // 10 units larger than its text, the text in its middle.
    EXPECT_FALSE(v->layout().find("panel_title_bg")->isVisible());
    auto panel = v->layout().find("panel_desc");
    auto text = v->layout().find<engine::Text>("taext_desc");
    ASSERT_TRUE(panel && text);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(text->getString(), StringRes::text("secretarydesc_9"));
    EXPECT_EQ(panel->getPosition(), engine::Vec2(320, 700));
    EXPECT_NEAR(panel->getContentSize().width, text->getContentSize().width + 20, 1e-3);
    EXPECT_NEAR(panel->getContentSize().height, text->getContentSize().height + 10, 1e-3);
    // The text is placed in its parent's coordinates, so the middle is half of the panel's width.
    EXPECT_NEAR(text->getPosition().x, panel->getContentSize().width / 2, 1e-3);
    // The arrow is turned and bobs along its angle: straight up and back for 180.
    auto arrow = v->layout().find("icon_arrow");
    EXPECT_FLOAT_EQ(arrow->getRotation(), 180);
    advance(0.4);
    EXPECT_NEAR(arrow->getPosition().x, 200, 0.5);
    // After 0.4 s the arrow is at the far end, 30 units from y 400; abs accepts either direction.
    // After another 0.4 s it is back at its start.
    EXPECT_NEAR(std::abs(arrow->getPosition().y - 400), 30, 1.0);
    advance(0.4);
    EXPECT_NEAR(arrow->getPosition().y, 400, 1.0);
}

TEST_F(AssistantStepViewTest, ANarratorMessageShowsThePanelWithItsTapHintAndCutsNothing) {
    // Uses the table's own row 2, a narrator row, and so covers the real text and position too.
    const auto* row = assistantstepdata::get(2);
    ASSERT_NE(row, nullptr);
    auto v = AssistantStepView::open(scene(), *row);
    EXPECT_EQ(v->clip(), nullptr);
    auto title = v->layout().find("panel_title_bg");
    EXPECT_TRUE(title->isVisible());
    EXPECT_EQ(title->getPosition(), engine::Vec2(7, 545));
    EXPECT_FALSE(v->layout().find("panel_desc")->isVisible());
    EXPECT_EQ(UiKitFixture::textNamed(v, "text_desc"), StringRes::text("secretarydesc_2"));
    // The hint is not part of the layout; it is added under Panel_ok when the message opens.
    EXPECT_NE(v->layout().find("Panel_ok")->getChildByName("tap_hint"), nullptr);
}

TEST_F(AssistantStepViewTest, ATapOnTheTargetReachesTheControlBeneathAndOneElsewhereIsSwallowed) {
    auto button = engine::Button::create("pic/common/button/btn_close.png");
    button->setPosition({200, 300});
    button->setTouchEnabled(true);
    int clicks = 0;
    button->addClickEventListener([&](engine::Widget*) { ++clicks; });
    // Added before the overlay and placed at the middle of the hole, so a tap has to pass through
    // the overlay to reach it.
    scene()->addChild(button);
    AssistantStepView::open(scene(), hole());
    tapAt({200, 300});
    EXPECT_EQ(clicks, 1);
    ASSERT_NE(scene()->getChildByName("AssistantStepView"), nullptr) << "a pair that is not the step's leaves it";

    // The probe taps away from the hole. That one tap must both be kept from what lies beneath and
    // take the overlay away.
    probeTaps = 0;
    EXPECT_FALSE(probeTapGetsThrough());
    EXPECT_EQ(scene()->getChildByName("AssistantStepView"), nullptr) << "abandoned";
}

}  // namespace
