/*
 * Checks how StringUtil turns reward JSON into display records, joins rewards into one line of
 * text, and encodes or classifies plain strings. The reward tests share a fixture that loads the
 * game tables once the UI fixture is up and clears them before it goes down, so expected icons and
 * names can be read from those same tables. The text tests need no tables and run without a
 * fixture.
 */
#include <gtest/gtest.h>

#include "app/cfg/PartsQualityCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/parts.h"
#include "app/support/UiKitFixture.h"
#include "app/util/StringUtil.h"
#include "app/views/kit/RewardDisplay.h"

namespace {

using engine::Json;

class StringUtilRewards : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
    }
    void TearDown() override {
        clearGameTables();
        UiKitFixture::TearDown();
    }
};

TEST_F(StringUtilRewards, DisplayRecordsSkipKindsWithoutOne) {
    // Six entries go in and three come out. Types 4 and 99 give no record, and baseId 987654 is
    // dropped with its id in the log. The order is kept, so index 1 is the type 5 part and index 2
    // the type 3 entry.
    auto records = StringUtil::getRewardsData(
        Json::parse(R"([{"type":1,"baseId":1,"num":3},{"type":4,"num":100},{"type":5,"baseId":1,"num":2},
                        {"type":99,"baseId":1},{"type":1,"baseId":987654},{"type":3,"num":7}])"));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].icon, "res/pic/common/item/icon_item01.png");
    EXPECT_EQ(records[0].count, 3);
    EXPECT_EQ(records[1].title, parts::get(1)->name);
    EXPECT_EQ(records[1].backIcon, std::string(PartsQualityCfg::get(parts::get(1)->que)->icon));
    EXPECT_FALSE(records[2].des.has_value());
    EXPECT_EQ(records[2].count, 7);
    EXPECT_TRUE(logContains("987654"));
    // A fragment or material (type above 4) is drawn on its quality's piece frame.
    const auto* piece = parts::get(129);
    ASSERT_NE(piece, nullptr);
    ASSERT_GT(piece->type, 4);
    auto fragment = StringUtil::getRewardsData(Json::parse(R"([{"type":5,"baseId":129,"num":1}])"));
    ASSERT_EQ(fragment.size(), 1u);
    EXPECT_EQ(fragment[0].backIcon, std::string(PartsQualityCfg::get(piece->que)->pieceicon));
    // Without a type the default kind applies.
    EXPECT_EQ(StringUtil::getRewardsData(Json::parse(R"([{"baseId":1,"num":1},{"baseId":2,"num":1}])"), 1).size(), 2u);
    // With neither a type nor a default kind the entry is dropped.
    EXPECT_TRUE(StringUtil::getRewardsData(Json::parse(R"([{"baseId":1,"num":1}])")).empty());
    EXPECT_TRUE(StringUtil::getRewardsData(Json("x")).empty());
}

TEST_F(StringUtilRewards, RewardLineJoinsNamesAndCountsWithoutSpaces) {
    EXPECT_EQ(StringUtil::getRewardString(Json::parse(R"([{"type":4,"num":100},{"type":8,"num":5000}])")),
              StringRes::text("gold") + "x100" + StringRes::text("oil") + "x5000");
    // A kind without a name gives an empty name, never a failure.
    EXPECT_EQ(StringUtil::getRewardString(Json::parse(R"([{"type":13,"num":1},{"type":15,"num":2},{"num":3}])")),
              "x1x2x3");
}

TEST(StringUtilText, UrlEncodingAndNonAscii) {
    struct Case {
        std::string text, encoded;
    };
    // A space becomes a plus sign, and é is escaped as its two UTF-8 bytes.
    for (const Case& c : {Case{"", ""}, Case{"_", "%5F"}, Case{" ", "+"}, Case{"é", "%C3%A9"}, Case{"a.b-c", "a.b-c"},
                          Case{"a b/c~*", "a+b%2Fc%7E%2A"}}) {
        EXPECT_EQ(StringUtil::encodeURL(c.text), c.encoded) << c.text;
    }
    EXPECT_FALSE(StringUtil::haveChanese(""));
    EXPECT_FALSE(StringUtil::haveChanese("abc 1"));
    EXPECT_TRUE(StringUtil::haveChanese("名"));
    // The explicit length keeps the zero byte in the string; the literal alone would end at "a".
    EXPECT_TRUE(StringUtil::haveChanese(std::string("a\0b", 3)));
}

}  // namespace
