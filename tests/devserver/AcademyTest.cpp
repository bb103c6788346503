/*
 * Sends war college requests to a development server and checks the reply codes, the bodies and
 * the stored world. Within a test the requests share one role, so the gold, items and generals
 * left by one are what the next starts from. Tests set stocks directly in the world and move a
 * shared clock to let waits run out. Code 1 is success; the refusals seen here are 3 for a bad
 * request, 10 for lacking items or fragments, 12 for lacking gold and 21 for cooling down.
 */
#include "devserver/Academy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "DemoRoleFixture.h"
#include "devserver/BagShop.h"
#include "devserver/Settlements.h"

using namespace devserver;

namespace {

// The demo role: 1860 gold; generals 1, 3, 7, 13, 19 and 23; its body's
// recruit state is three free common uses (usable now) and no free elite
// recruit with 5400 s to the next; fragment sets p5 (10 of 10), p10 (14 of
// 20) and p16 (12 of 40).
class AcademyTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override {
        installSettlementHandlers(s);
        // The lambda holds its own shared_ptr, so the clock lives as long as the handlers, and it
        // reads the time at each call, so a move counts from the next request on.
        installAcademyHandlers(s, [t = clock] { return static_cast<double>(t->load()); });
    }
    std::pair<int, Json> college(const char* method, const Json& data = Json::object()) {
        return request("WarCollegeAction", method, data);
    }
    // Kind 1 is the common recruit, 2 the elite and 3 the premium one.
    std::pair<int, Json> recruit(int kind) { return college("recruitCommander", {{"recruitType", kind}}); }
    // Reads the stored gold, not a reply's, and gives 0 if the role or the field is absent.
    int64_t gold() { return server->world().playerInfo(kPlayer).value_or(Json::object()).value("gold", 0); }
    // The pointer leads into the given list, so it holds only while that list is alive and
    // unchanged. Null means no general with this templateId.
    static const Json* general(const Json& list, int64_t templateId) {
        for (const Json& g : list) {
            if (g.value("templateId", 0) == templateId) return &g;
        }
        return nullptr;
    }
    // Atomic, so that a handler may read it on another thread while the test moves it.
    std::shared_ptr<std::atomic<int64_t>> clock = std::make_shared<std::atomic<int64_t>>(1000);
};

TEST_F(AcademyTest, TheCommonUsesCoolDownAndTheEliteTimerGrantsAFreeRecruit) {
    auto [code, state] = college("openCommanderRecruit");
    ASSERT_EQ(code, 1);
    EXPECT_EQ(state, (Json{{"freeCommonRecruitCount", 3},
                           {"freeCommonRecruitTime", 0},
                           {"freeEliteRecruitCount", 0},
                           {"freeEliteRecruitTime", 5400}}));

    auto [c1, r1] = recruit(1);
    ASSERT_EQ(c1, 1);
    EXPECT_EQ(r1["freeCommonRecruitCount"], 2);
    EXPECT_EQ(r1["freeCommonRecruitTime"], 600);
    EXPECT_EQ(r1["recruitVOs"].size(), 1u);
    EXPECT_EQ(r1["gold"], 1860);
    // Cooling down: refused until the 600 s have passed.
    *clock += 599;
    // 599 s is one short of the wait; the next second ends it, so a recruit is allowed at exactly
    // 600.
    EXPECT_EQ(recruit(1).first, 21);
    *clock += 1;
    EXPECT_EQ(recruit(1).second["freeCommonRecruitCount"], 1);

    // The elite timer runs out: one free elite recruit, used without gold.
    *clock += 5400 - 600;
    // The moves of 599, 1 and 4800 s add up to the 5400 s of the elite wait. With gold at 10, a
    // recruit that was charged after all would be refused.
    server->world().patchPlayerInfo(kPlayer, {{"gold", 10}});
    EXPECT_EQ(college("openCommanderRecruit").second["freeEliteRecruitCount"], 1);
    auto [c2, r2] = recruit(2);
    ASSERT_EQ(c2, 1);
    EXPECT_EQ(r2["gold"], 10);
    EXPECT_EQ(r2["freeEliteRecruitCount"], 0);
    // Using the free recruit starts a wait of 14400 s, longer than the 5400 s that were left at
    // the start.
    EXPECT_EQ(r2["freeEliteRecruitTime"], 4 * 3600);
    // The next one is paid, and 10 gold is not enough.
    EXPECT_EQ(recruit(2).first, 12);
    EXPECT_EQ(recruit(4).first, 3);
}

TEST_F(AcademyTest, APremiumRecruitCostsItsGoldAndGivesWhatTheDrawNames) {
    // The queue fixes the three results and their order: a general the role lacks, general 1 whom
    // it already has, and three fragments of general 5.
    queueAcademyDraws(server->world(), kPlayer,
                      Json::parse(R"([{"type":4,"templateId":2,"count":1},{"type":3,"templateId":1,"count":1},
                                      {"type":2,"templateId":5,"count":3}])"));
    const int64_t books = bagCount(server->world(), kPlayer, 67);
    auto [code, r] = recruit(3);
    ASSERT_EQ(code, 1);
    EXPECT_EQ(r["gold"], 1860 - 980);
    EXPECT_EQ(gold(), 1860 - 980);
    ASSERT_EQ(r["recruitVOs"].size(), 3u);
    // A new general comes as himself. One already held is turned into fragments, here 5, which are
    // added to his own record.
    EXPECT_EQ(r["recruitVOs"][0]["ispirace"], 0);
    EXPECT_EQ(r["recruitVOs"][1]["ispirace"], 1);
    EXPECT_EQ(r["recruitVOs"][1]["piraceCount"], 5);

    const Json list = college("openCommanderList").second;
    const Json* fresh = general(list["recruitCommanderVOs"], 2);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ((*fresh)["que"], 2);
    EXPECT_TRUE((*fresh)["uuid"].is_string());
    EXPECT_EQ((*fresh)["commanderSkillVOs"].size(), 4u);
    EXPECT_EQ((*general(list["recruitCommanderVOs"], 1))["pirace"], 5);
    // The set of general 5 stood at 10 of 10 and the third result adds 3, so a set can grow past
    // what it needs.
    EXPECT_EQ(list["piraceCommanderVOs"][0]["pirace"], 13);
    EXPECT_EQ(list["juniorExpBookId"], 67);
    EXPECT_EQ(list["juniorExpBookCount"], books);
    // The formations' list holds the new general too.
    EXPECT_NE(general(college("openWorldTroopCommander", Json()).second["recruitCommanderVOs"], 2), nullptr);

    // Without gold for another: refused, nothing spent.
    server->world().patchPlayerInfo(kPlayer, {{"gold", 500}});
    EXPECT_EQ(recruit(3).first, 12);
    EXPECT_EQ(gold(), 500);
}

TEST_F(AcademyTest, TheSeededDrawGivesTheSameResultsToAFreshServer) {
    auto kinds = [&] {
        // Without this, 1860 gold would pay for one premium recruit and leave 880, short of the
        // 980 for the second run.
        server->world().patchPlayerInfo(kPlayer, {{"gold", 5000}});
        Json out = Json::array();
        // The reply gets a name because looping over a part of a temporary can leave the loop with
        // a dangling reference.
        const Json reply = recruit(3).second;
        // Type and templateId alone are compared: a general won in the first run is already held
        // in the second and would then come as fragments.
        for (const Json& r : reply["recruitVOs"]) out.push_back({r["type"], r["templateId"]});
        return out;
    };
    const Json first = kinds();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_TRUE(first[0][0] == 3 || first[0][0] == 4);
    // Installing the handlers again starts the draw over on the same world, so equal results show
    // that it begins from the same seed.
    installHandlers(*server);
    EXPECT_EQ(kinds(), first);
}

TEST_F(AcademyTest, OnlyACompleteFragmentSetMakesItsGeneral) {
    // An incomplete set, an unknown one and an absent uuid all give state 0 in the body.
    EXPECT_EQ(college("comCommander", {{"uuid", "p10"}}).second["state"], 0);
    EXPECT_EQ(college("comCommander", {{"uuid", "nope"}}).second["state"], 0);
    EXPECT_EQ(college("comCommander", Json::object()).second["state"], 0);
    EXPECT_EQ(college("comCommander", {{"uuid", "p5"}}).second["state"], 1);
    const Json list = college("openCommanderList").second;
    ASSERT_NE(general(list["recruitCommanderVOs"], 5), nullptr);
    // The six generals and the new one make 7. Of three sets two are left, and p10 moves to the
    // front.
    EXPECT_EQ(list["recruitCommanderVOs"].size(), 7u);
    ASSERT_EQ(list["piraceCommanderVOs"].size(), 2u);
    EXPECT_EQ(list["piraceCommanderVOs"][0]["uuid"], "p10");
    // The set is used up: a second compose has nothing to make.
    EXPECT_EQ(college("comCommander", {{"uuid", "p5"}}).second["state"], 0);
}

}  // namespace

namespace {

// A class of its own gives these tests a suite name; the role, the handlers and the helpers are
// inherited.
class AcademyLevelTest : public AcademyTest {};

TEST_F(AcademyLevelTest, ABookRaisesLevelsUpToTheCapAndTakesOneBook) {
    auto [c0, list] = college("openCommanderList");
    ASSERT_EQ(c0, 1);
    // The listed generals carry their four skill records, complete.
    const Json* first = general(list["recruitCommanderVOs"], 1);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ((*first)["commanderSkillVOs"].size(), 4u);
    EXPECT_EQ((*first)["commanderSkillVOs"][0]["templateId"], 9);
    EXPECT_EQ((*first)["commanderSkillVOs"][1]["unlock"], 0);
    const std::string uuid = (*first)["uuid"];
    // changeBag takes differences, not totals: the wanted stock less the present one gives exactly
    // 2 junior and 0 senior books, whatever the role began with.
    ASSERT_TRUE(changeBag(server->world(), kPlayer,
                          {{67, 2 - bagCount(server->world(), kPlayer, 67)},
                           {69, -bagCount(server->world(), kPlayer, 69)}}));

    // General 1 stands at 12 of 30 with 100 still needed: a junior book (1000)
    // reaches 13 and puts 900 of the 1300 towards 14.
    auto [c1, up] = college("updateCommanderLv", {{"uuid", uuid}, {"itemId", 67}});
    ASSERT_EQ(c1, 1);
    EXPECT_EQ(up["commanderVO"]["lv"], 13);
    EXPECT_EQ(up["commanderVO"]["exp"], 900);
    // maxexp is what the level still lacks, not its size: 1300 less 900 is 400.
    EXPECT_EQ(up["commanderVO"]["maxexp"], 400);
    EXPECT_EQ(up["juniorExpBookCount"], 1);
    EXPECT_EQ(up["seniorExpBookCount"], 0);
    // No senior book: refused, nothing taken.
    EXPECT_EQ(college("updateCommanderLv", {{"uuid", uuid}, {"itemId", 69}}).first, 10);
    // An unknown general or a non-book item: refused.
    EXPECT_EQ(college("updateCommanderLv", {{"uuid", "nobody"}, {"itemId", 67}}).first, 3);
    EXPECT_EQ(college("updateCommanderLv", {{"uuid", uuid}, {"itemId", 43}}).first, 3);
    // The second junior book: 400 to reach 14, 600 of 1400 towards 15.
    auto [c2, up2] = college("updateCommanderLv", {{"uuid", uuid}, {"itemId", 67}});
    ASSERT_EQ(c2, 1);
    EXPECT_EQ(up2["commanderVO"]["lv"], 14);
    // Again the rest of the level: 1400 less 600.
    EXPECT_EQ(up2["commanderVO"]["maxexp"], 800);
    // The list shows the new level.
    auto [c3, again] = college("openCommanderList");
    EXPECT_EQ((*general(again["recruitCommanderVOs"], 1))["lv"], 14);
    EXPECT_EQ(again["juniorExpBookCount"], 0);
}

}  // namespace

namespace {

class AcademyGradeTest : public AcademyTest {};

TEST_F(AcademyGradeTest, AStarGradeTakesTheTablesCostAndUnlocksTheNextSlot) {
    auto [c0, list] = college("openCommanderList");
    ASSERT_EQ(c0, 1);
    const Json* first = general(list["recruitCommanderVOs"], 1);
    ASSERT_NE(first, nullptr);
    const std::string uuid = (*first)["uuid"];
    const Json body = {{"uuid", uuid}, {"itemId1", 43}, {"itemId2", 65}, {"itemId3", 66}};
    auto setBag = [&](int64_t item, int64_t n) {
        // An ASSERT that fails here leaves only the lambda, not the test.
        ASSERT_TRUE(changeBag(server->world(), kPlayer, {{item, n - bagCount(server->world(), kPlayer, item)}}));
    };
    setBag(43, 10);
    setBag(65, 5);
    setBag(66, 1);
    // General 1 holds no fragments of himself: refused, nothing taken.
    EXPECT_EQ(college("updateCommanderQue", body).first, 10);
    EXPECT_EQ(bagCount(server->world(), kPlayer, 43), 10);

    Json generals = list["recruitCommanderVOs"];
    // The fragments of a held general are the pirace on his own record, not a bag item, so a copy
    // of the list is edited and stored.
    for (Json& g : generals) {
        if (g["templateId"] == 1) g["pirace"] = 32;
    }
    server->world().patchInterface(kPlayer, {{"recruitCommanderVOs", generals}});
    auto [c1, up] = college("updateCommanderQue", body);
    ASSERT_EQ(c1, 1);
    EXPECT_EQ(up["commanderVO"]["que"], 2);
    EXPECT_EQ(up["commanderVO"]["maxlv"], 40);
    // The second star takes 30 of the 32 fragments.
    EXPECT_EQ(up["commanderVO"]["pirace"], 2);
    // Index 1 is slot 2: the second star opens it, and slot 3 stays locked.
    EXPECT_EQ(up["commanderVO"]["commanderSkillVOs"][1]["unlock"], 1);
    EXPECT_EQ(up["commanderVO"]["commanderSkillVOs"][2]["unlock"], 0);
    for (int64_t item : {43, 65, 66}) EXPECT_EQ(bagCount(server->world(), kPlayer, item), 0) << item;
}

}  // namespace

namespace {

class AcademySkillTest : public AcademyTest {};

TEST_F(AcademySkillTest, ASkillLevelCostsItsRowAndOnlyAnUnlockedSkillRises) {
    auto [c0, list] = college("openCommanderList");
    ASSERT_EQ(c0, 1);
    const Json* first = general(list["recruitCommanderVOs"], 1);
    ASSERT_NE(first, nullptr);
    const std::string uuid = (*first)["uuid"];
    // General 1's slot 1 holds skill 9 at level 3: level 4 costs "65:15,42:5,43:1".
    auto [c1, held] = college("openCommanderSkillUp", {{"uuid", uuid}, {"skillId", 9}});
    ASSERT_EQ(c1, 1);
    EXPECT_EQ(held["skillTemplateId"], 9);
    ASSERT_EQ(held["commanderSkillUpVOs"].size(), 3u);
    EXPECT_EQ(held["commanderSkillUpVOs"][0]["templateId"], 65);
    // Item 65 gets 20 where 15 are needed, so the 5 left over show that the cost is taken and not
    // the whole stock. Items 42 and 43 are given to the piece.
    for (auto [item, n] : {std::pair{65, 20}, {42, 5}, {43, 1}}) {
        ASSERT_TRUE(changeBag(server->world(), kPlayer, {{item, n - bagCount(server->world(), kPlayer, item)}}));
    }
    auto [c2, up] = college("commanderSkilllvUp", {{"uuid", uuid}, {"skillId", 9}});
    ASSERT_EQ(c2, 1);
    EXPECT_EQ(up["commanderVO"]["commanderSkillVOs"][0]["lv"], 4);
    EXPECT_EQ(up["commanderVO"]["commanderSkillVOs"][0]["effect"], 40);
    EXPECT_EQ(bagCount(server->world(), kPlayer, 65), 5);
    EXPECT_EQ(bagCount(server->world(), kPlayer, 43), 0);
    // Short of items now; and slot 2 (skill 6) is locked at one star.
    EXPECT_EQ(college("commanderSkilllvUp", {{"uuid", uuid}, {"skillId", 9}}).first, 10);
    // A locked skill and one the general does not have are both bad requests, unlike the shortage
    // above.
    EXPECT_EQ(college("commanderSkilllvUp", {{"uuid", uuid}, {"skillId", 6}}).first, 3);
    EXPECT_EQ(college("openCommanderSkillUp", {{"uuid", uuid}, {"skillId", 777}}).first, 3);
}

}  // namespace
