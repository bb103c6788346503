// The mailbox against the devserver: the seeded lists, reading, claiming
// (the resources and units arrive in the player state, once), replying,
// writing to a friend picked in the picker, and the mail to all members that
// the devserver refuses to a member who does not lead.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/scenes/CityFixture.h"
#include "app/unit/MailData.h"
#include "app/views/mail/MailListView.h"
#include "app/views/mail/MailMainView.h"
#include "app/views/mail/MailReadView.h"
#include "app/views/mail/MailWriteView.h"
#include "app/views/mail/SelectFriendView.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/TextField.h"

namespace {

using engine::Json;

// The tests drive the mailbox's own views, and the in-process devserver answers. Each test opens
// the box, acts through a view, waits in settled(), and then checks the client's lists, the
// player's state or the devserver's records. The replies come later than the calls, so a check
// placed before settled() would see the old state.
class MailFlowTest : public CityWindowFixture {
protected:
    void SetUp() override {
        CityWindowFixture::SetUp();
        while (PromptView::currentPage()) PromptView::destroyLast();
        // MailData is reached through static calls, so what one test loaded would still be there
        // for the next. It is forgotten at both ends of a test.
        MailData::forget();
    }
    void TearDown() override {
        while (PromptView::currentPage()) PromptView::destroyLast();
        // The box leaves the scene and is released before the mail data and the city are torn
        // down. It is null when openBox() failed or was not reached.
        if (box) box->removeFromParent();
        box.reset();
        MailData::forget();
        CityWindowFixture::TearDown();
    }
    // Pumps until no wait layer is up and the devserver has caught up, or until the limit of 300
    // is reached. The callers drop the result, so a timeout shows up as a failed expectation
    // further on.
    bool settled() {
        return pumpUntil([this] { return waitLayers() == 0 && server().settle().caughtUp; }, 300);
    }
    // The ASSERT leaves this helper and not the calling test, so after a failed opening the test
    // goes on with a null box.
    void openBox() {
        box = MailMainView::open(city);
        ASSERT_NE(box, nullptr);
        settled();
        advance(0.6);
    }
    // Opens the mail with this id from the first tab, as a tap on its row would. Returns null when
    // the list has no such id or no reading window came up, so the callers assert on the result.
    std::shared_ptr<MailReadView> read(int64_t id) {
        auto list = box->label(1);
        auto at = list->data().indexOf(id);
        if (!at) return nullptr;
        list->openMail(list->data().records()[*at]);
        settled();
        advance(0.6);
        return std::dynamic_pointer_cast<MailReadView>(list->getChildByName("MailReadView"));
    }
    // Returns 0 when the player has no entry for the unit, so the difference before and after a
    // claim also holds for a unit that was not owned.
    int64_t units(int64_t baseId) {
        for (const auto& t : pd()->tanks)
            if (t.baseId == baseId) return t.num;
        return 0;
    }
    std::shared_ptr<MailMainView> box;
};

TEST_F(MailFlowTest, ReadingAndClaimingCreditsTheRoleOnceAndTheStateFollows) {
    openBox();
    EXPECT_EQ(box->label(1)->data().count(), 3u);
    EXPECT_EQ(box->label(2)->data().count(), 3u);
    // Taken before the claim: the expectations below are differences (+500, +300, +5) and do not
    // depend on the seeded amounts.
    const int64_t ferrum = pd()->basic().ferrum, oil = pd()->basic().oil, tanks = units(1);
    auto v = read(1);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(MailReadView::layoutFor(v->mail()), std::string(MailReadView::kAttachLayout));
    EXPECT_FALSE(v->ui().find<engine::Button>("btn_reply")->isEnabled()) << "system mail";
    v->claim();
    settled();
    EXPECT_EQ(pd()->basic().ferrum, ferrum + 500);
    EXPECT_EQ(pd()->basic().oil, oil + 300);
    EXPECT_EQ(units(1), tanks + 5);
    EXPECT_FALSE(v->ui().find<engine::Button>("btn_attach")->isEnabled());
    const Json stored = *server().world().playerInfo(10001);
    EXPECT_EQ(stored["ferrum"], ferrum + 500) << "the devserver's record holds the credit";

    // read() finds the window by its name under the list. The old one has to go first, or the
    // lookup could return it in place of the new one.
    v->removeFromParent();
    auto again = read(1);
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->ui().find<engine::Button>("btn_attach")->isEnabled()) << "taken before";
    // Sent directly, past the disabled button, so that the devserver itself has to turn the second
    // claim down. The ferrum check after settled() then shows that nothing was added.
    Connect::sendMsg("MailAction", "getAttachment", Json{{"id", 1}},
                     [](const Json& r) { EXPECT_EQ(r["state"], 0) << "a second claim credits nothing"; });
    settled();
    EXPECT_EQ(pd()->basic().ferrum, ferrum + 500);
}

TEST_F(MailFlowTest, ReplyingSendsToTheSenderAndTheCopyTopsTheOutbox) {
    openBox();
    auto v = read(2);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->ui().find("icon_warning")->isVisible()) << "not a friend";
    v->reply();
    auto composer = std::dynamic_pointer_cast<MailWriteView>(v->getChildByName("MailWriteView"));
    ASSERT_NE(composer, nullptr);
    composer->field("tf_content")->setString("明晚见");
    composer->send();
    settled();
    // Tab 3 is the outbox and its newest record stands first. The title was prefilled by reply(),
    // since the test types the body alone.
    const auto& top = box->label(3)->data().records().front();
    EXPECT_EQ(top["receiver"], "见习指挥官");
    EXPECT_EQ(top["title"], "re:见习指挥官");
    EXPECT_EQ(top["type"], 5);
    // The other player's record is copied, so the reference to its first inbox mail below stays
    // valid.
    const Json theirs = *server().world().interfaceOf(10002);
    ASSERT_TRUE(theirs["mailbox"]["inbox"].is_array());
    const Json& got = theirs["mailbox"]["inbox"][0];
    EXPECT_EQ(got["sender"], pd()->basic().name);
    EXPECT_EQ(got["content"], "明晚见");
    EXPECT_EQ(got["warning"], 1) << "the receiver has not added the sender";
}

TEST_F(MailFlowTest, WritingToAFriendPickedInThePicker) {
    // The friend is added before the picker is opened, which is why the picker's list is expected
    // to hold exactly one row.
    Connect::sendMsg("FriendAction", "addFriend", Json{{"fid", 10002}});
    settled();
    openBox();
    tap(box->label(1)->ui().find("btn_write"));
    advance(0.6);
    auto composer = std::dynamic_pointer_cast<MailWriteView>(box->label(1)->getChildByName("MailWriteView"));
    ASSERT_NE(composer, nullptr);
    composer->pickFriend();
    settled();
    auto picker = std::dynamic_pointer_cast<SelectFriendView>(composer->getChildByName("SelectFriendView"));
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(picker->list()->getItems().size(), 1u);
    picker->choose("见习指挥官");
    EXPECT_EQ(composer->field("tf_receiver")->getString(), "见习指挥官");
    composer->field("tf_title")->setString("集合");
    composer->field("tf_content")->setString("八点集合");
    composer->send();
    settled();
    EXPECT_EQ(box->label(3)->data().count(), 1u);
    const Json theirs = *server().world().interfaceOf(10002);
    EXPECT_EQ(theirs["mailbox"]["inbox"][0]["title"], "集合");
}

TEST_F(MailFlowTest, MailToAllMembersIsRefusedToAMemberAndSentForTheLeader) {
    openBox();
    // Opens a composer already set to type 3, sends, and hands the composer back so that the
    // caller can see whether it is still in the tree. It runs twice with the same input; what
    // changes in between is the sender's job.
    auto send = [&] {
        auto w = MailWriteView::open(box->label(1), Json{{"resver", "全体成员"}, {"type", 3}});
        w->field("tf_content")->setString("集合");
        w->send();
        settled();
        return w;
    };
    auto refused = send();
    EXPECT_NE(refused->getParent(), nullptr) << "the composer stays open";
    EXPECT_EQ(box->label(3)->data().count(), 0u);
    while (PromptView::currentPage()) PromptView::destroyLast();
    // A refusal leaves the composer open, so it is removed by hand before the second one opens
    // under the same parent.
    refused->removeFromParent();

    // The change is made in the devserver's record of the sender, and the devserver is the one
    // that decides whether this mail may go out.
    server().world().patchPlayerInfo(10001, {{"job", 1}});
    send();
    EXPECT_EQ(box->label(3)->data().count(), 1u);
    const auto reqs = server().tcpRequests();
    // Searched from the end, because the refused attempt is in the log too. The log is held in a
    // local, and the iterator found here points into it.
    auto last = std::find_if(reqs.rbegin(), reqs.rend(), [](const auto& r) { return r.method == "sendMail"; });
    ASSERT_NE(last, reqs.rend());
    EXPECT_EQ(last->data["type"], 3);
}

TEST_F(MailFlowTest, AMailToOneselfComesBackAsThePushAndRaisesTheBadges) {
    openBox();
    const int64_t tips = MailData::mailTips();
    auto w = MailWriteView::open(box->label(1), Json{{"resver", pd()->basic().name}});
    w->field("tf_content")->setString("自己");
    w->send();
    settled();
    // The mail comes back as a push and not as the reply to the send, so settled() may end before
    // it arrives. This waits for the fourth row itself, and the next line checks it because the
    // wait's result is dropped.
    pumpUntil([&] { return box->label(1)->data().count() == 4u; }, 300);
    EXPECT_EQ(box->label(1)->data().count(), 4u);
    EXPECT_EQ(box->getWarningCount(1), 3) << "two seeded unread and the new one";
    EXPECT_EQ(MailData::mailTips(), tips + 1);
}

}  // namespace
