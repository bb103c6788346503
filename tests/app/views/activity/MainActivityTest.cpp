// The activity centre on recorded requests: the first-pay row, the order of
// the activities tab, red dots and counters, entering an activity, the read
// marks of the announcements across a restart, the daily energy, the world
// task, the delayed list push and the slide-in that never waits for ever.
#include "app/views/activity/MainActivity.h"

#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/unit/ActivityState.h"
#include "app/views/activity/ActivityFixture.h"
#include "app/views/activity/NoticeDlg.h"
#include "app/views/kit/NodeTranslator.h"
#include "engine/ListView.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// Joins start and end in a period text. It is written as bytes so the value does not depend on the
// encoding of the source.
const std::string kTilde = "\xEF\xBD\x9E";

// Makes one entry of the server's list. Tests that only care about order or dots leave the period
// at its default; those about period texts pass their own.
Json activity(int64_t type, const char* start = "2026-12-01", const char* end = "2026-12-31", int state = 0) {
    return {{"type", type}, {"startTime", start}, {"endTime", end}, {"activityState", state}};
}

// Each test starts from a player without the first-pay row, without state entries and without
// announcements, so rows, dots and counters come only from what the test itself adds. The centre
// is held in a member and opened through one helper.
class MainActivityTest : public ActivityFixture {
protected:
    void SetUp() override {
        ActivityFixture::SetUp();
        // A firstPay of 2 keeps the first-pay row out of the list. With 0 or 1 that row would
        // stand first and shift the indexes the other tests use.
        setPlayerRecord({{"firstPay", 2}, {"energy", 10}, {"lv", 5}});
        pd()->getGametipsVO = {{"activityStateVOs", Json::array()}};
        pd()->noticeVOs = Json::array();
    }
    void TearDown() override {
        // Drops the test's own reference first, so the window is not kept alive by it while the
        // base fixture is taken down.
        window.reset();
        ActivityFixture::TearDown();
    }
    // Opens the centre as the city does and answers its first list with `list`.
    void open(const Json& list) {
        // The order matters: the node is created, added to the scene and handed to the translator,
        // and only then is the list request expected and answered.
        auto node = MainActivity::create();
        ASSERT_NE(node, nullptr);
        window = std::dynamic_pointer_cast<MainActivity>(node);
        scene()->addChild(node);
        NodeTranslator::transUpBefore(node);
        // The list request has to be the very first one recorded. A test that opens the centre
        // more than once must therefore clear `sent` before each opening.
        ASSERT_EQ(lastSent("openActivityList"), 0);
        EXPECT_FALSE(sent[0].isShowUI) << "the list is asked without the wait layer";
        EXPECT_TRUE(sent[0].data.is_null());
        answer("openActivityList", {{"openActivityTypes", list}});
        // Gives the slide-in, which starts on this first list, time to run before a test touches
        // the rows.
        advance(0.4);
    }
    // Reads the titles from the drawn rows in their order on screen, so a comparison covers both
    // the selection and the sorting.
    std::vector<std::string> titles(int tab) {
        std::vector<std::string> out;
        for (const auto& row : window->list(tab)->getItems()) out.push_back(textNamed(row, "text_title"));
        return out;
    }
    static std::string name(int id) { return gActivity::get(id)->name; }
    // A missing row is reported but does not stop the test, so the null check in the return is
    // needed to avoid following an empty pointer.
    bool dotShown(int tab, int id) {
        auto row = window->rowTitled(tab, name(id));
        EXPECT_NE(row, nullptr) << "no row of " << id;
        return row && row->seekNodeByName("icon_red")->isVisible();
    }

    // This reference keeps the centre alive after it has left the scene, which lets tests check
    // its parent and its children after a close.
    std::shared_ptr<MainActivity> window;
};

TEST_F(MainActivityTest, TheFirstPayRowLeadsWhileTheFirstPayGiftIsOpen) {
    struct Case {
        int firstPay;
        bool row;
    };
    ActivityEntries::setOpener("FirstRecharge", &ActivityEntries::leastOpener);  // records the call
    // The values 0 and 1 both mean the gift is still open; 2 means it is used up.
    for (const Case c : {Case{0, true}, Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE("firstPay " + std::to_string(c.firstPay));
        sent.clear();
        pd()->setBasicField("firstPay", c.firstPay);
        open(Json::array({activity(6)}));
        std::vector<std::string> expected;
        // Activity 8 is not in the server's list, which holds only 6. The centre adds this row by
        // itself and puts it in front.
        if (c.row) expected.push_back(name(8));
        expected.push_back(name(6));
        EXPECT_EQ(titles(1), expected);
        if (c.row) {
            auto row = window->list(1)->getItems().front();
            EXPECT_EQ(textNamed(row, "text_time"), StringRes::text("yongjiuyouxiao"));
            tap(row);
            ASSERT_EQ(ActivityEntries::recorded().size(), 1u);
            EXPECT_EQ(ActivityEntries::recorded()[0].view, "FirstRecharge");
            EXPECT_TRUE(ActivityState::isSeen(ActivityState::kActivityMarks, 8));
            // The next round again expects exactly one recorded call, so the one from this round
            // has to go.
            ActivityEntries::clearRecorded();
        }
        // Takes the old centre off the scene before the next round adds another one.
        window->removeFromParent();
    }
}

TEST_F(MainActivityTest, ActivitiesStandInCatalogueOrderAndIdsWithoutARowAreLeftOut) {
    // Orders: 8 first pay 1, 7 growth 2, 6 combat 11, 3 recruit 12, 4 13, 2 jackpot 25, 1 supplies 37.
    open(Json::array({activity(1), activity(2), activity(9999), activity(6, "a", "b"), activity(3), activity(7),
                      activity(6, "c", "d")}));
    // By the orders above, the ids 7, 6, 6, 3, 2, 1 stand at 2, 11, 11, 12, 25 and 37. The unknown
    // id 9999 gets no row.
    EXPECT_EQ(titles(1), (std::vector<std::string>{name(7), name(6), name(6), name(3), name(2), name(1)}));
    // Equal orders keep the server's order.
    EXPECT_EQ(textNamed(window->list(1)->getItem(1), "text_time"), "a" + kTilde + "b");
    EXPECT_EQ(textNamed(window->list(1)->getItem(2), "text_time"), "c" + kTilde + "d");
    const Json& kept = pd()->openActivityTypes;
    // The stored list keeps all seven entries, 9999 included, although only six rows are drawn.
    // Code that reads it must not take a list index for a row index.
    ASSERT_EQ(kept.size(), 7u) << "the list is sorted in place, nothing dropped";
    EXPECT_EQ(kept[0]["type"], 7);
}

TEST_F(MainActivityTest, EndlessPeriodsAndOneSidedPeriodsAreShownAsTheyAre) {
    // Only a period with -1 on both sides counts as endless. With -1 on one side the two values
    // are joined as they are.
    open(Json::array({activity(6, "-1", "-1"), activity(3, "-1", "2027-01-01")}));
    EXPECT_EQ(textNamed(window->list(1)->getItem(0), "text_time"), StringRes::text("yongjiuyouxiao"));
    EXPECT_EQ(textNamed(window->list(1)->getItem(1), "text_time"), "-1" + kTilde + "2027-01-01");
}

TEST_F(MainActivityTest, RedDotsFollowTheFirstStateEntryAndTheCounterCountsEveryNewEntry) {
    // Dot and counter read these entries differently: a dot looks at the first entry of its id,
    // the counter at each entry. Here the state 1 entries are 6, the second one of 3, 40 and 41,
    // which makes 4.
    pd()->getGametipsVO = {{"activityStateVOs", Json::array({{{"id", 6}, {"state", 1}},
                                                             {{"id", 6}, {"state", 2}},
                                                             {{"id", 3}, {"state", 2}},
                                                             {{"id", 3}, {"state", 1}},
                                                             {{"id", 40}, {"state", 1}},
                                                             {{"id", 41}, {"state", 1}}})}};
    open(Json::array({activity(6), activity(3), activity(2)}));
    EXPECT_TRUE(dotShown(1, 6));
    EXPECT_FALSE(dotShown(1, 3)) << "the first entry of id 3 is in state 2";
    EXPECT_FALSE(dotShown(1, 2)) << "no entry at all";
    EXPECT_EQ(window->getWarningCount(1), 4) << "every entry in state 1, listed or not";
}

TEST_F(MainActivityTest, EnteringAnActivityWithoutAWindowMarksItSeenTellsTheServerAndClearsItsDot) {
    pd()->getGametipsVO = {{"activityStateVOs", Json::array({{{"id", 101}, {"state", 1}}, {{"id", 7}, {"state", 1}}})}};
    open(Json::array({activity(101), activity(7)}));
    ASSERT_TRUE(dotShown(1, 101));
    EXPECT_EQ(window->getWarningCount(1), 2);
    // Taken before the tap, so an unchanged number shows that entering 101 added no window to the
    // centre.
    const size_t children = window->getChildrenCount();
    tap(window->rowTitled(1, name(101)));
    const long i = lastSent("openOneActivity");
    ASSERT_GE(i, 0);
    EXPECT_EQ(sent[static_cast<size_t>(i)].data, (Json{{"id", 101}}));
    EXPECT_FALSE(sent[static_cast<size_t>(i)].isShowUI);
    EXPECT_TRUE(ActivityState::isSeen(ActivityState::kActivityMarks, 101));
    EXPECT_TRUE(ActivityEntries::recorded().empty()) << "101 opens no window";
    EXPECT_EQ(window->getChildrenCount(), children);
    // No reply is given to the request, so the dot and the counter change on the client's side
    // alone.
    EXPECT_FALSE(dotShown(1, 101));
    EXPECT_EQ(window->getWarningCount(1), 1);
    // The state entry itself is moved from 1 to 2. This is what lowers the counter from 2 to 1, as
    // 7 is still in state 1.
    EXPECT_EQ(pd()->getGametipsVO["activityStateVOs"][0]["state"], 2);
}

TEST_F(MainActivityTest, EnteringARowPassesItsPeriodToTheOpener) {
    open(Json::array({activity(10, "2026-12-01", "2026-12-09")}));
    ActivityEntries::setOpener("Top_Chanllenge", ActivityEntries::leastOpener);
    tap(window->rowTitled(1, name(10)));
    ASSERT_EQ(ActivityEntries::recorded().size(), 1u);
    EXPECT_EQ(ActivityEntries::recorded()[0].view, "Top_Chanllenge");
    // The opener gets the period as one joined text, in the same form as the row shows it, and not
    // as two dates.
    EXPECT_EQ(ActivityEntries::recorded()[0].args, Json::array({"2026-12-01" + kTilde + "2026-12-09"}));
}

TEST_F(MainActivityTest, AFreshStoreDotsEveryNoticeAndOpeningOneWritesOneMarkThatSurvivesARestart) {
    pd()->basicData = Json{{"lv", 10}};
    // Stored with the older notice first, so the expected order on screen cannot come from leaving
    // the list as it is.
    pd()->noticeVOs = Json::array({{{"id", 3}, {"title", "Old"}, {"time", "2026-12-01 08:00"}, {"content", "a"}},
                                   {{"id", 7}, {"title", "New"}, {"time", "2026-12-20 08:00"}, {"content", "b"}}});
    open(Json::array());
    window->setTabSelect(3);
    EXPECT_EQ(titles(3), (std::vector<std::string>{"New", "Old"})) << "newest first";
    EXPECT_EQ(window->getWarningCount(3), 2);
    EXPECT_TRUE(window->rowTitled(3, "Old")->seekNodeByName("icon_red")->isVisible());
    tap(window->rowTitled(3, "New"));
    // The reader opens in the centre with the notice tapped.
    auto reader = std::dynamic_pointer_cast<NoticeDlg>(window->getChildByName(NoticeDlg::kName));
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(textNamed(reader->page().root, "text_title"), "New");
    // The marks are one JSON object with the id as a text key and 1 as the value. Comparing the
    // whole string also proves that only the opened notice was marked.
    EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey(ActivityState::kNoticeMarks), "{\"7\":1}");
    EXPECT_EQ(window->getWarningCount(3), 1);
    EXPECT_FALSE(window->rowTitled(3, "New")->seekNodeByName("icon_red")->isVisible());

    // Drops the settings held in memory, as a restart would, so the next read has to come from
    // what was written.
    engine::UserDefault::resetInstance();
    EXPECT_TRUE(ActivityState::isSeen(ActivityState::kNoticeMarks, 7)) << "the mark is on disk";
    EXPECT_FALSE(ActivityState::isSeen(ActivityState::kNoticeMarks, 3));
}

TEST_F(MainActivityTest, AMarkThatIsNoObjectOrTooLongReadsAsEmptyAndTheNextMarkReplacesIt) {
    // Four kinds of bad content: an array, a cut-off object, plain text, and a well-formed object
    // that is longer than the limit. The last one holds a mark for 7, which must be ignored as
    // well.
    for (const std::string& stored : {std::string("[1,2]"), std::string("{\"7\":"), std::string("garbage"),
                                      "{\"7\":1,\"x\":\"" + std::string(ActivityState::kMarksMaxBytes, 'a') + "\"}"}) {
        SCOPED_TRACE(stored.substr(0, 20));
        engine::UserDefault::getInstance().setStringForKey(ActivityState::kNoticeMarks, stored);
        EXPECT_EQ(ActivityState::readMarks(ActivityState::kNoticeMarks), Json::object());
        EXPECT_FALSE(ActivityState::isSeen(ActivityState::kNoticeMarks, 7));
        ActivityState::markSeen(ActivityState::kNoticeMarks, 9);
        // The new mark is not merged into the old content. Even the readable mark of the oversized
        // object is lost.
        EXPECT_EQ(engine::UserDefault::getInstance().getStringForKey(ActivityState::kNoticeMarks), "{\"9\":1}");
    }
}

TEST_F(MainActivityTest, ThePushReplacesTheListASecondLaterAndRedrawsAnOpenCentre) {
    open(Json::array({activity(6)}));
    // The list is pushed with 3 before 7, yet the redraw shows 7 first: a pushed list goes through
    // the same sorting as the first one.
    ActivityState::onPush({{"activityVOs", Json::array({activity(3), activity(7)})}});
    advance(0.5);
    EXPECT_EQ(titles(1), std::vector<std::string>{name(6)}) << "not before the second has passed";
    // Adds up to 1.1 seconds since the push, just past the delay of one second.
    advance(0.6);
    EXPECT_EQ(titles(1), (std::vector<std::string>{name(7), name(3)}));
}

TEST_F(MainActivityTest, ThePushFollowedByACloseWithinTheSecondStoresTheListAndDrawsNothing) {
    open(Json::array({activity(6)}));
    // Fetched before the close, so the rows of the centre can still be read after it has left the
    // scene.
    auto list = window->list(1);
    ActivityState::onPush({{"activityVOs", Json::array({activity(3)})}});
    window->close();
    // The time is split so that the centre can finish closing while the push is still pending; the
    // second step then passes the one-second mark.
    advance(0.2);
    advance(1.5);
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_EQ(pd()->openActivityTypes, Json::array({activity(3)}));
    ASSERT_EQ(list->getItemCount(), 1u);
    EXPECT_EQ(textNamed(list->getItem(0), "text_title"), name(6)) << "the closed centre was not redrawn";
}

TEST_F(MainActivityTest, CollectedEnergyShowsItsPopUpOnlyOnStateOneAndEveryReplySetsTheEnergy) {
    open(Json::array());
    window->setTabSelect(2);
    // The daily entries are asked for by selecting this tab, so they are answered here and not in
    // the opening helper.
    answer("openDailyActivity",
           {{"activityVOs", Json::array({{{"type", 101}, {"startTime", "12:00"}, {"endTime", "14:00"}, {"state", 1}},
                                         {{"type", 102}, {"startTime", "18:00"}, {"endTime", "20:00"}, {"state", 0}}})}});
    // The war store, the world task, then the two hand-outs.
    ASSERT_EQ(window->list(2)->getItemCount(), 4u);
    // The two fixed rows come first, so the hand-outs start at index 2: 101 is ready in state 1
    // and shows its button, 102 in state 0 does not.
    auto ready = window->list(2)->getItem(2);
    EXPECT_TRUE(ready->seekNodeByName("btn_get")->isVisible());
    EXPECT_FALSE(ready->seekNodeByName("btn_info")->isVisible());
    EXPECT_FALSE(window->list(2)->getItem(3)->seekNodeByName("btn_get")->isVisible());

    tap(ready->seekNodeByName("btn_get"));
    ASSERT_GE(lastSent("getFreeEnergy"), 0);
    EXPECT_EQ(sent[static_cast<size_t>(lastSent("getFreeEnergy"))].data, (Json{{"type", 101}}));
    EXPECT_FALSE(sent[static_cast<size_t>(lastSent("getFreeEnergy"))].isShowUI);
    answer("getFreeEnergy", {{"state", 1}, {"rewardCount", 50}, {"energy", 60}});
    EXPECT_EQ(pd()->basic().energy, 60);
    bool shown = false;
    for (auto& c : window->getChildren()) shown |= c->typeName() == "DescriptView";
    EXPECT_TRUE(shown) << "the energy pop-up";
    EXPECT_EQ(window->list(2)->getItemCount(), 3u) << "the collected hand-out is gone";
    EXPECT_TRUE(toasts().empty());

    for (auto& c : window->getChildren()) {
        if (c->typeName() == "DescriptView") c->removeFromParent();
    }
    // With 101 gone, index 2 is now the row of 102. The tap lands on the row itself, as its button
    // is hidden.
    tap(window->list(2)->getItem(2));
    answer("getFreeEnergy", {{"state", 0}, {"rewardCount", 0}, {"energy", 61}});
    // The reply grants nothing but carries 61, so the stored energy is the value of the reply and
    // not the old value plus the reward.
    EXPECT_EQ(pd()->basic().energy, 61);
    bool popUp = false;
    for (auto& c : window->getChildren()) popUp |= c->typeName() == "DescriptView";
    EXPECT_FALSE(popUp) << "no pop-up without a hand-out";
    EXPECT_EQ(toasts(), std::vector<std::string>{StringRes::text("Time_is_not")});
    EXPECT_EQ(window->list(2)->getItemCount(), 3u);
}

TEST_F(MainActivityTest, TheWorldTaskRemovesTheCentreAtOnceOnlyWhenItCanBeEntered) {
    open(Json::array());
    window->setTabSelect(2);
    auto worldTask = window->list(2)->getItem(1);
    tap(worldTask);
    EXPECT_TRUE(sent[static_cast<size_t>(lastSent("openTaskWorld"))].isShowUI);
    // State 0 refuses the entry: the centre stays in the scene, so the same row can be tapped
    // again for the granted case.
    answer("openTaskWorld", {{"state", 0}});
    EXPECT_EQ(toasts(), std::vector<std::string>{StringRes::text("text_world00043")});
    EXPECT_NE(window->getParent(), nullptr);
    tap(worldTask);
    answer("openTaskWorld", {{"state", 1}});
    // No time is advanced between the reply and this check, so the removal must happen inside the
    // reply's own callback.
    EXPECT_EQ(window->getParent(), nullptr) << "removed at once, no slide";
    EXPECT_EQ(countSent("getGametips"), 0u) << "none of the close's refreshes";
}

TEST_F(MainActivityTest, TheCentreSlidesInOnItsFirstListOnAFailureOrAfterItsWait) {
    struct Case {
        const char* what;
        int how;  // 0 reply, 1 failure, 2 silence
    };
    // Whichever way the first request ends, the centre has to come in and the touch block has to
    // go; otherwise the player would be stuck behind it.
    for (const Case c : {Case{"reply", 0}, Case{"failure", 1}, Case{"silence", 2}}) {
        SCOPED_TRACE(c.what);
        sent.clear();
        auto node = MainActivity::create();
        auto w = std::dynamic_pointer_cast<MainActivity>(node);
        scene()->addChild(node);
        NodeTranslator::transUpBefore(node);
        // Looks the block up anew on each call, so the same helper can show that it is there at
        // first and gone later.
        auto blocker = [this] { return scene()->getChildByName(NodeTranslator::kInterceptViewName); };
        EXPECT_NE(blocker(), nullptr);
        if (c.how == 0) sent[0].callback({{"openActivityTypes", Json::array()}});
        if (c.how == 1) sent[0].onFail(5);
        // In the silent case the clock runs just past the waiting limit. In the other two a tenth
        // of a second is enough, since the reply or the failure starts the slide.
        advance(c.how == 2 ? MainActivity::kListWait + 0.1 : 0.1);
        EXPECT_TRUE(w->slidIn());
        advance(0.5);
        EXPECT_EQ(blocker(), nullptr) << "the opener's touch block is gone";
        node->removeFromParent();
    }
}

}  // namespace
