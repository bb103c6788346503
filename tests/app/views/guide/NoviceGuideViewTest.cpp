/*
 * Exercises the guide overlay: its placement from a step's record, its filtering of touches and
 * its animations. open takes a JSON record and shows the one overlay on the running scene, close
 * hides it but keeps it, and destroy removes it. A touch goes through the real dispatcher to the
 * overlay, which lets it reach the button underneath or swallows it, and reports it through
 * NoviceGuide::complete. No guide runs in these tests, so the reports land in the fixture's
 * listener. The button's own events are collected separately, which shows the two effects of one
 * touch side by side.
 */
#include "app/views/guide/NoviceGuideView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/support/UiKitFixture.h"
#include "app/util/MyAudio.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;
using engine::Vec2;

// Step 1's record: the frame round the tank factory at (241, 338), 160 x 140,
// the arrow above it pointing down.
Json step1(bool visible = true) {
    // Positions are centres: the frame's top edge is at 338 + 70 = 408, so the arrow at 453 stands
    // 45 above it. The str value is a StringRes key, not the text itself.
    return Json{{"head", {{"visible", visible}, {"pos", {{"x", 320}, {"y", 750}}}, {"str", "first_battle_start"}}},
                {"frame", {{"pos", {{"x", 241}, {"y", 338}}}, {"size", {{"width", 160}, {"height", 140}}}}},
                {"arrow", {{"pos", {{"x", 241}, {"y", 453}}}, {"angle", 0}}}};
}

// Takes the record by value, so the caller's copy keeps its arrow.
Json withArrow(Json ui, float x, float y, float angle) {
    ui["arrow"] = {{"pos", {{"x", x}, {"y", y}}}, {"angle", angle}};
    return ui;
}

class NoviceGuideViewTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        NoviceGuide::reset();
        // With no guide running, complete hands its events on to the listener.
        NoviceGuide::setCompleteListener(
            [this](const std::string& a, const std::string& m) { reported.push_back(a + "/" + m); });
        // The control the step highlights: a button under the frame.
        button = engine::Button::create();
        // Keeps the size set on the next line instead of one derived from the button's content.
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize({160, 140});
        button->setAnchorPoint({0.5f, 0.5f});
        // Same centre and size as step 1's frame, so both cover x 161 to 321 and y 268 to 408.
        button->setPosition(241, 338);
        // Uses the event type as an index, so the letters must stay in the order of the enum. The
        // events of a touch add up to a string such as "BE".
        button->addTouchEventListener([this](engine::Widget*, engine::TouchEventType e) {
            static const char kLetters[] = {'B', 'M', 'E', 'C'};
            events += kLetters[static_cast<int>(e)];
        });
        // Order 10 puts the button beneath the overlay, which stands at 300.
        scene()->addChild(button, 10);
    }
    void TearDown() override {
        // The override belongs to the class, not to an overlay, and would carry over into the next
        // test.
        NoviceGuideView::setLastStepForTests(std::nullopt);
        NoviceGuide::reset();
        button.reset();
        UiKitFixture::TearDown();
    }
    std::shared_ptr<NoviceGuideView> overlay() { return NoviceGuideView::current(); }
    engine::NodePtr part(const std::string& name) { return overlay()->content().find(name); }
    // Sends one touch with a fixed id through the dispatcher, so it is routed by order like a real
    // one. Without a moved point it is a plain tap.
    void touch(const Vec2& began, std::optional<Vec2> moved, const Vec2& ended) {
        auto& d = director().getTouchDispatcher();
        d.touchBegan(7, began);
        if (moved) d.touchMoved(7, *moved);
        d.touchEnded(7, ended);
    }

    std::shared_ptr<engine::Button> button;
    std::string events;  // the button's: B began, M moved, E ended (clicked), C cancelled
    std::vector<std::string> reported;
};

TEST_F(NoviceGuideViewTest, LayoutHasWhatTheOverlayUses) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  NoviceGuideView::kLayout, {"panel_guide_bg", "panel_guide_bg/panel_girl", "panel_guide_bg/text_desc",
                                             "panel_guide_bg/btn_close", "icon_arrow", "icon_outline"}),
              std::vector<std::string>{});
}

// Only a touch inside the frame reaches the control beneath, never its moves,
// and a touch that ends inside is reported as ("0", "0").
TEST_F(NoviceGuideViewTest, TouchesAreFilteredByTheFrame) {
    const Vec2 centre{241, 338};
    // 315 is below the right edge at 321 and 400 is below the top edge at 408, so the point is
    // just inside.
    const Vec2 nearEdge{315, 400};  // inside the frame, near its top right corner
    const Vec2 outside{241, 420};   // just above the frame, on the button's line
    // Two decisions are checked apart. Where a touch begins decides whether the button sees it;
    // where it ends decides the report. So a touch from outside that ends inside is reported
    // although the button sees nothing, and one dragged out gives "BC" and no report. On the last
    // step the button gets nothing at all, yet a tap inside is still reported.
    struct Case {
        const char* name;
        Vec2 began;
        std::optional<Vec2> moved;
        Vec2 ended;
        bool lastStep;
        std::string buttonSees;
        size_t reports;
        bool probeTapped;  // what lies under everything
    };
    const std::vector<Case> cases = {
        {"a tap inside", centre, std::nullopt, centre, false, "BE", 1, false},
        {"a drag on the button ending inside", centre, Vec2{250, 345}, Vec2{260, 350}, false, "BE", 1, false},
        {"a drag inside ending off the button but inside the frame", centre, Vec2{300, 390}, nearEdge, false, "BE", 1,
         false},
        {"a drag from inside to outside", centre, Vec2{241, 400}, outside, false, "BC", 0, false},
        {"a touch from outside ending inside", outside, Vec2{241, 380}, centre, false, "", 1, false},
        {"a tap outside", Vec2{500, 100}, std::nullopt, Vec2{500, 100}, false, "", 0, false},
        {"a tap inside on the last step", centre, std::nullopt, centre, true, "", 1, false},
        {"a tap outside on the last step", Vec2{500, 100}, std::nullopt, Vec2{500, 100}, true, "", 0, false},
    };
    // All the cases share one overlay, so a touch that was not finished properly would disturb the
    // next case.
    NoviceGuideView::open(step1());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoviceGuideView::setLastStepForTests(c.lastStep);
        events.clear();
        reported.clear();
        // probeTaps keeps counting through the test, so only its growth during this touch matters.
        const int probeBefore = probeTaps;
        touch(c.began, c.moved, c.ended);
        EXPECT_EQ(events, c.buttonSees);
        EXPECT_EQ(reported, std::vector<std::string>(c.reports, "0/0"));
        EXPECT_EQ(probeTaps > probeBefore, c.probeTapped);
        EXPECT_FALSE(button->isHighlighted());
    }
}

// Between steps the hidden overlay keeps filtering by the last frame it showed.
TEST_F(NoviceGuideViewTest, HiddenItStillFiltersByItsLastFrame) {
    NoviceGuideView::open(step1());
    // close only hides the overlay; it stays on the scene and goes on handling touches.
    NoviceGuideView::close();
    ASSERT_NE(overlay(), nullptr);
    EXPECT_FALSE(overlay()->content().root->isVisible());
    // The probe lies outside the last frame, so the hidden overlay swallows its tap.
    EXPECT_FALSE(probeTapGetsThrough());
    tapAt({241, 338});
    EXPECT_EQ(events, "BE");
    EXPECT_EQ(reported, std::vector<std::string>{"0/0"});

    // Gone with the guide: touches reach the city unfiltered again.
    NoviceGuideView::destroy();
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(probeTapGetsThrough());
    reported.clear();
    tapAt({241, 338});
    EXPECT_TRUE(reported.empty());
}

TEST_F(NoviceGuideViewTest, OneOverlayOnTheRunningSceneAtOrder300) {
    NoviceGuideView::close();  // none yet: nothing happens
    NoviceGuideView::destroy();
    EXPECT_EQ(overlay(), nullptr);

    NoviceGuideView::open(step1());
    // Holding the first overlay keeps its memory in use, so a new one cannot get the same address
    // and the later comparison of pointers is reliable.
    auto first = overlay();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getParent(), scene().get());
    EXPECT_EQ(first->getLocalZOrder(), 300);
    NoviceGuideView::close();
    NoviceGuideView::open(step1());
    // Opening after close shows the same object again; only after destroy is a new one made.
    EXPECT_EQ(overlay(), first);
    EXPECT_TRUE(first->content().root->isVisible());
    size_t overlays = 0;
    // Adds one for each child that bears the overlay's name.
    for (const auto& c : scene()->getChildren()) overlays += c->getName() == NoviceGuideView::kName;
    EXPECT_EQ(overlays, 1u);

    NoviceGuideView::destroy();
    EXPECT_EQ(first->getParent(), nullptr);
    NoviceGuideView::open(step1());
    EXPECT_NE(overlay(), first);
    EXPECT_EQ(overlay()->getParent(), scene().get());

    // Leaving the graph with its scene also drops it.
    director().replaceScene(engine::Scene::create());
    // The check comes one frame after the scene is replaced.
    frame();
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(NoviceGuideViewTest, TheRecordPlacesThePanelTheFrameAndTheArrow) {
    NoviceGuideView::open(step1());
    EXPECT_EQ(part("panel_guide_bg")->getPosition(), Vec2(320, 750));
    EXPECT_EQ(std::dynamic_pointer_cast<engine::Text>(part("text_desc"))->getString(),
              StringRes::text("first_battle_start"));
    // The record gives the centre and the rectangle its lower left corner: 241 - 80 = 161 and 338
    // - 70 = 268.
    const auto r = overlay()->frameRect();
    EXPECT_FLOAT_EQ(r.origin.x, 161);
    EXPECT_FLOAT_EQ(r.origin.y, 268);
    EXPECT_FLOAT_EQ(r.size.width, 160);
    EXPECT_FLOAT_EQ(r.size.height, 140);
    EXPECT_EQ(part("icon_arrow")->getPosition(), Vec2(241, 453));
    EXPECT_FLOAT_EQ(part("icon_arrow")->getRotation(), 0);

    // Step 5's small frame at the top right corner.
    auto ui = withArrow(step1(), 539, 1014, -145);
    // Half of 80 is 40, so the corner becomes 599 - 40 = 559 and 1087 - 40 = 1047.
    ui["frame"] = {{"pos", {{"x", 599}, {"y", 1087}}}, {"size", {{"width", 80}, {"height", 80}}}};
    NoviceGuideView::open(ui);
    const auto small = overlay()->frameRect();
    EXPECT_FLOAT_EQ(small.origin.x, 559);
    EXPECT_FLOAT_EQ(small.origin.y, 1047);
    EXPECT_FLOAT_EQ(small.size.width, 80);
    EXPECT_FLOAT_EQ(part("icon_arrow")->getRotation(), -145);
    tapAt({241, 338});  // the old frame no longer lets through
    EXPECT_EQ(events, "");
    // Lies within the new frame, which covers x 559 to 639 and y 1047 to 1127.
    tapAt({598, 1086});
    EXPECT_EQ(reported, std::vector<std::string>{"0/0"});
}

TEST_F(NoviceGuideViewTest, WithoutVisibleThePortraitAndTheSkipAreHidden) {
    // Goes from hidden to shown and back on one overlay, so each open has to set the visibility
    // both ways.
    for (bool visible : {false, true, false}) {
        SCOPED_TRACE(visible);
        NoviceGuideView::open(step1(visible));
        EXPECT_EQ(part("panel_girl")->isVisible(), visible);
        EXPECT_EQ(part("btn_close")->isVisible(), visible);
        EXPECT_TRUE(part("text_desc")->isVisible());
    }
    // The hidden skip button takes no tap: the touch falls to the overlay.
    tap(part("btn_close"));
    EXPECT_EQ(PromptView::currentPage(), nullptr);
}

TEST_F(NoviceGuideViewTest, SkipAsksFirstAndOnlyOkEndsTheGuide) {
    // Switches sound effects on, since the test counts the click.
    engine::UserDefault::getInstance().setBoolForKey(MyAudio::kEffectSwitch, true);
    NoviceGuideView::open(step1());
    // Kept because current() returns null once the guide has ended, while the view's parent is
    // still to be checked.
    auto view = overlay();
    tap(part("btn_close"));
    EXPECT_EQ(effectsPlayed("res/sound/Button.mp3"), 1);
    auto page = PromptView::currentPage();
    ASSERT_NE(page, nullptr);
    // The prompt has to stand above the overlay, which would otherwise take the touches meant for
    // its buttons.
    EXPECT_GT(page->getLocalZOrder(), view->getLocalZOrder());
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("jump_guide"));
    tapDialogAt("Button_cancel");
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    EXPECT_EQ(overlay(), view);
    EXPECT_TRUE(view->content().root->isVisible());
    // Cancelling leaves the overlay up and sends nothing to the server.
    EXPECT_TRUE(sent.empty());

    tap(part("btn_close"));
    tapDialogAt("Button_ok");
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(view->getParent(), nullptr);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "PlayerAction");
    EXPECT_EQ(sent[0].method, "recordGuide");
    EXPECT_TRUE(probeTapGetsThrough());
}

// The arrow bobs 30 units along its own axis, away from what it points at,
// 0.4 s each way; the frame pulses to grey 155 and back, 0.6 s each way.
TEST_F(NoviceGuideViewTest, TheArrowBobsAndTheFramePulses) {
    struct Case {
        const char* name;
        float x, y, angle;
        // For an angle a the offset is (30 sin a, 30 cos a): at -145 degrees that is 30 x -0.5736
        // = -17.21 and 30 x -0.8192 = -24.57.
        Vec2 out;  // the offset at the far end of the bob
    };
    const std::vector<Case> cases = {
        {"pointing down", 241, 453, 0, {0, 30}},
        {"pointing up", 314, 717, -180, {0, -30}},
        {"pointing up and right", 539, 1014, -145, {-17.21f, -24.57f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NoviceGuideView::open(withArrow(step1(), c.x, c.y, c.angle));
        auto arrow = part("icon_arrow");
        auto outline = part("icon_outline");
        double elapsed = 0;
        // Runs frames until t seconds after the opening. elapsed is kept between calls, so the
        // times below are absolute; the small margin stops rounding from adding a frame.
        auto at = [&](double t) {
            for (; elapsed < t - 1e-6; elapsed += director().getAnimationInterval()) frame();
        };
        auto near = [&](Vec2 expected) {
            EXPECT_NEAR(arrow->getPositionX(), expected.x, 0.6);
            EXPECT_NEAR(arrow->getPositionY(), expected.y, 0.6);
        };
        near({c.x, c.y});
        EXPECT_EQ(outline->getColor().r, 255);
        // Half of the first 0.4 s leg, so the arrow is half way out.
        at(0.2);
        near({c.x + c.out.x / 2, c.y + c.out.y / 2});
        at(0.4);
        near({c.x + c.out.x, c.y + c.out.y});
        at(0.6);
        EXPECT_NEAR(outline->getColor().r, 155, 3);
        at(0.8);
        near({c.x, c.y});
        // 1.2 s is three legs of the arrow, which puts it at the far end, and two of the frame,
        // which makes it white again.
        at(1.2);
        near({c.x + c.out.x, c.y + c.out.y});
        EXPECT_NEAR(outline->getColor().r, 255, 3);
        // Three legs of 0.6 s bring the frame back to grey; green is read this time, so the pulse
        // is not in the red channel alone.
        at(1.8);
        EXPECT_NEAR(outline->getColor().g, 155, 3);

        // Hidden: both stop, the frame back to white; the next open starts afresh.
        NoviceGuideView::close();
        // The arrow stays where the hiding caught it, while the frame's colour is put back at
        // once.
        const Vec2 stopped = arrow->getPosition();
        advance(0.3);
        EXPECT_EQ(arrow->getPosition(), stopped);
        EXPECT_EQ(outline->getColor().r, 255);
        // Makes the next case start with a new overlay.
        NoviceGuideView::destroy();
    }
}

TEST_F(NoviceGuideViewTest, ThePortraitFadesInAndOut) {
    NoviceGuideView::open(step1());
    auto girl = part("panel_girl");
    EXPECT_EQ(girl->getOpacity(), 0);
    // Half of the half-second fade, so the opacity is near 128, half of 255.
    advance(0.25);
    EXPECT_NEAR(girl->getOpacity(), 128, 12);
    advance(0.3);
    EXPECT_EQ(girl->getOpacity(), 255);
    NoviceGuideView::close();
    // The fade runs on although close has already hidden the root, so the next open fades in from
    // 0 again.
    advance(0.55);
    EXPECT_EQ(girl->getOpacity(), 0);
    NoviceGuideView::open(step1());
    advance(0.55);
    EXPECT_EQ(girl->getOpacity(), 255);
}

}  // namespace
