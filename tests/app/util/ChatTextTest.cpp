#include "app/util/ChatText.h"

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::json;

TEST(ChatTextTest, ContentIsFormDecodedOnceAndKeptReadable) {
    struct Case {
        const char* wire;
        const char* shown;
    };
    const Case cases[] = {
        {"a+b%21", "a b!"},
        {"%2", "%2"},                    // a percent sign without two digits stays
        {"%zz", "%zz"},
        {"100%", "100%"},
        {"%2541", "%41"},                // decoded once, not twice
        {"%E4%BD%A0%E5%A5%BD", "你好"},  // bytes of UTF-8
        {"%FF%FEok", "\xEF\xBF\xBD\xEF\xBF\xBDok"},  // invalid UTF-8 becomes U+FFFD
        {"a%00b%07c%0Ad", "a b c d"},    // NUL and control characters as blanks
        {"<color=red>@key@", "<color=red>@key@"},  // no markup or key chain read here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire);
        EXPECT_EQ(ChatText::readLine(Json{{"channel", 1}, {"content", c.wire}}).content, c.shown);
    }
}

TEST(ChatTextTest, LongTextsAreCutAtACharacterBoundary) {
    std::string wire;
    for (int i = 0; i < 600; ++i) wire += "%E4%BD%A0";  // 1800 bytes once decoded
    const ChatLine line = ChatText::readLine(Json{{"content", wire}, {"fromName", std::string(200, 'n')}});
    EXPECT_EQ(line.content.size(), 1023u);  // 341 whole characters of 3 bytes within 1024
    EXPECT_EQ(line.fromName.size(), 64u);
    EXPECT_EQ(ChatText::plain("\xE4\xBD\xA0\xE5\xA5\xBD", 4), "\xE4\xBD\xA0");
}

TEST(ChatTextTest, NumbersAreCheckedAndTheVipLevelIsAWholeNumberInRange) {
    struct Case {
        Json vip;
        int level;
    };
    const Case cases[] = {{3, 3}, {15, 15}, {0, 0}, {16, 0}, {-1, 0}, {"3", 0}, {2.5, 0}, {Json(), 0},
                          {"../../x", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vip.dump());
        EXPECT_EQ(ChatText::readLine(Json{{"vip", c.vip}}).vip, c.level);
    }
    const ChatLine line = ChatText::readLine(
        Json{{"fromId", -200}, {"channel", "2"}, {"time", 1700000000}, {"recordId", "x"}, {"warLv", 1e300}});
    EXPECT_TRUE(line.system());
    EXPECT_EQ(line.channel, 0);  // text is not a channel
    EXPECT_FALSE(line.knownChannel());
    EXPECT_EQ(line.time, "1700000000");
    EXPECT_EQ(line.recordId, 0);
    EXPECT_EQ(line.warLv, 0);
    EXPECT_EQ(line.type, 1);  // absent counts as text
    EXPECT_EQ(ChatText::readLine(Json::array({1, 2})).channel, 0);
}

}  // namespace
