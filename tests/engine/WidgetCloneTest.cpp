/*
 * Checks that clone() yields a separate node of the same kind with the same properties and
 * children but none of the listeners, and that content sizes and layouts come out as expected. The
 * fixture writes two small images into the resource root, and their sizes, 120 x 60 and 32 x 48,
 * reappear in many expectations. One test follows a button and its subtree in depth, another runs
 * a table of node kinds through make, clone and check, and the last two cover sizing and child
 * placement.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/FileUtils.h"
#include "engine/ImageView.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Layout.h"
#include "engine/LoadingBar.h"
#include "engine/ProgressTimer.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TextField.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// The most significant byte comes first, as PNG requires: 120 becomes 0, 0, 0, 120. The braces
// build the string from four characters, so zero bytes are kept.
std::string be32(std::uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// Just enough of a PNG for its size to be read.
std::string png(std::uint32_t w, std::uint32_t h) {
    std::string s = "\x89PNG\r\n\x1a\n";
    // The header length 13 is four bytes of width, four of height and the five that follow. Those
    // five need an explicit length because they contain zeros. The checksums are left at zero and
    // there is no pixel data, so a full decoder would reject the result.
    s += be32(13) + "IHDR" + be32(w) + be32(h) + std::string("\x08\x06\x00\x00\x00", 5) + be32(0);
    s += be32(0) + "IEND" + be32(0);
    return s;
}

class WidgetCloneTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Image names in the tests are relative and are looked up under this root, so it has to be
        // set before a test creates a node.
        FileUtils::getInstance().setResourceRoot(tempDir().string());
        // Neither image is square and the two differ in both dimensions, so swapped sides or the
        // wrong image show up in a size check. A failed assertion here keeps the test body from
        // running.
        ASSERT_TRUE(FileUtils::writeFileAtomic((tempDir() / "btn.png").string(), png(120, 60)));
        ASSERT_TRUE(FileUtils::writeFileAtomic((tempDir() / "icon.png").string(), png(32, 48)));
    }
    // The touch begins and ends at the same point under one id, which is the plain press and
    // release a click listener waits for.
    void tap(const Vec2& p) {
        director().getTouchDispatcher().touchBegan(1, p);
        director().getTouchDispatcher().touchEnded(1, p);
    }
};

}  // namespace

TEST_F(WidgetCloneTest, ButtonSubtreeKeepsTitlesImagesAndChildrenButNoListeners) {
    // The fixture writes btn.png but not the other two images, so their names must be carried over
    // even though nothing can be loaded for them.
    auto b = Button::create("btn.png", "btn_down.png", "btn_off.png");
    b->setName("ok");
    b->setTitleText("\xE7\xA1\xAE\xE5\xAE\x9A OK");  // "确定 OK"
    b->setTitleFontSize(24);
    b->setTitleColor({10, 20, 30});
    // With nine-slicing on, the size set below applies instead of the image's 120 x 60.
    b->setScale9Enabled(true);
    b->setCapInsets(Rect(4, 4, 8, 8));
    b->setContentSize({200, 80});
    b->setPressedActionEnabled(true);
    b->setDisabledLookGrey(true);
    b->setCallbackName("onOk");
    b->setPosition(320, 500);
    auto icon = ImageView::create("icon.png");
    icon->setName("icon");
    // The three children get different draw orders (2, -1 and the default), so a clone that loses
    // the order is noticed.
    b->addChild(icon, 2);
    auto caption = Label::createWithSystemFont("caption", "Arial", 18);
    caption->setName("caption");
    b->addChild(caption, -1);
    // A button inside the button shows that cloning reaches nested widgets and their own titles.
    auto inner = Button::create();
    inner->setTitleText("inner");
    inner->setName("inner");
    b->addChild(inner);

    int clicks = 0, innerClicks = 0;
    std::vector<TouchEventType> events;
    // The listeners are attached before the clone is made; otherwise their absence from the copy
    // would prove nothing.
    b->addClickEventListener([&](Widget*) { ++clicks; });
    b->addTouchEventListener([&](Widget*, TouchEventType t) { events.push_back(t); });
    inner->addClickEventListener([&](Widget*) { ++innerClicks; });

    auto copy = nodeCast<Button>(b->clone());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, b);
    EXPECT_EQ(copy->typeName(), "Button");
    EXPECT_EQ(copy->getName(), "ok");
    EXPECT_EQ(copy->textContent(), "\xE7\xA1\xAE\xE5\xAE\x9A OK");
    EXPECT_EQ(copy->getTitleFontSize(), 24);
    EXPECT_EQ(copy->getTitleColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(copy->getNormalTextureName(), "btn.png");
    EXPECT_EQ(copy->getPressedTextureName(), "btn_down.png");
    EXPECT_EQ(copy->getDisabledTextureName(), "btn_off.png");
    // The copy refers to the very same texture object, so cloning does not load the image again.
    EXPECT_EQ(copy->getNormalImage().texture(), b->getNormalImage().texture());
    EXPECT_TRUE(copy->isScale9Enabled());
    EXPECT_EQ(copy->getCapInsets().size, Size(8, 8));
    EXPECT_EQ(copy->getContentSize(), Size(200, 80));
    EXPECT_TRUE(copy->isPressedActionEnabled());
    EXPECT_TRUE(copy->isDisabledLookGrey()) << "a pooled copy of a greyed button greys when disabled";
    EXPECT_EQ(copy->getCallbackName(), "onOk");
    EXPECT_TRUE(copy->isTouchEnabled());

    // The children are the icon, the caption and the inner button. The title is not counted, so a
    // clone that added it as an extra child would fail here.
    ASSERT_EQ(copy->getChildrenCount(), 3u);
    auto copyIcon = nodeCast<ImageView>(copy->getChildByName("icon"));
    ASSERT_TRUE(copyIcon);
    EXPECT_EQ(copyIcon->getTextureName(), "icon.png");
    EXPECT_EQ(copyIcon->getContentSize(), Size(32, 48));
    EXPECT_EQ(copyIcon->getLocalZOrder(), 2);
    auto copyCaption = nodeCast<Label>(copy->getChildByName("caption"));
    ASSERT_TRUE(copyCaption);
    EXPECT_EQ(copyCaption->getString(), "caption");
    EXPECT_EQ(copyCaption->getContentSize(), caption->getContentSize());
    EXPECT_EQ(copyCaption->getLocalZOrder(), -1);
    auto copyInner = nodeCast<Button>(copy->getChildByName("inner"));
    ASSERT_TRUE(copyInner);
    EXPECT_EQ(copyInner->getTitleText(), "inner");
    // The grey look was set on the outer button alone and must not spread to its children.
    EXPECT_FALSE(copyInner->isDisabledLookGrey());

    // The copy takes touches of its own, but none of the original's listeners run.
    b->removeFromParent();
    // The copy has to be in the scene for the dispatcher to reach it. It kept the position (320,
    // 500), which is where the tap goes.
    scene()->addChild(copy);
    tap({320, 500});
    EXPECT_TRUE(copy->getTouchListener());
    // A listener object shared with the original would tie the two buttons' touch handling
    // together.
    EXPECT_NE(copy->getTouchListener(), b->getTouchListener());
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(events.empty());
    // The inner button's centre is computed in its own coordinates and converted, because the
    // dispatcher takes points in world space.
    tap(copyInner->convertToWorldSpace(
        {copyInner->getContentSize().width / 2, copyInner->getContentSize().height / 2}));
    EXPECT_EQ(innerClicks, 0);
}

TEST_F(WidgetCloneTest, EveryKindClonesItsOwnProperties) {
    // The field what serves as the label in failure messages and as the exact type name expected
    // of the copy. The check receives the original too, for results that are easier to compare
    // than to spell out.
    struct Case {
        const char* what;
        std::function<NodePtr()> make;
        std::function<void(const NodePtr& original, const NodePtr& copy)> check;
    };
    const Case cases[] = {
        {"Sprite",
         [] {
             // The rectangle covers 16 x 16 of a 32 x 48 image, so the size expected below is the
             // rectangle's and not the image's.
             auto s = Sprite::create("icon.png", Rect(0, 0, 16, 16));
             s->setFlippedX(true);
             return NodePtr(s);
         },
         [](const NodePtr&, const NodePtr& c) {
             auto s = nodeCast<Sprite>(c);
             EXPECT_EQ(s->getTextureName(), "icon.png");
             ASSERT_TRUE(s->getTextureRect());
             EXPECT_EQ(s->getContentSize(), Size(16, 16));
             EXPECT_TRUE(s->isFlippedX());
         }},
        {"LayerColor",
         [] {
             return NodePtr(LayerColor::create({1, 2, 3, 4}, 50, 60));
         },
         [](const NodePtr&, const NodePtr& c) {
             auto l = nodeCast<LayerColor>(c);
             EXPECT_EQ(l->getColor4B(), (Color4B{1, 2, 3, 4}));
             EXPECT_EQ(l->getContentSize(), Size(50, 60));
         }},
        {"Label",
         [] {
             // A width of 40 with no fixed height lets the text wrap. The number of lines depends
             // on text measurement, so it is compared with the original's and not with a constant.
             auto l = Label::createWithTTF("a b c", "fonts/x.ttf", 30, Size(40, 0), TextHAlignment::RIGHT);
             l->enableOutline({255, 0, 0, 255}, 2);
             return NodePtr(l);
         },
         [](const NodePtr& o, const NodePtr& c) {
             auto l = nodeCast<Label>(c);
             EXPECT_EQ(l->textContent(), "a b c");
             EXPECT_TRUE(l->isTTF());
             EXPECT_EQ(l->getHorizontalAlignment(), TextHAlignment::RIGHT);
             EXPECT_TRUE(l->isOutlineEnabled());
             EXPECT_EQ(l->getStringNumLines(), nodeCast<Label>(o)->getStringNumLines());
             EXPECT_EQ(l->getContentSize(), o->getContentSize());
         }},
        {"ClippingNode",
         [] {
             auto stencil = DrawNode::create();
             stencil->drawDot({5, 5}, 3, {255, 255, 255, 255});
             auto c = ClippingNode::create(stencil);
             c->setInverted(true);
             return NodePtr(c);
         },
         [](const NodePtr& o, const NodePtr& c) {
             auto clip = nodeCast<ClippingNode>(c);
             EXPECT_TRUE(clip->isInverted());
             ASSERT_TRUE(clip->getStencil());
             // The stencil must be cloned as well. If both nodes held the same one, drawing into
             // it through one would change the other. The single dot shows that its shapes came
             // along.
             EXPECT_NE(clip->getStencil(), nodeCast<ClippingNode>(o)->getStencil());
             EXPECT_EQ(nodeCast<DrawNode>(clip->getStencil())->getShapes().size(), 1u);
         }},
        {"ProgressTimer",
         [] {
             auto p = ProgressTimer::create("icon.png");
             p->setType(ProgressTimer::Type::BAR);
             // Out of range on purpose: 140 is limited to 100, and that is what the copy must
             // report.
             p->setPercentage(140);
             return NodePtr(p);
         },
         [](const NodePtr&, const NodePtr& c) {
             auto p = nodeCast<ProgressTimer>(c);
             EXPECT_EQ(p->getType(), ProgressTimer::Type::BAR);
             EXPECT_EQ(p->getPercentage(), 100);
             EXPECT_EQ(p->getSprite()->getTextureName(), "icon.png");
             EXPECT_EQ(p->getContentSize(), Size(32, 48));
         }},
        {"CheckBox",
         [] {
             auto b = CheckBox::create("icon.png", "cross.png");
             b->setSelected(true);
             return NodePtr(b);
         },
         [](const NodePtr&, const NodePtr& c) {
             auto b = nodeCast<CheckBox>(c);
             EXPECT_TRUE(b->isSelected());
             // There is no cross.png on disk, so the name is what can be compared. The size comes
             // from the background image, icon.png.
             EXPECT_EQ(b->getFrontCrossImage().name(), "cross.png");
             EXPECT_EQ(b->getContentSize(), Size(32, 48));
         }},
        {"Text",
         [] {
             auto t = Text::create("hello", "Arial", 20);
             // The width is fixed at 100 and the height left open, so the height follows from the
             // text: one line at font size 20 gives 25.
             t->setTextAreaSize({100, 0});
             t->setTextHorizontalAlignment(TextHAlignment::CENTER);
             return NodePtr(t);
         },
         [](const NodePtr&, const NodePtr& c) {
             auto t = nodeCast<Text>(c);
             EXPECT_EQ(t->textContent(), "hello");
             EXPECT_EQ(t->getTextHorizontalAlignment(), TextHAlignment::CENTER);
             EXPECT_EQ(t->getContentSize(), Size(100, 25));
         }},
        {"TextField",
         [] {
             auto f = TextField::create("who", "Arial", 20);
             f->setPasswordEnabled(true);
             f->setMaxLengthEnabled(true);
             f->setMaxLength(8);
             f->setString("pw");
             return NodePtr(f);
         },
         [](const NodePtr&, const NodePtr& c) {
             auto f = nodeCast<TextField>(c);
             EXPECT_EQ(f->getString(), "pw");
             // The two characters of "pw" are masked, while getString() still returns the real
             // text. A copy that lost the password setting would show it here.
             EXPECT_EQ(f->getDisplayText(), "**");
             EXPECT_EQ(f->getPlaceHolder(), "who");
             EXPECT_EQ(f->getMaxLength(), 8);
             EXPECT_FALSE(f->isAttachedWithIME());
         }},
        {"LoadingBar",
         [] {
             auto b = LoadingBar::create("icon.png", 42);
             b->setDirection(LoadingBar::Direction::RIGHT);
             return NodePtr(b);
         },
         [](const NodePtr&, const NodePtr& c) {
             auto b = nodeCast<LoadingBar>(c);
             EXPECT_EQ(b->getPercent(), 42);
             EXPECT_EQ(b->getDirection(), LoadingBar::Direction::RIGHT);
         }},
        {"Slider",
         [] {
             auto s = Slider::create("btn.png", "icon.png");
             s->setPercent(30);
             return NodePtr(s);
         },
         [](const NodePtr&, const NodePtr& c) {
             auto s = nodeCast<Slider>(c);
             EXPECT_EQ(s->getPercent(), 30);
             EXPECT_EQ(s->getBallNormalImage().name(), "icon.png");
             // The size is that of the bar image, 120 x 60, and not of the 32 x 48 ball.
             EXPECT_EQ(s->getContentSize(), Size(120, 60));
         }},
        {"Layout",
         [] {
             auto l = Layout::create();
             l->setBackGroundColorType(Layout::BackGroundColorType::GRADIENT);
             l->setBackGroundColor({1, 1, 1}, {9, 9, 9});
             // No size is given to the layout, so the 120 x 60 expected below comes from this
             // background image.
             l->setBackGroundImage("btn.png");
             l->setClippingEnabled(true);
             l->setLayoutType(Layout::Type::VERTICAL);
             return NodePtr(l);
         },
         [](const NodePtr&, const NodePtr& c) {
             auto l = nodeCast<Layout>(c);
             EXPECT_EQ(l->getBackGroundColorType(), Layout::BackGroundColorType::GRADIENT);
             EXPECT_EQ(l->getBackGroundEndColor(), (Color3B{9, 9, 9}));
             EXPECT_EQ(l->getBackGroundImageName(), "btn.png");
             EXPECT_TRUE(l->isClippingEnabled());
             EXPECT_EQ(l->getLayoutType(), Layout::Type::VERTICAL);
             EXPECT_EQ(l->getContentSize(), Size(120, 60));
         }},
    };
    for (const auto& c : cases) {
        NodePtr original = c.make();
        NodePtr copy = original->clone();
        ASSERT_TRUE(copy) << c.what;
        EXPECT_EQ(copy->typeName(), c.what);
        EXPECT_EQ(copy->typeName(), original->typeName());
        EXPECT_EQ(copy->textContent(), original->textContent()) << c.what;
        // A fatal assertion inside a check leaves that lambda alone, so the loop still goes on to
        // the remaining kinds.
        c.check(original, copy);
    }
}

TEST_F(WidgetCloneTest, ContentSizeIsTheImagesWhenKnownElseTheSizeGiven) {
    auto known = ImageView::create("icon.png");
    EXPECT_EQ(known->getContentSize(), Size(32, 48));
    known->setContentSize({10, 10});  // the image's size wins while the size is ignored
    EXPECT_EQ(known->getContentSize(), Size(32, 48));
    known->setScale9Enabled(true);  // nine-sliced: the size given
    // The 10 x 10 given earlier was remembered while it had no effect, and it applies as soon as
    // nine-slicing is on.
    EXPECT_EQ(known->getContentSize(), Size(10, 10));

    auto missing = ImageView::create("missing.png");
    EXPECT_EQ(missing->getContentSize(), Size(0, 0));
    // With no image size to take precedence, the given size applies at once, without nine-slicing.
    missing->setContentSize({70, 20});
    EXPECT_EQ(missing->getContentSize(), Size(70, 20));
    EXPECT_EQ(missing->getImage().texture(), nullptr);

    auto sprite = Sprite::create("btn.png");
    EXPECT_EQ(sprite->getContentSize(), Size(120, 60));
    EXPECT_TRUE(sprite->getTexture());

    // A button without a known image and without a size is as large as its title.
    auto b = Button::create("missing.png");
    // The size must follow the title text and font size as they are set, since both change after
    // the button was created.
    b->setTitleText("OK");
    b->setTitleFontSize(20);
    EXPECT_FLOAT_EQ(b->getContentSize().width, 26);  // O 0.65 + K 0.65 em
    // The height is 1.25 times the font size: 20 x 1.25 = 25.
    EXPECT_FLOAT_EQ(b->getContentSize().height, 25);
    // A size given explicitly takes precedence over the one derived from the title.
    b->setContentSize({90, 40});
    EXPECT_EQ(b->getContentSize(), Size(90, 40));
}

TEST_F(WidgetCloneTest, VerticalAndHorizontalLayoutsPlaceTheirChildren) {
    auto l = Layout::create();
    l->setContentSize({200, 300});
    auto a = ImageView::create("icon.png");  // 32 x 48, anchor centred
    auto b = ImageView::create("icon.png");
    LayoutParameter p;
    // The margins differ, so mixing up top and left would give visibly wrong positions.
    p.margin.top = 10;
    p.margin.left = 5;
    b->setLayoutParameter(p);
    l->addChild(a);
    l->addChild(b);
    l->setLayoutType(Layout::Type::VERTICAL);
    // The y axis points up and children are placed from the top edge at 300. The position is the
    // image's centre, so x = 32 / 2 = 16 and y = 300 - 48 / 2 = 276.
    EXPECT_EQ(a->getPosition(), Vec2(16, 276));
    // The second child starts below the first and its own top margin: 300 - 48 - 10 - 24 = 218.
    // Its left margin shifts x to 5 + 16 = 21.
    EXPECT_EQ(b->getPosition(), Vec2(21, 218));
    // Changing the type places the children anew, without leftovers from the vertical arrangement.
    l->setLayoutType(Layout::Type::HORIZONTAL);
    EXPECT_EQ(a->getPosition(), Vec2(16, 276));
    // Now the first child's width counts towards x: 32 + 5 + 16 = 53. The top margin is measured
    // from the layout's edge: 300 - 10 - 24 = 266.
    EXPECT_EQ(b->getPosition(), Vec2(53, 266));
}
