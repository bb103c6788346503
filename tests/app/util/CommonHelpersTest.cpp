#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/Common.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;

class CommonHelpers : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
    }
    void TearDown() override {
        PlayerData::Relese();
        Common::setDeviceInfo({});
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
    for (const Case& c : {Case{1, 0, 1}, Case{2, 0, 8}, Case{5, 0, 132}, Case{10, 0, 1000}, Case{10, 0.1, 909}}) {
        SCOPED_TRACE(c.level);
        PlayerAdditionVO add;
        add.buildAdd = c.buildAdd;
        PlayerData::getInstanse()->PlayerAddition = add;
        EXPECT_EQ(Common::getBuildingUpTime(c.level, 1), c.seconds);
    }
    EXPECT_EQ(Common::getBuildingUpTime(1, 9999), 0);
    EXPECT_TRUE(logContains("building 9999"));
}

TEST_F(CommonHelpers, GoldForTimeAndMissingResources) {
    struct TimeCase {
        double seconds;
        long long gold;
    };
    for (const TimeCase& c : {TimeCase{0, 0}, TimeCase{1, 1}, TimeCase{60, 1}, TimeCase{61, 2}, TimeCase{-5, 0}}) {
        EXPECT_EQ(Common::getSpendByTime(c.seconds), c.gold) << c.seconds;
    }
    struct ResCase {
        long long stock;
        long long gold;
    };
    for (const ResCase& c : {ResCase{0, 2}, ResCase{1, 1}, ResCase{20001, 0}, ResCase{50000, 0}}) {
        setPlayerRecord({{"ferrum", c.stock}});
        EXPECT_EQ(Common::getSpendByRes(20001, 0, 0, 0, 0), c.gold) << c.stock;
    }
    setPlayerRecord({{"titanium", 0}});
    EXPECT_EQ(Common::getSpendByRes(0, 0, 0, 4001, 0), 2);
}

TEST_F(CommonHelpers, JsonValuesInTheStore) {
    EXPECT_EQ(Common::getJsonData("ActivityList", 12), 0);
    Common::setJsonData("ActivityList", 12, 1);
    EXPECT_EQ(Common::getJsonData("ActivityList", 12), 1);
    EXPECT_EQ(Json::parse(engine::UserDefault::getInstance().getStringForKey("ActivityList")), (Json{{"12", 1}}));
    // A damaged text reads as an empty object and is replaced on the next write.
    engine::UserDefault::getInstance().setStringForKey("Announcement", "[1,2");
    EXPECT_EQ(Common::getJsonData("Announcement", 3), 0);
    Common::setJsonData("Announcement", 3, 1);
    EXPECT_EQ(Common::getJsonData("Announcement", "3"), 1);
}

TEST_F(CommonHelpers, DeviceInformationIsFixedOnTheDesktopAndReplaceable) {
    EXPECT_EQ(Common::getVersion(), "1.2.7");
    EXPECT_EQ(Common::getModel(), "C8813D");
    EXPECT_EQ(Common::getSysTotalMemery(), 2048);
    EXPECT_EQ(Common::getWidthAndHeight(), "100X100");
    Common::DeviceInfo phone;
    phone.version = "2.0.0";
    phone.totalMemory = 512;
    Common::setDeviceInfo(phone);
    EXPECT_EQ(Common::getVersion(), "2.0.0");
    EXPECT_EQ(Common::getSysTotalMemery(), 512);
}

TEST(CommonTables, CopiesAreDeepAndCountEveryKey) {
    const Json original = Json::parse(R"({"a":{"b":[1,2,{"c":3}]},"n":5,"s":"x"})");
    Json copy = Common::copyTab(original);
    EXPECT_EQ(copy, original);
    copy["a"]["b"][2]["c"] = 4;
    EXPECT_EQ(original["a"]["b"][2]["c"], 3);
    for (const Json& none : {Json(), Json(5), Json("text")}) {
        EXPECT_EQ(Common::copyTab(none), Json::object()) << none;
        EXPECT_EQ(Common::getTableLen(none), 0u) << none;
    }
    EXPECT_EQ(Common::getTableLen(original), 3u);
    EXPECT_EQ(Common::getTableLen(Json::parse(R"({"1":1,"2":2,"x":3,"y":{}})")), 4u);
    EXPECT_EQ(Common::getTableLen(Json::parse("[1,2,3]")), 3u);
}

TEST(CommonTables, ComparesTheKeysOfTheFirstTableOnly) {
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
    EXPECT_FALSE(Common::compareTab(more, a));
    EXPECT_TRUE(Common::compareTab(Json::object(), Json()));
}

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
    const std::unordered_map<int, std::string> byId{{30, "c"}, {4, "a"}, {12, "b"}, {-1, "z"}};
    EXPECT_EQ(Common::sortById(byId), (std::vector<int>{-1, 4, 12, 30}));
    const std::map<std::string, int> byName{{"oil", 1}, {"fe", 2}};
    EXPECT_EQ(Common::sortById(byName), (std::vector<std::string>{"fe", "oil"}));
}

}  // namespace
