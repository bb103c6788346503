// The devserver's mailbox and friend lists: the seeded lists, reading, the
// claim that credits the role once, sending by name and to all members (only
// from the leader), deleting and clearing; friends found, added and removed.
#include "devserver/Friends.h"
#include "devserver/Mail.h"

#include <gtest/gtest.h>

#include "DemoRoleFixture.h"

namespace {

using devserver::DevServer;
using devserver::Json;

// The result codes: an invalid request, a target that does not exist, conditions not met.
constexpr int kInvalid = 3;
constexpr int kGone = 17;
constexpr int kNotMet = 21;

class MailFriendsTest : public DemoRoleFixture {
protected:
    void installHandlers(DevServer&) override {}
    std::pair<int, Json> mail(const std::string& method, const Json& data = Json()) {
        return request("MailAction", method, data);
    }
    std::pair<int, Json> friends(const std::string& method, const Json& data = Json()) {
        return request("FriendAction", method, data);
    }
    // Takes the role's info afresh at each call, so a value from before a claim has to be saved
    // first. The demo role must exist, because the result is dereferenced directly.
    Json info() { return *server->world().playerInfo(kPlayer); }
    int64_t units(int64_t baseId) {
        // The body is held in a local so that the loop doesn't run over part of a destroyed
        // temporary. A unit with no entry counts as 0.
        const Json body = *server->world().interfaceOf(kPlayer);
        for (const auto& t : body["troops"])
            if (t["baseId"] == baseId) return t["num"].get<int64_t>();
        return 0;
    }
};

TEST_F(MailFriendsTest, TheClaimCreditsResourcesAndUnitsOnceAndReadingLeavesItUnclaimed) {
    auto [code, list] = mail("getMailList");
    ASSERT_EQ(code, 1);
    ASSERT_EQ(list["mails"].size(), 3u);
    // Taken before the claim, so the checks below measure what it adds: 500 ferrum, 300 oil and 5
    // of unit 1, whatever the role started with.
    const int64_t ferrum = info()["ferrum"], oil = info()["oil"], tanks = units(1);
    auto [readCode, read] = mail("readMail", {{"id", 1}, {"type", 1}});
    ASSERT_EQ(readCode, 1);
    EXPECT_EQ(read["state"], 0) << "a mail with attachments stays unclaimed";
    auto [c1, claim] = mail("getAttachment", {{"id", 1}});
    ASSERT_EQ(c1, 1);
    EXPECT_EQ(claim["state"], 1);
    EXPECT_EQ(claim["info"]["ferrum"], ferrum + 500);
    EXPECT_EQ(info()["ferrum"], ferrum + 500);
    EXPECT_EQ(info()["oil"], oil + 300);
    EXPECT_EQ(units(1), tanks + 5);
    // A repeated claim still answers code 1; state 0 is what tells that nothing was credited.
    // Ferrum stays at 500 above the start, not 1000.
    auto [c2, again] = mail("getAttachment", {{"id", 1}});
    EXPECT_EQ(c2, 1);
    EXPECT_EQ(again["state"], 0);
    EXPECT_EQ(info()["ferrum"], ferrum + 500);
    EXPECT_EQ(mail("getAttachment", {{"id", 3}}).second["state"], 0) << "no attachments";
    // An unknown mail fails by its code, unlike mail 3, which exists but has nothing to claim.
    EXPECT_NE(mail("getAttachment", {{"id", 999}}).first, 1);
}

TEST_F(MailFriendsTest, SendingChecksTheFieldsTheReceiverAndTheLeaderRight) {
    struct Case {
        const char* name;
        Json data;
        int code;
    };
    // Just the last case succeeds. The type 3 case names a receiver "x" and still expects kNotMet,
    // not kGone: the missing right decides the answer, not the name.
    const Case cases[] = {
        {"no receiver", {{"receiver", ""}, {"title", "t"}, {"content", "c"}}, kInvalid},
        {"no body", {{"receiver", "见习指挥官"}, {"title", "t"}, {"content", ""}}, kInvalid},
        {"a number as body", {{"receiver", "见习指挥官"}, {"content", 5}}, kInvalid},
        {"unknown name", {{"receiver", "nobody"}, {"content", "c"}}, kGone},
        {"all members from a member", {{"receiver", "x"}, {"content", "c"}, {"type", 3}}, kNotMet},
        {"an unknown type", {{"receiver", "见习指挥官"}, {"content", "c"}, {"type", 9}}, kInvalid},
        {"to a player", {{"receiver", "见习指挥官"}, {"content", "'); drop"}}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(mail("sendMail", c.data).first, c.code) << c.name;
    // Read from the receiver's stored body, since the requests here run as the sender. Seven sends
    // leave one new mail, so the refused ones stored nothing; it stands at index 0, ahead of the
    // seeded mails.
    const Json theirs = (*server->world().interfaceOf(10002))["mailbox"]["inbox"];
    ASSERT_EQ(theirs.size(), 4u) << "the seed and the one mail";
    // The quote and bracket come back unchanged: the content is kept as plain text.
    EXPECT_EQ(theirs[0]["content"], "'); drop");
    EXPECT_EQ(theirs[0]["warning"], 1);
    EXPECT_EQ(mail("getOutbox").second["mails"].size(), 1u);
}

TEST_F(MailFriendsTest, DeletingAndClearingByTab) {
    // The effect is checked through the list, which falls from the three seeded mails to two.
    mail("delMail", {{"id", 2}, {"type", 1}});
    EXPECT_EQ(mail("getMailList").second["mails"].size(), 2u);
    // Type 2 empties the list that getRecordList returns; a type with no tab, such as 7, is
    // refused.
    EXPECT_EQ(mail("clear", {{"type", 2}}).first, 1);
    EXPECT_TRUE(mail("getRecordList").second["mails"].empty());
    EXPECT_EQ(mail("clear", {{"type", 7}}).first, kInvalid);
}

TEST_F(MailFriendsTest, FriendsAreFoundAddedAndRemovedWithTheListInEveryReply) {
    EXPECT_EQ(friends("getFriendList").second["nowCount"], 0);
    auto [sc, found] = friends("searchFriend", {{"name", "见习指挥官"}});
    ASSERT_EQ(sc, 1);
    EXPECT_EQ(found["fid"], 10002);
    EXPECT_EQ(found["lv"], 2);
    // A search without a hit is recognised by fid 0, and the role's own name counts as no hit.
    EXPECT_EQ(friends("searchFriend", {{"name", "nobody"}}).second["fid"], 0);
    EXPECT_EQ(friends("searchFriend", {{"name", info()["name"]}}).second["fid"], 0) << "not oneself";
    auto [ac, added] = friends("addFriend", {{"fid", 10002}});
    EXPECT_EQ(added["state"], 1);
    ASSERT_EQ(added["friends"].size(), 1u);
    EXPECT_EQ(added["friends"][0]["fname"], "见习指挥官");
    // Adding a friend twice, or removing one that is no longer there, is reported by state 0 in
    // the reply.
    EXPECT_EQ(friends("addFriend", {{"fid", 10002}}).second["state"], 0) << "already a friend";
    EXPECT_EQ(friends("getFriendList").second["allCount"], 50);
    auto [dc, removed] = friends("delFriend", {{"fid", 10002}});
    EXPECT_EQ(removed["state"], 1);
    EXPECT_TRUE(removed["friends"].empty());
    EXPECT_EQ(friends("delFriend", {{"fid", 10002}}).second["state"], 0);
}

}  // namespace
