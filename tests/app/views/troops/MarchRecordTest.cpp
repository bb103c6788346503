// The march record: its countdown step, bar, price, row name and reply reading.
#include "app/unit/WorldTroopInfo.h"

#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/data/gStrongpoint.h"
#include "app/util/StringTemp.h"
#include "app/views/buff/BuffWindowFixture.h"

namespace {

using engine::Json;

// Builds a march from just the fields a case cares about; the rest are left to fromJson.
WorldTroopInfo march(const Json& fields) { return WorldTroopInfo::fromJson(fields); }

// Adds nothing to the fixture; the separate type gives these tests a suite name of their own.
class MarchRecordTest : public BuffWindowFixture {};

TEST_F(MarchRecordTest, ATickTakesTheElapsedTimeRoundedToTheNearestSecond) {
    struct Case {
        double elapsed;
        double timeAfter;
    };
    // The elapsed time is rounded before it is subtracted: 1.6 counts as 2 and leaves 98, 0.5 goes
    // up to 1 and leaves 99, while 0.49 counts as 0 and leaves the time untouched.
    for (const Case& c : {Case{1.6, 98}, Case{1.4, 99}, Case{0.5, 99}, Case{0.49, 100}, Case{0, 100}}) {
        SCOPED_TRACE(c.elapsed);
        auto m = march({{"troopId", 1}, {"type", 1}, {"time", 100}, {"allTime", 200}});
        const MarchStep s = m.step(c.elapsed);
        EXPECT_EQ(m.time, c.timeAfter);
        EXPECT_EQ(s.text, StringRes::format("arrive_time", StringTemp::toTime(c.timeAfter)));
        EXPECT_FALSE(s.finished);
    }
    // Coming home reads the return text; the bar is the share of the leg done.
    auto back = march({{"troopId", 1}, {"type", 7}, {"time", 150}, {"allTime", 200}});
    const MarchStep s = back.step(1);
    EXPECT_EQ(s.text, StringRes::format("return_time", StringTemp::toTime(149)));
    // After the tick 149 of 200 seconds remain, so 51 are done: 51 / 200 = 25.5 %.
    EXPECT_DOUBLE_EQ(s.percent, 25.5);
}

TEST_F(MarchRecordTest, GatheringCountsUpAndStopsAtTheFirstTickReachingTheLoad) {
    auto m = march({{"troopId", 1}, {"type", 2}, {"nowRes", 400}, {"maxRes", 1000}, {"resGather", 7}});
    EXPECT_EQ(m.gatherSecondsLeft(), 86);  // ceil(600 / 7)
    MarchStep s = m.step(2);
    // Two seconds at 7 a second add 14 to the 400 gathered, and 414 of 1000 gives the bar its 41.4
    // %.
    EXPECT_EQ(m.nowRes, 414);
    EXPECT_EQ(s.text, StringRes::format("collect", "414", StringTemp::toNumText(1000)));
    EXPECT_DOUBLE_EQ(s.percent, 41.4);
    EXPECT_FALSE(s.finished);
    // Puts the march one tick short of its load: 995 + 7 = 1002. The amount is not cut back to
    // 1000, but the bar is held at 100.
    m.nowRes = 995;
    s = m.step(1);
    EXPECT_EQ(m.nowRes, 1002);  // past the load by less than one tick's yield
    EXPECT_TRUE(s.finished);
    EXPECT_EQ(s.percent, 100);
}

TEST_F(MarchRecordTest, TotalsOfZeroAndTimesUsedUpShowAFullBarAndNoTimeLeft) {
    struct Case {
        const char* what;
        Json fields;
        double percent;
        bool finished;
    };
    // These rows guard the divisions. A leg time or load of zero gives a full bar instead of
    // dividing by zero, yet a march with 30 seconds left is still not finished. A full bar and the
    // finished flag are therefore separate answers. A gathering rate of zero keeps its true share,
    // 10 of 100, and never finishes by itself.
    const Case cases[] = {
        {"no leg time", {{"type", 1}, {"time", 30}, {"allTime", 0}}, 100, false},
        {"time used up", {{"type", 3}, {"time", 0}, {"allTime", 60}}, 100, true},
        {"time below zero", {{"type", 6}, {"time", -4}, {"allTime", 60}}, 100, true},
        {"no load", {{"type", 2}, {"nowRes", 0}, {"maxRes", 0}, {"resGather", 5}}, 100, true},
        {"nothing gathered a second", {{"type", 2}, {"nowRes", 10}, {"maxRes", 100}, {"resGather", 0}}, 10, false},
        {"standing by", {{"type", 4}}, 100, true},
        {"unknown state", {{"type", 12}}, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto m = march(c.fields);
        // A step of zero seconds leaves time and amount as they were, so the result describes the
        // fields exactly as given.
        const MarchStep s = m.step(0);
        EXPECT_DOUBLE_EQ(s.percent, c.percent);
        EXPECT_EQ(s.finished, c.finished);
        // Both gathering rows give zero, for different reasons: one has nothing left to load, the
        // other has 90 left but no rate to divide by.
        if (m.type == 2) {
            EXPECT_EQ(m.gatherSecondsLeft(), 0);
        }
    }
    auto used = march({{"type", 6}, {"time", -4}, {"allTime", 60}});
    // look() gives the text without taking a step, and a time of -4 is shown as zero, not as a
    // negative time.
    EXPECT_EQ(used.look().text, StringRes::format("arrive_time", StringTemp::toTime(0)));
    EXPECT_EQ(march({{"type", 4}}).look().text, StringRes::text("waiting"));
    EXPECT_EQ(march({{"type", 5}}).look().text, StringRes::text("defensing"));
    EXPECT_EQ(march({{"type", 8}}).look().text, StringRes::text("occuping"));
}

TEST_F(MarchRecordTest, ASpeedUpCostsOneGoldPerStartedMinute) {
    // The seconds are divided by 60 and rounded up: 61 seconds start a second minute and cost 2,
    // exactly 60 cost 1, 3601 cost 61, and no time left costs nothing.
    for (const auto& [seconds, gold] : {std::pair{61.0, 2LL}, {60.0, 1LL}, {1.0, 1LL}, {0.0, 0LL}, {3601.0, 61LL}}) {
        EXPECT_EQ(march({{"type", 1}, {"time", seconds}}).speedUpPrice(), gold) << seconds;
    }
}

TEST_F(MarchRecordTest, TheRowNameNamesThePlayerTheTargetKindOrTheStrongpoint) {
    EXPECT_EQ(getName(march({{"type", 1}, {"atkPlayer", "Wolf"}, {"atklv", 12}, {"x", 5}, {"y", 6}})),
              "Wolf" + StringRes::format("LV2", 12) + "(5,6)");
    EXPECT_EQ(getName(march({{"type", 2}, {"resType", 2}, {"resLv", 3}, {"x", 7}, {"y", 8}})),
              StringRes::text("iron_ore") + StringRes::format("LV2", 3) + "(7,8)");
    EXPECT_EQ(getName(march({{"type", 2}, {"resType", 4}, {"resLv", 1}, {"x", 0}, {"y", 399}})),
              StringRes::text("vanadium") + StringRes::format("LV2", 1) + "(0,399)");
    // An empty player name counts as no player, so the name falls back to the target kind.
    EXPECT_EQ(getName(march({{"type", 1}, {"resType", 11}, {"resLv", 5}, {"atkPlayer", ""}, {"x", 1}, {"y", 2}})),
              StringRes::text("Rebel_name6") + StringRes::format("LV2", 5) + "(1,2)");
    // With neither a player nor a known kind, the level is left out too and just the coordinates
    // remain.
    EXPECT_EQ(getName(march({{"type", 1}, {"resType", 0}, {"x", 1}, {"y", 2}})), "(1,2)");

    const gStrongpoint::Row* point = gStrongpoint::get(1);
    ASSERT_NE(point, nullptr);
    // A strongpoint is named from its table row, with the point's name in the brackets where other
    // rows have coordinates; x and y go unused here.
    EXPECT_EQ(getName(march({{"type", 8}, {"sId", 1}, {"x", 1}, {"y", 2}})),
              StringRes::text("occupy_type_" + std::to_string(point->type)) + "(" + point->name + ")");
    // An id that is not in the table yields an empty name instead of a null dereference.
    EXPECT_EQ(getName(march({{"type", 8}, {"sId", 99999}})), "");
}

TEST_F(MarchRecordTest, AChangeReplacesOnlyTheFieldsItCarries) {
    auto m = march({{"troopId", 4},
                    {"type", 1},
                    {"time", 50},
                    {"allTime", 80},
                    {"x", 3},
                    {"y", 9},
                    {"arms", Json::array({{{"id", 2}, {"index", 1}, {"count", 10}}})}});
    // The change has no allTime, x or arms, so these must keep their old values and not fall back
    // to defaults.
    m.merge({{"troopId", 4}, {"type", 3}, {"time", 70}});
    EXPECT_EQ(m.type, 3);
    EXPECT_EQ(m.time, 70);
    EXPECT_EQ(m.allTime, 80);
    EXPECT_EQ(m.x, 3);
    ASSERT_EQ(m.arms.size(), 1u);
    EXPECT_EQ(m.arms[0].count, 10);
}

TEST_F(MarchRecordTest, EachReplyIsReadIntoTheChangeItPassesOn) {
    struct Case {
        const char* method;
        const char* reply;
        const char* data;
        // Empty means the reply carried no repair count, which is different from a count of zero.
        std::optional<int64_t> repairCount;
        bool remove;
        const char* playerFields;
    };
    // Replies name their fields differently from the march record, so reading translates them:
    // nowstate becomes type, nowTime time, gather resGather, allGather maxRes, and for the player
    // fe becomes ferrum and titan titanium. In the first row the reply's own type is 1, but the
    // march takes 2 from nowstate. The first two rows share a method yet differ in remove, so the
    // method alone does not decide whether the march goes.
    const Case cases[] = {
        {"speedUpWroldTroop",
         R"({"troopId":5,"nowstate":2,"nowTime":0,"allTime":60,"nowRes":0,"gather":3,"allGather":900,"gold":40,"repairCount":2,"type":1})",
         R"({"troopId":5,"type":2,"time":0,"allTime":60,"nowRes":0,"resGather":3,"maxRes":900})", 2, false,
         R"({"gold":40})"},
        {"speedUpWroldTroop", R"({"troopId":5,"nowstate":3,"nowTime":0,"allTime":60,"gold":38,"type":3})",
         R"({"troopId":5,"type":3,"time":0,"allTime":60})", std::nullopt, true, R"({"gold":38})"},
        {"speedUpWorldTroopBack", R"({"troopId":6,"gold":1,"crystal":2,"fe":3,"oil":4,"lead":5,"titan":6})",
         R"({"troopId":6})", std::nullopt, true, R"({"gold":1,"crystal":2,"ferrum":3,"oil":4,"lead":5,"titanium":6})"},
        {"gatherBack", R"({"troopId":7,"type":3,"time":40})", R"({"troopId":7,"type":3,"time":40})", std::nullopt,
         false, "{}"},
        {"garrisonBack", R"({"troopId":8,"type":7})", R"({"troopId":8,"type":7})", std::nullopt, false, "{}"},
        {"speedUpGarrison", R"({"troopId":9,"type":4})", R"({"troopId":9,"type":4})", std::nullopt, false, "{}"},
        {"speedUpGarrisonBack", R"({"troopId":10})", R"({"troopId":10})", std::nullopt, true, "{}"},
        {"backStrongPoint", R"({"troopId":11})", R"({"troopId":11})", std::nullopt, true, "{}"},
        // A gold that is no number is not written into the player record.
        {"speedUpWorldTroopBack", R"({"troopId":6,"gold":"x"})", R"({"troopId":6})", std::nullopt, true, "{}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.reply);
        const MarchChange change = readReply(c.method, Json::parse(c.reply));
        // Both sides are compared as parsed JSON, so the spacing of the literals has no bearing on
        // the result.
        EXPECT_EQ(change.data, Json::parse(c.data));
        EXPECT_EQ(change.repairCount, c.repairCount);
        EXPECT_EQ(change.remove, c.remove);
        EXPECT_EQ(change.playerFields, Json::parse(c.playerFields));
    }
}

TEST_F(MarchRecordTest, AListReplyKeepsOnlyMarchesWithAnId) {
    MarchBook book;
    // Entry two has no id, entry three is a bare number and entry four has a string for an id; all
    // are skipped without stopping the read, which leaves marches 3 and 9.
    book.reset(Json::parse(R"([{"troopId":3,"type":1},{"type":2},7,{"troopId":"x"},{"troopId":9,"type":4}])"));
    EXPECT_EQ(book.size(), 2u);
    ASSERT_NE(book.find(9), nullptr);
    EXPECT_EQ(book.find(9)->type, 4);
    // A reply that is no list still empties the book; the marches read before are not kept.
    book.reset(Json("none"));
    EXPECT_TRUE(book.empty());
}

}  // namespace
