/*
 * Loads layouts from fixture files and from JSON text, and checks the node trees, log lines and
 * timelines that come out. A LayoutResult ties these together: its root is the tree, find looks up
 * names in it, its timeline plays the animation, and projects counts the layouts nested in it.
 * Mistakes are checked through the fixture's log, which is cleared before a step whose own message
 * matters. Timeline tests put the root into the scene and step the director, 30 frames a second,
 * because players move only there.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Armature.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ClippingNode.h"
#include "engine/EditBox.h"
#include "engine/FileUtils.h"
#include "engine/ImageView.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/PageView.h"
#include "engine/ProgressTimer.h"
#include "engine/RichText.h"
#include "engine/ScrollView.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TextField.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The layouts under tests/fixtures/layouts, found through the search paths.
class LayoutLoaderTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        FileUtils::getInstance().addSearchPath(TANK_FIXTURES_DIR "/layouts/");
        auto data = std::make_shared<ArmatureData>("test_tank");
        // Layouts refer to the armature and its animation by these strings, so both must be
        // registered before a layout naming them is loaded.
        data->addAnimation({"idle", 10, 10, {}});
        ArmatureDataManager::getInstance().add(data);
    }
    void TearDown() override {
        // The manager is shared by the whole process, so without this the armature would still be
        // registered when the next test starts.
        ArmatureDataManager::getInstance().clear();
        EngineFixture::TearDown();
    }
    template <typename T>
    std::shared_ptr<T> get(const LayoutResult& r, const std::string& name) {
        auto n = r.find<T>(name);
        EXPECT_TRUE(n) << name;
        return n;
    }
};

// A layout with one node "box" and a timeline on it.
const char* kTimelineLayout = R"({
  "root": {"type": "Node", "name": "root", "children": [{"type": "Node", "name": "box"}]},
  "timeline": {
    "frameRate": 60,
    "tracks": [
      {"node": "box", "property": "position", "frames": [
        {"frame": 0, "value": [0, 0]}, {"frame": 30, "value": [300, 60]}]},
      {"node": "box", "property": "visible", "frames": [
        {"frame": 0, "value": false}, {"frame": 10, "value": true}]},
      {"node": "box", "property": "color", "frames": [
        {"frame": 0, "value": [0, 0, 0], "tween": false}, {"frame": 20, "value": [200, 100, 50]}]},
      {"node": "root", "property": "rotation", "frames": [{"frame": 0, "value": 0}, {"frame": 30, "value": 90}]}
    ],
    "animations": [{"name": "move", "start": 0, "end": 30}, {"name": "tail", "start": 20, "end": 30}],
    "events": [{"frame": 10, "name": "shown"}]
  }
})";

}  // namespace

TEST_F(LayoutLoaderTest, PathsMapToOurJsonFiles) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"csd/public/OneBtnPromptLayer.csb", "csd/public/OneBtnPromptLayer.json"},
        {"csd/public/OneBtnPromptLayer.json", "csd/public/OneBtnPromptLayer.json"},
        {"csd/public/OneBtnPromptLayer", "csd/public/OneBtnPromptLayer.json"},
    };
    // Only the ending matters: ".csb" is exchanged, ".json" is kept, and a name with neither gets
    // ".json" added.
    for (auto& c : cases) EXPECT_EQ(LayoutLoader::jsonPathFor(c.in), c.out) << c.in;

    auto r = LayoutLoader::load("csd/public/OneBtnPromptLayer.csb");
    ASSERT_TRUE(r);
    EXPECT_EQ(r.root->getName(), "OneBtnPromptLayer");
    EXPECT_NE(r.filePath.find("OneBtnPromptLayer.json"), std::string::npos);
    auto ok = r.find<Button>("btn_ok");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->getTitleText(), "OK");
    // Depth first by name, or by path.
    EXPECT_EQ(r.find("img_bg/btn_ok"), ok);
    // A path may begin with the root's own name, as here, or with a child of the root, as in
    // "img_bg/btn_ok" above. The last argument is the layout path used in log lines.
    EXPECT_EQ(LayoutLoader::find(r.root, "OneBtnPromptLayer/img_bg/txt_title", r.path), r.find("txt_title"));
    EXPECT_TRUE(LayoutLoader::load("csd/public/OneBtnPromptLayer.json"));
    EXPECT_TRUE(LayoutLoader::missingNames("csd/public/OneBtnPromptLayer.csb",
                                           {"panel_mask", "img_bg", "txt_title", "txt_content", "btn_ok"})
                    .empty());
    // The log is not cleared in this test, so this speaks for both loads and for the check of
    // names together.
    EXPECT_FALSE(logContains("layout ")) << "the prompt layout has no problem";
}

TEST_F(LayoutLoaderTest, EveryPropertyKindComesThrough) {
    auto r = LayoutLoader::load("csd/test/AllKinds.csb");
    ASSERT_TRUE(r);
    // (Images are missing in the fixtures: the texture cache says so; the layout has no problem.)
    for (const auto& l : logLines()) {
        // rfind with position 0 can match only at the very start, so a line that merely contains
        // "layout " further on does not fail the test.
        if (l.rfind("layout ", 0) == 0) ADD_FAILURE() << "unexpected log line: " << l;
    }

    // The name is both the node to look up in the layout and the trace label. An ASSERT inside
    // check leaves only that lambda, so a failure in one kind of node does not keep the later ones
    // from being checked.
    struct Check {
        const char* name;
        std::function<void(const NodePtr&)> check;
    };
    const Check checks[] = {
        {"geometry",
         [](const NodePtr& n) {
             EXPECT_EQ(n->getTag(), 42);
             EXPECT_EQ(n->getPosition(), Vec2(12.5f, -3));
             EXPECT_EQ(n->getAnchorPoint(), Vec2(0.25f, 0.75f));
             EXPECT_EQ(n->getContentSize(), Size(30, 40));
             EXPECT_FLOAT_EQ(n->getScaleX(), 1.5f);
             EXPECT_FLOAT_EQ(n->getScaleY(), 0.5f);
             EXPECT_FLOAT_EQ(n->getRotation(), 33);
             // A Button whose values are refused stays visible with opacity 255, as the test of
             // mistakes shows. False and 128 therefore prove that the file's values arrived.
             EXPECT_FALSE(n->isVisible());
             EXPECT_EQ(n->getOpacity(), 128);
             EXPECT_EQ(n->getColor(), (Color3B{0x10, 0x20, 0x30}));
             EXPECT_TRUE(n->isGrey());
             EXPECT_EQ(n->getLocalZOrder(), 7);
         }},
        {"uniform_scale",
         [](const NodePtr& n) {
             // "scale" takes a number or [x, y]; a single number sets both axes.
             EXPECT_FLOAT_EQ(n->getScaleX(), 3);
             EXPECT_FLOAT_EQ(n->getScaleY(), 3);
             EXPECT_EQ(n->getColor(), (Color3B{1, 2, 3}));
         }},
        {"percent",
         [](const NodePtr& n) {
             EXPECT_EQ(n->getPosition(), Vec2(320, 284));
             EXPECT_FLOAT_EQ(n->getContentSize().width, 320);
             EXPECT_FLOAT_EQ(n->getContentSize().height, 113.6f);
         }},
        {"layer", [](const NodePtr& n) { EXPECT_TRUE(nodeCast<Layer>(n)); }},
        {"layer_color",
         [](const NodePtr& n) {
             auto l = nodeCast<LayerColor>(n);
             ASSERT_TRUE(l);
             EXPECT_EQ(l->getColor4B(), (Color4B{200, 0, 0, 100}));
             EXPECT_EQ(l->getContentSize(), Size(50, 60));
         }},
        {"sprite",
         [](const NodePtr& n) {
             auto s = nodeCast<Sprite>(n);
             ASSERT_TRUE(s);
             EXPECT_EQ(s->getTextureName(), "ui/icon.png");
             // The rect is checked before it is dereferenced, so a sprite without one fails here
             // instead of crashing the test run.
             ASSERT_TRUE(s->getTextureRect());
             EXPECT_EQ(s->getTextureRect()->size, Size(3, 4));
             EXPECT_TRUE(s->isFlippedX());
             EXPECT_TRUE(s->isFlippedY());
         }},
        {"label",
         [](const NodePtr& n) {
             auto l = nodeCast<Label>(n);
             ASSERT_TRUE(l);
             EXPECT_EQ(l->getString(), "Hello");
             EXPECT_EQ(l->getFontName(), "fonts/round.ttf");
             EXPECT_TRUE(l->isTTF());
             EXPECT_FLOAT_EQ(l->getFontSize(), 18);
             EXPECT_EQ(l->getTextColor(), (Color4B{10, 20, 30, 40}));
             EXPECT_EQ(l->getDimensions(), Size(100, 50));
             EXPECT_FLOAT_EQ(l->getMaxLineWidth(), 80);
             EXPECT_EQ(l->getHorizontalAlignment(), TextHAlignment::RIGHT);
             EXPECT_EQ(l->getVerticalAlignment(), TextVAlignment::BOTTOM);
             EXPECT_TRUE(l->isOutlineEnabled());
             EXPECT_EQ(l->getEffects().outlineSize, 2);
             EXPECT_EQ(l->getEffects().outlineColor, (Color4B{1, 2, 3, 4}));
             EXPECT_TRUE(l->isShadowEnabled());
             EXPECT_EQ(l->getEffects().shadowColor, (Color4B{5, 6, 7, 8}));
             EXPECT_EQ(l->getEffects().shadowOffset, Size(3, -4));
             EXPECT_EQ(l->getEffects().shadowBlur, 1);
         }},
        {"clip",
         [](const NodePtr& n) {
             auto c = nodeCast<ClippingNode>(n);
             ASSERT_TRUE(c);
             // A stencil can come as a plain rect, as here, or as a whole node, as in "clip_node"
             // below.
             ASSERT_TRUE(c->getStencilRect());
             EXPECT_EQ(c->getStencilRect()->size, Size(10, 20));
             EXPECT_TRUE(c->isInverted());
             EXPECT_FLOAT_EQ(c->getAlphaThreshold(), 0.5f);
         }},
        {"clip_node",
         [](const NodePtr& n) {
             auto c = nodeCast<ClippingNode>(n);
             ASSERT_TRUE(c);
             ASSERT_TRUE(c->getStencil());
             EXPECT_EQ(c->getStencil()->getName(), "stencil_shape");
         }},
        {"progress",
         [](const NodePtr& n) {
             auto p = nodeCast<ProgressTimer>(n);
             ASSERT_TRUE(p);
             // The timer draws through a sprite it holds, so the texture name has to be asked of
             // that sprite and not of the timer.
             ASSERT_TRUE(p->getSprite());
             EXPECT_EQ(p->getSprite()->getTextureName(), "ui/bar.png");
             EXPECT_EQ(p->getType(), ProgressTimer::Type::BAR);
             EXPECT_FLOAT_EQ(p->getPercentage(), 40);
             EXPECT_EQ(p->getMidpoint(), Vec2(0, 0.5f));
             EXPECT_EQ(p->getBarChangeRate(), Vec2(1, 0));
             EXPECT_TRUE(p->isReverseDirection());
         }},
        {"widget",
         [](const NodePtr& n) {
             auto w = nodeCast<Widget>(n);
             ASSERT_TRUE(w);
             EXPECT_TRUE(w->isTouchEnabled());
             EXPECT_FALSE(w->isSwallowTouches());
             EXPECT_FALSE(w->isEnabled());
             EXPECT_FALSE(w->isBright());
             EXPECT_FALSE(w->isPropagateTouchEvents());
             // The callback comes through as two plain strings; nothing in this test connects them
             // to a function.
             EXPECT_EQ(w->getCallbackName(), "onTap");
             EXPECT_EQ(w->getCallbackType(), "Click");
             EXPECT_EQ(w->getUserString(), "extra");
             EXPECT_EQ(w->getLayoutParameter().margin, (Margin{1, 2, 3, 4}));
             EXPECT_EQ(w->getLayoutParameter().gravity, LinearGravity::CENTER_HORIZONTAL);
         }},
        {"button",
         [](const NodePtr& n) {
             auto b = nodeCast<Button>(n);
             ASSERT_TRUE(b);
             EXPECT_EQ(b->getNormalTextureName(), "n.png");
             EXPECT_EQ(b->getPressedTextureName(), "p.png");
             EXPECT_EQ(b->getDisabledTextureName(), "d.png");
             EXPECT_EQ(b->getTextureResType(), TextureResType::PLIST);
             EXPECT_TRUE(b->isScale9Enabled());
             EXPECT_EQ(b->getCapInsets().size, Size(7, 8));
             EXPECT_EQ(b->getContentSize(), Size(120, 50));
             EXPECT_EQ(b->getTitleText(), "Go");
             // For a button, the general textContent() gives the title.
             EXPECT_EQ(b->textContent(), "Go");
             EXPECT_EQ(b->getTitleFontName(), "Arial");
             EXPECT_FLOAT_EQ(b->getTitleFontSize(), 26);
             EXPECT_EQ(b->getTitleColor(), (Color3B{9, 8, 7}));
             EXPECT_EQ(b->getTitleHAlignment(), TextHAlignment::LEFT);
             EXPECT_EQ(b->getTitleVAlignment(), TextVAlignment::TOP);
             EXPECT_TRUE(b->isPressedActionEnabled());
             EXPECT_FLOAT_EQ(b->getZoomScale(), 0.2f);
         }},
        {"check",
         [](const NodePtr& n) {
             auto c = nodeCast<CheckBox>(n);
             ASSERT_TRUE(c);
             EXPECT_EQ(c->getBackGroundImage().name(), "bg.png");
             EXPECT_EQ(c->getBackGroundSelectedImage().name(), "bgs.png");
             EXPECT_EQ(c->getFrontCrossImage().name(), "x.png");
             EXPECT_EQ(c->getBackGroundDisabledImage().name(), "bgd.png");
             EXPECT_EQ(c->getFrontCrossDisabledImage().name(), "xd.png");
             EXPECT_TRUE(c->isSelected());
             EXPECT_FLOAT_EQ(c->getZoomScale(), 0.3f);
         }},
        {"image",
         [](const NodePtr& n) {
             auto i = nodeCast<ImageView>(n);
             ASSERT_TRUE(i);
             EXPECT_EQ(i->getTextureName(), "img.png");
             EXPECT_TRUE(i->isScale9Enabled());
             EXPECT_EQ(i->getCapInsets().size, Size(2, 2));
             EXPECT_EQ(i->getContentSize(), Size(64, 32));
             // One flip on and the other off shows that the two flags are read separately; the
             // sprite above has both on and could not show it.
             EXPECT_TRUE(i->isFlippedX());
             EXPECT_FALSE(i->isFlippedY());
         }},
        {"text",
         [](const NodePtr& n) {
             auto t = nodeCast<Text>(n);
             ASSERT_TRUE(t);
             EXPECT_EQ(t->getString(), "Score");
             EXPECT_EQ(t->getFontName(), "Arial");
             EXPECT_FLOAT_EQ(t->getFontSize(), 22);
             EXPECT_EQ(t->getTextColor(), (Color4B{255, 0, 0, 0x80}));
             EXPECT_EQ(t->getTextAreaSize(), Size(150, 60));
             // With a text area set, the widget takes the size of that area and not the size of
             // the measured word.
             EXPECT_EQ(t->getContentSize(), Size(150, 60));
             EXPECT_EQ(t->getTextHorizontalAlignment(), TextHAlignment::CENTER);
             EXPECT_EQ(t->getTextVerticalAlignment(), TextVAlignment::BOTTOM);
             EXPECT_TRUE(t->getEffects().outline);
             EXPECT_EQ(t->getEffects().outlineSize, 3);
         }},
        {"field",
         [](const NodePtr& n) {
             auto f = nodeCast<TextField>(n);
             ASSERT_TRUE(f);
             EXPECT_EQ(f->getString(), "abc");
             EXPECT_EQ(f->getPlaceHolder(), "name");
             EXPECT_EQ(f->getPlaceHolderColor(), (Color4B{1, 1, 1, 255}));
             EXPECT_EQ(f->getFontName(), "Arial");
             EXPECT_FLOAT_EQ(f->getFontSize(), 16);
             EXPECT_EQ(f->getTextColor(), (Color4B{2, 2, 2, 255}));
             EXPECT_EQ(f->getTextHorizontalAlignment(), TextHAlignment::RIGHT);
             EXPECT_EQ(f->getTextVerticalAlignment(), TextVAlignment::TOP);
             EXPECT_TRUE(f->isMaxLengthEnabled());
             EXPECT_EQ(f->getMaxLength(), 8);
             EXPECT_TRUE(f->isPasswordEnabled());
             EXPECT_EQ(f->getPasswordStyleText(), "#");
             // The mask shows one "#" for each character, so "abc" displays as "###" while
             // getString() still returns the real text.
             EXPECT_EQ(f->getDisplayText(), "###");
             EXPECT_TRUE(f->isTouchAreaEnabled());
             EXPECT_EQ(f->getTouchSize(), Size(200, 40));
         }},
        {"loading",
         [](const NodePtr& n) {
             auto l = nodeCast<LoadingBar>(n);
             ASSERT_TRUE(l);
             EXPECT_EQ(l->getTextureName(), "bar.png");
             EXPECT_FLOAT_EQ(l->getPercent(), 55);
             EXPECT_EQ(l->getDirection(), LoadingBar::Direction::RIGHT);
             EXPECT_TRUE(l->isScale9Enabled());
         }},
        {"slider",
         [](const NodePtr& n) {
             auto s = nodeCast<Slider>(n);
             ASSERT_TRUE(s);
             EXPECT_EQ(s->getBarImage().name(), "bar.png");
             EXPECT_EQ(s->getProgressBarImage().name(), "prog.png");
             EXPECT_EQ(s->getBallNormalImage().name(), "ball.png");
             EXPECT_EQ(s->getBallPressedImage().name(), "ballp.png");
             EXPECT_EQ(s->getBallDisabledImage().name(), "balld.png");
             EXPECT_EQ(s->getMaxPercent(), 200);
             // The percent runs up to the slider's own maximum, here 200, so 150 is a valid value
             // and must not be cut to 100.
             EXPECT_EQ(s->getPercent(), 150);
             EXPECT_TRUE(s->isScale9Enabled());
         }},
        {"panel",
         [](const NodePtr& n) {
             auto l = nodeCast<Layout>(n);
             ASSERT_TRUE(l);
             EXPECT_TRUE(l->isClippingEnabled());
             EXPECT_EQ(l->getBackGroundColorType(), Layout::BackGroundColorType::GRADIENT);
             EXPECT_EQ(l->getBackGroundColor(), (Color3B{1, 2, 3}));
             EXPECT_EQ(l->getBackGroundStartColor(), (Color3B{4, 5, 6}));
             EXPECT_EQ(l->getBackGroundEndColor(), (Color3B{7, 8, 9}));
             EXPECT_EQ(l->getBackGroundColorVector(), Vec2(1, 0));
             EXPECT_EQ(l->getBackGroundColorOpacity(), 77);
             EXPECT_EQ(l->getBackGroundImageName(), "panel.png");
             EXPECT_TRUE(l->isBackGroundImageScale9Enabled());
             EXPECT_EQ(l->getBackGroundImageCapInsets().size, Size(4, 4));
             EXPECT_EQ(l->getLayoutType(), Layout::Type::VERTICAL);
             // The vertical layout placed its child under the top margin.
             auto stacked = l->getChildByName("stacked");
             ASSERT_TRUE(stacked);
             // Runs the layout pass now, so that the child's place can be read without waiting for
             // a frame.
             l->doLayout();
             // Y grows upwards, so a vertical layout counts down from the top: 200 less the margin
             // of 10 and 50 for the child puts it at 140.
             EXPECT_FLOAT_EQ(stacked->getPositionY(), 200 - 10 - 50);
         }},
        {"solid_panel",
         [](const NodePtr& n) {
             auto l = nodeCast<Layout>(n);
             ASSERT_TRUE(l);
             EXPECT_EQ(l->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
         }},
        {"scroll",
         [](const NodePtr& n) {
             auto s = nodeCast<ScrollView>(n);
             ASSERT_TRUE(s);
             EXPECT_EQ(s->getDirection(), ScrollView::Direction::BOTH);
             // This is the size of the scrolled content. The view's own size is a separate value,
             // held by the view itself.
             EXPECT_EQ(s->getInnerContainerSize(), Size(400, 900));
             EXPECT_TRUE(s->isBounceEnabled());
             EXPECT_FALSE(s->isInertiaScrollEnabled());
             EXPECT_FALSE(s->isClippingEnabled());
             // The view finds the child by name, but the child's parent is the inner container.
             // Code that climbs through getParent() meets the container first. The child's
             // position is counted inside it as well: (200, 450) is the middle of its 400 by 900.
             auto child = s->getChildByName("scroll_child");
             ASSERT_TRUE(child);
             EXPECT_EQ(child->getParent(), s->getInnerContainer().get());
             EXPECT_EQ(child->getPosition(), Vec2(200, 450));
         }},
        {"scroll_stack",
         [](const NodePtr& n) {
             auto s = nodeCast<ScrollView>(n);
             ASSERT_TRUE(s);
             // A layout type given to a scroll view goes to the inner container, where the
             // children are; the view itself stays ABSOLUTE.
             EXPECT_EQ(s->getInnerContainer()->getLayoutType(), Layout::Type::VERTICAL);
             EXPECT_EQ(s->getLayoutType(), Layout::Type::ABSOLUTE);
             s->doLayout();
             // Stacked from the top of a height of 300: 300 - 80 = 220.
             EXPECT_FLOAT_EQ(s->getChildByName("stack_1")->getPositionY(), 300 - 80);
             // The container is moved down by 200, so the view starts at the content's height of
             // 200, and not at its bottom.
             EXPECT_EQ(s->getInnerContainerPosition(), Vec2(0, -200));
         }},
        {"list",
         [](const NodePtr& n) {
             auto l = nodeCast<ListView>(n);
             ASSERT_TRUE(l);
             EXPECT_EQ(l->getDirection(), ScrollView::Direction::HORIZONTAL);
             EXPECT_FLOAT_EQ(l->getItemsMargin(), 6);
             EXPECT_EQ(l->getGravity(), ListView::Gravity::BOTTOM);
             // Checked with ASSERT because the lines below use item 1, which exists only if both
             // items were accepted.
             ASSERT_EQ(l->getItems().size(), 2u);
             EXPECT_EQ(l->getItem(1)->getName(), "list_item_1");
             // The second item starts after the first and one margin: 50 + 6 = 56.
             EXPECT_FLOAT_EQ(l->getItem(1)->getPositionX(), 56);
         }},
        {"pages",
         [](const NodePtr& n) {
             auto p = nodeCast<PageView>(n);
             ASSERT_TRUE(p);
             ASSERT_EQ(p->getPageCount(), 2u);
             EXPECT_EQ(p->getPage(1)->getName(), "page_1");
             EXPECT_EQ(p->getPage(1)->getContentSize(), Size(300, 200));
         }},
        {"rich",
         [](const NodePtr& n) {
             auto r = nodeCast<RichText>(n);
             ASSERT_TRUE(r);
             EXPECT_FLOAT_EQ(r->getVerticalSpace(), 4);
             EXPECT_EQ(r->getHorizontalAlignment(), TextHAlignment::CENTER);
             // Elements and lines are counted separately: the four elements here are set on two
             // lines.
             ASSERT_EQ(r->getElements().size(), 4u);
             // The list holds elements of several kinds through a common base, so the text
             // properties can be read only after a cast.
             auto t = std::dynamic_pointer_cast<RichElementText>(r->getElements()[0]);
             ASSERT_TRUE(t);
             EXPECT_EQ(t->getText(), "Gold ");
             EXPECT_EQ(t->getColor(), (Color3B{255, 215, 0}));
             EXPECT_EQ(t->getOpacity(), 200);
             EXPECT_EQ(t->getTag(), 1);
             EXPECT_FLOAT_EQ(t->getFontSize(), 18);
             ASSERT_EQ(r->getLines().size(), 2u);
             EXPECT_FLOAT_EQ(r->getContentSize().width, 300);
             EXPECT_FLOAT_EQ(r->getLines()[1].height, 30);
         }},
        {"edit",
         [](const NodePtr& n) {
             auto e = nodeCast<EditBox>(n);
             ASSERT_TRUE(e);
             EXPECT_EQ(e->getContentSize(), Size(240, 48));
             EXPECT_EQ(e->getBackgroundImage().name(), "edit.png");
             EXPECT_EQ(e->getText(), "12");  // numeric: letters dropped
             // Password mode masks the two digits that passed the filter, one star each; getText()
             // above still returns them plainly.
             EXPECT_EQ(e->textContent(), "**");
             EXPECT_EQ(e->getPlaceHolder(), "phone");
             EXPECT_EQ(e->getFontName(), "Arial");
             EXPECT_FLOAT_EQ(e->getFontSize(), 21);
             EXPECT_EQ(e->getFontColor(), (Color3B{3, 3, 3}));
             EXPECT_EQ(e->getPlaceholderFontColor(), (Color3B{4, 4, 4}));
             EXPECT_FLOAT_EQ(e->getPlaceholderFontSize(), 19);
             EXPECT_EQ(e->getTextHorizontalAlignment(), TextHAlignment::CENTER);
             EXPECT_EQ(e->getMaxLength(), 11);
             EXPECT_EQ(e->getInputMode(), EditBox::InputMode::NUMERIC);
             EXPECT_TRUE(e->isPasswordEnabled());
             EXPECT_EQ(e->getReturnType(), EditBox::KeyboardReturnType::DONE);
         }},
        {"tank",
         [](const NodePtr& n) {
             auto a = nodeCast<Armature>(n);
             ASSERT_TRUE(a);
             EXPECT_EQ(a->getArmatureName(), "test_tank");
             // The armature is already playing although nothing here started it: the load itself
             // starts the animation the layout names.
             EXPECT_TRUE(a->isPlaying());
             EXPECT_TRUE(a->isLooping());
             EXPECT_EQ(a->getCurrentAnimation(), "idle");
             EXPECT_FLOAT_EQ(a->getSpeedScale(), 2);
         }},
        {"project",
         [](const NodePtr& n) {
             EXPECT_TRUE(nodeCast<Layout>(n)) << "the nested root takes the Project's place";
             // Position and visibility set on the Project entry end up on the nested file's root,
             // while the children, such as "txt_name", come from the nested file.
             EXPECT_EQ(n->getPosition(), Vec2(1, 2));
             EXPECT_FALSE(n->isVisible());
             EXPECT_TRUE(n->getChildByName("txt_name"));
         }},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.name);
        NodePtr n = r.find(c.name);
        // An ASSERT here ends the whole test, unlike one inside a check: a missing node means the
        // lookup itself has failed.
        ASSERT_TRUE(n);
        c.check(n);
    }
}

TEST_F(LayoutLoaderTest, NestedProjectsLoadInPlaceWithTheirTimelines) {
    auto r = LayoutLoader::load("csd/test/Nested.csb");
    ASSERT_TRUE(r);
    auto a = r.find("item_a");
    auto b = r.find("item_b");
    ASSERT_TRUE(a && b);
    // The node standing where the Project was has the type of the nested file's root; no node of a
    // type "Project" remains.
    EXPECT_EQ(a->typeName(), "Layout");
    EXPECT_EQ(a->getContentSize(), Size(200, 80));
    EXPECT_EQ(b->getPosition(), Vec2(0, 100));
    EXPECT_FLOAT_EQ(b->getScaleX(), 2);
    // Each copy has its own children.
    EXPECT_NE(LayoutLoader::find(a, "txt_name", r.path), LayoutLoader::find(b, "txt_name", r.path));
    // A path may cross from the outer layout into a nested one, because the nested nodes are
    // ordinary descendants.
    EXPECT_TRUE(r.find("item_a/spr_icon"));

    // A missing nested file and one including itself: logged, plain nodes with the Project's properties.
    EXPECT_TRUE(logContains("layout csd/test/NoSuchItem.csb: file csd/test/NoSuchItem.json not found"));
    auto missing = r.find("item_missing");
    // One bad Project must not cost the rest of the layout: a plain node stands in for it and
    // still takes the position given there, so lookups by name go on working.
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->getPosition(), Vec2(5, 6));
    EXPECT_TRUE(logContains("includes itself"));
    EXPECT_TRUE(r.find("item_self"));

    // item_b plays "spin" on load (30 frames at 30 a second); item_a waits to be played.
    auto timelineA = r.projectTimeline("item_a");
    // projectTimeline takes either the name of the nested node or the node itself. Each copy has a
    // player of its own, so starting one leaves the other at rest.
    auto timelineB = r.projectTimeline(b);
    ASSERT_TRUE(timelineA && timelineB);
    EXPECT_FLOAT_EQ(timelineB->getFrameRate(), 30);
    EXPECT_TRUE(timelineB->isPlaying());
    EXPECT_FALSE(timelineA->isPlaying());
    // The player of item_b is marked as playing since the load, but its frames start to pass only
    // once the root is in the scene.
    scene()->addChild(r.root);
    advance(0.5);
    // Half a second is frame 15 of 30, so half of the full turn: 180 degrees. The copy that was
    // not started is still at 0.
    EXPECT_NEAR(LayoutLoader::find(b, "spr_icon", r.path)->getRotation(), 180, 0.01);
    EXPECT_FLOAT_EQ(LayoutLoader::find(a, "spr_icon", r.path)->getRotation(), 0);
    EXPECT_TRUE(timelineA->playTimeline("spin", false));
    advance(1);
    // One second covers the 30 frames. Without looping the turn ends at 360 and the player stops
    // there.
    EXPECT_FLOAT_EQ(LayoutLoader::find(a, "spr_icon", r.path)->getRotation(), 360);
    EXPECT_FALSE(timelineA->isPlaying());

    // The outer root has the result's own timeline but is not a Project, so asking for it here
    // gives null and a log line.
    EXPECT_EQ(r.projectTimeline("nested_root"), nullptr);
    EXPECT_TRUE(logContains("node \"nested_root\" is not a nested layout"));
}

TEST_F(LayoutLoaderTest, MissingOrBadFilesAreLoggedWithThePath) {
    // A .csb path is logged together with the .json file it was mapped to; a path already ending
    // in .json is logged once. An empty path has a message of its own.
    struct Case {
        const char* path;
        const char* logged;
    } cases[] = {
        {"csd/nowhere/Gone.csb", "layout csd/nowhere/Gone.csb: file csd/nowhere/Gone.json not found"},
        {"csd/nowhere/Gone.json", "layout csd/nowhere/Gone.json: file not found"},
        {"csd/test/Broken.csb", "layout csd/test/Broken.csb: "},
        {"", "layout: no path given"},
    };
    for (const auto& c : cases) {
        // Without this, a line left by an earlier case could satisfy the check of a later one.
        clearLog();
        auto r = LayoutLoader::load(c.path);
        EXPECT_FALSE(r) << c.path;
        EXPECT_TRUE(r.timeline) << "a player is always there";
        EXPECT_TRUE(logContains(c.logged)) << c.path;
        // Callers that do not check get null nodes and log lines, no crash.
        EXPECT_EQ(r.find("btn_ok"), nullptr);
        // Playing on a failed result is allowed and reports false.
        EXPECT_FALSE(r.playTimeline("in", false));
    }
    clearLog();
    // For this file the table above checks only the start of the line, so the reason is checked
    // here.
    LayoutLoader::load("csd/test/Broken.csb");
    EXPECT_TRUE(logContains("Broken.json is not valid JSON"));

    // Each text fails one step later than the one before: it does not parse, it parses but is no
    // object, it is an object but its "root" is a number.
    struct Text {
        const char* json;
        const char* logged;
    } texts[] = {
        {"{", "layout mem.csb: not valid JSON"},
        {"[1, 2]", "layout mem.csb: the file is not a JSON object"},
        {"{\"root\": 3}", "layout mem.csb: no \"root\" node object"},
    };
    for (const auto& t : texts) {
        clearLog();
        // The text comes from memory; the second argument appears as the layout's path in the log
        // lines.
        EXPECT_FALSE(LayoutLoader::loadFromString(t.json, "mem.csb")) << t.json;
        EXPECT_TRUE(logContains(t.logged)) << t.json;
    }
}

TEST_F(LayoutLoaderTest, MistakesInsideAFileAreLoggedAndSkipped) {
    auto r = LayoutLoader::load("csd/test/Mistakes.csb");
    // The load still succeeds: a mistake costs only the value, node or track it sits in.
    ASSERT_TRUE(r);
    const char* expected[] = {
        "layout csd/test/Mistakes.csb: node \"odd_type\": unknown type \"Gizmo\"; made a plain Node",
        "node \"bad_values\": \"position\" should be [x, y]; ignored",
        "node \"bad_values\": \"opacity\" should be a whole number from 0 to 255; ignored",
        "node \"bad_values\": \"scale\" should be a number or [x, y]; ignored",
        "node \"bad_values\": \"visible\" should be true or false; ignored",
        "node \"bad_values\": unknown property \"titel\"; ignored",
        "a ListView's children are widgets; \"not_widget\" (Node) skipped",
        "a node is not an object; skipped",
        "timeline track targets node \"ghost\", which is not in the layout",
        "timeline track 1 needs a \"node\" name and a \"property\"",
        "timeline animation 0 is not",
    };
    // Only the presence of each line is checked, not the order in which they are logged.
    for (const char* e : expected) EXPECT_TRUE(logContains(e)) << e;
    // Finding it as a Button shows that refused values do not turn the node into a plain one. Its
    // opacity and visibility keep the values it was made with.
    auto bad = r.find<Button>("bad_values");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->getOpacity(), 255);
    EXPECT_TRUE(bad->isVisible());
    // The list's only child was a plain Node, which a ListView does not take, so no item is left.
    EXPECT_TRUE(nodeCast<ListView>(r.find("list"))->getItems().empty());
}

// Values a damaged or hostile file may hold that the nodes could not take:
// each is logged and ignored, and the layout plays on.
TEST_F(LayoutLoaderTest, ValuesBeyondWhatTheNodesTakeAreIgnored) {
    struct Case {
        const char* layout;
        const char* log;
        std::function<void(const LayoutResult&)> check;
    };
    const Case cases[] = {
        // Overflowed the armature's frame count (1e118 is no float at all).
        {R"({"root": {"type": "Armature", "name": "a", "armature": "test_tank", "animation": "idle", "speed": 1e118}})",
         "node \"a\": \"speed\" should be a number up to 1000; ignored",
         [](const LayoutResult& r) { EXPECT_EQ(nodeCast<Armature>(r.root)->getSpeedScale(), 1.0f); }},
        {R"({"root": {"type": "Armature", "name": "a", "armature": "test_tank", "animation": "idle", "speed": 1e30}})",
         "node \"a\": \"speed\" should be a number up to 1000; ignored",
         [](const LayoutResult& r) { EXPECT_EQ(nodeCast<Armature>(r.root)->getSpeedScale(), 1.0f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        clearLog();
        auto r = LayoutLoader::loadFromString(c.layout, "mem/Beyond.csb");
        ASSERT_TRUE(r);
        EXPECT_TRUE(logContains(c.log));
        // Checked before anything plays, so it shows the speed as loaded: the refused value leaves
        // it at 1.
        c.check(r);
        scene()->addChild(r.root);
        // The layout has no timeline of its own, yet asking for a range must do no harm. The
        // second that follows also runs the armature, whose frame count a huge speed would upset.
        r.playTimeline(0, 10, true);
        advance(1.0);
        // The scene serves all the cases, so each takes its root out again before the next one
        // loads.
        r.root->removeFromParent();
    }
}

TEST_F(LayoutLoaderTest, ALoopThroughSeveralFilesEndsAtTheFirstFileSeenAgain) {
    // Each file's root holds one Project naming the next file; the last names
    // the first again. Only a guard that sees the whole chain of files being
    // read stops at the first repeat: one that sees a single file lets the loop
    // run until the nesting limit.
    struct Case {
        const char* what;
        std::vector<std::string> next;  // file i includes next[i]; files are loop/F0.json, loop/F1.json, ...
    } cases[] = {
        {"two files", {"loop/F1.csb", "loop/F0.csb"}},
        {"two files, the loop named by its .json", {"loop/F1.csb", "loop/F0.json"}},
        {"three files", {"loop/F1.csb", "loop/F2.csb", "loop/F0.csb"}},
    };
    // The files are written to the temporary folder at run time, so it has to be a search path for
    // "loop/F0.csb" to be found.
    FileUtils::getInstance().addSearchPath(tempDir().string() + "/");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clearLog();
        const size_t files = c.next.size();
        for (size_t i = 0; i < files; ++i) {
            // With i = 0 and two files this gives root0 holding a Project inc0 whose file is
            // loop/F1.csb.
            std::string doc = R"({"version": 1, "root": {"type": "Node", "name": "root)" + std::to_string(i) +
                              R"(", "children": [{"type": "Project", "name": "inc)" + std::to_string(i) +
                              R"(", "file": ")" + c.next[i] + R"("}]}})";
            ASSERT_TRUE(
                FileUtils::writeFileAtomic((tempDir() / "loop" / ("F" + std::to_string(i) + ".json")).string(), doc));
        }

        auto r = LayoutLoader::load("loop/F0.csb");
        ASSERT_TRUE(r);
        // root0 > inc0 (F1's root) > ... > inc(n-1): a plain Node where F0 would come again.
        NodePtr n = r.root;
        EXPECT_EQ(n->getName(), "root0");
        for (size_t i = 0; i < files; ++i) {
            ASSERT_EQ(n->getChildrenCount(), 1u) << "level " << i;
            n = n->getChildren().front();
            // A nested root goes by its Project's name, so the root of F1 is found as "inc0" and
            // not as "root1".
            EXPECT_EQ(n->getName(), "inc" + std::to_string(i));
        }
        EXPECT_EQ(n->typeName(), "Node");
        EXPECT_EQ(n->getChildrenCount(), 0u) << "the first file was read again inside the loop";
        // Only files really read as nested ones count. With three files F1 and F2 are nested,
        // which makes 2; the refused second F0 is not counted.
        EXPECT_EQ(r.projects.size(), files - 1) << "each file nested once";
        std::string last = "loop/F" + std::to_string(files - 1) + ".csb";
        // The message comes from the last file of the chain and repeats the include as that file
        // spells it. In the second case that is loop/F0.json, which must still be recognised as
        // the loop/F0.csb loaded first.
        EXPECT_TRUE(logContains("layout " + last + ": node \"inc" + std::to_string(files - 1) + "\": nested layout " +
                                c.next.back() + " includes itself"));
        scene()->addChild(r.root);
        // A few frames run with the cut-off tree in the scene, where drawing it would go wrong if
        // it still looped.
        advance(0.1);
        r.root->removeFromParent();
    }
}

TEST_F(LayoutLoaderTest, NodesNestedTooDeepAreSkipped) {
    // 100000 levels would overflow the stack while building, drawing or freeing them.
    constexpr int kLevels = 100000;
    std::string text = R"({"root": )";
    // Each level opens an object and its array of children, so each is closed below by "]}". The
    // innermost child is an empty object.
    for (int i = 0; i < kLevels; ++i) text += R"({"type": "Node", "children": [)";
    text += "{}";
    for (int i = 0; i < kLevels; ++i) text += "]}";
    text += "}";
    auto r = LayoutLoader::loadFromString(text, "mem/Deep.csb");
    ASSERT_TRUE(r);
    // The nodes have no name, so the message gives only the type.
    EXPECT_TRUE(logContains("layout mem/Deep.csb: node (Node) nests deeper than 256 levels; skipped"));
    int depth = 1;
    // Walks down by a loop, not by recursion, so the count would not overflow the stack even if
    // the limit failed. The root counts as level 1, so 256 is the last level that is kept.
    for (NodePtr n = r.root; !n->getChildren().empty(); n = n->getChildren().front()) ++depth;
    EXPECT_EQ(depth, 256);
    scene()->addChild(r.root);
    // Lets the deepest tree that is accepted be visited for some frames; its release follows when
    // the test ends.
    advance(0.1);
}

TEST_F(LayoutLoaderTest, FindLogsTheLayoutAndTheName) {
    auto r = LayoutLoader::load("csd/public/OneBtnPromptLayer.csb");
    ASSERT_TRUE(r);
    clearLog();
    EXPECT_EQ(r.find("btn_cancel"), nullptr);
    EXPECT_TRUE(logContains("layout csd/public/OneBtnPromptLayer.csb: node \"btn_cancel\" not found"));
    clearLog();
    // The path given to the static find is used only for the log: the root searched here came from
    // another layout.
    EXPECT_EQ(LayoutLoader::find(r.root, "img_bg/nothing", "some/Other.csb"), nullptr);
    EXPECT_TRUE(logContains("layout some/Other.csb: node \"img_bg/nothing\" not found"));
    clearLog();
    // A node of the wrong type also gives null, but the log names its real type, which tells this
    // case apart from a missing name.
    EXPECT_EQ(r.find<Button>("txt_title"), nullptr);
    EXPECT_TRUE(logContains("node \"txt_title\" is a Text, not of the type asked for"));
    clearLog();
    // A null root is accepted, so the result of a failed load can be passed on; the line says that
    // the layout was not loaded.
    EXPECT_EQ(LayoutLoader::find(nullptr, "btn_ok", "x.csb"), nullptr);
    EXPECT_TRUE(logContains("layout x.csb: not loaded; node \"btn_ok\" not found"));

    // The checker: missing names in order, all of them for a layout that does not load.
    EXPECT_EQ(LayoutLoader::missingNames("csd/public/OneBtnPromptLayer.csb", {"btn_ok", "btn_no", "txt_x"}),
              (std::vector<std::string>{"btn_no", "txt_x"}));
    // No layout means no names, so the whole list comes back in the order it was asked for.
    EXPECT_EQ(LayoutLoader::missingNames("csd/none.csb", {"a", "b"}), (std::vector<std::string>{"a", "b"}));
    // This form takes a tree that is already loaded, and a name may be a path here too.
    EXPECT_EQ(LayoutLoader::missingNames(r.root, {"img_bg/btn_ok"}), std::vector<std::string>{});
}

TEST_F(LayoutLoaderTest, TimelinePlayedOnceCallsBackOnTheLastFrame) {
    auto r = LayoutLoader::loadFromString(kTimelineLayout, "mem/Timeline.csb");
    ASSERT_TRUE(r);
    scene()->addChild(r.root);
    auto box = r.find("box");
    std::vector<uint64_t> calls;
    const uint64_t start = director().getFrameCount();
    // The 1 is added because the director raises its count after the callbacks of a frame: during
    // the first frame the difference is still 0.
    r.setLastFrameCallback([&] { calls.push_back(director().getFrameCount() - start + 1); });
    std::vector<std::pair<std::string, int>> events;
    r.timeline->setFrameEventCallback([&](const std::string& e, int f) { events.push_back({e, f}); });

    // Playing by name takes start and end from the file: "move" is frames 0 to 30. The false means
    // one pass and no loop.
    ASSERT_TRUE(r.playTimeline("move", false));
    // The start frame shows at once.
    EXPECT_EQ(box->getPosition(), Vec2(0, 0));
    // The "visible" track begins with false at frame 0, and this already holds before any time has
    // passed.
    EXPECT_FALSE(box->isVisible());
    // 30 frames at 60 a second: 0.5 s, the 15th director frame (30 a second).
    advance(7.0 / 30);  // timeline frame 14
    // Each director frame lasts two timeline frames (60 against 30 a second), so 7 of them give
    // 14.
    EXPECT_EQ(r.timeline->getCurrentFrame(), 14);
    // 14 of 30 frames along the way: 300 * 14 / 30 = 140 across and 60 * 14 / 30 = 28 up.
    EXPECT_NEAR(box->getPositionX(), 140, 0.01);
    EXPECT_NEAR(box->getPositionY(), 28, 0.01);
    // A boolean cannot be blended; it switches at its key, frame 10, which has been passed.
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->getColor(), (Color3B{0, 0, 0})) << "no tween: holds until frame 20";
    // The root can be animated as well: 90 * 14 / 30 = 42 degrees.
    EXPECT_NEAR(r.root->getRotation(), 42, 0.01);
    advance(7.0 / 30);
    // After 14 director frames the timeline is at frame 28, still short of the end. The single
    // step below brings it to 30.
    EXPECT_TRUE(calls.empty());
    frame();
    EXPECT_EQ(calls, std::vector<uint64_t>{15});
    // A finished pass stays on its last frame and does not return to the first, so the box keeps
    // its final place and colour.
    EXPECT_EQ(r.timeline->getCurrentFrame(), 30);
    EXPECT_EQ(box->getPosition(), Vec2(300, 60));
    EXPECT_EQ(box->getColor(), (Color3B{200, 100, 50}));
    EXPECT_FALSE(r.timeline->isPlaying());
    advance(1);
    // A whole second later there is still one call: a player that has stopped does not report its
    // end again.
    EXPECT_EQ(calls.size(), 1u);
    // Frame 10 is passed once in a single pass, so its event comes once, with the frame it belongs
    // to.
    EXPECT_EQ(events, (std::vector<std::pair<std::string, int>>{{"shown", 10}}));
}

TEST_F(LayoutLoaderTest, TimelineLoopCallsBackAtEveryPass) {
    auto r = LayoutLoader::loadFromString(kTimelineLayout, "mem/Timeline.csb");
    ASSERT_TRUE(r);
    scene()->addChild(r.root);
    std::vector<uint64_t> calls;
    const uint64_t start = director().getFrameCount();
    r.setLastFrameCallback([&] { calls.push_back(director().getFrameCount() - start + 1); });
    // This form plays a range of frames given by number instead of a named animation.
    r.playTimeline(0, 30, true);
    // The end frame (30) is reached at timeline frames 30, 61, 92: director frames 15, 31, 46.
    advance(48.0 / 30);
    // Frames 0 to 30 make 31 in a pass, so the ends lie 31 apart: 30, 61, 92. At two a step, 61 is
    // reached by step 31, as step 30 only gets to 60. The 48 steps reach 96, well before the next
    // end at 123.
    EXPECT_EQ(calls, (std::vector<uint64_t>{15, 31, 46}));
    EXPECT_TRUE(r.timeline->isPlaying());

    // Leaving the scene stops it.
    r.root->removeFromParent();
    EXPECT_FALSE(r.timeline->isPlaying());
    scene()->addChild(r.root);
    advance(2);
    // Coming back to the scene does not start the player again: two seconds bring no fourth call.
    // A layout that is put back has to be played anew.
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(LayoutLoaderTest, TimelineFrameRateFromTheFileAndGotoFrame) {
    std::string text = kTimelineLayout;
    // 15 is the length of the text being replaced, so only the rate changes and the JSON stays
    // whole.
    text.replace(text.find("\"frameRate\": 60"), 15, "\"frameRate\": 30");
    auto r = LayoutLoader::loadFromString(text, "mem/Slow.csb");
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(r.timeline->getFrameRate(), 30);
    scene()->addChild(r.root);
    int calls = 0;
    r.setLastFrameCallback([&] { ++calls; });
    r.playTimeline("tail", false);  // frames 20..30 at 30 a second: 10 frames
    // The colour has its second key at frame 20, where "tail" starts, so the full value shows at
    // once although the earlier frames were never played.
    EXPECT_EQ(r.find("box")->getColor(), (Color3B{200, 100, 50}));
    advance(9.0 / 30);
    // At 30 a second one director frame is one timeline frame, so after 9 steps the player is at
    // frame 29.
    EXPECT_EQ(calls, 0);
    frame();
    EXPECT_EQ(calls, 1);

    r.gotoFrameAndPause(15);
    EXPECT_FALSE(r.timeline->isPlaying());
    EXPECT_EQ(r.timeline->getCurrentFrame(), 15);
    // Jumping to a frame applies the tracks at once: 300 * 15 / 30 = 150. The second check, a
    // second later, shows that the pause holds.
    EXPECT_NEAR(r.find("box")->getPositionX(), 150, 0.01);
    advance(1);
    EXPECT_NEAR(r.find("box")->getPositionX(), 150, 0.01);

    clearLog();
    // An unknown name starts nothing and is reported by the return value as well as in the log.
    EXPECT_FALSE(r.playTimeline("nope", true));
    EXPECT_TRUE(logContains("layout mem/Slow.csb: no timeline animation named \"nope\""));
}

TEST_F(LayoutLoaderTest, TimelineWaitsUntilTheRootIsInTheScene) {
    auto r = LayoutLoader::loadFromString(kTimelineLayout, "mem/Timeline.csb");
    ASSERT_TRUE(r);
    int calls = 0;
    r.setLastFrameCallback([&] { ++calls; });
    r.playTimeline("move", false);
    advance(1);
    EXPECT_EQ(calls, 0);
    // Off the scene the player counts as playing but makes no progress, so a full second does not
    // bring the end.
    EXPECT_TRUE(r.timeline->isPlaying());
    // The result may go: the player lives while it plays.
    auto root = r.root;
    // r is emptied below, so the root and the player are kept in variables of their own for the
    // rest of the test.
    auto player = r.timeline;
    r = LayoutResult();
    scene()->addChild(root);
    // Half a second is the whole of "move", 30 frames at 60 a second, counted from entering the
    // scene. The callback was set through r and still fires after r has been emptied.
    advance(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(player->isPlaying());
}
