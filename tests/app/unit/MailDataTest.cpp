// The mailbox's lists: the cap, the paging of ten, receiving at the top,
// deleting inside and outside the shown rows, merging a later reply, the
// unread counts and the city's mail badge; the attachments' strings and the
// claim reply's record and units.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/support/UiKitFixture.h"
#include "app/unit/MailData.h"
#include "app/unit/PlayerData.h"

namespace {

using engine::Json;
using MailData::MailList;

// Records with ids first..first+n-1, newest first; every `unreadEvery`-th unread.
Json mails(int n, int first = 1, int unreadEvery = 0) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        const int id = first + i;
        // State 0 is unread and 1 is read. With unreadEvery at 0 the test stops before the
        // remainder, so there is no division by zero and all records are read.
        list.push_back({{"id", id}, {"type", 1}, {"state", unreadEvery && id % unreadEvery == 0 ? 0 : 1}});
    }
    return list;
}

std::vector<int64_t> ids(const MailList& l) {
    std::vector<int64_t> out;
    for (const auto& m : l.records()) out.push_back(m["id"].get<int64_t>());
    return out;
}

TEST(MailList, AFirstLoadCutsToTheCapAndShowsOnePageOfTen) {
    struct Case {
        int tab, records;
        size_t count, shown;
        bool more;
    };
    // The inbox and the outbox keep 50 records, the reports 100. Records past the cap are cut off,
    // and what remains beyond the first ten counts as more to show.
    const Case cases[] = {
        {MailData::kInbox, 0, 0, 0, false},       {MailData::kInbox, 10, 10, 10, false},
        {MailData::kInbox, 11, 11, 10, true},     {MailData::kInbox, 60, 50, 10, true},
        {MailData::kReports, 120, 100, 10, true}, {MailData::kOutbox, 51, 50, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + " with " + std::to_string(c.records));
        MailList l(c.tab);
        l.init(mails(c.records));
        EXPECT_EQ(l.count(), c.count);
        EXPECT_EQ(l.shown(), c.shown);
        EXPECT_EQ(l.hasMore(), c.more);
        if (c.records > 0) {
            EXPECT_EQ(l.records().front()["id"], 1) << "the reply's first stays on top";
        }
    }
    MailList eleven(MailData::kInbox);
    eleven.init(mails(11));
    // A further page adds up to ten rows, but only one is left here, so 11 are shown and not 20.
    eleven.showMore();
    EXPECT_EQ(eleven.shown(), 11u);
    EXPECT_FALSE(eleven.hasMore());
}

TEST(MailList, DeletingCountsWhatWasShownAndUnread) {
    struct Case {
        const char* name;
        int64_t id;
        size_t count, shown;
        int unread;
    };
    // 30 records, 20 shown, every third unread (10 unread).
    const Case cases[] = {
        {"the 15th, shown and unread", 15, 29, 19, 9},
        {"the 25th, not shown, read", 25, 29, 20, 10},
        {"the 30th, not shown, unread", 30, 29, 20, 9},
        {"an id not listed", 99, 30, 20, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MailList l(MailData::kInbox);
        l.init(mails(30, 1, 3));
        l.showMore();
        ASSERT_EQ(l.shown(), 20u);
        ASSERT_EQ(l.unread(), 10);
        // The result tells whether the id was found; 99 is the one case that is not in the list.
        EXPECT_EQ(l.remove(c.id), c.id != 99);
        EXPECT_EQ(l.count(), c.count);
        // Deleting inside the shown rows makes them one fewer, 20 to 19. Deleting further down
        // leaves the shown number alone.
        EXPECT_EQ(l.shown(), c.shown);
        EXPECT_EQ(l.unread(), c.unread);
        EXPECT_TRUE(l.hasMore());
    }
}

TEST(MailList, ReceivingAtTheCapDropsTheLastAndGivesTheRiseOfUnread) {
    struct Case {
        const char* name;
        Json lastState;  // the state of the 50th record
        Json incoming;
        int rise;
        int unread;
    };
    const Case cases[] = {
        {"unread over a read last", 1, {{"id", 100}, {"type", 2}, {"state", 0}}, 1, 1},
        {"unread over an unread last", 0, {{"id", 100}, {"type", 2}, {"state", 0}}, 0, 1},
        {"read over an unread last", 0, {{"id", 100}, {"type", 2}, {"state", 1}}, -1, 0},
        {"a copy without state counts read", 1, {{"id", 100}, {"type", 5}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json full = mails(50);
        full[49]["state"] = c.lastState;
        MailList l(MailData::kInbox);
        l.init(full);
        // The rise is the unread count after the push less the one before, with the dropped record
        // included. A read mail that pushes out an unread one therefore gives 0 - 1 = -1.
        EXPECT_EQ(l.recvMail(c.incoming), c.rise);
        EXPECT_EQ(l.count(), 50u);
        EXPECT_EQ(l.records().front()["id"], 100);
        EXPECT_EQ(l.records().back()["id"], 49) << "the 50th dropped";
        EXPECT_EQ(l.unread(), c.unread);
        EXPECT_EQ(l.shown(), 11u) << "the new top row joins the shown ones";
    }
}

TEST(MailList, AMergeReceivesOnlyUnknownIdsNewestOnTopWithinTheCap) {
    MailList l(MailData::kReports);
    l.init(mails(5, 201));  // 201..205
    // The later reply: 120 records 1..120, newest first, with 203 among them.
    Json reply = mails(120);
    // This replaces id 61, so the reply holds 119 ids the list does not know.
    reply[60]["id"] = 203;
    l.reSetList(reply);
    EXPECT_EQ(l.count(), 100u);
    // The unknown ids alone exceed the cap of 100: 1 to 60 fill the first sixty places, 61 is
    // absent, and 62 to 101 fill the other forty.
    const auto got = ids(l);
    EXPECT_EQ(got.front(), 1) << "the reply's newest on top";
    EXPECT_EQ(got[59], 60);
    EXPECT_EQ(got[60], 62) << "203 was known and not received again";
    EXPECT_EQ(got[99], 101);
    EXPECT_EQ(std::count(got.begin(), got.end(), 203), 0) << "the old records fell off the end by the cap";
    MailList small(MailData::kReports);
    small.init(mails(3, 10));  // 10, 11, 12
    small.reSetList(Json::array({{{"id", 1}, {"state", 0}}, {{"id", 11}}, {{"id", 2}, {"state", 1}}}));
    // 11 is already listed and keeps its place, while 1 and 2 go above the old records in the
    // reply's own order.
    EXPECT_EQ(ids(small), (std::vector<int64_t>{1, 2, 10, 11, 12}));
    EXPECT_EQ(small.unread(), 1);
}

TEST(MailList, ClearingAndOpeningKeepTheCounts) {
    MailList l(MailData::kInbox);
    l.init(mails(12, 1, 2));
    EXPECT_EQ(l.unread(), 6);
    // The result is true only when a record really changes from unread to read, so the unread
    // count falls once per mail.
    EXPECT_TRUE(l.markRead(2));
    EXPECT_FALSE(l.markRead(2)) << "already read";
    EXPECT_FALSE(l.markRead(3)) << "read from the start";
    EXPECT_EQ(l.unread(), 5);
    l.removeAll();
    EXPECT_EQ(l.count(), 0u);
    EXPECT_EQ(l.unread(), 0);
    EXPECT_EQ(l.shown(), 0u);
}

TEST(MailData, AttachmentsResourcesFirstAndMalformedPiecesLeftOut) {
    const Json mail{{"resource", "ferrum:500,oil:x,crystal:20,:5,lead"},
                    {"items", "43:1:2,9:2:1,bad,1:3:5,7:9:1,8:2:"}};
    // Resources are key:count pairs, of which ferrum and crystal are complete. Items are
    // id:kind:count, so "43:1:2" is id 43 of kind 1. Kind 9 and the piece without a count are left
    // out, which makes two resources and three items.
    const auto got = MailData::attachmentsOf(mail);
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0].key, "ferrum");
    EXPECT_EQ(got[0].count, 500);
    EXPECT_EQ(got[1].key, "crystal");
    EXPECT_EQ(got[2].kind, 1);
    EXPECT_EQ(got[2].id, 43);
    EXPECT_EQ(got[3].kind, 2);
    EXPECT_EQ(got[4].kind, 3);
    EXPECT_EQ(got[4].count, 5);
    EXPECT_TRUE(MailData::attachmentsOf(Json{{"resource", 5}}).empty());
    EXPECT_FALSE(MailData::hasAttachments(Json{{"resource", ""}, {"items", ""}}));
}

TEST(MailData, TabsByType) {
    // Types 1 to 3 belong to the inbox, 4 to the reports, 5 and 6 to the outbox. An unknown or
    // missing type falls back to the inbox.
    const std::pair<int, int> cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 3}, {6, 3}, {0, 1}};
    for (auto [type, tab] : cases) EXPECT_EQ(MailData::tabOf(Json{{"type", type}}), tab) << type;
    EXPECT_EQ(MailData::tabOf(Json::object()), 1);
}

class MailBoxTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        // The mailbox is shared state, so each test starts without one and creates it when needed.
        MailData::forget();
        setPlayerRecord(Json{{"playerId", 10001}, {"name", "Me"}, {"ferrum", 100}});
        // The starting badge of 3 is the base for the counts expected below.
        PlayerData::getInstanse()->getGametipsVO = Json{{"mailTips", 3}};
    }
    void TearDown() override {
        MailData::forget();
        UiKitFixture::TearDown();
    }
};

TEST_F(MailBoxTest, APushBeforeTheFirstOpeningDoesNothing) {
    // Without a mailbox the push is not stored and does not create one; the badge keeps its 3.
    EXPECT_EQ(MailData::recvMail(Json{{"id", 1}, {"type", 2}, {"state", 0}}), std::nullopt);
    EXPECT_EQ(MailData::mailTips(), 3);
    EXPECT_FALSE(MailData::exists());
}

TEST_F(MailBoxTest, NewMailGoesToItsTabAndRaisesTheBadgeByTheUnreadRise) {
    MailData::create();
    EXPECT_EQ(Connect::ownerOf(MailData::kPush), "MailData");
    // The inbox is full of read mails, so the record that drops out does not lower the unread
    // count and the new mail raises the badge by a full 1.
    MailData::list(MailData::kInbox).init(mails(50));
    std::vector<int> told;
    MailData::setListener([&](int tab) { told.push_back(tab); });
    EXPECT_EQ(MailData::recvMail(Json{{"id", 900}, {"type", 2}, {"state", 0}}), MailData::kInbox);
    EXPECT_EQ(MailData::list(MailData::kInbox).count(), 50u);
    EXPECT_EQ(MailData::list(MailData::kInbox).records().front()["id"], 900);
    EXPECT_EQ(MailData::mailTips(), 4);
    EXPECT_EQ(MailData::recvMail(Json{{"id", 901}, {"type", 4}, {"state", 0}}), MailData::kReports);
    EXPECT_EQ(MailData::mailTips(), 5);
    // The copy gets the given id and type 5, which sends it to the outbox. It counts as read
    // although the state passed in is 0, so the badge stays at 5.
    const Json copy =
        MailData::sentCopy(Json{{"receiver", "P2"}, {"title", "hi"}, {"state", 0}}, 77, "2026-12-29 01:02:03");
    EXPECT_EQ(MailData::recvMail(copy), MailData::kOutbox);
    EXPECT_EQ(MailData::list(MailData::kOutbox).records().front()["type"], 5);
    EXPECT_EQ(MailData::list(MailData::kOutbox).records().front()["id"], 77);
    EXPECT_EQ(MailData::list(MailData::kOutbox).unread(), 0) << "the copy is read";
    EXPECT_EQ(MailData::mailTips(), 5);
    // The listener hears the tab of each stored mail, once per mail and in order of arrival.
    EXPECT_EQ(told, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(MailData::recvMail(Json("no record")), std::nullopt);
}

TEST_F(MailBoxTest, AClaimReplyReplacesOnlyWhatItCarries) {
    auto pd = PlayerData::getInstanse();
    pd->applyTroops(Json::array({{{"baseId", 1}, {"num", 4}}}));
    // This reply carries neither a player record nor troops, so both must stay as they were.
    MailData::applyClaim(Json{{"state", 1}});
    EXPECT_EQ(pd->basic().ferrum, 100);
    ASSERT_EQ(pd->tanks.size(), 1u);
    MailData::applyClaim(Json{{"state", 1}, {"info", {{"playerId", 10001}, {"ferrum", 600}}}});
    EXPECT_EQ(pd->basic().ferrum, 600);
    EXPECT_EQ(pd->tanks.size(), 1u) << "no troops: the stock stays";
    // The troops replace the stock as a whole: one entry becomes two, while the resources from the
    // reply before stay.
    MailData::applyClaim(Json{{"troops", Json::array({{{"baseId", 1}, {"num", 9}}, {{"baseId", 2}, {"num", 1}}})}});
    EXPECT_EQ(pd->tanks.size(), 2u);
    EXPECT_EQ(pd->basic().ferrum, 600);
}

}  // namespace
