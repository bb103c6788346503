/*
 * Pins down how small text formats are split, parsed and printed: comma lists, id and count
 * tables, rewards, points, durations, dates, short numbers and multi-line descriptions. Most tests
 * feed literal texts through one function and compare the result with a table of cases. Those that
 * look up translated texts run on the UI fixture and build the expected text from the same string
 * table, so a changed translation does not break them. Two tests change process-wide state, the
 * time zone and the language, and deal with it before they end.
 */
#include "app/util/StringTemp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/support/UiKitFixture.h"
#include "app/views/public/SpecialView.h"

namespace {

using engine::Json;
using Strings = std::vector<std::string>;

TEST(StringTemp, SplitAndCommaAndLineListsKeepOrDropTheLastPieceAsTheirFormatSays) {
    struct Case {
        std::string text, sep;
        Strings split;
    };
    // Split keeps each piece, even empty ones, so n separators give n + 1 pieces and an empty text
    // gives one empty piece. The separator may be longer than one character, as the backslash and
    // n here, and an empty separator leaves the text whole.
    for (const Case& c :
         {Case{"", ",", {""}}, Case{"a,b,", ",", {"a", "b", ""}}, Case{",", ",", {"", ""}},
          Case{"a\\nb", "\\n", {"a", "b"}}, Case{"k1@k2@x", "@", {"k1", "k2", "x"}}, Case{"abc", "", {"abc"}}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StringTemp::Split(c.text, c.sep), c.split);
    }
    // Here a comma closes a piece instead of parting two, so whatever follows the last comma is
    // dropped: "a,b,c" gives only a and b. Empty pieces between commas stay.
    EXPECT_EQ(StringTemp::toArray("a,b,c,"), (Strings{"a", "b", "c"}));
    EXPECT_EQ(StringTemp::toArray("a,b,c"), (Strings{"a", "b"}));
    EXPECT_EQ(StringTemp::toArray("a,,b,"), (Strings{"a", "", "b"}));
    EXPECT_TRUE(StringTemp::toArray("").empty());
    // Lines follow the same rule with the line feed as the closing mark, and a CR before it is not
    // part of the line.
    EXPECT_EQ(StringTemp::toTempEnter("one\r\ntwo"), (Strings{"one"}));
    EXPECT_EQ(StringTemp::toTempEnter("one\n\ntwo\n"), (Strings{"one", "", "two"}));
}

TEST(StringTemp, PatternParsersReadWhatHasTheShapeAndSkipTheRest) {
    // The case name goes into the trace, because several cases share a similar text and the JSON
    // alone would not tell which one failed.
    struct Case {
        const char* what;
        Json got, want;
    };
    // The parsers run while this table is built, so an exception in one of them ends the test
    // before any case name is traced. Values become numbers only when they have the accepted
    // decimal shape; otherwise, where the format allows it, they stay text. In the key formats an
    // unreadable value also removes an earlier one: "k:1,k:abc" ends as an empty object.
    const Case cases[] = {
        {"pairs", StringTemp::toTable("44:2,19:1"), Json::parse(R"([{"id":44,"count":2},{"id":19,"count":1}])")},
        {"bare numbers", StringTemp::toTable("5,6,7"), Json::parse("[5,6,7]")},
        {"lone number after a pair", StringTemp::toTable("1:2,3"), Json::parse(R"([{"id":1,"count":2}])")},
        {"dot ends a run", StringTemp::toTable("1.5:2", "a", "b"), Json::parse(R"([{"a":5,"b":2}])")},
        {"empty table", StringTemp::toTable(""), Json::array()},
        {"decimal", StringTemp::toTableDecimal("def:0.075"), Json::parse(R"({"def":0.075})")},
        {"digit key is text", StringTemp::toTableDecimal("1:0.5"), Json::parse(R"({"1":0.5})")},
        {"underscore ends a value", StringTemp::toTableDecimal("id:42_coe:0.2"), Json::parse(R"({"id":42,"coe":0.2})")},
        {"sign is no value", StringTemp::toTableDecimal("k:-5"), Json::object()},
        {"not a number removes", StringTemp::toTableDecimal("k:1,k:abc"), Json::object()},
        {"later wins", StringTemp::toTableDecimal("k:1,k:2"), Json::parse(R"({"k":2})")},
        {"resources", StringTemp::toArrayRes("ferrum:100,oil:5,oil:x"),
         Json::parse(R"([{"id":"ferrum","count":100},{"id":"oil","count":5},{"id":"oil"}])")},
        {"chance empty", StringTemp::toTabByStr1(""), Json::array()},
        {"chance one", StringTemp::toTabByStr1("id:42_coe:0.2"), Json::parse(R"([{"id":42,"coe":0.2}])")},
        {"chance two", StringTemp::toTabByStr1("id:1_coe:0.2,id:2_coe:0.1"),
         Json::parse(R"([{"id":1,"coe":0.2},{"id":2,"coe":0.1}])")},
        {"chance trailing comma", StringTemp::toTabByStr1("id:1_coe:0.2,"), Json::parse(R"([{"id":1,"coe":0.2},{}])")},
        {"chance three", StringTemp::toTabByStr1("id:1_coe:0.2,id:2_coe:0.1,id:3_coe:0.3"),
         Json::parse(R"([{"id":2,"coe":0.1},{"id":3,"coe":0.3}])")},
        {"triples", StringTemp::toTabByStr2("1:2:4,1:2:5,x:2:6", "i", "n", "p"),
         Json::parse(R"([{"i":1,"n":2,"p":4},{"i":1,"n":2,"p":5},{"i":"x","n":2,"p":6}])")},
        {"triples need three runs", StringTemp::toTabByStr2("1:2:,3:4", "i", "n", "p"), Json::array()},
        {"ranges", StringTemp::toPartByStr("133:1:6~10:0.7,134:1:6~10:0.7", "rewardId", "rewardCount", "supplies"),
         Json::parse(R"([{"rewardId":133,"rewardCount":1,"supplies":"6~10"},
                         {"rewardId":134,"rewardCount":1,"supplies":"6~10"}])")},
        {"range then field", StringTemp::toPartByStr("240:5:3~5:1", "a", "b", "c"),
         Json::parse(R"([{"a":240,"b":5,"c":"3~5"}])")},
        {"plain third", StringTemp::toPartByStr("1:2:3", "a", "b", "c"), Json::parse(R"([{"a":1,"b":2,"c":3}])")},
        {"key-value", StringTemp::strtoTable("armor:0.2,crit:-0.1"), Json::parse(R"({"armor":0.2,"crit":-0.1})")},
        {"key-value counts", StringTemp::strtoTable("id:1,count:5"), Json::parse(R"({"id":1,"count":5})")},
        {"key-value sign", StringTemp::strtoTable("k:-5,name:abc:x"), Json::parse(R"({"k":-5,"name":"abc"})")},
        {"key-value no colon removes", StringTemp::strtoTable("k:1,k"), Json::object()},
        {"reward", StringTemp::toReward("item:2_1"), Json::parse(R"({"type":"item","id":2,"count":1})")},
        {"reward last wins", StringTemp::toReward("item:2_1,warunit:9_5"),
         Json::parse(R"({"type":"warunit","id":9,"count":5})")},
        {"no reward", StringTemp::toReward("item:2"), Json::object()},
        {"no inf or hex", StringTemp::toTabByStr2("inf:nan:0x10", "a", "b", "c"),
         Json::parse(R"([{"a":"inf","b":"nan","c":"0x10"}])")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
}

TEST(StringTemp, PointsNeedExactlyTwoPieces) {
    struct Case {
        const char* text;
        float x, y;
    };
    // With any count of pieces but two, both coordinates are 0. With two pieces each is read on
    // its own, so "a,2" loses only its x.
    for (const Case& c : {Case{"107.88,73.5", 107.88f, 73.5f}, Case{"1", 0, 0}, Case{"1,2,3", 0, 0}, Case{"a,2", 0, 2},
                          Case{"", 0, 0}}) {
        SCOPED_TRACE(c.text);
        auto p = StringTemp::toPosition(c.text);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
}

TEST(StringTemp, TimeTexts) {
    struct Case {
        double s;
        const char* time;
        const char* time2;
    };
    // toTime shows the larger units only: from one day on it stops at hours, so 90061 = 86400 +
    // 3600 + 60 + 1 gives "1d1h", while toTime2 prints all four units. Fractions of a second are
    // cut, not rounded.
    for (const Case& c : {Case{0, "0m0s", "0d0h0m0s"}, Case{59, "0m59s", "0d0h0m59s"}, Case{90, "1m30s", "0d0h1m30s"},
                          Case{90.9, "1m30s", "0d0h1m30s"}, Case{3661, "1h1m1s", "0d1h1m1s"},
                          Case{86400, "1d0h", "1d0h0m0s"}, Case{90061, "1d1h", "1d1h1m1s"}}) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(StringTemp::toTime(c.s), c.time);
        EXPECT_EQ(StringTemp::toTime2(c.s), c.time2);
    }
    // The year and the seconds are dropped and the text around the date is kept. A tab between
    // date and time comes out as a blank.
    EXPECT_EQ(StringTemp::toMailTime("at 2026-05-03 12:34:56 done"), "at 05/03 12:34 done");
    EXPECT_EQ(StringTemp::toMailTime("2026-05-03\t12:34:56"), "05/03 12:34");
    // Without a blank the hour's run starts at the last character it can.
    EXPECT_EQ(StringTemp::toMailTime("2026-05-0312:34:56"), "05/031 2:34");
    // A time without a date in front is no match, and the text comes back unchanged.
    EXPECT_EQ(StringTemp::toMailTime("no date 12:34 here-"), "no date 12:34 here-");
}

TEST(StringTemp, ServerTimestampsInLocalTime) {
    const char* old = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer hold it after setenv.
    const std::string saved = old ? old : "";
    setenv("TZ", "UTC", 1);
    // The C library takes up a changed TZ through tzset; without it the conversion could still use
    // the old zone and the expected hour would depend on the machine.
    tzset();
    EXPECT_EQ(StringTemp::serverTimetoDate(1777811696000.0), "05/03 12:34");  // 2026-05-03 12:34:56 UTC
    // A number far beyond what a time value can hold gives an empty text.
    EXPECT_EQ(StringTemp::serverTimetoDate(1e300), "");
    // A variable that was not set must be removed again, since an empty TZ is not the same as
    // none.
    if (old) {
        setenv("TZ", saved.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(StringTemp, NumberTexts) {
    struct Case {
        double v;
        std::optional<int> p;
        Json want;
    };
    // Below 1000 the result is a JSON number with its fraction cut; from 1000 on it is text with
    // one decimal unless p says otherwise. The unit is chosen before rounding, so 999999 becomes
    // "1000.0K" and not "1.0M". From 1e12 on, as far as tested, there is no unit and the text is
    // empty.
    for (const Case& c : {Case{999.9, {}, 999}, Case{0, {}, 0}, Case{1500, {}, "1.5K"}, Case{1234, 2, "1.23K"},
                          Case{999999, {}, "1000.0K"}, Case{1234567, {}, "1.2M"}, Case{2.5e9, {}, "2.5G"},
                          Case{1e12, {}, ""}, Case{1500, 0, "2K"}}) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(StringTemp::toNum(c.v, c.p), c.want);
    }
}

class StringTempTexts : public UiKitFixture {};

TEST_F(StringTempTexts, KeyChainsReplaceKnownKeysAndDropTheSeparators) {
    EXPECT_EQ(StringTemp::specialReplace(""), "");
    const auto ok = StringRes::get("ok");
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(StringTemp::specialReplace("ok@ 100"), *ok + " 100");
    // An unknown key stays as it is written, but its separator still goes, so the two pieces end
    // up joined.
    EXPECT_EQ(StringTemp::specialReplace("no_such_key_here@x"), "no_such_key_herex");
}

// The texts of the lines of a description, each checked to be one run.
Strings lineTexts(const RichDescript& d) {
    Strings out;
    for (const auto& line : d.lines) {
        EXPECT_EQ(line.runs.size(), 1u);
        // The check above does not stop the function, so a line without runs must not be indexed;
        // the marker makes the comparison fail with a readable text.
        out.push_back(line.runs.empty() ? "<no run>" : line.runs[0].str);
    }
    return out;
}

TEST(StringTemp, DescriptionsGiveOneSingleRunLinePerLineOfTheText) {
    struct Case {
        const char* what;
        std::string text;
        Strings lines;
    };
    for (const Case& c : {
             // A blank stands in for an empty line, so there is still a run with a height. Escaped
             // breaks count only when the text has no real one: with both present, the backslash
             // and n stay visible in their line.
             Case{"empty text keeps a line", "", {" "}},
             Case{"line feeds", "one\ntwo", {"one", "two"}},
             Case{"CR LF is a line feed", "one\r\ntwo\r\n", {"one", "two", " "}},
             Case{"empty lines keep their height", "a\n\nb", {"a", " ", "b"}},
             Case{"escaped breaks without real ones", "a\\nb\\n\\nc", {"a", "b", " ", "c"}},
             Case{"real breaks win over escaped ones", "a\\nb\nc", {"a\\nb", "c"}},
             Case{"a lone CR stays", "a\rb", {"a\rb"}},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lineTexts(StringTemp::Descript(c.text)), c.lines);
    }

    // Without size and colour arguments the runs are white at size 24, and gravity and spacing
    // stay unset on the lines.
    const RichDescript plain = StringTemp::Descript("x\ny");
    EXPECT_FALSE(plain.interval.has_value());
    for (const auto& line : plain.lines) {
        EXPECT_FALSE(line.gravity.has_value());
        EXPECT_FALSE(line.intervalEnabled);
        EXPECT_FLOAT_EQ(line.runs[0].size, 24);
        EXPECT_EQ(line.runs[0].color, CommonColor::White);
        EXPECT_EQ(line.runs[0].type, "");
        EXPECT_EQ(line.runs[0].node, nullptr);
    }
    const RichDescript red = StringTemp::Descript("x\n", 20, CommonColor::Red);
    // The break at the end opens a second, blank line, which must carry the given size and colour
    // as well.
    ASSERT_EQ(red.lines.size(), 2u);
    for (const auto& line : red.lines) {
        EXPECT_FLOAT_EQ(line.runs[0].size, 20);
        EXPECT_EQ(line.runs[0].color, CommonColor::Red);
    }
}

TEST_F(StringTempTexts, LastLoginTimesInHoursAndFromOneDayOnInDays) {
    // Builds the expected text from the language table by putting n in place of the first %d. A
    // missing key or placeholder leaves a marker in the text, so the comparison fails instead of
    // matching by chance.
    auto filled = [](const char* key, long long n) {
        std::string t = StringRes::get(key).value_or("<missing>");
        const auto at = t.find("%d");
        return at == std::string::npos ? t + "<no %d>" : t.replace(at, 2, std::to_string(n));
    };
    struct Case {
        double minutes;
        const char* key;
        long long n;
    };
    // Both units round up and start at 1: 61 minutes are 2 hours, 1441 minutes are 2 days. Exactly
    // 1440 minutes still read as 24 hours; days begin one minute later. A negative span counts as
    // the first hour.
    for (const Case& c : {Case{0, "time_h", 1}, Case{59, "time_h", 1}, Case{60, "time_h", 1}, Case{61, "time_h", 2},
                          Case{1440, "time_h", 24}, Case{1441, "time_d", 2}, Case{2880, "time_d", 2},
                          Case{2881, "time_d", 3}, Case{-5, "time_h", 1}}) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(StringTemp::lastLoginTime(c.minutes), filled(c.key, c.n));
    }
}

TEST_F(StringTempTexts, PostsOfArmyGroupMembersHaveTextsInEveryLanguage) {
    for (int lang : {StringRes::kSimplifiedChinese, StringRes::kTraditionalChinese, StringRes::kEnglish}) {
        SCOPED_TRACE(lang);
        StringRes::setLanguage(lang);
        // Collected per language, because two posts with the same text could not be told apart on
        // screen, while equal texts in different languages do no harm.
        Strings seen;
        for (int post : {1, 2, 3}) {
            const std::string job = StringTemp::getJob(post);
            EXPECT_FALSE(job.empty()) << post;
            EXPECT_EQ(job, StringRes::get("job_" + std::to_string(post)).value_or("<missing>"));
            EXPECT_TRUE(std::find(seen.begin(), seen.end(), job) == seen.end()) << job;
            seen.push_back(job);
        }
        // A post the tables do not know shows nothing, with no fallback.
        EXPECT_EQ(StringTemp::getJob(9), "");
        EXPECT_EQ(StringTemp::getJob(-1), "");
    }
    // The loop leaves the language on English, which is shared by later tests in the same process,
    // so the string table is loaded anew here.
    StringRes::reload();
}

}  // namespace
