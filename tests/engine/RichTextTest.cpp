/*
 * Checks how rich text turns a list of elements (text, line breaks, images, custom nodes) into
 * lines of positioned child nodes. Each test pushes elements and then reads the lines, sizes and
 * children; except for one explicit formatText(), reading them is enough to get an up-to-date
 * layout. Expected sizes come from TextMetrics, so the tests hold for whatever metrics it gives. A
 * line's y is its bottom edge, measured up from the bottom of the content.
 */
#include <gtest/gtest.h>

#include "engine/Label.h"
#include "engine/RichText.h"
#include "engine/TextMetrics.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

const Color3B kWhite{255, 255, 255};

std::shared_ptr<RichElementText> text(const std::string& s, float size, Color3B color = kWhite, uint8_t opacity = 255) {
    return RichElementText::create(0, color, opacity, s, "Arial", size);
}

// An image without a file: it takes the size given.
std::shared_ptr<RichElementImage> image(float w, float h) {
    auto im = RichElementImage::create(0, kWhite, 255, "missing.png");
    im->setWidth(w);
    im->setHeight(h);
    return im;
}

using RichTextTest = EngineFixture;

}  // namespace

TEST_F(RichTextTest, LinesStackTheirHeightsPlusTheIntervals) {
    auto r = RichText::create();
    r->setVerticalSpace(7);
    r->pushBackElement(text("Tanks", 20));
    r->pushBackElement(RichElementNewLine::create(0));
    r->pushBackElement(text("roll", 30));
    r->pushBackElement(RichElementNewLine::create(0));
    r->pushBackElement(image(40, 50));
    r->formatText();

    const float h0 = TextMetrics::lineHeight(20), h1 = TextMetrics::lineHeight(30), h2 = 50;
    const auto& lines = r->getLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(lines[0].height, h0);
    EXPECT_FLOAT_EQ(lines[1].height, h1);
    EXPECT_FLOAT_EQ(lines[2].height, h2);
    // Three lines have two gaps between them, and none above the first or below the last.
    const float total = h0 + h1 + h2 + 2 * 7;
    EXPECT_FLOAT_EQ(r->getContentSize().height, total);
    // Lines are placed from the top down: the first has its bottom at total - h0, and each next
    // one is lower by the interval and its own height, which brings the last to exactly 0.
    EXPECT_FLOAT_EQ(lines[0].y, total - h0);
    EXPECT_FLOAT_EQ(lines[1].y, total - h0 - 7 - h1);
    EXPECT_FLOAT_EQ(lines[2].y, 0);
    float widest = std::max({TextMetrics::advance("Tanks", 20), TextMetrics::advance("roll", 30), 40.0f});
    EXPECT_FLOAT_EQ(r->getContentSize().width, widest);
    // A line break element adds "\n" to the text, while the image adds nothing, so the string ends
    // with the second break.
    EXPECT_EQ(r->textContent(), "Tanks\nroll\n");

    // The line interval setting moves them apart.
    r->setLineInterval(0);
    EXPECT_FLOAT_EQ(r->getContentSize().height, h0 + h1 + h2);
}

TEST_F(RichTextTest, WrapsAtItsWidth) {
    auto r = RichText::create();
    // With this off, the width of 50 set next is the wrapping limit; left on, the size follows the
    // content, as in the test above. The height of 0 is replaced by the height of the lines.
    r->ignoreContentAdaptWithSize(false);
    r->setContentSize({50, 0});
    r->pushBackElement(text("aaaa bbbb cccc", 10));
    const auto& lines = r->getLines();
    ASSERT_EQ(lines.size(), 2u);
    // The space at the break belongs to neither line.
    EXPECT_EQ(lines[0].text, "aaaa bbbb");
    EXPECT_EQ(lines[1].text, "cccc");
    EXPECT_FLOAT_EQ(r->getContentSize().width, 50);
    EXPECT_FLOAT_EQ(r->getContentSize().height, 2 * TextMetrics::lineHeight(10));
    // A custom height is kept; the lines start at its top.
    r->setContentSize({50, 100});
    EXPECT_FLOAT_EQ(r->getContentSize().height, 100);
    EXPECT_FLOAT_EQ(r->getLines()[0].y, 100 - TextMetrics::lineHeight(10));
}

TEST_F(RichTextTest, TextFlowsAfterOtherElementsAndTakesItsStyle) {
    auto r = RichText::create();
    r->ignoreContentAdaptWithSize(false);
    r->setContentSize({60, 0});
    r->pushBackElement(image(30, 10));
    r->pushBackElement(text("aaaa bbbb", 10, {255, 0, 0}, 128));
    // "aaaa" (20.8) fits after the image, "bbbb" does not.
    const auto& lines = r->getLines();
    // The image leaves 30 of the 60 points; after "aaaa" 9.2 remain, so one text element is split
    // over two lines.
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(lines[0].nodes.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].nodes[1]->getPositionX(), 30);
    EXPECT_EQ(lines[0].text, "aaaa");
    // The wrapped half is a label of its own, so it must carry over the element's colour, opacity
    // and font size, and start at x 0.
    auto label = nodeCast<Label>(lines[1].nodes[0]);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "bbbb");
    EXPECT_EQ(label->getColor(), (Color3B{255, 0, 0}));
    EXPECT_EQ(label->getOpacity(), 128);
    EXPECT_FLOAT_EQ(label->getFontSize(), 10);
    EXPECT_FLOAT_EQ(label->getPositionX(), 0);
}

TEST_F(RichTextTest, CustomNodesAndRemoval) {
    auto r = RichText::create();
    auto node = Node::create();
    node->setContentSize({20, 40});
    node->setAnchorPoint({0.5f, 0.5f});
    r->pushBackElement(text("hp", 20));
    r->pushBackElement(RichElementCustomNode::create(0, kWhite, 255, node));
    ASSERT_EQ(r->getLines().size(), 1u);
    // The 40-point node is taller than the text, so it sets the line's height, and its centre sits
    // at 40 / 2 = 20.
    EXPECT_FLOAT_EQ(r->getLines()[0].height, 40);
    EXPECT_EQ(node->getParent(), r.get());
    // Centred anchor: placed by its box.
    EXPECT_FLOAT_EQ(node->getPositionX(), TextMetrics::advance("hp", 20) + 10);
    EXPECT_FLOAT_EQ(node->getPositionY(), 20);
    r->removeElement(1);
    EXPECT_EQ(node->getParent(), nullptr);
    // Only the label for "hp" is left.
    EXPECT_EQ(r->getChildrenCount(), 1u);
    r->removeElement(5);
    EXPECT_TRUE(logContains("RichText::removeElement: index 5 is out of range"));
    r->removeAllElements();
    EXPECT_EQ(r->getContentSize(), Size(0, 0));
    EXPECT_EQ(r->getChildrenCount(), 0u);
}

TEST_F(RichTextTest, CopyShowsTheSameLines) {
    auto r = RichText::create();
    r->setVerticalSpace(3);
    r->pushBackElement(text("one", 20));
    r->pushBackElement(RichElementNewLine::create(0));
    r->pushBackElement(text("two", 20));
    auto copy = nodeCast<RichText>(r->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getLines().size(), 2u);
    // Two labels, since the line break makes no node. A copy that took over the children and also
    // built its own from the elements would have four.
    EXPECT_EQ(copy->getChildrenCount(), 2u);
    EXPECT_EQ(copy->getContentSize(), r->getContentSize());
    EXPECT_EQ(copy->textContent(), "one\ntwo");
}
