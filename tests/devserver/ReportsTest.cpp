// The devserver's report records: the seeded reports of the report tab, a
// fight's report kept in the tab, another player's record refused until its
// owner makes it public (the request's type grants nothing), the arena's
// public copies, and the leaderboards from the world's players.
#include "devserver/Arena.h"
#include "devserver/Mail.h"
#include "devserver/Reports.h"

#include <gtest/gtest.h>
#include <atomic>

#include "DemoRoleFixture.h"

namespace {

using devserver::BlockingLink;
using devserver::DevServer;
using devserver::Json;

// The request itself does not fit: no id, an id in words, a record or board that does not exist,
// or a replay the record does not have.
constexpr int kInvalid = 3;
// The record exists, but the one who asks may not open or publish it.
constexpr int kNotMet = 21;
constexpr int64_t kNovice = 10002;

// Nothing is installed here: the mail and rank actions these tests use answer without it.
class ReportsTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer&) override {}
    std::pair<int, Json> mail(const std::string& method, const Json& data = Json()) {
        return request("MailAction", method, data);
    }
};

// The type sent in the request is 0 throughout, while the records answer with their own types 3, 6
// and 1, so the two are unrelated values.
TEST_F(ReportsTest, TheSeededReportRowsOpenAsTheirRecordsAndReplay) {
    const Json rows = mail("getRecordList").second["mails"];
    ASSERT_EQ(rows.size(), 3u);
    struct Case {
        int64_t id;
        int type;
        int haveReplay;
    };
    for (const Case c : {Case{4, 3, 1}, Case{5, 6, 1}, Case{6, 1, 0}}) {
        auto [code, record] = mail("getRecordInfo", {{"id", c.id}, {"pid", kPlayer}, {"type", 0}});
        ASSERT_EQ(code, 1) << c.id;
        EXPECT_EQ(record["id"], c.id);
        EXPECT_EQ(record["type"], c.type);
        EXPECT_EQ(record["haveReplay"], c.haveReplay);
        // The mark that a record is public stays on the server and is not sent to the reader.
        EXPECT_FALSE(record.contains("pub"));
        auto [replayCode, replay] = mail("replayRecord", {{"id", c.id}, {"pid", kPlayer}, {"type", 0}});
        // Record 6 opens but has no replay, so replaying it is refused like an unknown record.
        EXPECT_EQ(replayCode, c.haveReplay ? 1 : kInvalid) << c.id;
        if (c.haveReplay) {
            EXPECT_TRUE(replay["res"]["rounds"].is_array());
        }
    }
    // The losses come from the battle: each triple's lost count is within what fought.
    const Json attack = mail("getRecordInfo", {{"id", 4}, {"pid", kPlayer}, {"type", 0}}).second;
    EXPECT_EQ(attack["playerName"], "钢铁指挥官");
    // The text is unit, number that fought, number lost. Only the first two are fixed here,
    // because the loss depends on how the battle went.
    EXPECT_NE(attack["costTroops"].get<std::string>().find("1:60:"), std::string::npos);
    EXPECT_EQ(mail("getRecordInfo", {{"id", 99}, {"pid", kPlayer}, {"type", 0}}).first, kInvalid);
    EXPECT_EQ(mail("getRecordInfo", {{"pid", kPlayer}}).first, kInvalid) << "no id";
    EXPECT_EQ(mail("getRecordInfo", {{"id", "x"}}).first, kInvalid);
}

TEST_F(ReportsTest, AnotherPlayersRecordOpensOnlyAsItsPublicCopy) {
    BlockingLink novice;
    logIn(novice, "novice", "novice123", kNovice);
    // The reply is dropped; the call only opens the owner's tab before another player asks for its
    // records.
    mail("getRecordList");
    // Neither the chat flag nor the list flag opens a record that is not public.
    for (int type : {0, 1}) {
        EXPECT_EQ(requestOn(novice, "MailAction", "getRecordInfo", {{"id", 4}, {"pid", kPlayer}, {"type", type}}).first,
                  kNotMet)
            << type;
        EXPECT_EQ(requestOn(novice, "MailAction", "replayRecord", {{"id", 4}, {"pid", kPlayer}, {"type", type}}).first,
                  kNotMet)
            << type;
    }
    // The novice names the right owner and record, yet is refused: who publishes is judged by the
    // login, not by the pid sent.
    EXPECT_EQ(requestOn(novice, "MailAction", "addPubRecord", {{"id", 4}, {"pid", kPlayer}}).first, kNotMet)
        << "only the owner publishes";
    EXPECT_EQ(mail("addPubRecord", {{"id", 77}, {"pid", kPlayer}}).first, kInvalid) << "no such record";
    ASSERT_EQ(mail("addPubRecord", {{"id", 4}, {"pid", kPlayer}}).first, 1);

    // The same request that was refused above now succeeds, so publishing alone made the
    // difference.
    auto [code, record] = requestOn(novice, "MailAction", "getRecordInfo", {{"id", 4}, {"pid", kPlayer}, {"type", 1}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(record["type"], 3);
    EXPECT_FALSE(record.contains("pub"));
    EXPECT_EQ(requestOn(novice, "MailAction", "replayRecord", {{"id", 4}, {"pid", kPlayer}, {"type", 1}}).first, 1);
    EXPECT_EQ(requestOn(novice, "MailAction", "getRecordInfo", {{"id", 5}, {"pid", kPlayer}, {"type", 1}}).first,
              kNotMet)
        << "the owner's other records stay private";
}

TEST_F(ReportsTest, AFightsReportIsKeptInTheReportTab) {
    mail("getRecordList");
    // A battle of one round, small enough to work out by hand. The defender's strike leaves the
    // attacker's stack of 50 with 42, a loss of 8; the attacker's strike leaves the defender's
    // stack of 30 with 0, a loss of 30. A strike names the side it hits in aimType, and remain is
    // what is left after it, not the damage.
    const Json battle{
        {"atker", Json::array({{{"baseId", 1}, {"index", 1}, {"num", 50}}})},
        {"defer", Json::array({{{"baseId", 2}, {"index", 1}, {"num", 30}}})},
        {"rounds",
         Json::array({{{"round", 1},
                       {"atkInfos",
                        Json::array({{{"type", 2},
                                      {"index", 1},
                                      {"aims", Json::array({{{"aimType", 1}, {"index", 1}, {"remain", 42}}})}},
                                     {{"type", 1},
                                      {"index", 1},
                                      {"aims", Json::array({{{"aimType", 2}, {"index", 1}, {"remain", 0}}})}}})}}})}};
    EXPECT_EQ(devserver::unitLosses(battle, 1), "1:50:8");
    EXPECT_EQ(devserver::unitLosses(battle, 2), "2:30:30");
    const int64_t id = devserver::keepReport(server->world(), kPlayer, "进攻据点",
                                             {{"type", 3}, {"result", 1}, {"tarName", "据点"}}, battle);
    // The seeded reports use the ids 4 to 6, so a kept report must get a higher one or it would
    // hide one of them.
    ASSERT_GT(id, 6);
    const Json rows = mail("getRecordList").second["mails"];
    ASSERT_EQ(rows.size(), 4u);
    // The newest report comes first.
    EXPECT_EQ(rows[0]["id"], id);
    EXPECT_EQ(rows[0]["title"], "进攻据点");
    EXPECT_EQ(rows[0]["state"], 0);
    auto [code, record] = mail("getRecordInfo", {{"id", id}, {"pid", kPlayer}, {"type", 0}});
    ASSERT_EQ(code, 1);
    EXPECT_EQ(record["haveReplay"], 1);
    // The replay gives back the whole battle as it was kept, not a summary of it.
    EXPECT_EQ(mail("replayRecord", {{"id", id}, {"pid", kPlayer}, {"type", 0}}).second["res"], battle);
}

// Each board is tied to the role field it ranks by, so the asker's own row can be compared with
// the stored value.
TEST_F(ReportsTest, TheLeaderboardsRankThePlayersOfTheWorld) {
    struct Case {
        int type;
        const char* field;
    };
    for (const Case c : {Case{1, "comat"}, Case{2, "prestige"}, Case{4, "allWarCon"}}) {
        auto [code, reply] = request("RankAction", "getRank", {{"type", c.type}});
        ASSERT_EQ(code, 1) << c.type;
        const Json& ranks = reply["ranks"];
        ASSERT_GE(ranks.size(), 2u);
        for (size_t i = 0; i < ranks.size(); ++i) {
            // Row numbers run from 1 without gaps even when two players have equal numbers, which
            // the comparison below allows.
            EXPECT_EQ(ranks[i]["rownum"], static_cast<int64_t>(i) + 1);
            if (i > 0) {
                EXPECT_GE(ranks[i - 1]["num"].get<int64_t>(), ranks[i]["num"].get<int64_t>()) << c.field;
            }
        }
        EXPECT_EQ(reply["prank"]["name"], "钢铁指挥官");
        EXPECT_EQ(reply["prank"]["num"], server->world().playerInfo(kPlayer)->at(c.field));
        EXPECT_GE(reply["prank"]["rownum"].get<int64_t>(), 1);
    }
    // Campaign stars: the chapters' counts summed (48 + 41 + 12 for the demo role).
    EXPECT_EQ(request("RankAction", "getRank", {{"type", 3}}).second["prank"]["num"], 101);
    // An unknown board and a request without a type are both refused; there is no default board.
    EXPECT_EQ(request("RankAction", "getRank", {{"type", 9}}).first, kInvalid);
    EXPECT_EQ(request("RankAction", "getRank", Json::object()).first, kInvalid);
}

class ArenaShareTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer& s) override {
        devserver::installArenaHandlers(s, [c = clock] { return c->load(); });
    }
    // Noon of day 100, in days of 86400 s; the test does not move it, so all steps happen at one
    // moment.
    std::shared_ptr<std::atomic<int64_t>> clock = std::make_shared<std::atomic<int64_t>>(100 * 86400 + 12 * 3600);
};

TEST_F(ArenaShareTest, AnArenaRecordIsSeenByOthersOnlyOnceShared) {
    BlockingLink novice;
    logIn(novice, "novice", "novice123", kNovice);
    request("ArenaAction", "openArena", Json());
    requestOn(novice, "ArenaAction", "openArena", Json());
    // The demo looks again after the novice has opened the arena, and the novice then stands last
    // in its list. The test stops here if not, since the fight below needs that opponent.
    ASSERT_EQ(request("ArenaAction", "openArena", Json()).second["defiers"].back()["id"], kNovice) << "one below";
    // The troop has to be set before the fight; its 300 units are the ones looked for in the
    // losses at the end.
    ASSERT_EQ(
        request("ArenaAction", "setTroop", {{"t", Json::array({{{"p", 1}, {"i", 1}, {"n", 300}, {"ci", 0}}})}}).first,
        1);
    ASSERT_EQ(request("ArenaAction", "fight", {{"tarId", kNovice}}).first, 1);
    // The fight just fought is the first of the demo's records.
    const int64_t id = request("ArenaAction", "openArena", Json()).second["records"][0]["id"].get<int64_t>();

    // One request, sent before and after sharing, names the demo as owner, so the changed answer
    // comes from the sharing alone.
    const Json ask{{"id", id}, {"pid", kPlayer}, {"type", 0}};
    // A record that is not shared counts as not found here, unlike in the mail tab, where another
    // player's private record gives kNotMet.
    EXPECT_EQ(requestOn(novice, "ArenaAction", "replayRecord", ask).first, kInvalid);
    EXPECT_EQ(requestOn(novice, "ArenaAction", "getArenaRecordInfo", ask).first, kInvalid);
    EXPECT_EQ(requestOn(novice, "ArenaAction", "addPubRecord", {{"id", id}, {"pid", kPlayer}}).first, kInvalid)
        << "the novice's own copy is another record of the same id; it names the demo as owner";
    ASSERT_EQ(request("ArenaAction", "addPubRecord", {{"id", id}, {"pid", kPlayer}}).first, 1);
    EXPECT_EQ(requestOn(novice, "ArenaAction", "replayRecord", ask).first, 1);
    auto [code, record] = requestOn(novice, "ArenaAction", "getArenaRecordInfo", ask);
    ASSERT_EQ(code, 1);
    EXPECT_EQ(record["type"], 98) << "the owner's view of the record";
    EXPECT_EQ(record["playerName"], "钢铁指挥官");
    // The first two parts of a loss entry are the unit and the 300 that fought; the number lost is
    // left open.
    EXPECT_NE(record["costTroops"].get<std::string>().find("1:300:"), std::string::npos);
}

}  // namespace
