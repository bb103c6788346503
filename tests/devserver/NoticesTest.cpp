/*
 * Checks level rewards, monthly missions and the notice page. The tests first put the needed
 * level, progress or mode straight into the world, then claim by request and compare the role's
 * gold, items and parts with what they were before. The cases of the two claim tests run in order
 * on one role, since a claim that succeeds makes the same claim fail afterwards. The notice is
 * fetched over plain HTTP instead of the game link.
 */
#include "devserver/Notices.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"

using namespace devserver;

namespace {

class NoticesTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override {
        installNoticeHandlers(s);
        installBagShopHandlers(s);
    }
    // Lays the fields over a copy of the role's info and writes the whole record back, so that
    // fields not named keep their values.
    void setInfo(const Json& fields) {
        Json info = server->world().playerInfo(kPlayer).value_or(Json::object());
        for (auto it = fields.begin(); it != fields.end(); ++it) info[it.key()] = it.value();
        server->world().patchInterface(kPlayer, {{"playerInfoVO", info}});
    }
    int64_t field(const char* key) {
        return server->world().playerInfo(kPlayer).value_or(Json::object()).value(key, 0);
    }
    int64_t bag(int64_t item) { return bagCount(server->world(), kPlayer, item); }
    int64_t partCount(int64_t templateId) {
        const auto body = server->world().interfaceOf(kPlayer);
        int64_t n = 0;
        if (!body || !body->contains("partsState")) return 0;
        // Adds up every entry of the template, as its parts may be spread over several. A role
        // without partsState counts as 0.
        for (const Json& e : (*body)["partsState"].value("partsVOs", Json::array()))
            if (e.value("templateId", int64_t{0}) == templateId) n += e.value("count", int64_t{0});
        return n;
    }
    // Maps each row's level to its state: 0 not reached, 1 claimable, 2 taken.
    std::map<int64_t, int64_t> states(const Json& reply) {
        std::map<int64_t, int64_t> out;
        for (const Json& r : reply["activityVOs"]) out[r["lv"].get<int64_t>()] = r["state"].get<int64_t>();
        return out;
    }
};

TEST_F(NoticesTest, LevelRowsAreClaimableFromTheirLevelAndTakenOnceIntoTheRole) {
    // Level 10 sits exactly on a row, which shows that a row opens at its own level and not one
    // above it.
    setInfo({{"lv", 10}, {"gold", 50}});
    setLvupTimeLeft(server->world(), 61);
    auto [code, reply] = request("LvupActivityAction", "OpenActivity", Json::object());
    ASSERT_EQ(code, 1);
    EXPECT_EQ(reply["time"], 61);
    EXPECT_EQ(states(reply), (std::map<int64_t, int64_t>{{5, 1}, {10, 1}, {15, 0}, {20, 0}, {30, 0}}));
    EXPECT_EQ(reply["activityVOs"][0]["gold"], 100);
    EXPECT_EQ(reply["activityVOs"][0]["rewarItemsVOs"][0], (Json{{"type", 1}, {"id", 42}, {"count", 5}}));

    const int64_t before42 = bag(42);
    struct Case {
        int lv;
        int code;
    };
    // 5 taken; 5 again; 15 above the level; 7 no row.
    for (const Case& c : {Case{5, 1}, Case{5, 21}, Case{15, 21}, Case{7, 3}}) {
        SCOPED_TRACE(c.lv);
        EXPECT_EQ(request("LvupActivityAction", "getActivityLvUpReward", {{"lv", c.lv}}).first, c.code);
    }
    // 50 + 100 = 150: the second claim of row 5 and the refused rows paid nothing.
    EXPECT_EQ(field("gold"), 150) << "the row's 100 gold, once";
    EXPECT_EQ(bag(42), before42 + 5);
    EXPECT_EQ(states(request("LvupActivityAction", "OpenActivity", Json::object()).second)[5], 2);
    // A level that isn't a number and a missing body get the same code as a level without a row.
    EXPECT_EQ(request("LvupActivityAction", "getActivityLvUpReward", {{"lv", "x"}}).first, 3);
    EXPECT_EQ(request("LvupActivityAction", "getActivityLvUpReward", nullptr).first, 3);
}

TEST_F(NoticesTest, MonthlyMissionsFollowTheirProgressAndAreClaimedOncePerEvent) {
    // The two missions take their progress from different places: 300 here meets the second one's
    // 300, while the world progress of 4 leaves the first short of its 10.
    setInfo({{"vipExp", 300}});
    setMonthWorldProgress(server->world(), kPlayer, 53, 4);
    auto [code, reply] = request("ActivityMonthCommanderAction", "open", {{"atype", 53}});
    ASSERT_EQ(code, 1);
    ASSERT_EQ(reply["list"].size(), 2u);
    EXPECT_EQ(reply["list"][0]["type"], 1);
    EXPECT_EQ(reply["list"][0]["nowNum"], 4);
    EXPECT_EQ(reply["list"][0]["needNum"], 10);
    EXPECT_EQ(reply["list"][0]["state"], 0);
    EXPECT_EQ(reply["list"][1]["type"], 2);
    EXPECT_EQ(reply["list"][1]["state"], 1) << "300 gold recharged of 300";

    const int64_t before = bag(102);
    const int64_t partsBefore = partCount(2);
    struct Case {
        Json body;
        int code;
    };
    // The third case depends on the second having been taken. A claim counts for its own event, so
    // 54 still pays after 53, and together they give ten of item 102 and two parts of template 2.
    const std::vector<Case> cases = {
        {{{"atype", 53}, {"type", 1}}, 21},  // not complete
        {{{"atype", 53}, {"type", 2}}, 1},
        {{{"atype", 53}, {"type", 2}}, 21},  // taken
        {{{"atype", 54}, {"type", 2}}, 1},   // another event, its own claim
        {{{"atype", 53}, {"type", 3}}, 3},
        {{{"atype", 57}, {"type", 1}}, 3},  // no monthly event
        {{{"atype", "53"}}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        EXPECT_EQ(request("ActivityMonthCommanderAction", "getReward", c.body).first, c.code);
    }
    EXPECT_EQ(bag(102), before + 10) << "two claims of five";
    EXPECT_EQ(partCount(2), partsBefore + 2);
    EXPECT_EQ(request("ActivityMonthCommanderAction", "open", {{"atype", 53}}).second["list"][1]["state"], 2);
    EXPECT_EQ(request("ActivityMonthCommanderAction", "open", {{"atype", 41}}).first, 3);
}

TEST_F(NoticesTest, TheNoticeAnswersItsTextOrByTheSwitchEmptyOrNotFound) {
    // The text is set once and stays; the mode alone decides whether the page shows it.
    server->world().setNotice("今晚维护");
    httplib::Client http("127.0.0.1", server->httpPort());
    struct Case {
        NoticeMode mode;
        int status;
        std::string body;
    };
    for (const Case& c : {Case{NoticeMode::Text, 200, "今晚维护"}, Case{NoticeMode::Empty, 200, ""},
                          Case{NoticeMode::NotFound, 404, ""}}) {
        // The switch works on the running server: the next request already follows it.
        setNoticeMode(server->world(), c.mode);
        auto res = http.Get("/notice.php?channel_id=998&server_id=1");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        // With 404 just the status counts, so the body of the error page is left open.
        if (c.status == 200) {
            EXPECT_EQ(res->body, c.body);
        }
    }
}

}  // namespace
