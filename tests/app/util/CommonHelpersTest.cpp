/*
 * These tests pin the shared helpers for build times, gold prices, stored JSON values, device data
 * and table handling. The pricing tests put a player record and a building bonus into the
 * process-wide player data and then call the helpers, which read them from there. Building time
 * feeds the time price, and that price plus the resource price makes up the cost of building at
 * once. Because player data, game tables and device information outlive a test, the fixture loads
 * or resets them around each of its tests. The table tests at the end need no fixture, since they
 * work on their arguments alone.
 */
#include <sys/utsname.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/Common.h"
#include "app/unit/BuildCosts.h"
#include "engine/Director.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;

// Holds the shared state that the helpers read behind their arguments. A test that depends on
// player data, game tables or device information belongs on this fixture, otherwise it sees
// whatever ran before it.
class CommonHelpers : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
    }
    // Undoes the set-up in reverse, with the base fixture last. The device information is put back
    // here because a test may replace it with a phone's, and the replacement would otherwise stay
    // in force for later tests.
    void TearDown() override {
        PlayerData::Relese();
        Common::setDeviceInfo(Common::desktopDevice());
        clearGameTables();
        UiKitFixture::TearDown();
    }
};

TEST_F(CommonHelpers, BuildTimesOfTheCommandCentre) {
    struct Case {
        long long level;
        double buildAdd;
        long long seconds;
    };
    // The level is the one being built, not the current one. The bonus divides the time and the
    // fraction is dropped: level 10 takes 1000 s, and with 0.1 it takes 1000 / 1.1 = 909.09, so
    // 909.
    for (const Case& c : {Case{1, 0, 1}, Case{2, 0, 8}, Case{5, 0, 132}, Case{10, 0, 1000}, Case{10, 0.1, 909}}) {
        SCOPED_TRACE(c.level);
        PlayerAdditionVO add;
        add.buildAdd = c.buildAdd;
        // The whole addition object is replaced for each case, so no bonus carries over from the
        // case before.
        PlayerData::getInstanse()->PlayerAddition = add;
        EXPECT_EQ(Common::getBuildingUpTime(c.level, 1), c.seconds);
    }
    // A building without data gives a time of 0 and leaves a log line, so a caller cannot tell it
    // from a free build by the result alone.
    EXPECT_EQ(Common::getBuildingUpTime(1, 9999), 0);
    EXPECT_TRUE(logContains("building 9999"));
}

TEST_F(CommonHelpers, GoldForTimeAndMissingResources) {
    struct TimeCase {
        double seconds;
        long long gold;
    };
    // One gold per started minute: 60 s costs 1 and 61 s already costs 2. Zero and negative times
    // cost nothing, so an expired countdown cannot give gold back.
    for (const TimeCase& c : {TimeCase{0, 0}, TimeCase{1, 1}, TimeCase{60, 1}, TimeCase{61, 2}, TimeCase{-5, 0}}) {
        EXPECT_EQ(Common::getSpendByTime(c.seconds), c.gold) << c.seconds;
    }
    struct ResCase {
        long long stock;
        long long gold;
    };
    // The requirement stays at 20,001 while the stock varies. A stock of 0 leaves 20,001 missing,
    // which starts a second block and costs 2; a single unit in stock brings it down to exactly
    // 20,000 and costs 1.
    for (const ResCase& c : {ResCase{0, 2}, ResCase{1, 1}, ResCase{20001, 0}, ResCase{50000, 0}}) {
        setPlayerRecord({{"ferrum", c.stock}});
        EXPECT_EQ(Common::getSpendByRes(20001, 0, 0, 0, 0), c.gold) << c.stock;
    }
    setPlayerRecord({{"titanium", 0}});
    // Titanium is the fourth argument and has the smaller block of 4,000, so 4,001 missing costs 2
    // where the same amount of iron ore would cost 1.
    EXPECT_EQ(Common::getSpendByRes(0, 0, 0, 4001, 0), 2);
}

TEST_F(CommonHelpers, EachResourceShortfallIsPricedByItsOwnDivisor) {
    // One gold per started 20,000 iron ore, oil or lead and per started 4,000
    // titanium or crystal missing; only the shortfall counts.
    enum Res { Fe, Oil, Lead, Titanium, Crystal };
    // Indexed by Res, and in the same order as the parameters of getSpendByRes. The enum, this
    // array and the need array below must keep that order together, or a case would stock one
    // resource and require another.
    const char* stockField[] = {"ferrum", "oil", "lead", "titanium", "crystal"};
    struct Case {
        Res res;
        double required;
        long long stock;
        long long gold;
    };
    // The rows sit on the block edges: exactly one block, one unit more, several blocks, a partly
    // covered need and a fully covered one. For iron ore 60,000 against 19,999, the 40,001 missing
    // start a third block and cost 3; one more unit in stock leaves 40,000 and costs 2.
    const Case cases[] = {
        {Fe, 20000, 0, 1},       {Fe, 20001, 0, 2},       {Fe, 60000, 0, 3},
        {Fe, 60000, 19999, 3},   {Fe, 60000, 20000, 2},   {Fe, 4001, 0, 1},
        {Fe, 20000, 20000, 0},   {Fe, 20000, 30000, 0},   {Oil, 20000, 0, 1},
        {Oil, 20001, 0, 2},      {Oil, 60000, 0, 3},      {Oil, 60000, 20000, 2},
        {Oil, 4001, 0, 1},       {Oil, 5, 5, 0},          {Lead, 20000, 0, 1},
        {Lead, 20001, 0, 2},     {Lead, 60000, 0, 3},     {Lead, 60000, 20000, 2},
        {Lead, 4001, 0, 1},      {Lead, 5, 5, 0},         {Titanium, 4000, 0, 1},
        {Titanium, 4001, 0, 2},  {Titanium, 12000, 0, 3}, {Titanium, 12000, 4000, 2},
        {Titanium, 20000, 0, 5}, {Titanium, 5, 5, 0},     {Crystal, 4000, 0, 1},
        {Crystal, 4001, 0, 2},   {Crystal, 12000, 0, 3},  {Crystal, 12000, 4000, 2},
        {Crystal, 20000, 0, 5},  {Crystal, 5, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(stockField[c.res]) + " required " + std::to_string(c.required) + " stock " +
                     std::to_string(c.stock));
        // The other resources are amply stocked, so only this one can cost.
        Json record = Json::object();
        for (const char* f : stockField) record[f] = 1000000;
        // Must follow the loop that fills every field, since it overwrites the ample stock of the
        // one resource under test.
        record[stockField[c.res]] = c.stock;
        setPlayerRecord(record);
        double need[5] = {0, 0, 0, 0, 0};
        need[c.res] = c.required;
        EXPECT_EQ(Common::getSpendByRes(need[0], need[1], need[2], need[3], need[4]), c.gold);
        // With every resource required alike, the others add nothing either.
        for (double& n : need) n = n == 0 ? c.required : n;
        // The largest requirement in the table is 60,000, far below the 1,000,000 held of the
        // other four, so the price must not move.
        EXPECT_EQ(Common::getSpendByRes(need[0], need[1], need[2], need[3], need[4]), c.gold);
    }

    // All five short at once, each against its own stock: 3 + 2 + 1 + 3 + 2.
    setPlayerRecord({{"ferrum", 1000}, {"oil", 20000}, {"lead", 39999}, {"titanium", 500}, {"crystal", 4000}});
    // The shortfalls are 40,001, 40,000, 1, 8,500 and 8,000. Each is rounded up to its own blocks
    // before the sum is taken; adding the shortfalls first and rounding once would give a
    // different price.
    EXPECT_EQ(Common::getSpendByRes(41001, 60000, 40000, 9000, 12000), 11);
    // Nothing required or a negative requirement costs nothing.
    setPlayerRecord({{"ferrum", 0}});
    EXPECT_EQ(Common::getSpendByRes(0, 0, 0, 0, 0), 0);
    // A negative requirement must not be offset against another resource or turn into a negative
    // price.
    EXPECT_EQ(Common::getSpendByRes(-20000, -1, -1, -4000, -1), 0);
}

// Ties the time price and the resource price together through one cost row. The row is keyed by
// building and target level, so "1_10" serves the step from level 9 to level 10.
TEST_F(CommonHelpers, GoldToBuildAtOnceAddsTheTimeAndTheMissingIronOreOilAndLead) {
    // The command centre (time coefficient 5) from level 9 to 10: 1000 s, or
    // 909 s with a 10 % building bonus.
    ASSERT_TRUE(GameTables::loadText("building_Consumption.json",
                                     R"({"1_10": {"fe": 45000, "oil": 20001, "lead": 20000}})",
                                     [](std::string_view) { return std::optional<std::string>(); }));
    struct Case {
        const char* what;
        Json stock;
        double buildAdd;
        long long gold;
    };
    // The expected sums keep the time part and the resource part apart. The time part is 1000 / 60
    // = 16.7, rounded up to 17, or 909 / 60 = 15.15, rounded up to 16.
    const Case cases[] = {
        // 17 gold for 1000 s; iron ore 40,000 short = 2, oil 20,001 = 2, lead 20,000 = 1.
        {"time and three resources", {{"ferrum", 5000}, {"oil", 0}, {"lead", 0}}, 0, 17 + 5},
        // 909 s: 16 gold.
        {"with a building bonus", {{"ferrum", 5000}, {"oil", 0}, {"lead", 0}}, 0.1, 16 + 5},
        {"resources in stock", {{"ferrum", 45000}, {"oil", 20001}, {"lead", 20000}}, 0, 17},
        // Titanium and crystal never count, whatever the stock holds.
        {"no titanium or crystal",
         {{"ferrum", 45000}, {"oil", 20001}, {"lead", 0}, {"titanium", 0}, {"crystal", 0}},
         0,
         17 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPlayerRecord(c.stock);
        PlayerAdditionVO add;
        add.buildAdd = c.buildAdd;
        PlayerData::getInstanse()->PlayerAddition = add;
        // Takes the building first and then the current level; the helper itself moves on to the
        // next level for both the time and the cost row.
        EXPECT_EQ(Common::getGoldNeedForBuild(1, 9), c.gold);
    }
    // A level without a cost row: logged, nothing priced.
    EXPECT_EQ(Common::getGoldNeedForBuild(1, 10), 0);
    // Level 10 asks for the row of level 11, which the table loaded above does not hold. The
    // result is 0 as a whole, without even the time part.
    EXPECT_TRUE(logContains("no cost row for level 11"));
}

TEST_F(CommonHelpers, JsonValuesInTheStore) {
    // A key that was never written reads as 0 rather than failing.
    EXPECT_EQ(Common::getJsonData("ActivityList", 12), 0);
    Common::setJsonData("ActivityList", 12, 1);
    EXPECT_EQ(Common::getJsonData("ActivityList", 12), 1);
    // Each name holds one JSON object as text, and the number 12 becomes the text key "12" inside
    // it.
    EXPECT_EQ(Json::parse(engine::UserDefault::getInstance().getStringForKey("ActivityList")), (Json{{"12", 1}}));
    // A damaged text reads as an empty object and is replaced on the next write.
    engine::UserDefault::getInstance().setStringForKey("Announcement", "[1,2");
    EXPECT_EQ(Common::getJsonData("Announcement", 3), 0);
    Common::setJsonData("Announcement", 3, 1);
    // Written with the number 3 and read with the text "3": both forms address the same entry.
    EXPECT_EQ(Common::getJsonData("Announcement", "3"), 1);
}

TEST_F(CommonHelpers, DeviceInformationComesFromTheRunningSystemAndIsReplaceable) {
    EXPECT_EQ(Common::getVersion(), "1.2.7");
    // The expected values are asked from the system at run time, so the test holds on whatever
    // machine it runs on.
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    const std::string sys = Common::getSysVersion();
    EXPECT_NE(sys.find(u.sysname), std::string::npos) << sys;
    EXPECT_NE(sys.find(u.release), std::string::npos) << sys;
    // The page count is widened before the multiplication, so the product does not overflow where
    // long has 32 bits. For example, 4,194,304 pages of 4,096 bytes give 16,384 megabytes.
    const long long megabytes =
        static_cast<long long>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGE_SIZE) / (1024 * 1024);
    EXPECT_EQ(Common::getSysTotalMemery(), megabytes);
    // A desktop has no phone identity, operator or mobile network to report.
    EXPECT_EQ(Common::getImei(), "");
    EXPECT_EQ(Common::getOperatorName(), "");
    EXPECT_EQ(Common::getNetworkType(), "");

    // The screen is the window's, and there is none headless.
    EXPECT_EQ(Common::getWidthAndHeight(), "");
    // Differs from the headless backend in the screen size only, which is enough to show that the
    // text is built from the backend: width, a capital X, height.
    struct Windowed : engine::HeadlessBackend {
        engine::Size screenSize() const override { return {360, 640}; }
    };
    engine::Director::getInstance().setBackend(std::make_shared<Windowed>());
    EXPECT_EQ(Common::getWidthAndHeight(), "360X640");
    // The window goes away before the phone data comes in, so the "720X1280" below can only stem
    // from the device information.
    engine::Director::getInstance().setBackend(nullptr);

    Common::DeviceInfo phone;
    phone.version = "2.0.0";
    phone.totalMemory = 512;
    phone.widthAndHeight = "720X1280";
    Common::setDeviceInfo(phone);
    EXPECT_EQ(Common::getVersion(), "2.0.0");
    EXPECT_EQ(Common::getSysTotalMemery(), 512);
    EXPECT_EQ(Common::getWidthAndHeight(), "720X1280");
}

// A copy shares nothing with its source, even three levels down. Values that are no table, such as
// null, a number or a text, copy to an empty object and have length 0, so callers need no check of
// their own.
TEST(CommonTables, CopiesAreDeepAndCountEveryKey) {
    const Json original = Json::parse(R"({"a":{"b":[1,2,{"c":3}]},"n":5,"s":"x"})");
    Json copy = Common::copyTab(original);
    EXPECT_EQ(copy, original);
    // Writes through an object, a list and an object again; a copy of the outer level alone would
    // let this change reach the source.
    copy["a"]["b"][2]["c"] = 4;
    EXPECT_EQ(original["a"]["b"][2]["c"], 3);
    for (const Json& none : {Json(), Json(5), Json("text")}) {
        EXPECT_EQ(Common::copyTab(none), Json::object()) << none;
        EXPECT_EQ(Common::getTableLen(none), 0u) << none;
    }
    EXPECT_EQ(Common::getTableLen(original), 3u);
    // Number-like and text keys count alike, and so does a key whose value is an empty table.
    EXPECT_EQ(Common::getTableLen(Json::parse(R"({"1":1,"2":2,"x":3,"y":{}})")), 4u);
    EXPECT_EQ(Common::getTableLen(Json::parse("[1,2,3]")), 3u);
}

// The comparison walks the first table and looks up each key in the second, going down into nested
// tables by the same rule. It is therefore one-sided: equality means that the second holds at
// least what the first does.
TEST(CommonTables, ComparesTheKeysOfTheFirstTableOnly) {
    // The empty table under "none" is absent from the hand-written matches below, and they still
    // count as equal: an empty nested table has no keys that could differ.
    const Json a = Json::parse(R"({"id":1,"tags":["x","y"],"pos":{"x":3,"y":4},"none":{}})");
    struct Case {
        const char* what;
        Json b;
        bool same;
    };
    for (const Case& c : {
             Case{"its copy", Common::copyTab(a), true},
             Case{"a key only the second has", Json::parse(R"({"id":1,"tags":["x","y"],"pos":{"x":3,"y":4},
                                                                "more":7})"),
                  true},
             Case{"a whole number equals its float", Json::parse(R"({"id":1.0,"tags":["x","y"],"pos":{"x":3,"y":4}})"),
                  true},
             Case{"a nested value differs", Json::parse(R"({"id":1,"tags":["x","y"],"pos":{"x":3,"y":5}})"), false},
             Case{"a list item differs", Json::parse(R"({"id":1,"tags":["x","z"],"pos":{"x":3,"y":4}})"), false},
             Case{"a shorter list", Json::parse(R"({"id":1,"tags":["x"],"pos":{"x":3,"y":4}})"), false},
             Case{"a plain value missing", Json::parse(R"({"tags":["x","y"],"pos":{"x":3,"y":4}})"), false},
             Case{"a number as text", Json::parse(R"({"id":"1","tags":["x","y"],"pos":{"x":3,"y":4}})"), false},
             Case{"a nested table missing", Json::parse(R"({"id":1,"tags":["x","y"]})"), false},
             Case{"a nested table as a plain value", Json::parse(R"({"id":1,"tags":["x","y"],"pos":7})"), false},
             Case{"a nested object as a list", Json::parse(R"({"id":1,"tags":["x","y"],"pos":[3,4]})"), false},
             Case{"no table at all", Json(), false},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Common::compareTab(a, c.b), c.same);
    }
    Json more = Common::copyTab(a);
    more["pos"]["z"] = 1;
    EXPECT_TRUE(Common::compareTab(a, more));
    // Swapping the arguments changes the answer, because now "z" is a key of the first table. A
    // caller that needs true equality has to compare both ways.
    EXPECT_FALSE(Common::compareTab(more, a));
    // With no keys in the first table there is nothing to disagree about, so even null matches.
    EXPECT_TRUE(Common::compareTab(Json::object(), Json()));
}

// JSON object keys are text, in which "10" sorts before "2". Keys that read as numbers are turned
// into numbers and sorted by value, and they come out as numbers in the result; the remaining keys
// follow in byte order, capitals before small letters. A list or a value that is no table gives an
// empty list.
TEST(CommonTables, SortByIdGivesTheKeysInAscendingOrder) {
    struct Case {
        const char* what;
        Json table, keys;
    };
    for (const Case& c : {
             Case{"number keys in numeric order", Json::parse(R"({"10":{},"2":{},"1":{},"33":{}})"),
                  Json::parse("[1,2,10,33]")},
             Case{"negative and fractional", Json::parse(R"({"1.5":0,"-3":0,"1":0})"), Json::parse("[-3,1,1.5]")},
             Case{"text keys in text order", Json::parse(R"({"b":0,"a":0,"B":0})"), Json::parse(R"(["B","a","b"])")},
             Case{"mixed: numbers first", Json::parse(R"({"x":0,"2":0,"10":0})"), Json::parse(R"([2,10,"x"])")},
             Case{"empty", Json::object(), Json::array()},
             Case{"a list", Json::parse("[3,1]"), Json::array()},
             Case{"no table", Json(), Json::array()},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Common::sortById(c.table), c.keys);
    }
    // Native maps keep their key type, so the result is a typed vector. An unordered map has no
    // order of its own, which makes the sort visible here.
    const std::unordered_map<int, std::string> byId{{30, "c"}, {4, "a"}, {12, "b"}, {-1, "z"}};
    EXPECT_EQ(Common::sortById(byId), (std::vector<int>{-1, 4, 12, 30}));
    const std::map<std::string, int> byName{{"oil", 1}, {"fe", 2}};
    EXPECT_EQ(Common::sortById(byName), (std::vector<std::string>{"fe", "oil"}));
}

}  // namespace
