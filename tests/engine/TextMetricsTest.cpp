/*
 * Checks how text is split into lines and measured, and that labels and text widgets get the same
 * results. The layout calls take the text, a font size and a width limit, with an optional indent
 * for the first line. Expected widths come from the built-in headless advances, so they can be
 * worked out by hand. The source of the advances is state shared by the whole program: a test that
 * swaps it has to restore the default before the next test runs.
 */
#include "engine/TextMetrics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Text.h"

using namespace engine;

namespace {

// Keeps only the line strings, so a case can be compared without its widths.
std::vector<std::string> texts(const TextLayout& l) {
    std::vector<std::string> out;
    for (const auto& line : l.lines) out.push_back(line.text);
    return out;
}

// Every character one unit wide, lines two units apart.
class UnitMetrics : public FontMetrics {
public:
    float advance(char32_t, float) const override { return 1; }
    float lineHeight(float) const override { return 2; }
};

}  // namespace

// At font size 20 with the headless advances: wide characters 20, a-e, n, o 10.4,
// space 5.6, l and i 5, r 7, w 17.
TEST(TextMetricsTest, BreaksMixedChineseAndAsciiText) {
    // A width of 0 turns wrapping off, while newlines still break. For "ab中文cd" at 45, a, b and 中
    // take 10.4 + 10.4 + 20 = 40.8, and 文 would make 60.8, so it starts the next line.
    struct Case {
        const char* what;
        std::string text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty", "", 100, {}},
        {"no wrap width", "hello world", 0, {"hello world"}},
        {"fits", "hello", 100, {"hello"}},
        {"chinese by character", "中文字符", 50, {"中文", "字符"}},
        {"chinese exactly filling", "中文字符", 40, {"中文", "字符"}},
        {"ascii at the space", "ab cd", 30, {"ab", "cd"}},
        {"spaces at a break dropped", "ab    cd", 25, {"ab", "cd"}},
        {"chinese next to a word", "ab中文cd", 45, {"ab中", "文cd"}},
        {"word kept whole after chinese", "中文abcd", 50, {"中文", "abcd"}},
        {"word longer than the width", "abcdeghk", 30, {"ab", "cd", "eg", "hk"}},
        {"long word after a short one", "a bcdeghk", 30, {"a", "bc", "de", "gh", "k"}},
        {"mixed sentence", "你好 world 再见", 100, {"你好 world", "再见"}},
        {"chinese punctuation", "你好，世界。", 60, {"你好，", "世界。"}},
        {"a closer never starts a line", "你好世界。", 80, {"你好世", "界。"}},
        {"closers in a row go together", "你好世！」", 80, {"你好", "世！」"}},
        {"narrower than a character", "中文", 10, {"中", "文"}},
        {"explicit newlines", "中\n\nab", 100, {"中", "", "ab"}},
        {"trailing newline", "ab\n", 100, {"ab", ""}},
        {"carriage returns ignored", "ab\r\ncd", 100, {"ab", "cd"}},
        {"leading spaces kept", "  ab", 0, {"  ab"}},
        {"newline then wrap", "中文字\nabc def", 40, {"中文", "字", "abc", "def"}},
        {"invalid byte replaced",
         "a\xFF"
         "b",
         0,
         {"a\xEF\xBF\xBD"
          "b"}},
        {"cut sequence replaced", "ab\xE4\xB8", 0, {"ab\xEF\xBF\xBD"}},
    };
    for (const auto& c : cases) {
        TextLayout l = TextMetrics::layout(c.text, 20, c.width);
        EXPECT_EQ(texts(l), c.lines) << c.what;
        for (const auto& line : l.lines) {
            // A line of one character may be wider than the limit, as 中 (20) is at width 10, since
            // it cannot be split further. The 0.01 absorbs float rounding.
            if (c.width > 0 && TextMetrics::length(line.text) > 1) {
                EXPECT_LE(line.width, c.width + 0.01f) << c.what;
            }
        }
    }
}

TEST(TextMetricsTest, SizeAndLineHeight) {
    TextLayout l = TextMetrics::layout("中文\nab", 20, 0);
    EXPECT_FLOAT_EQ(l.lineHeight, 25);  // 1.25 x the font size
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_FLOAT_EQ(l.lines[0].width, 40);
    EXPECT_FLOAT_EQ(l.lines[1].width, 20.8f);
    // The widest line gives the width, 40, and two lines of 25 give the height.
    EXPECT_EQ(l.size, Size(40, 50));
    // Empty text has no lines, so its height is 0 and not one line height.
    EXPECT_EQ(TextMetrics::measure("", 20), Size(0, 0));
    EXPECT_FLOAT_EQ(TextMetrics::advance("a b", 10), 5.2f + 2.8f + 5.2f);
    EXPECT_FLOAT_EQ(TextMetrics::lineHeight(16), 20);
}

TEST(TextMetricsTest, HeadlessAdvancesByClass) {
    // Advances are fractions of the font size: 'a' at 0.52 is 10.4 units at size 20. The combining
    // accent 0x0301 and the joiner 0x200D add no width.
    struct Case {
        char32_t c;
        float em;
    } cases[] = {
        {U' ', 0.28f}, {U'0', 0.55f}, {U'a', 0.52f}, {U'i', 0.25f}, {U'm', 0.85f}, {U'A', 0.65f}, {U'W', 0.9f},
        {U'.', 0.25f}, {U'中', 1},    {U'あ', 1},    {U'한', 1},    {U'，', 1},    {U'Ａ', 1},    {U'😀', 1},
        {U'é', 0.6f},  {U'Ж', 0.6f},  {0x0301, 0},   {0x200D, 0},   {U'\n', 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(HeadlessFontMetrics::emAdvance(c.c), c.em) << static_cast<uint32_t>(c.c);
    }
}

TEST(TextMetricsTest, FirstLineIndentForFlowingText) {
    // Room for one character after the indent.
    EXPECT_EQ(texts(TextMetrics::layout("中文", 20, 50, 10)), (std::vector<std::string>{"中文"}));
    // The indent leaves 50 - 20 = 30, room for one character of 20; the second line has the full
    // 50 and takes two.
    EXPECT_EQ(texts(TextMetrics::layout("中文字", 20, 50, 20)), (std::vector<std::string>{"中", "文字"}));
    // Nothing fits after the indent: the first line comes back empty.
    TextLayout l = TextMetrics::layout("abc", 20, 50, 40);
    // Only 10 is left and 'a' needs 10.4. The word moves down whole (31.2 fits in 50) and is not
    // cut.
    EXPECT_EQ(texts(l), (std::vector<std::string>{"", "abc"}));
    EXPECT_FLOAT_EQ(l.lines[0].width, 0);
}

TEST(TextMetricsTest, ProviderIsPluggable) {
    // A destructor restores the default even when the test is left early.
    struct Restore {
        ~Restore() { TextMetrics::setProvider(nullptr); }
    } restore;
    TextMetrics::setProvider(std::make_shared<UnitMetrics>());
    TextLayout l = TextMetrics::layout("abc de", 20, 4);
    EXPECT_EQ(texts(l), (std::vector<std::string>{"abc", "de"}));
    // "abc" is 3 wide and two lines of 2 make 4.
    EXPECT_EQ(l.size, Size(3, 4));
    // Labels and text widgets measure through it.
    EXPECT_EQ(Label::createWithSystemFont("abcd", "Arial", 20)->getContentSize(), Size(4, 2));
    TextMetrics::setProvider(nullptr);
    EXPECT_FLOAT_EQ(TextMetrics::lineHeight(20), 25);
}

TEST(TextMetricsTest, LabelAndTextWrapAtTheirWidth) {
    auto label = Label::createWithSystemFont("中文字符", "Arial", 20, Size(50, 0));
    EXPECT_EQ(label->getStringNumLines(), 2);
    // With a fixed width the label reports that width, 50, though its widest line is 40. The
    // height of 0 leaves the height to the lines.
    EXPECT_EQ(label->getContentSize(), Size(50, 50));
    label->setDimensions(0, 0);
    EXPECT_EQ(label->getContentSize(), Size(80, 25));
    label->setMaxLineWidth(30);
    EXPECT_EQ(label->getStringNumLines(), 4);
    // A maximum line width only limits wrapping: the label is as wide as its text, 20, with four
    // lines of 25.
    EXPECT_EQ(label->getContentSize(), Size(20, 100));

    auto text = Text::create("ab cd", "Arial", 20);
    // 20.8 for "ab", 5.6 for the space and 20.8 for "cd".
    EXPECT_FLOAT_EQ(text->getContentSize().width, 47.2f);
    text->setTextAreaSize({30, 100});
    EXPECT_EQ(text->getTextLayout().lines.size(), 2u);
    EXPECT_EQ(text->getContentSize(), Size(30, 100));
    EXPECT_FLOAT_EQ(TextMetrics::alignX(20, 30, TextHAlignment::CENTER), 5);
    // Offsets count from the bottom, so a block of 50 at the top of 100 starts at 50.
    EXPECT_FLOAT_EQ(TextMetrics::alignY(50, 100, TextVAlignment::TOP), 50);
}
