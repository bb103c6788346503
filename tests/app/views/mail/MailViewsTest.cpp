// The mailbox's windows on recorded requests: the rows and the "more" row,
// deleting and clearing, the report tab's second load, the badges, reopening;
// the reading window by mail kind with its attachment cells and claim; the
// composer's checks, its send and the outbox copy; the friend picker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/MailData.h"
#include "app/unit/PlayerData.h"
#include "app/views/mail/MailListView.h"
#include "app/views/mail/MailMainView.h"
#include "app/views/mail/MailReadView.h"
#include "app/views/mail/MailWriteView.h"
#include "app/views/mail/SelectFriendView.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/TextField.h"

namespace {

using engine::Json;

// Builds n records with the ids first to first + n - 1, in that order. With unreadEvery 0 all are
// read, and the test for 0 also keeps the modulo from dividing by zero. Otherwise the ids it
// divides are unread: mails(30, 1, 3) makes 3, 6 up to 30 unread, ten in all. The minute in
// sendTime repeats every ten ids, so it does not give a unique order.
Json mails(int n, int first = 1, int unreadEvery = 0, int type = 2) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        const int id = first + i;
        list.push_back({{"id", id},
                        {"type", type},
                        {"state", unreadEvery && id % unreadEvery == 0 ? 0 : 1},
                        {"title", "T" + std::to_string(id)},
                        {"sender", "S" + std::to_string(id)},
                        {"receiver", "R" + std::to_string(id)},
                        {"sendTime", "2026-12-28 09:3" + std::to_string(id % 10) + ":00"}});
    }
    return list;
}

// No server runs here. Requests pile up in `sent`, and a test plays the server by calling answer()
// with a method name and a reply. That lets a test look at the state between a request and its
// reply, which is how it tells what the views do at once from what they do on the answer.
class MailViewsTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
        MailData::forget();
        setPlayerRecord(Json{{"playerId", 10001}, {"name", "Me"}, {"ferrum", 100}, {"oil", 10}});
        // The city's badge starts from zero, so the tests can compare mailTips() with plain
        // numbers.
        PlayerData::getInstanse()->getGametipsVO = Json{{"mailTips", 0}};
        scene = engine::Director::getInstance().getRunningScene();
    }
    void TearDown() override {
        while (PromptView::currentPage()) PromptView::destroyLast();
        // Some tests build no box, so it may be null. It leaves the scene before the data its
        // lists read is forgotten.
        if (box) box->removeFromParent();
        box.reset();
        MailData::forget();
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // The method names in the order they were sent. Comparing the whole vector checks the order
    // and also that nothing else was asked; tests clear `sent` first to leave out earlier
    // requests.
    std::vector<std::string> methods() {
        std::vector<std::string> out;
        for (const auto& r : sent) out.push_back(r.method);
        return out;
    }
    // Opens the box and answers its three requests. The ids start at 1, 1001 and 2001, so a title
    // such as T1001 tells which tab a row came from. The outbox mails are read whatever
    // unreadEvery says.
    void openBox(int inbox = 0, int reports = 0, int outbox = 0, int unreadEvery = 0) {
        box = MailMainView::open(scene);
        ASSERT_NE(box, nullptr);
        answer("getMailList", Json{{"mails", mails(inbox, 1, unreadEvery)}});
        answer("getRecordList", Json{{"mails", mails(reports, 1001, unreadEvery, 4)}});
        answer("getOutbox", Json{{"mails", mails(outbox, 2001, 0, 5)}});
        advance(0.6);
    }
    std::shared_ptr<engine::ListView> rows(int tab) { return box->label(tab)->list(); }
    // The titles of the rows, "<more>" for the "more" row.
    std::vector<std::string> titles(int tab) {
        std::vector<std::string> out;
        for (const auto& r : rows(tab)->getItems()) {
            auto t = std::dynamic_pointer_cast<engine::Text>(r->seekNodeByName("text_title"));
            // The "more" row is recognised by having no text_title node, so a mail row that lost
            // its title would also show up here as "<more>".
            out.push_back(t ? t->getString() : "<more>");
        }
        return out;
    }
    std::string text(int tab, const char* name) { return textNamed(box->label(tab), name); }

    engine::NodePtr scene;
    std::shared_ptr<MailMainView> box;
};

TEST_F(MailViewsTest, TheOpeningAsksTheThreeListsAndRowsPageByTen) {
    struct Case {
        int records;
        size_t rows;
        bool more;
    };
    // Ten records fill one page exactly and need no "more" row. Eleven give ten rows and the
    // "more" row, which is again 11 items, so the count alone would not tell a "more" row from an
    // 11th mail.
    for (const Case& c : {Case{10, 10, false}, Case{11, 11, true}, Case{0, 0, false}}) {
        SCOPED_TRACE(c.records);
        sent.clear();
        openBox(c.records);
        EXPECT_EQ(methods(), (std::vector<std::string>{"getMailList", "getRecordList", "getOutbox"}));
        EXPECT_EQ(rows(1)->getItems().size(), c.rows);
        EXPECT_EQ(!titles(1).empty() && titles(1).back() == "<more>", c.more);
        EXPECT_EQ(text(1, "text_total"), StringRes::format("have_mail", c.records));
        if (c.records == 11) {
            // The second page replaces the "more" row with the one mail left, so the number of
            // items stays at 11 while the last one changes.
            box->label(1)->updateList();
            EXPECT_EQ(titles(1).size(), 11u);
            EXPECT_EQ(titles(1).back(), "T11") << "the 11th shows and the more row went";
        }
        // The box is dropped completely for the next case. A mailbox that is merely hidden would
        // be reused and would ask for nothing, and the check on the three requests would fail.
        box->removeFromParent();
        box.reset();
    }
}

TEST_F(MailViewsTest, DeletingTheFifteenthOfThirtyWithTwentyShown) {
    // Every third of the 30 mails is unread, which makes ten. Mail 15 is one of them, so deleting
    // it has to lower the unread count as well as the total.
    openBox(30, 0, 0, 3);
    // Shows the second page: 20 mails and the "more" row, 21 items.
    box->label(1)->updateList();
    ASSERT_EQ(rows(1)->getItems().size(), 21u);
    sent.clear();
    box->label(1)->remove(Json{{"id", 15}});
    // The list does not pull the 21st mail up to fill the gap. It keeps the rows it had, less the
    // deleted one.
    EXPECT_EQ(rows(1)->getItems().size(), 20u) << "19 rows and the more row";
    EXPECT_EQ(titles(1).back(), "<more>");
    EXPECT_EQ(text(1, "text_total"), StringRes::format("have_mail", 29));
    EXPECT_EQ(text(1, "text_unread"), StringRes::format("unread_mail", 9));
    EXPECT_EQ(box->getWarningCount(1), 9);
    ASSERT_NE(lastSent("delMail"), nullptr);
    // The type in the request is the tab, 1, and not the mail's own type, which is 2 for these
    // records.
    EXPECT_EQ(lastSent("delMail")->data, (Json{{"id", 15}, {"type", 1}}));
}

TEST_F(MailViewsTest, APushedUnreadMailRaisesTheTabAndCityBadgesEvenWhileHidden) {
    openBox(50, 3);
    // Closing hides the box and keeps it in place, so its lists go on taking pushed mails.
    box->close();
    advance(0.6);
    EXPECT_FALSE(box->isVisible());
    MailData::recvMail(Json{{"id", 500}, {"type", 2}, {"state", 0}, {"title", "new"}});
    // Fifty before and fifty after: the pushed mail takes the front and an older record leaves the
    // list.
    EXPECT_EQ(box->label(1)->data().count(), 50u);
    EXPECT_EQ(titles(1).front(), "new");
    EXPECT_EQ(box->getWarningCount(1), 1);
    EXPECT_EQ(MailData::mailTips(), 1);
    // Type 4 goes to the report tab. Each tab counts its own unread mails, while the city's badge
    // adds up both, so it reaches 2 here.
    MailData::recvMail(Json{{"id", 501}, {"type", 4}, {"state", 0}, {"title", "report"}});
    EXPECT_EQ(box->getWarningCount(2), 1);
    EXPECT_EQ(MailData::mailTips(), 2);
}

TEST_F(MailViewsTest, TheReportTabLoadsAgainOnSelectionAndMergesOnlyUnknownIds) {
    openBox(0, 2);
    sent.clear();
    // Selecting this tab sends its request again although openBox() has already loaded it.
    box->setTabSelect(2);
    ASSERT_EQ(methods(), (std::vector<std::string>{"getRecordList"}));
    Json later = mails(2, 1001, 0, 4);
    // Of the three records in the second reply, 1001 and 1002 are known already and must not show
    // twice. 1005 is new and unread, so it goes in front and raises the tab's badge to 1.
    later.insert(later.begin(), Json{{"id", 1005}, {"type", 4}, {"state", 0}, {"title", "fresh"}});
    answer("getRecordList", Json{{"mails", later}});
    EXPECT_EQ(titles(2), (std::vector<std::string>{"fresh", "T1001", "T1002"}));
    EXPECT_EQ(MailData::mailTips(), 0) << "a merge leaves the city's badge";
    EXPECT_EQ(box->getWarningCount(2), 1);
}

TEST_F(MailViewsTest, ReopeningAHiddenMailboxKeepsItsTabAndAsksNothing) {
    openBox(1);
    box->setTabSelect(3);
    box->close();
    advance(0.6);
    sent.clear();
    // Tab 1 is asked for, but the box that already exists comes back with the tab it was left on,
    // 3.
    auto again = MailMainView::open(scene, Json(), 1);
    EXPECT_EQ(again, box);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->selected(), 3);
    EXPECT_TRUE(sent.empty());
}

TEST_F(MailViewsTest, ClearingEmptiesTheTabAfterTheQuestionAndToastsOnTheReply) {
    // With unreadEvery 1 all five reports are unread, so the badge has to fall from 5 to 0 when
    // the tab is cleared.
    openBox(0, 5, 0, 1);
    box->setTabSelect(2);
    // Selecting the report tab asked for the list again. The empty reply merges nothing in, and
    // `sent` is cleared afterwards so that the dialog is checked against an empty log.
    answer("getRecordList", Json{{"mails", Json::array()}});
    sent.clear();
    tap(box->label(2)->ui().find("btn_clear"));
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("clear_all_mail", StringRes::text("report")));
    EXPECT_TRUE(sent.empty()) << "nothing before the answer";
    tapDialogAt("Button_ok");
    // The clear request has not been answered at this point: the list, the badge and the button
    // change as soon as the question is confirmed.
    EXPECT_EQ(box->label(2)->data().count(), 0u);
    EXPECT_EQ(box->getWarningCount(2), 0);
    EXPECT_FALSE(box->label(2)->ui().find<engine::Button>("btn_clear")->isEnabled());
    ASSERT_NE(lastSent("clear"), nullptr);
    EXPECT_EQ(lastSent("clear")->data, (Json{{"type", 2}}));
}

TEST_F(MailViewsTest, OpeningAnUnreadMailCountsItReadAtOnceAndAsksForIt) {
    // All three mails are unread, so opening one must leave two.
    openBox(3, 0, 0, 1);
    sent.clear();
    box->label(1)->openMail(box->label(1)->data().records()[0]);
    // Checked before readMail gets any answer: the mail counts as read from the moment it is
    // opened.
    EXPECT_EQ(text(1, "text_unread"), StringRes::format("unread_mail", 2));
    EXPECT_EQ(box->getWarningCount(1), 2);
    ASSERT_EQ(methods(), (std::vector<std::string>{"readMail"}));
    EXPECT_EQ(sent[0].data, (Json{{"id", 1}, {"type", 1}}));
}

TEST_F(MailViewsTest, TheReadingWindowsLayoutAndButtonsFollowTheMailAndTheTab) {
    struct Case {
        const char* name;
        Json mail;
        int tab;
        const char* layout;
        bool reply;
        bool warning;
        std::string nameShown;
    };
    // The layout follows the mail: attachments, the army-group type 3, or the plain one for the
    // rest. The last two cases both carry warning 1 and differ in the tab. In the outbox the
    // warning stays hidden, there is no reply, and the name shown is the receiver's.
    const Case cases[] = {
        {"system mail with attachments",
         {{"id", 1}, {"type", 1}, {"state", 0}, {"sender", "HQ"}, {"resource", "ferrum:500"}, {"items", "43:1:1"}},
         1,
         MailReadView::kAttachLayout,
         false,
         false,
         "HQ"},
        {"army-group mail",
         {{"id", 2}, {"type", 3}, {"sender", "Chief"}},
         1,
         MailReadView::kGroupLayout,
         true,
         false,
         "Chief"},
        {"a stranger's mail",
         {{"id", 3}, {"type", 2}, {"sender", "P2"}, {"warning", 1}},
         1,
         MailReadView::kPlainLayout,
         true,
         true,
         "P2"},
        {"an outbox mail",
         {{"id", 4}, {"type", 5}, {"sender", "Me"}, {"receiver", "P3"}, {"warning", 1}},
         3,
         MailReadView::kPlainLayout,
         false,
         false,
         "P3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window hangs directly on the scene with no mailbox open, so it has to work from the
        // mail and the tab number alone.
        auto v = MailReadView::show(scene, c.tab, c.mail);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(MailReadView::layoutFor(c.mail), std::string(c.layout));
        EXPECT_EQ(v->ui().find<engine::Button>("btn_reply")->isEnabled(), c.reply);
        EXPECT_EQ(textNamed(v, "text_name"), c.nameShown);
        // Not every layout has to have the warning icon. Where it is missing, the case must not
        // expect a warning.
        if (auto w = v->ui().find("icon_warning"))
            EXPECT_EQ(w->isVisible(), c.warning);
        else
            EXPECT_FALSE(c.warning);
        // The button that labels the name is looked up for the plain layout alone. It says
        // receiver on tab 3 and sender elsewhere, in step with the name shown beside it.
        if (std::string(c.layout) == MailReadView::kPlainLayout) {
            auto label = v->ui().find<engine::Button>("btn_name_label");
            EXPECT_EQ(label->getTitleText(), StringRes::text(c.tab == 3 ? "resver" : "sender"));
        }
        v->removeFromParent();
    }
}

TEST_F(MailViewsTest, AttachmentCellsResourcesFirstWithPartFramesAndTheClaim) {
    // Two resources and four items make six cells, the resources first: cell 0 is ferrum, cell 1
    // the unknown key, and the items follow in cells 2 to 5 in their written order. The unknown
    // key still takes a cell, so it shifts the items after it.
    const Json mail{{"id", 7},
                    {"type", 1},
                    {"state", 0},
                    {"sender", "HQ"},
                    {"resource", "ferrum:500,nosuch:3"},
                    {"items", "43:1:2,9:2:1,129:2:1500,1:3:5"}};
    auto v = MailReadView::show(scene, 1, mail);
    ASSERT_NE(v, nullptr);
    auto cells = v->ui().find<engine::ListView>("listview_attach");
    ASSERT_EQ(cells->getItems().size(), 6u);
    // A node that is missing and one that is hidden both count as not shown, since a cell may do
    // either.
    auto shown = [&](size_t i, const char* node) {
        auto n = cells->getItems()[i]->seekNodeByName(node);
        return n && n->isVisible();
    };
    EXPECT_TRUE(shown(0, "img_icon"));
    EXPECT_FALSE(shown(0, "img_frame")) << "a resource has no frame";
    EXPECT_FALSE(shown(1, "img_icon")) << "an unknown resource key: an empty cell";
    EXPECT_TRUE(shown(3, "img_frame")) << "a whole part in its quality frame";
    EXPECT_TRUE(shown(4, "img_frame")) << "a fragment in its fragment frame";
    // Cell 4 is "129:2:1500", and its count of 1500 is shortened to 1.5K.
    EXPECT_EQ(textNamed(cells->getItems()[4], "text_count"), "1.5K");
    auto claim = v->ui().find<engine::Button>("btn_attach");
    EXPECT_TRUE(claim->isEnabled());
    EXPECT_EQ(claim->getTitleText(), StringRes::text("attach"));
    sent.clear();
    v->claim();
    ASSERT_NE(lastSent("getAttachment"), nullptr);
    // The claim names the mail and nothing else; what it contains is left to the server.
    EXPECT_EQ(lastSent("getAttachment")->data, (Json{{"id", 7}}));
    // The reply brings the player's new values. 600 is the 100 from SetUp plus the 500 attached,
    // and the button changes to its taken state.
    answer("getAttachment", Json{{"state", 1}, {"info", {{"playerId", 10001}, {"ferrum", 600}}}});
    EXPECT_FALSE(claim->isEnabled());
    EXPECT_EQ(claim->getTitleText(), StringRes::text("already_attach"));
    EXPECT_EQ(PlayerData::getInstanse()->basic().ferrum, 600);
    // rfind() with position 0 can match at the very start alone, so this is a "starts with" test.
    // The space before the first entry is part of the text.
    EXPECT_EQ(v->attachText().rfind(" " + StringRes::text("ferrum") + "x500", 0), 0u);
    v->removeFromParent();

    // The same id with state 1 counts as taken, so the button is disabled from the start without
    // any request.
    auto taken = MailReadView::show(scene, 1, Json{{"id", 7}, {"type", 1}, {"state", 1}, {"resource", "oil:5"}});
    EXPECT_FALSE(taken->ui().find<engine::Button>("btn_attach")->isEnabled());
    taken->removeFromParent();
}

TEST_F(MailViewsTest, ReplyPrefillsTheSenderAndReColonNameAndDeleteLeavesTheList) {
    openBox(3);
    auto list = box->label(1);
    // The mail is written by hand, but its id 2 matches a record of the open list, which is also
    // the window's parent. That is what lets remove() below take the record out of the list.
    auto v = MailReadView::show(list, 1, Json{{"id", 2}, {"type", 2}, {"sender", "Tom"}, {"title", "hello"}});
    v->reply();
    auto composer = std::dynamic_pointer_cast<MailWriteView>(v->getChildByName("MailWriteView"));
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->field("tf_receiver")->getString(), "Tom");
    // The reply's title is made from the sender's name. The mail's own title, "hello", plays no
    // part in it.
    EXPECT_EQ(composer->field("tf_title")->getString(), "re:Tom");
    sent.clear();
    // One call closes the window, takes the record out of the list and tells the server, all
    // before any reply. The type sent is the tab again.
    v->remove();
    EXPECT_EQ(v->getParent(), nullptr);
    EXPECT_EQ(list->data().count(), 2u);
    ASSERT_NE(lastSent("delMail"), nullptr);
    EXPECT_EQ(lastSent("delMail")->data, (Json{{"id", 2}, {"type", 1}}));
}

TEST_F(MailViewsTest, TheComposerChecksRecipientThenBodyAndSendsTheTypedTexts) {
    // An empty refusal means the mail must go out. Otherwise it is the key of the text the prompt
    // has to show.
    struct Case {
        std::string to, title, body;
        Json prefillType;
        std::string refusal;
    };
    // The second case lacks both the recipient and the body and expects the recipient's message,
    // which fixes the order of the checks. An empty title is accepted, and quotes in the body
    // arrive as typed.
    const Case cases[] = {
        {"", "t", "b", Json(), "print_sender"},
        {"", "", "", Json(), "print_sender"},
        {"Tom", "t", "", Json(), "Content_null"},
        {"Tom", "", "a \"quoted\" body", Json(), ""},
        {"All", "x", "y", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to + "/" + c.body);
        sent.clear();
        Json prefill{{"resver", c.to}};
        // The type is put in the prefill, and below in the expected request, when the case has
        // one. The whole objects are compared, so a type sent for an ordinary mail would fail the
        // test.
        if (!c.prefillType.is_null()) prefill["type"] = c.prefillType;
        auto w = MailWriteView::open(scene, prefill);
        w->field("tf_title")->setString(c.title);
        w->field("tf_content")->setString(c.body);
        w->send();
        if (!c.refusal.empty()) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text(c.refusal));
            // The prompt is removed so that the next case reads its own message and not this one.
            PromptView::destroyLast();
        } else {
            ASSERT_NE(lastSent("sendMail"), nullptr);
            Json expected{{"receiver", c.to}, {"title", c.title}, {"content", c.body}};
            if (!c.prefillType.is_null()) expected["type"] = 3;
            EXPECT_EQ(lastSent("sendMail")->data, expected);
        }
        w->removeFromParent();
    }
}

TEST_F(MailViewsTest, ASentMailGoesReadToTheOutboxTopOnlyWhenAMailboxExists) {
    // No mailbox has been opened yet, so the accepted send has no outbox to go to and must not
    // create one.
    auto w = MailWriteView::open(scene, Json{{"resver", "Tom"}});
    w->field("tf_content")->setString("hi");
    w->send();
    answer("sendMail", Json{{"state", 1}, {"id", 99}});
    EXPECT_FALSE(MailData::exists()) << "no mailbox: nothing kept";
    // The composer is gone within a second of the accepted reply.
    advance(1.0);
    EXPECT_EQ(w->getParent(), nullptr) << "the composer closed";

    openBox(0, 0, 2);
    // Now a mailbox with two sent mails exists. The composer is refused once and then used again
    // with the same texts, so a refusal must leave it able to send.
    auto w2 = MailWriteView::open(box->label(1), Json{{"resver", "Ann"}, {"title", "t"}});
    w2->field("tf_content")->setString("body");
    w2->send();
    answer("sendMail", Json{{"state", 0}});
    EXPECT_EQ(box->label(3)->data().count(), 2u) << "a refused send keeps the composer";
    EXPECT_NE(w2->getParent(), nullptr);
    w2->send();
    answer("sendMail", Json{{"state", 1}, {"id", 98}});
    const auto& top = box->label(3)->data().records().front();
    // The copy in the outbox is put together by the client: the id comes from the reply, the
    // receiver from the composer, and the type is 5. No list is asked for.
    EXPECT_EQ(top["id"], 98);
    EXPECT_EQ(top["type"], 5);
    EXPECT_EQ(top["receiver"], "Ann");
    // 19 characters is the length of "2026-12-28 09:30:00", the form the other records use. The
    // exact time depends on the clock and is not compared.
    EXPECT_EQ(top["sendTime"].get<std::string>().size(), 19u);
    // The copy counts as read, so neither the tab's badge nor the city's moves.
    EXPECT_EQ(box->getWarningCount(3), 0);
    EXPECT_EQ(MailData::mailTips(), 0);
}

TEST_F(MailViewsTest, ThePickerListsFriendsHandsTheNameAndShowsTheEmptyText) {
    auto w = MailWriteView::open(scene, Json::object());
    sent.clear();
    w->pickFriend();
    auto picker = std::dynamic_pointer_cast<SelectFriendView>(w->getChildByName("SelectFriendView"));
    ASSERT_NE(picker, nullptr);
    ASSERT_EQ(methods(), (std::vector<std::string>{"getFriendList"}));
    answer("getFriendList",
           Json{{"friends", Json::array({{{"fid", 2}, {"fname", "Ann"}}, {{"fid", 3}, {"fname", "Bo"}}})}});
    ASSERT_EQ(picker->list()->getItems().size(), 2u);
    EXPECT_FALSE(picker->seekNodeByName("text_no_friend")->isVisible());
    // The rows are laid out before the tap, so that the second row's button has its own place to
    // be hit.
    picker->list()->refreshView();
    tap(picker->list()->getItems()[1]->seekNodeByName("btn_choose"));
    EXPECT_EQ(w->field("tf_receiver")->getString(), "Bo");
    // Choosing a friend fills in the name and also closes the picker, so the next pickFriend()
    // opens a new one under the same name.
    EXPECT_EQ(picker->getParent(), nullptr);

    w->pickFriend();
    auto empty = std::dynamic_pointer_cast<SelectFriendView>(w->getChildByName("SelectFriendView"));
    // With no friends the list stays empty and the text appears in its place. The receiver field
    // still holds "Bo" from the first pick, which is what the last check relies on.
    answer("getFriendList", Json{{"friends", Json::array()}, {"nowCount", 0}, {"allCount", 50}});
    EXPECT_TRUE(empty->list()->getItems().empty());
    EXPECT_TRUE(empty->seekNodeByName("text_no_friend")->isVisible());
    tap(empty->seekNodeByName("btn_close"));
    EXPECT_EQ(empty->getParent(), nullptr);
    EXPECT_EQ(w->field("tf_receiver")->getString(), "Bo") << "closing hands nothing";
    w->removeFromParent();
}

}  // namespace
