/*
 * Runs lists of template, values and expected text through TextTemplate::format, then checks the
 * size limits and the placeholder count. A placeholder that cannot be filled stays in the output
 * as written, so one expected text may hold both filled and untouched parts. The messages logged
 * for such cases are read back at the end of their test.
 */
#include "app/cfg/TextTemplate.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/EngineFixture.h"

namespace {

using TextTemplate::Arg;

class TextTemplateTest : public EngineFixture {};

TEST_F(TextTemplateTest, FillsPlaceholdersAsTheGameTemplatesUseThem) {
    struct Case {
        const char* tmpl;
        std::vector<Arg> args;
        const char* out;
    };
    // Width counts the sign, so -42 in %05d gives -0042, five characters. Precision on %s counts
    // characters, not bytes: %.2s keeps two Chinese characters of three UTF-8 bytes each.
    const std::vector<Case> cases = {
        {"载重%d单位资源", {50}, "载重50单位资源"},
        {"增加%d%%伤害", {5}, "增加5%伤害"},
        {"100%%", {}, "100%"},
        {"%s：%d", {"金币", 20}, "金币：20"},
        {"%0.2f", {0.5}, "0.50"},
        {"%.1f%%", {12.345}, "12.3%"},
        {"[%5d]", {42}, "[   42]"},
        {"[%-5d]", {42}, "[42   ]"},
        {"[%05d]", {-42}, "[-0042]"},
        {"%+d", {7}, "+7"},
        {"%x/%X", {255, 255}, "ff/FF"},
        {"%ld %lld %hd", {1, 2, 3}, "1 2 3"},
        {"%i", {-3}, "-3"},
        // Values of another kind than the placeholder asks for.
        {"%d", {"12"}, "12"},
        {"%d", {3.9}, "3"},
        {"%s", {7}, "7"},
        {"%s", {3.5}, "3.5"},
        {"%s", {2.0}, "2"},
        {"%f", {"1.5"}, "1.500000"},
        {"%.2s|", {"坦克部队"}, "坦克|"},
        // Extra values are left unused.
        {"%d", {1, 2}, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpl);
        EXPECT_EQ(TextTemplate::format(c.tmpl, c.args), c.out);
    }
}

TEST_F(TextTemplateTest, NothingInATemplateIsTrusted) {
    struct Case {
        const char* tmpl;
        std::vector<Arg> args;
        const char* out;
    };
    const std::vector<Case> cases = {
        // Placeholders without values stay as written; nothing is read past the values given.
        {"%s和%s", {"甲"}, "甲和%s"},
        {"需要%d，拥有%d，还差%d", {}, "需要%d，拥有%d，还差%d"},
        {"%0.2f", {}, "%0.2f"},
        // Conversions that take no value or are not ours are plain text.
        {"%n%p%c", {1}, "%n%p%c"},
        {"%*d", {5, 6}, "%*d"},
        {"50%", {}, "50%"},
        {"%", {}, "%"},
        {"5%折扣", {}, "5%折扣"},
        {"%5", {1}, "%5"},
        // A number that is no number is shown as it came.
        {"%d个", {"abc"}, "abc个"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tmpl);
        EXPECT_EQ(TextTemplate::format(c.tmpl, c.args), c.out);
    }
    // The messages come from the cases above: this one from two %s with the single value 甲, the
    // next from abc given to %d.
    EXPECT_TRUE(logContains("takes more values than the 1 given"));
    EXPECT_TRUE(logContains("wants a number, got the text \"abc\""));
}

TEST_F(TextTemplateTest, WidthsAndPrecisionsAreBounded) {
    EXPECT_EQ(TextTemplate::format("%999999999999d", {1}).size(), static_cast<size_t>(TextTemplate::kMaxWidth));
    std::string f = TextTemplate::format("%.99999f", {1.0});
    // The 2 covers the leading 1 and the decimal point; the rest are the decimals, cut off at
    // kMaxPrecision.
    EXPECT_EQ(f.size(), 2u + TextTemplate::kMaxPrecision);
}

TEST_F(TextTemplateTest, CountsThePlaceholdersThatTakeValues) {
    // %s, %d and %0.2f each take a value while %% only prints a sign, so the count is 3.
    EXPECT_EQ(TextTemplate::countPlaceholders("对%s部队有%d%%伤害，%0.2f"), 3);
    EXPECT_EQ(TextTemplate::countPlaceholders("100%% 5% %n"), 0);
}

}  // namespace
