// The arena window on recorded requests: the challenge tab's prices, timers
// and rows, the ranking's rows and countdown, the battle log's pages, read
// marks and deletions, and the session clean-up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/RegisterCleanUp.h"
#include "app/views/combat/CombatLogView.h"
#include "app/views/combat/MilitaryChallengeView.h"
#include "app/views/combat/MilitaryExerciseView.h"
#include "app/views/combat/MilitaryRankingView.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/report/ReportView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// Drives the arena window without a server: requests land in the list sent, and each test answers
// them by calling their callbacks with JSON built here. openWith opens the window and answers its
// first openArena, after which the tests tap buttons, move the clock with advance and check both
// the nodes and the requests that follow. The tabs share one record, so what the log reads or
// deletes is checked on the challenge tab too. openWith expects exactly one request in sent, so a
// test that opens a second window has to clear the list first. This id marks the player's own
// entry among the opponents.
constexpr int64_t kSelf = 7;

// Ids run from 100 and ranks from 10, so row 1 holds id 101, rank 11 and the name Rival 2. With
// selfAt in range, that one entry carries the player's id instead; the default of -1 matches no
// index.
Json opponents(int n, int selfAt = -1) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        list.push_back({{"id", i == selfAt ? kSelf : 100 + i},
                        {"rank", 10 + i},
                        {"name", "Rival " + std::to_string(i + 1)},
                        {"lv", 30},
                        {"reward", 200}});
    }
    return list;
}

// Ids run from 500, and the first unread entries get state 0, the others 1. With n = 120 and
// unread = 3, the ids 500 to 502 are unread.
Json records(int n, int unread = 0) {
    Json list = Json::array();
    for (int i = 0; i < n; ++i) {
        list.push_back({{"id", 500 + i},
                        {"state", i < unread ? 0 : 1},
                        {"type", i % 2 == 0 ? 1 : 2},
                        {"tarPlayerName", "Foe " + std::to_string(i + 1)},
                        {"rankChange", i % 3 - 1},
                        {"result", i % 2},
                        {"recordTime", "2026-12-28 09:05:07"}});
    }
    return list;
}

// The defaults describe a quiet state: one challenge fought, four left, no cooldown, no settlement
// countdown, eight opponents and an empty log. A test changes just the fields it is about.
struct Record {
    int fought = 1, ticket = 4, bought = 0;
    double cooldown = 0, settle = 0;
    Json defiers = opponents(8);
    Json log = Json::array();
    // Builds a fresh object on each call, so a test can change fields and send the same record
    // again as a later answer. The cooldown and the settlement time are sent as seconds still to
    // run, not as clock times.
    Json json() const {
        return {{"fightCount", fought}, {"ticket", ticket},
                {"buyTimes", bought},   {"fightRemain", cooldown},
                {"nextReward", settle}, {"steak", 3},
                {"oldRank", 42},        {"defiers", defiers},
                {"records", log},       {"defTroops", Json::array()}};
    }
};

// Holds the window by its own pointer, which keeps it readable after a close or a clean-up has
// taken it off the scene.
class ArenaTabsTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        MilitaryExerciseView::resetForTests();
        CombatLogView::resetShown();
        setPlayerRecord({{"playerId", kSelf}, {"gold", 500}, {"lv", 30}});
        PlayerData::getInstanse()->getGametipsVO = {{"haveRewardGift", 1}};
    }
    // Prompts are closed first, then the window is removed and the pointer dropped, and only then
    // is the static state reset, so nothing of one test is left for the next.
    void TearDown() override {
        while (PromptView::currentPage()) PromptView::destroyLast();
        if (auto w = MilitaryExerciseView::current()) w->removeFromParent();
        window.reset();
        MilitaryExerciseView::resetForTests();
        CombatLogView::resetShown();
        UiKitFixture::TearDown();
    }

    // Opened, and the first openArena answered with the record.
    void openWith(const Record& r) {
        MilitaryExerciseView::open(scene());
        window = MilitaryExerciseView::current();
        ASSERT_NE(window, nullptr);
        // Opening must send one request and no more. An ASSERT in a helper ends only the helper,
        // so the calling test runs on after a failure here.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "openArena");
        EXPECT_TRUE(sent[0].isShowUI);
        sent[0].callback(r.json());
    }
    // Returns copies in the order they were sent, so a result taken earlier keeps its size and
    // contents while later actions add to sent.
    std::vector<Connect::Request> requests(const std::string& method) const {
        std::vector<Connect::Request> out;
        for (const auto& r : sent) {
            if (r.method == method) out.push_back(r);
        }
        return out;
    }
    const MilitaryChallengeView::Ui& tab() { return *MilitaryChallengeView::ui(); }
    // Looks the button up anew on each call, so the caller sees its state after the latest redraw.
    std::shared_ptr<engine::Button> attackOf(size_t row) {
        return engine::nodeCast<engine::Button>(tab().rows[row]->seekNodeByName("Button_attack"));
    }
    // A node that is missing or is not a text gives a marker instead of a crash, and the marker
    // differs from an empty text, which some tests expect.
    std::string text(const engine::NodePtr& n) {
        auto t = engine::nodeCast<engine::Text>(n);
        return t ? t->getString() : "<none>";
    }
    // Goes through the tab's log button as a player would; the result is null if the window has no
    // log child afterwards.
    std::shared_ptr<CombatLogView> openLog() {
        tap(tab().log);
        return std::dynamic_pointer_cast<CombatLogView>(window->getChildByName("CombatLogView"));
    }
    // The half second lets the closing movement finish, so that the next openLog finds the new log
    // by name and not the one on its way out.
    void closeLog(const std::shared_ptr<CombatLogView>& log) {
        log->close();
        advance(0.5);
    }

    std::shared_ptr<MilitaryExerciseView> window;
};

TEST_F(ArenaTabsTest, TheSpeedUpCostsOneGoldPerStartedMinuteOfTheCooldownAsItRunsDown) {
    struct Case {
        double cooldown;
        double wait;
        long long gold;
    };
    // The price is the remaining seconds divided by 60 and rounded up: 61 s costs 2 and 60 s costs
    // 1. It is taken from what is left at the tap, so 61 s after 1.5 s leaves 59.5 s and costs 1,
    // and 121 s leaves 119.5 s and costs 2.
    for (const Case c : {Case{61, 0, 2}, Case{60, 0, 1}, Case{0.4, 0, 1}, Case{61, 1.5, 1}, Case{121, 1.5, 2}}) {
        Record r;
        r.cooldown = c.cooldown;
        openWith(r);
        // One button does two jobs: it offers the speed-up while a cooldown runs and goes back to
        // buying challenges once it is over.
        EXPECT_EQ(tab().add->getTitleText(), StringRes::text("speedup"));
        EXPECT_TRUE(tab().cooldown->isVisible());
        advance(c.wait);
        tap(tab().add);
        EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("complete_cost", c.gold, StringRes::text("gold")))
            << c.cooldown << " s after " << c.wait << " s";
        tapDialogAt("Button_ok");
        ASSERT_EQ(requests("speedUp").size(), 1u);
        // The answer alone ends the cooldown; no second openArena is needed to free the attack
        // buttons. The gold is set to the amount the server names.
        requests("speedUp")[0].callback({{"state", 1}, {"remainGold", 480}});
        EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 480);
        EXPECT_FALSE(tab().cooldown->isVisible());
        EXPECT_EQ(tab().add->getTitleText(), StringRes::text("add"));
        EXPECT_TRUE(attackOf(0)->isEnabled());
        // Each case needs a new window and an empty request list, and the gold is put back because
        // the answer lowered it to 480.
        window->removeFromParent();
        sent.clear();
        setPlayerRecord({{"playerId", kSelf}, {"gold", 500}});
    }
}

TEST_F(ArenaTabsTest, AChallengeCostsFiftyAndTwentyFiveMorePerOneBought) {
    // The price is 50 + 25 for each challenge already bought: 50 for none, 75 after one, 125 after
    // three. The gold is not restored between the cases; it goes from 500 to 450 and 425, which
    // still covers the next price.
    for (const auto& [bought, price] : {std::pair{0, 50}, {1, 75}, {3, 125}}) {
        Record r;
        r.bought = bought;
        // All five challenges are used and none is left, so the attack button is disabled although
        // no cooldown runs.
        r.fought = 5;
        r.ticket = 0;
        openWith(r);
        EXPECT_FALSE(attackOf(0)->isEnabled()) << "no challenge left";
        EXPECT_EQ(tab().add->getTitleText(), StringRes::text("add"));
        tap(tab().add);
        EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("add_exercise", price));
        tapDialogAt("Button_ok");
        ASSERT_EQ(requests("buyTicket").size(), 1u);
        // The answer carries the number of challenges left, not the number bought, so the tab has
        // to raise its own bought count, checked below.
        requests("buyTicket")[0].callback({{"ticket", 1}, {"remainGold", 500 - price}});
        EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 500 - price);
        EXPECT_EQ(text(tab().left), "1");
        EXPECT_TRUE(attackOf(0)->isEnabled());
        EXPECT_EQ(window->challenge()->bought(), bought + 1);
        window->removeFromParent();
        sent.clear();
    }
}

TEST_F(ArenaTabsTest, TheSettlementCountdownReloadsOnceWithoutTheWaitLayer) {
    Record r;
    r.settle = 3;
    openWith(r);
    EXPECT_FALSE(text(tab().settle).empty());
    // Half a second past the end of the 3 s countdown, enough for it to reach zero and ask once.
    advance(3.5);
    auto reloads = requests("openArena");
    ASSERT_EQ(reloads.size(), 2u);
    EXPECT_FALSE(reloads[1].isShowUI);
    // The reload is left unanswered on purpose: a timer still running at zero would ask again
    // during these five seconds.
    advance(5);
    EXPECT_EQ(requests("openArena").size(), 2u) << "the timer stopped itself";

    // A settlement time of 0 means no countdown, so the text is emptied and no timer is left to
    // send a third request.
    r.settle = 0;
    reloads[1].callback(r.json());
    EXPECT_EQ(text(tab().settle), "");
    advance(5);
    EXPECT_EQ(requests("openArena").size(), 2u);
}

TEST_F(ArenaTabsTest, RowsFollowTheOpponentsOnOfferAndTheCooldownEndsOnTheTab) {
    Record r;
    // Five opponents fill rows 0 to 4 of the eight; the player's own entry sits in row 2.
    r.defiers = opponents(5, 2);
    r.cooldown = 2;
    r.log = records(4);
    // Set before the window opens, because the reward button takes its state from this record when
    // the tab is drawn.
    PlayerData::getInstanse()->getGametipsVO = {{"haveRewardGift", 0}};
    openWith(r);
    for (size_t i = 0; i < 8; ++i) EXPECT_EQ(tab().rows[i]->isVisible(), i < 5) << i;
    EXPECT_EQ(text(tab().rows[1]->seekNodeByName("Text_name")), "Rival 2");
    // The own row hides its button altogether, whereas a cooldown leaves the button visible and
    // only disables it.
    EXPECT_FALSE(attackOf(2)->isVisible()) << "the player's own row";
    EXPECT_TRUE(attackOf(1)->isVisible());
    EXPECT_FALSE(attackOf(1)->isEnabled()) << "a cooldown runs";
    EXPECT_FALSE(tab().reward->isEnabled());
    EXPECT_FALSE(tab().badge->isVisible()) << "no unread record";
    EXPECT_EQ(text(tab().streak), "3");
    EXPECT_EQ(text(tab().oldRank), "42");

    // The 2 s cooldown runs out on the client: the tab frees its buttons without asking the
    // server.
    advance(2.5);
    EXPECT_FALSE(tab().cooldown->isVisible());
    EXPECT_EQ(tab().add->getTitleText(), StringRes::text("add"));
    EXPECT_TRUE(attackOf(1)->isEnabled());
    tap(attackOf(1));
    ASSERT_EQ(requests("fight").size(), 1u);
    // Row 1 holds the opponent with id 100 + 1, so the request must name 101.
    EXPECT_EQ(requests("fight")[0].data, (Json{{"tarId", 101}}));
    EXPECT_TRUE(requests("fight")[0].isShowUI);

    // A later record with eight shows every row again.
    PlayerData::getInstanse()->getGametipsVO = {{"haveRewardGift", 1}};
    r.defiers = opponents(8);
    r.cooldown = 0;
    // Rows hidden by the shorter list must be shown again, and the reward button follows the new
    // tips record on the same update.
    window->challenge()->update(r.json());
    for (size_t i = 0; i < 8; ++i) EXPECT_TRUE(tab().rows[i]->isVisible()) << i;
    EXPECT_TRUE(tab().reward->isEnabled());
}

TEST_F(ArenaTabsTest, TheRankingFillsItsRowsAndAsksAgainWhenItsCountdownEnds) {
    openWith(Record{});
    window->setTabSelect(MilitaryExerciseView::kRankingTab);
    window->setTabSelect(MilitaryExerciseView::kChallengeTab);
    window->setTabSelect(MilitaryExerciseView::kRankingTab);
    ASSERT_EQ(requests("getRank").size(), 1u) << "once per window";
    EXPECT_TRUE(requests("getRank")[0].isShowUI);
    Json top = Json::array();
    // 37 entries show that just the filled rows are visible out of 100. The first row's 2,500,000
    // is shortened to 2.5M, while 999 stays as it is.
    for (int i = 1; i <= 37; ++i) {
        top.push_back({{"rownum", i}, {"name", "P" + std::to_string(i)}, {"lv", 40}, {"num", i == 1 ? 2500000 : 999}});
    }
    requests("getRank")[0].callback({{"rank", top}, {"nextCashUp", 2}});
    const auto* ranking = MilitaryRankingView::ui();
    for (size_t i = 0; i < 100; ++i) EXPECT_EQ(ranking->top[i]->isVisible(), i < 37) << i;
    EXPECT_EQ(text(ranking->top[0]->seekNodeByName("Text_power")), "2.5M");
    EXPECT_EQ(text(ranking->top[1]->seekNodeByName("Text_power")), "999");
    // The first answer has no lucky lists at all, which must count as empty ones.
    for (const auto& row : ranking->last) EXPECT_FALSE(row->isVisible());
    for (const auto& row : ranking->current) EXPECT_FALSE(row->isVisible());

    window->ranking()->selectPage(MilitaryRankingView::kLuckyPage);
    EXPECT_TRUE(ranking->luckyPage->isVisible());
    EXPECT_FALSE(ranking->topPage->isVisible());
    EXPECT_FALSE(ranking->luckyButton->isEnabled()) << "the chosen page's button";
    // The countdown came with the first answer and goes on while another page is shown.
    advance(2.5);
    ASSERT_EQ(requests("getRank").size(), 2u) << "the countdown ran out";
    EXPECT_TRUE(requests("getRank")[1].isShowUI);

    // One entry in each lucky list: row 0 appears and row 1 stays hidden. The new nextCashUp
    // starts the countdown again, which the close below has to stop.
    requests("getRank")[1].callback({{"rank", top},
                                     {"lastLuckRank", Json::array({{{"rank", 7}, {"gold", 300}, {"name", "Lucky"}}})},
                                     {"thisLuckRank", Json::array({{{"rank", 9}, {"gold", 150}}})},
                                     {"nextCashUp", 2}});
    EXPECT_TRUE(ranking->last[0]->isVisible());
    EXPECT_FALSE(ranking->last[1]->isVisible());
    EXPECT_EQ(text(ranking->last[0]->seekNodeByName("Text_name")), "Lucky");
    EXPECT_TRUE(ranking->current[0]->isVisible());
    // Closing stops the countdown: no further request.
    window->close();
    advance(5);
    EXPECT_EQ(requests("getRank").size(), 2u);
}

TEST_F(ArenaTabsTest, TheLogPagesTenAtATimeAndKeepsTheShownCountForTheSession) {
    Record r;
    r.log = records(25);
    openWith(r);
    auto log = openLog();
    ASSERT_NE(log, nullptr);
    // Of 25 records the log shows 10, then 20, then the remaining 5, and it offers a load-more row
    // only while records are left over.
    EXPECT_EQ(log->rowCount(), 10u);
    EXPECT_TRUE(log->hasMoreRow());
    log->nextPage();
    EXPECT_EQ(log->rowCount(), 20u);
    EXPECT_TRUE(log->hasMoreRow());
    log->nextPage();
    EXPECT_EQ(log->rowCount(), 25u);
    EXPECT_FALSE(log->hasMoreRow());
    closeLog(log);

    log = openLog();
    EXPECT_EQ(log->rowCount(), 25u) << "as many as before, at once";
    EXPECT_FALSE(log->hasMoreRow());
    closeLog(log);

    struct Reopen {
        int records;
        size_t rows;
    };
    // The remembered count of 25 is more than either list holds, so every record is shown at once,
    // without a load-more row or empty rows.
    for (const Reopen& c : {Reopen{15, 15}, Reopen{8, 8}}) {
        r.log = records(c.records);
        window->challenge()->update(r.json());
        log = openLog();
        EXPECT_EQ(log->rowCount(), c.rows) << c.records;
        EXPECT_FALSE(log->hasMoreRow()) << c.records;
        closeLog(log);
    }

    // Exactly ten on a first opening in a new session: no load-more row.
    RegisterCleanUp::reset();
    // load() comes after the reset and before handle(true), so that the clean-up pass includes the
    // arena's own part. It must bring the remembered count back to 0 and drop the window.
    MilitaryExerciseView::load();
    RegisterCleanUp::handle(true);
    EXPECT_EQ(CombatLogView::shown(), 0);
    EXPECT_EQ(MilitaryExerciseView::current(), nullptr) << "the clean-up destroyed the window";
    advance(0.5);
    EXPECT_EQ(window->getParent(), nullptr);
    RegisterCleanUp::reset();
    // openWith expects its openArena to be the only request, so those of the first window are
    // dropped.
    sent.clear();
    r.log = records(10);
    openWith(r);
    log = openLog();
    EXPECT_EQ(log->rowCount(), 10u);
    EXPECT_FALSE(log->hasMoreRow());
}

TEST_F(ArenaTabsTest, TheLogCutsTheSharedListAndItsReadMarksAndDeletionsShowOnTheTab) {
    Record r;
    r.log = records(120, 3);
    openWith(r);
    EXPECT_TRUE(tab().badge->isVisible());
    EXPECT_EQ(text(tab().badgeCount), "3");
    auto log = openLog();
    // The log cuts the list the tab itself holds, not a copy: 120 records become 100 as soon as
    // the log opens.
    EXPECT_EQ(window->challenge()->records()->size(), 100u) << "the cap applies to the tab's own list";

    // The second opening of row 1 asks for the report again but must not count as a second read.
    log->openRow(0);
    log->openRow(1);
    log->openRow(1);
    const auto asked = requests("getArenaRecordInfo");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].data, (Json{{"id", 500}, {"pid", kSelf}, {"type", 0}}));
    EXPECT_EQ(text(tab().badgeCount), "3") << "the badge is redrawn when the log closes";

    // The report's delete removes the row at once and tells the server once.
    asked[1].callback({{"id", 501},
                       {"type", 99},
                       {"atkName", "Foe 2"},
                       {"defName", "Me"},
                       {"result", 1},
                       {"rankChange", -2},
                       {"recordTime", "2026-12-28 09:05:07"},
                       {"haveReplay", 1}});
    auto report = std::dynamic_pointer_cast<ReportView>(log->getChildByName("WarReportView"));
    ASSERT_NE(report, nullptr);
    tap(report->seekNodeByName("panel_footer_arena")->seekNodeByName("btn_delete"));
    // The row goes before the server has answered, and no further record moves up to fill the
    // page: 10 rows become 9.
    EXPECT_EQ(log->rowCount(), 9u);
    EXPECT_EQ(window->challenge()->records()->size(), 99u);
    // With 501 gone from between 500 and 502, index 1 now holds 502.
    EXPECT_EQ(JsonRecord::getInt((*window->challenge()->records())[1], "id"), 502);
    // The id is no longer in the list, so neither the rows change nor a second delRecord goes out.
    log->remove({{"id", 501}});
    const auto deleted = requests("delRecord");
    ASSERT_EQ(deleted.size(), 1u) << "a second delete of the same id changes nothing";
    EXPECT_EQ(deleted[0].data, (Json{{"id", 501}}));
    EXPECT_EQ(log->rowCount(), 9u);

    closeLog(log);
    // Of the unread 500, 501 and 502, the first two were opened, which leaves 502. Deleting 501
    // must not lower the count again, since it had already been read.
    EXPECT_EQ(text(tab().badgeCount), "1") << "two read, one deleted after it was read";
}

}  // namespace
