// The research tab, its detail pop-up and the science centre's window, on
// recorded requests and the virtual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/net/ReplyCache.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/study/ScienceCenterView.h"
#include "app/views/study/ScienceStudyView.h"
#include "app/views/study/StudyPromptView.h"
#include "engine/Button.h"
#include "engine/FileUtils.h"
#include "engine/LoadingBar.h"
#include "engine/Scene.h"

namespace {

using engine::Json;
using engine::NodePtr;
using WidgetPtr = std::shared_ptr<engine::Widget>;
using Strings = std::vector<std::string>;

// The view's own action and list method serve here as the cache key and as the filter on recorded
// requests, so the tests compare with what the view itself uses and not with a copied string.
constexpr const char* kAction = ScienceStudyView::kAction;
constexpr const char* kList = ScienceStudyView::kListMethod;

// Builds one list entry in the shape the view reads. Both times are in seconds: a remain of 90
// with a total of 120 means 30 s are done. Leaving them out gives zeros, enough for tests that
// look at neither time nor price.
Json tech(int type, int lv, int state, double remain = 0, double total = 0) {
    return {{"type", type}, {"lv", lv}, {"state", state}, {"remainTime", remain}, {"totalTime", total}};
}
// Wraps the entries as the whole cached value, an object with the array under "techs". A reply
// carries this object in its own "techs" field, so the array sits two levels deep there, and the
// inner object is what ends up in the cache.
Json techs(std::vector<Json> entries) { return {{"techs", Json(std::move(entries))}}; }

// The state codes of an entry. A code outside these three is drawn as waiting, which one test
// checks with 7.
constexpr int kIdle = 2, kRunning = 1, kWaiting = 0;

// The game tables, the running scene as the main city, a player with plenty
// of everything (prestige 20, VIP 0, no free allowance) and the science
// centre at level 20.
class ScienceStudyViewTest : public UiKitFixture {
protected:
    // The base fixture goes first because scene() is used below. The view's rows and timers and
    // the reply cache are reached through statics, so they are emptied here lest an earlier test
    // leak into this one. If the tables fail to load, the assertion ends SetUp and gtest skips the
    // test body.
    void SetUp() override {
        UiKitFixture::SetUp();
        ASSERT_TRUE(loadGameTables());
        ScienceStudyView::resetForTests();
        Singleton::clear();
        gWorldScene = scene();
        setPlayer({});
        setCentre(20);
    }
    // Undoes SetUp: the view's static state and the cache go first, then the world scene and the
    // tables, and the base fixture comes last.
    void TearDown() override {
        ScienceStudyView::resetForTests();
        Singleton::clear();
        gWorldScene.reset();
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // Each call starts from the rich defaults and not from the former record, so a field lowered
    // by one call is plentiful again in the next. Calling it with {} gives the default player.
    void setPlayer(const Json& fields) {
        Json r = {{"gold", 5000},      {"crystal", 900000},  {"ferrum", 900000}, {"oil", 900000},
                  {"lead", 900000},    {"titanium", 900000}, {"prestigeLv", 20}, {"vipLv", 0},
                  {"lvUpFreeGold", 0}, {"useGoldConfirm", 1}};
        for (const auto& [k, v] : fields.items()) r[k] = v;
        setPlayerRecord(r);
    }
    // Replaces the whole building list with this one building, so centre() finds it at index 0.
    // Calling it again while a window is open plays the part of an upgrade.
    void setCentre(int64_t lv) {
        BaseBuildVO b;
        b.templateId = 5;
        b.buildLv = lv;
        b.buildType = 5;
        b.dbId = 1005;
        PlayerData::getInstanse()->baseBuild = {b};
    }
    // Returns a copy, so a later setCentre does not reach a value already handed out. With an
    // emptied building list, at(0) throws.
    BaseBuildVO centre() { return PlayerData::getInstanse()->baseBuild.at(0); }

    // The tab on the scene, with the list in the cache (or, without, asked for).
    std::shared_ptr<ScienceStudyView> open(const Json& list) {
        // The list must be in the cache before the tab is created: the tab then draws from it and
        // sends no list request, which the request counts in the tests rely on.
        Singleton::set(kAction, kList, list);
        return openUncached();
    }
    // A tab opened before is not removed here, so a test that opens several in a row has them
    // together on the scene. The rows are then read through the static ui().
    std::shared_ptr<ScienceStudyView> openUncached() {
        auto v = ScienceStudyView::create(scene(), centre());
        scene()->addChild(v, 5);
        return v;
    }
    static std::vector<WidgetPtr> rows() { return ScienceStudyView::ui()->list->getItems(); }
    // A missing row is recorded as a failure and returned as null, and the helpers below accept
    // null. The ASSERT macros cannot be used here, since they return void and this function
    // returns a value.
    static WidgetPtr row(size_t i) {
        auto r = rows();
        EXPECT_LT(i, r.size());
        return i < r.size() ? r[i] : nullptr;
    }
    static std::shared_ptr<engine::Button> button(const WidgetPtr& row, const char* name) {
        auto b = row ? engine::nodeCast<engine::Button>(row->seekNodeByName(name)) : nullptr;
        EXPECT_NE(b, nullptr) << name;
        return b;
    }
    // Both flags must be set, as a button can be greyed yet still enabled. A missing button gives
    // false too, but button() has by then recorded a failure, so EXPECT_FALSE(usable(...)) cannot
    // pass on a misspelt name.
    static bool usable(const WidgetPtr& row, const char* name) {
        auto b = button(row, name);
        return b && b->isEnabled() && b->isBright();
    }
    static bool shown(const WidgetPtr& row, const char* name) {
        auto n = row ? row->seekNodeByName(name) : nullptr;
        EXPECT_NE(n, nullptr) << name;
        return n && n->isVisible();
    }
    // Returns -1 for a missing bar, a value outside the percentages, so it is not mistaken for an
    // empty bar at 0.
    static float bar(const WidgetPtr& row) {
        auto b = row ? engine::nodeCast<engine::LoadingBar>(row->seekNodeByName("LoadingBar_scale")) : nullptr;
        EXPECT_NE(b, nullptr);
        return b ? b->getPercent() : -1;
    }
    // Copies the matching requests in the order they were sent. The recording keeps growing
    // through a test, answered requests included, so counts are totals since the start or since
    // the last sent.clear().
    std::vector<Connect::Request> sentOf(const std::string& method) const {
        std::vector<Connect::Request> out;
        for (const auto& r : sent) {
            if (r.action == kAction && r.method == method) out.push_back(r);
        }
        return out;
    }
    // Answers the latest request of the method.
    void reply(const std::string& method, const Json& data) {
        // The callback is run from a copied list, so it may send new requests, and thereby grow
        // the recording, without disturbing the request being answered. Answering does not remove
        // the request.
        auto list = sentOf(method);
        ASSERT_FALSE(list.empty()) << method;
        ASSERT_TRUE(list.back().callback) << method;
        list.back().callback(data);
    }
    NodePtr queueDialog() { return scene()->getChildByName("layer_more_produce_queues"); }
    // Collects the texts of the toasts now on the notification node, in child order. Other kinds
    // of children there are passed over.
    Strings toasts() {
        Strings out;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        }
        return out;
    }
    // Gives a null Json when the cache holds no value, so comparisons and lookups need no check of
    // their own.
    Json cached() { return Singleton::value(kAction).value_or(Json()); }
};

// ---- the list ----------------------------------------------------------------------

TEST_F(ScienceStudyViewTest, RowsStandInTheServersOrderResearchingAndIdleMixed) {
    open(techs({tech(1, 0, kIdle, 172, 172), tech(2, 3, kRunning, 90, 120), tech(3, 1, kIdle)}));
    ASSERT_EQ(rows().size(), 3u);
    EXPECT_EQ(textNamed(row(0), "Text_name"), "铅矿开采0级");
    EXPECT_EQ(textNamed(row(1), "Text_name"), "坦克装甲3级->4级");
    EXPECT_EQ(textNamed(row(2), "Text_name"), "坦克火力1级");
    // The idle rows are the first two of the pool, the researching one a copy.
    EXPECT_EQ(row(0), ScienceStudyView::ui()->idleRows[0]);
    EXPECT_EQ(row(2), ScienceStudyView::ui()->idleRows[1]);
    EXPECT_EQ(row(1)->getName(), "Image_studing");
    // 30 of 120 s done, 90 s left: 2 gold.
    EXPECT_FLOAT_EQ(bar(row(1)), 25);
    EXPECT_EQ(textNamed(row(1), "Text_time"), "1m30s");
    EXPECT_EQ(textNamed(row(1), "Text_gold"), "2");
    EXPECT_TRUE(usable(row(1), "Button_at_once"));
    EXPECT_EQ(ScienceStudyView::runningTimers(), 1u);
}

TEST_F(ScienceStudyViewTest, TheLayoutHoldsTheRowsOfAllSeventeenTechnologies) {
    std::vector<Json> all;
    for (int id = 1; id <= 17; ++id) all.push_back(tech(id, 0, kIdle));
    open(techs(all));
    EXPECT_EQ(ScienceStudyView::ui()->idleRows.size(), 17u);
    EXPECT_EQ(rows().size(), 17u);
}

TEST_F(ScienceStudyViewTest, AWaitingEntryShowsWaitingAnEmptyBarAndNoFinish) {
    // The second entry has the unknown state 7 and must look just like the waiting one. Both have
    // time left, yet neither shows a countdown or a price, and neither gets a timer.
    open(techs({tech(2, 3, kWaiting, 300, 300), tech(4, 0, 7, 100, 100)}));
    for (size_t i : {0u, 1u}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textNamed(row(i), "Text_time"), "等待中");
        EXPECT_FLOAT_EQ(bar(row(i)), 0);
        EXPECT_FALSE(usable(row(i), "Button_at_once"));
        EXPECT_FALSE(shown(row(i), "Text_gold"));
        EXPECT_FALSE(shown(row(i), "Image_gold"));
    }
    EXPECT_EQ(ScienceStudyView::runningTimers(), 0u);
}

TEST_F(ScienceStudyViewTest, AResearchWithoutATotalTimeIsNeverDividedBy) {
    // With 40 s left of a total of 0, dividing by the total would give an infinite percentage. The
    // bar must stay at 0 while the time text still shows the 40 s.
    open(techs({tech(2, 3, kRunning, 40, 0)}));
    const float p = bar(row(0));
    EXPECT_TRUE(std::isfinite(p));
    EXPECT_FLOAT_EQ(p, 0);
    EXPECT_EQ(textNamed(row(0), "Text_time"), "0m40s");
}

TEST_F(ScienceStudyViewTest, AnIdleRowShowsItsTimeAndOffersResearchWhenItsRequirementsAreMet) {
    setCentre(3);
    // Technology 1 to level 1 with the centre at 3: 157 s; 172 s left as the server says: 3 gold.
    open(techs({tech(1, 0, kIdle, 172, 172)}));
    // The time shown comes from the tables and the price from the server's remaining time. 157 s
    // reads 2m37s, where 172 s would read 2m52s; 172 s is 2.87 minutes, which rounds up to 3 gold.
    auto r = row(0);
    EXPECT_EQ(textNamed(r, "Text_time"), "2m37s");
    EXPECT_TRUE(shown(r, "Text_time"));
    EXPECT_TRUE(shown(r, "Image_time"));
    EXPECT_FALSE(shown(r, "Text_unlock"));
    EXPECT_TRUE(usable(r, "Button_build"));
    EXPECT_TRUE(usable(r, "Button_at_once"));
    EXPECT_EQ(textNamed(r, "Text_gold"), "3");
}

TEST_F(ScienceStudyViewTest, ALockedTechnologyNamesItsUnlockLevelAndIsGreyed) {
    setCentre(2);
    open(techs({tech(5, 0, kIdle, 100, 100)}));
    auto r = row(0);
    EXPECT_TRUE(shown(r, "Text_unlock"));
    EXPECT_EQ(textNamed(r, "Text_unlock"), "科技中心5级解锁");
    EXPECT_FALSE(shown(r, "Text_time"));
    EXPECT_FALSE(shown(r, "Image_time"));
    // Level 1 needs the centre at max(unlock 5, 1).
    EXPECT_FALSE(usable(r, "Button_build"));
    EXPECT_FALSE(usable(r, "Button_at_once"));
    EXPECT_FALSE(shown(r, "Text_gold"));
}

TEST_F(ScienceStudyViewTest, EachShortRequirementGreysTheButtons) {
    struct Case {
        const char* name;
        Json player;
    };
    // Technology 1 to level 2: crystal 146, oil 859, lead 568, prestige 2.
    const Case cases[] = {
        {"crystal", {{"crystal", 145}}},
        {"oil", {{"oil", 858}}},
        {"lead", {{"lead", 567}}},
        {"prestige", {{"prestigeLv", 1}}},
    };
    // As setPlayer starts from plenty, each case is short of a single thing, and by just one: 145
    // crystal against 146, for example. That one shortage must grey the button and hide the price.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setPlayer(c.player);
        open(techs({tech(1, 1, kIdle, 60, 60)}));
        EXPECT_FALSE(usable(row(0), "Button_build"));
        EXPECT_FALSE(shown(row(0), "Text_gold"));
    }
    // Exactly the required amounts are enough, so the comparison has to include equality.
    setPlayer({{"crystal", 146}, {"oil", 859}, {"lead", 568}, {"prestigeLv", 2}});
    open(techs({tech(1, 1, kIdle, 60, 60)}));
    EXPECT_TRUE(usable(row(0), "Button_build"));
}

TEST_F(ScienceStudyViewTest, EntriesWithoutACatalogueRowOrListedTwiceAreLeftOut) {
    // Of the four entries only the first technology 1 becomes a row: 99 has no catalogue row, the
    // second 1 is a duplicate, and the number 5 is not an entry at all. The unknown 99 still takes
    // a place in the queue because its state is running.
    auto v = open(techs({tech(99, 1, kRunning, 10, 10), tech(1, 0, kIdle), tech(1, 0, kIdle), Json(5)}));
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(v->nonIdleCount(), 1) << "the server counts it in the queue";
    EXPECT_TRUE(logContains("technology 99 is not in the catalogue"));
}

TEST_F(ScienceStudyViewTest, NoListDrawsAnEmptyListAndAFailedFetchIsAskedAgain) {
    // SetUp left the cache empty, so creating the tab sends the first list request.
    auto v = openUncached();
    ASSERT_EQ(sentOf(kList).size(), 1u);
    EXPECT_TRUE(sentOf(kList)[0].isShowUI);
    // The fetch fails: the cache keeps nothing, so the next render asks again.
    ASSERT_TRUE(sentOf(kList)[0].onFail);
    sentOf(kList)[0].onFail(9998);
    EXPECT_EQ(Singleton::state(kAction), Singleton::EntryState::None);
    EXPECT_TRUE(rows().empty());
    v->update();
    ASSERT_EQ(sentOf(kList).size(), 2u);
    // A reply that is no list draws none.
    reply(kList, Json{{"techs", 5}});
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(v->nonIdleCount(), 0);
}

// ---- the timers ----------------------------------------------------------------------

TEST_F(ScienceStudyViewTest, TheTimerCountsDownInTheCacheOnceASecond) {
    setPlayer({{"lvUpFreeGold", 0}});
    // 121 s is just over two minutes and costs 3 gold. One tick later 120 s is exactly two minutes
    // and costs 2, and the bar stands at (200 - 120) / 200 = 40 percent. The tolerances allow for
    // the clock not landing exactly on the second.
    open(techs({tech(2, 3, kRunning, 121, 200)}));
    EXPECT_EQ(textNamed(row(0), "Text_gold"), "3");
    advance(1.0);
    EXPECT_NEAR(cached()["techs"][0]["remainTime"].get<double>(), 120, 0.05);
    EXPECT_EQ(textNamed(row(0), "Text_time"), "2m0s");
    EXPECT_EQ(textNamed(row(0), "Text_gold"), "2");
    EXPECT_NEAR(bar(row(0)), 40, 0.05);
    EXPECT_TRUE(sentOf(kList).empty());
}

TEST_F(ScienceStudyViewTest, TwoResearchesEndingInOneTickAskForTheListOnce) {
    // Both researches run out before the first one-second tick, so the same tick finds them
    // finished. They must share one request, and their timers must stop, or the three further
    // seconds below would bring more requests.
    open(techs({tech(2, 3, kRunning, 0.5, 60), tech(3, 1, kRunning, 0.5, 60), tech(1, 0, kIdle)}));
    EXPECT_EQ(ScienceStudyView::runningTimers(), 2u);
    advance(1.2);
    ASSERT_EQ(sentOf(kList).size(), 1u);
    EXPECT_TRUE(sentOf(kList)[0].isShowUI);
    EXPECT_EQ(ScienceStudyView::runningTimers(), 0u);
    advance(3);
    EXPECT_EQ(sentOf(kList).size(), 1u);
    // The server decides what is finished: technology 2 comes back idle at level 4 and earns a
    // toast, while technology 3 is still running with 0.2 s left and earns none.
    reply(kList, techs({tech(2, 4, kIdle), tech(3, 1, kRunning, 0.2, 60), tech(1, 0, kIdle)}));
    EXPECT_EQ(toasts(), (Strings{"坦克装甲研究完成"}));
    EXPECT_EQ(cached()["techs"][0]["lv"], 4);
    EXPECT_EQ(textNamed(row(0), "Text_name"), "坦克装甲4级");
}

// ---- the queue ------------------------------------------------------------------------

TEST_F(ScienceStudyViewTest, TheQueueHoldsTheVipLevelsQueueCountPlusOne) {
    struct Case {
        int vip;
        int underWay;
        bool sends;
    };
    // Each VIP level is tried one below its limit and at it. The limits are 1, 3, 6 and 6 for VIP
    // 0, 3, 9 and 10, so the limit follows a table and cannot be worked out from the level alone.
    const Case cases[] = {{0, 0, true}, {0, 1, false}, {3, 2, true},  {3, 3, false},
                          {9, 5, true}, {9, 6, false}, {10, 5, true}, {10, 6, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "VIP " << c.vip << ", " << c.underWay << " under way");
        setPlayer({{"vipLv", c.vip}});
        std::vector<Json> list = {tech(1, 0, kIdle, 60, 60)};
        // The first entry under way is running and the others wait, which shows that waiting
        // entries fill the queue as well.
        for (int i = 0; i < c.underWay; ++i) list.push_back(tech(2 + i, 0, i == 0 ? kRunning : kWaiting, 100, 100));
        open(techs(list));
        // Requests pile up over the cases, so the tap is judged by the growth in the count and not
        // by the count itself.
        const size_t before = sentOf("techLvUp").size();
        tap(button(row(0), "Button_build"));
        EXPECT_EQ(sentOf("techLvUp").size(), before + (c.sends ? 1 : 0));
        EXPECT_EQ(queueDialog() != nullptr, !c.sends);
        // The dialog has to go before the next case, which would otherwise find this one and take
        // it for its own.
        if (auto d = queueDialog()) d->removeFromParent();
    }
    EXPECT_EQ(sentOf("techLvUp").back().data, (Json{{"type", 1}}));
}

TEST_F(ScienceStudyViewTest, TheQueueDialogFinishesTheRunningResearchAtOnceWithoutAToast) {
    setPlayer({{"lvUpFreeGold", 5}});
    open(techs({tech(1, 0, kIdle, 60, 60), tech(2, 3, kRunning, 290, 300)}));
    tap(button(row(0), "Button_build"));
    auto dialog = queueDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(sentOf("techLvUp").empty());
    auto go = dialog->seekNodeByName("btn_go");
    ASSERT_TRUE(go && go->isVisible());
    advance(0.5);
    tap(go);       // 290 s: 5 gold, within the allowance
    advance(0.5);  // the dialog pops out first
    ASSERT_EQ(sentOf("speedUp").size(), 1u);
    EXPECT_EQ(sentOf("speedUp")[0].data, (Json{{"type", 2}}));
    // Technology 2 goes from level 3 to 4 in this reply, yet a finish from the queue dialog stays
    // silent. Compare atOnceFinish further down, where the reply does bring a toast.
    reply("speedUp",
          {{"info", {{"gold", 5000}, {"vipLv", 0}}}, {"techs", techs({tech(1, 0, kIdle), tech(2, 4, kIdle)})}});
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(textNamed(row(1), "Text_name"), "坦克装甲4级");
}

TEST_F(ScienceStudyViewTest, AFullQueueWithNothingRunningOffersNoFinish) {
    // At VIP 0 the queue has one place, and the waiting entry fills it. The dialog still opens,
    // but with nothing running its finish button stays hidden.
    open(techs({tech(1, 0, kIdle, 60, 60), tech(2, 3, kWaiting, 300, 300)}));
    tap(button(row(0), "Button_build"));
    auto dialog = queueDialog();
    ASSERT_NE(dialog, nullptr);
    auto go = dialog->seekNodeByName("btn_go");
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->isVisible());
    EXPECT_TRUE(sentOf("techLvUp").empty());
}

// ---- gold ----------------------------------------------------------------------------

TEST_F(ScienceStudyViewTest, TheFinishPriceIsAGoldAStartedMinuteAndNothingWithinTheAllowance) {
    struct Case {
        double remain;
        int freeGold;
        long long price;
    };
    // 59.2 s starts one minute and 60.5 s starts a second. 300 s costs 5, which an allowance of 5
    // covers. 301 s costs 6, and the price is then the full 6, not the 1 above the allowance.
    for (const auto& c : {Case{59.2, 0, 1}, Case{60.5, 0, 2}, Case{300, 5, 0}, Case{301, 5, 6}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.remain);
        setPlayer({{"lvUpFreeGold", c.freeGold}});
        EXPECT_EQ(ScienceStudyView::finishPrice(c.remain), c.price);
    }
}

TEST_F(ScienceStudyViewTest, AFreeFinishSendsAtOnceAndAPaidOneAsksFirst) {
    setPlayer({{"lvUpFreeGold", 5}});
    open(techs({tech(2, 3, kRunning, 300, 600)}));
    tap(button(row(0), "Button_at_once"));
    ASSERT_EQ(sentOf("speedUp").size(), 1u);
    EXPECT_EQ(PromptView::currentPage(), nullptr);

    // One second more makes the price 6 and passes the allowance of 5, so the tap opens the
    // question and the count of requests stays at 1 until it is confirmed.
    open(techs({tech(2, 3, kRunning, 301, 600)}));
    tap(button(row(0), "Button_at_once"));
    EXPECT_EQ(sentOf("speedUp").size(), 1u);
    EXPECT_EQ(dialogTextAt("panel_mask/panel_bg/text_remind_content"), "是否花费6金币？");
    tapDialogAt("panel_mask/panel_bg/btn_confirm");
    EXPECT_EQ(sentOf("speedUp").size(), 2u);
}

// ---- the replies -------------------------------------------------------------------------

TEST_F(ScienceStudyViewTest, AResearchThatDidNotStartChangesNothing) {
    open(techs({tech(1, 0, kIdle, 60, 60)}));
    const Json before = cached();
    tap(button(row(0), "Button_build"));
    // State 0 means the research did not start. The reply still carries a different gold amount
    // and a running entry, so taking over either of them would show in the checks below.
    reply("techLvUp", {{"state", 0}, {"info", {{"gold", 1}}}, {"techs", techs({tech(1, 0, kRunning, 60, 60)})}});
    EXPECT_EQ(cached(), before);
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 5000);
    EXPECT_EQ(textNamed(row(0), "Text_name"), "铅矿开采0级");
    EXPECT_TRUE(toasts().empty());
}

TEST_F(ScienceStudyViewTest, AStartedResearchTakesTheRecordAndTheListAndCountsDown) {
    open(techs({tech(1, 0, kIdle, 60, 60)}));
    tap(button(row(0), "Button_build"));
    // The reply carries a whole player record, so the present one is copied and a single field
    // changed.
    Json info = PlayerData::getInstanse()->basicData;
    info["crystal"] = 5;
    const Json list = techs({tech(1, 0, kRunning, 60, 60)});
    reply("techLvUp", {{"state", 1}, {"info", info}, {"techs", list}});
    EXPECT_EQ(PlayerData::getInstanse()->basic().crystal, 5);
    // Exact equality holds because the clock has not moved since the reply; a tick would already
    // have lowered remainTime in the cache.
    EXPECT_EQ(cached(), list);
    EXPECT_EQ(textNamed(row(0), "Text_name"), "铅矿开采0级->1级");
    EXPECT_EQ(ScienceStudyView::runningTimers(), 1u);
}

TEST_F(ScienceStudyViewTest, CancelAsksFirst) {
    open(techs({tech(2, 3, kRunning, 100, 200)}));
    tap(button(row(0), "Button_end"));
    EXPECT_TRUE(sentOf("cancel").empty());
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("cancel_queue"));
    tapDialogAt("Button_ok");
    ASSERT_EQ(sentOf("cancel").size(), 1u);
    EXPECT_EQ(sentOf("cancel")[0].data, (Json{{"type", 2}}));
    reply("cancel", {{"info", PlayerData::getInstanse()->basicData}, {"techs", techs({tech(2, 3, kIdle)})}});
    EXPECT_EQ(textNamed(row(0), "Text_name"), "坦克装甲3级");
    EXPECT_EQ(ScienceStudyView::runningTimers(), 0u);
}

TEST_F(ScienceStudyViewTest, FinishingShowsTheToastAndAReplyWithoutAListAsksAgain) {
    setPlayer({{"lvUpFreeGold", 5}});
    open(techs({tech(1, 0, kIdle, 60, 60)}));
    tap(button(row(0), "Button_at_once"));  // 1 gold, within the allowance
    ASSERT_EQ(sentOf("atOnceFinish").size(), 1u);
    EXPECT_EQ(sentOf("atOnceFinish")[0].data, (Json{{"type", 1}}));
    // The reply has the record but no list. The finish is still announced, and the view asks for
    // the list anew; since the tab was opened from the cache, that is the one list request counted
    // below.
    reply("atOnceFinish", {{"info", PlayerData::getInstanse()->basicData}});
    EXPECT_EQ(toasts(), (Strings{"铅矿开采研究完成"}));
    EXPECT_TRUE(logContains("without its list"));
    EXPECT_EQ(sentOf(kList).size(), 1u);
}

// ---- the detail pop-up ---------------------------------------------------------------------

TEST_F(ScienceStudyViewTest, TheDetailListsEveryRequirementWithItsLampAndCloses) {
    setCentre(2);
    // Prestige and crystal fall short, while the centre and the oil match their needs exactly and
    // must count as met. The lead shows the short form for large amounts, 60000 as 60.0K.
    setPlayer({{"prestigeLv", 1}, {"crystal", 100}, {"oil", 859}, {"lead", 60000}});
    auto v = open(techs({tech(1, 1, kIdle, 60, 60)}));
    tap(button(row(0), "Button_descript"));
    auto pop = engine::nodeCast<StudyPromptView>(v->getChildByName("StudyPromptView"));
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(textNamed(pop, "Text_descript"), StringRes::text("tech_descript_1"));
    auto list = engine::nodeCast<engine::ListView>(pop->seekNodeByName("ListView_need"));
    ASSERT_NE(list, nullptr);
    struct Line {
        const char* name;
        const char* need;
        const char* have;
        bool icon, met;
    };
    // Level 2: the centre 2, prestige 2, crystal 146, oil 859, lead 568.
    const Line lines[] = {{"科技中心", "2级", "/2级", false, true},
                          {"声望", "2级", "/1级", true, false},
                          {"水晶", "146", "/100", true, false},
                          {"石油", "859", "/859", true, true},
                          {"铅矿", "568", "/60.0K", true, true}};
    // The count is asserted first because the loop indexes the items directly.
    ASSERT_EQ(list->getItemCount(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(lines[i].name);
        auto item = list->getItems()[i];
        EXPECT_EQ(textNamed(item, "Text_name"), lines[i].name);
        EXPECT_EQ(textNamed(item, "Text_need"), lines[i].need);
        EXPECT_EQ(textNamed(item, "Text_have"), lines[i].have);
        EXPECT_EQ(item->seekNodeByName("Image_icon")->isVisible(), lines[i].icon);
        EXPECT_EQ(engine::nodeCast<engine::Button>(item->seekNodeByName("Button_state"))->isBright(), lines[i].met);
    }
    // Kept as it opened: a richer player does not change it.
    setPlayer({});
    advance(1);
    EXPECT_EQ(textNamed(list->getItems()[2], "Text_have"), "/100");
    tapAt({20, 20});  // the back panel, beside the card
    advance(0.3);
    EXPECT_EQ(v->getChildByName("StudyPromptView"), nullptr);
}

// ---- the window ------------------------------------------------------------------------------

TEST_F(ScienceStudyViewTest, TheWindowAsksForTheListWhenItOpensOnEitherTab) {
    for (int tab : {1, 2}) {
        SCOPED_TRACE(tab);
        // Each pass needs an empty cache and an empty recording, or the second tab would find what
        // the first left behind. Tab 1 is the build tab and tab 2 research; the list is asked for
        // even when research starts hidden.
        Singleton::clear();
        sent.clear();
        auto window = ScienceCenterView::open(scene(), centre(), tab);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(sentOf(kList).size(), 1u);
        EXPECT_EQ(textNamed(window, "text_title"), "科技中心Lv.20");
        auto study = window->getChildByName("ScienceStudyView");
        auto build = window->getChildByName("BuildView");
        ASSERT_TRUE(study && build);
        EXPECT_EQ(study->isVisible(), tab == 2);
        EXPECT_EQ(build->isVisible(), tab == 1);
        window->removeFromParent();
    }
}

TEST_F(ScienceStudyViewTest, ChoosingResearchRendersAgainOnlyAfterTheCentresLevelChanged) {
    // The research tab is drawn at level 0 while the window opens on the build tab. Choosing
    // research with the centre still at 20 keeps those rows, although the cache now says level 5.
    // Once the centre is at 21, choosing it again draws level 5.
    Singleton::set(kAction, kList, techs({tech(1, 0, kIdle, 60, 60)}));
    auto window = ScienceCenterView::open(scene(), centre(), 1);
    // Changed behind the tab's back: a render would show it.
    Singleton::set(kAction, kList, techs({tech(1, 5, kIdle, 60, 60)}));
    window->setTabSelect(2);
    EXPECT_EQ(textNamed(row(0), "Text_name"), "铅矿开采0级");
    setCentre(21);
    window->setTabSelect(1);
    window->setTabSelect(2);
    EXPECT_EQ(textNamed(row(0), "Text_name"), "铅矿开采5级");
}

TEST_F(ScienceStudyViewTest, ClosingStopsTheTimersAndLeavingMarksTheListStale) {
    Singleton::set(kAction, kList, techs({tech(2, 3, kRunning, 100, 200)}));
    auto window = ScienceCenterView::open(scene(), centre(), 2);
    EXPECT_EQ(ScienceStudyView::runningTimers(), 1u);
    // The timers must stop in close() itself and not when the window leaves the scene, which
    // happens only after it has slid out.
    window->close();
    EXPECT_EQ(ScienceStudyView::runningTimers(), 0u);
    advance(0.5);  // slid out and removed
    EXPECT_EQ(window->getParent(), nullptr);
    // A stale entry does not count as a usable list, so the next window asks the server again. The
    // recording is cleared first so that only this new request is counted.
    EXPECT_EQ(Singleton::state(kAction), Singleton::EntryState::Stale);
    sent.clear();
    ScienceCenterView::open(scene(), centre(), 2);
    EXPECT_EQ(sentOf(kList).size(), 1u);
}

TEST_F(ScienceStudyViewTest, LimitOpenShowsTheBuildTabWhileTheCentreIsNotBuilt) {
    // A centre at level 0 has a record but is not built, so the wish for tab 2 gives way to the
    // build tab. At level 4 the wish is met, and with no record at all there is no window.
    setCentre(0);
    auto window = ScienceCenterView::limitOpen(scene(), 2);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->getChildByName("BuildView")->isVisible());
    EXPECT_FALSE(window->getChildByName("ScienceStudyView")->isVisible());
    window->removeFromParent();
    setCentre(4);
    window = ScienceCenterView::limitOpen(scene(), 2);
    EXPECT_TRUE(window->getChildByName("ScienceStudyView")->isVisible());
    PlayerData::getInstanse()->baseBuild.clear();
    EXPECT_EQ(ScienceCenterView::limitOpen(scene(), 2), nullptr);
}

// Checks the layouts in the bundle without the fixture, so it sets up the file search itself and
// resets it before and after to keep its paths out of other tests. Names are given as paths
// because both row templates have children of the same name, such as Text_name. Comparing with an
// empty list makes a failure print the missing names.
TEST(ResearchLayouts, HaveTheNamesTheCodeLooksUp) {
    engine::FileUtils::resetInstance();
    engine::FileUtils::getInstance().setResourceRoot(TANK_SOURCE_DIR "/bundle/");
    engine::FileUtils::getInstance().addSearchPath("res/");
    EXPECT_EQ(
        engine::LayoutLoader::missingNames(
            ScienceStudyView::kLayout,
            {"ListView_study", "Image_no_study/Image_icon", "Image_no_study/Text_name", "Image_no_study/Text_time",
             "Image_no_study/Image_time", "Image_no_study/Text_unlock", "Image_no_study/Button_build",
             "Image_no_study/Button_at_once", "Image_no_study/Text_gold", "Image_no_study/Image_gold",
             "Image_no_study/Button_descript", "Image_studing/Image_icon", "Image_studing/Text_name",
             "Image_studing/Button_end", "Image_studing/Button_at_once", "Image_studing/LoadingBar_scale",
             "Image_studing/Text_time", "Image_studing/Text_gold", "Image_studing/Image_gold"}),
        std::vector<std::string>{});
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  StudyPromptView::kLayout,
                  {"Panel_back", "Image_icon", "Text_descript", "ListView_need", "Panel_item/Text_name",
                   "Panel_item/Text_need", "Panel_item/Text_have", "Panel_item/Image_icon", "Panel_item/Button_state"}),
              std::vector<std::string>{});
    engine::FileUtils::resetInstance();
}

}  // namespace
