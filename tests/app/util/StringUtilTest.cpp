/*
 * Checks the two measures applied to a text such as a player name: its width, where ASCII counts
 * one and other characters two, and whether it holds a character names may not have. Both walk
 * UTF-8 bytes, so broken sequences are tested along with good ones.
 */
#include "app/util/StringUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringUtil, LengthCountsAsciiAsOneAndAnyOtherCharacterAsTwo) {
    struct Case {
        std::string text;
        int length;
    };
    // A stray continuation byte, 0xFF and NUL add nothing. The NUL case passes its length, since
    // the string would otherwise end at the NUL. "ab\xE4" gives 1 + 1 + 2 = 4, the cut-off
    // character counting in full.
    for (const Case& c : {Case{"", 0}, Case{"abcd", 4}, Case{"坦克指挥", 8}, Case{"\xF0\x9F\x98\x80", 2}, Case{"é", 2},
                          Case{"a坦b", 4}, Case{std::string("\x80"), 0}, Case{std::string("a\x80z"), 2},
                          Case{std::string("\xFFzz"), 2}, Case{std::string("\0a", 2), 1},
                          // A lead byte at the very end steps past the end and the walk still stops.
                          Case{std::string("ab\xE4"), 4}, Case{std::string("\xF0"), 2}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringUtil::getLength(c.text), c.length);
    }
}

TEST(StringUtil, NamesMayHoldLettersDigitsAndChineseButNoMarksOrSpaces) {
    struct Case {
        std::string text;
        bool special;
    };
    // True means the name is refused. An empty text gives false, so this check alone does not
    // prove that a name was entered.
    for (const Case& c :
         {Case{"", false}, Case{"Tank2024", false}, Case{"坦克指挥官", false}, Case{"é", false}, Case{" ", true},
          Case{"a b", true}, Case{"tank_man", true}, Case{"a-b", true}, Case{"名字，", true}, Case{"名字。", true},
          Case{"「名」", true}, Case{"…", true}, Case{"—", true}, Case{"ア", true}, Case{"\xE2\x82\xAC", true},
          Case{"ｏｋ", true}, Case{"\xF0\x9F\x98\x80", true}, Case{std::string("\x80"), true},
          Case{std::string("a\tb"), true}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringUtil::haveSpecialCode(c.text), c.special);
    }
}

}  // namespace
