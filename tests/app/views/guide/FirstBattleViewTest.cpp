/*
 * Checks the caption shown over a battle: a strip of text with an optional portrait and a looping
 * tap hint. A plain layer with a few child nodes takes the battle's place, and each caption is
 * opened on it and looked up again by name. A tap anywhere removes the caption first and runs its
 * callback afterwards, so a callback can open the next caption on the same layer. Closing twice
 * and opening without a parent are covered too.
 */
#include "app/views/guide/FirstBattleView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/support/UiKitFixture.h"
#include "app/util/MyAudio.h"
#include "engine/Armature.h"
#include "engine/Layer.h"
#include "engine/Text.h"
#include "engine/UserDefault.h"

namespace {

class FirstBattleViewTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        // Sound effects are switched on here because one test counts the button sound, which a
        // stored "off" would silence.
        engine::UserDefault::getInstance().setBoolForKey(MyAudio::kEffectSwitch, true);
        // Stands for the battle layer, with children of its own at high orders.
        battle = engine::Layer::create();
        scene()->addChild(battle, 502);
        // The highest order is 600 and it is not the last one added, so a caption that looked only
        // at the last child would end up too low.
        for (int z : {0, 600, 10}) battle->addChild(engine::Node::create(), z);
    }
    // Null when no caption is open, which is how the tests see that one has closed.
    std::shared_ptr<FirstBattleView> caption() {
        return std::dynamic_pointer_cast<FirstBattleView>(battle->getChildByName(FirstBattleView::kName));
    }
    static std::string text(const std::shared_ptr<FirstBattleView>& c) {
        auto t = c->content().find<engine::Text>("text_desc");
        return t ? t->getString() : "<none>";
    }
    std::shared_ptr<engine::Layer> battle;
};

TEST_F(FirstBattleViewTest, LayoutHasWhatTheCaptionUses) {
    // A path such as "panel_bg/panel_title_bg" also asks that the second node lies under the
    // first.
    EXPECT_EQ(engine::LayoutLoader::missingNames(FirstBattleView::kLayout,
                                                 {"panel_bg", "panel_bg/panel_title_bg", "panel_title_bg/text_desc",
                                                  "panel_title_bg/Panel_ok", "panel_title_bg/panel_girl"}),
              std::vector<std::string>{});
}

TEST_F(FirstBattleViewTest, TheCaptionShowsItsTextAboveTheBattleWithALoopingHint) {
    for (bool portrait : {false, true}) {
        SCOPED_TRACE(portrait);
        auto c = FirstBattleView::open(battle, "Hold the line", {}, portrait);
        ASSERT_EQ(caption(), c);
        EXPECT_GT(c->getLocalZOrder(), 600);
        EXPECT_EQ(battle->getChildren().back(), c);
        EXPECT_EQ(text(c), "Hold the line");
        EXPECT_EQ(c->content().find("panel_girl")->isVisible(), portrait);
        auto hint = c->content().find("Panel_ok");
        ASSERT_EQ(hint->getChildrenCount(), 1u);
        auto arrow = std::dynamic_pointer_cast<engine::Armature>(hint->getChildren().front());
        ASSERT_NE(arrow, nullptr);
        // Long enough to outlast a single run of the hint; still playing after 3 s means that it
        // loops.
        advance(3.0);
        EXPECT_TRUE(arrow->isPlaying());
        // Closed inside the loop, so that the next round's lookup by name cannot find this one.
        c->close();
        EXPECT_EQ(caption(), nullptr);
    }
    // Without the flag the portrait stays hidden.
    auto c = FirstBattleView::open(battle, "x");
    EXPECT_FALSE(c->content().find("panel_girl")->isVisible());
}

// A release anywhere on it takes it away first, then runs the callback once;
// the callback may open the next caption.
TEST_F(FirstBattleViewTest, ATapAnywhereClosesItThenRunsTheCallbackOnce) {
    std::vector<std::string> calls;
    // The callback notes whether the old caption is still on the layer at the moment it runs,
    // which pins the order of removal and callback.
    auto first = FirstBattleView::open(battle, "start", [&] {
        calls.push_back(caption() ? "caption still there" : "first gone");
        FirstBattleView::open(battle, "end", [&] { calls.push_back("second"); });
    });
    EXPECT_FALSE(probeTapGetsThrough()) << "the caption takes the tap";
    EXPECT_EQ(calls, std::vector<std::string>{"first gone"});
    EXPECT_EQ(effectsPlayed("res/sound/Button.mp3"), 1);
    ASSERT_NE(caption(), nullptr);
    EXPECT_EQ(text(caption()), "end");

    // The local pointer keeps the closed caption alive, so a second close() can be tried. It must
    // neither run the callback again nor touch the caption now open.
    first->close();  // already closed: nothing again
    EXPECT_EQ(calls.size(), 1u);
    tapAt({20, 1100});  // far from the strip
    EXPECT_EQ(calls, (std::vector<std::string>{"first gone", "second"}));
    EXPECT_EQ(caption(), nullptr);
}

TEST_F(FirstBattleViewTest, WithoutAParentNothingIsAdded) {
    // The caption is still created and returned, so a caller gets an object that simply has no
    // parent.
    auto c = FirstBattleView::open(nullptr, "x");
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_TRUE(logContains("no parent"));
}

}  // namespace
