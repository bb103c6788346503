// The war college against the devserver: the entry window's free-recruit
// hint, the recruit page's countdowns, gold checks and chained results, and
// the general list with its fragment sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/gGeneral.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/GeneralData.h"
#include "app/views/academy/AcademyMain.h"
#include "app/views/academy/AcademyManage.h"
#include "app/views/academy/AcademyManageDetail.h"
#include "app/views/academy/AcademyManageGradeUp.h"
#include "app/views/academy/AcademyRecruit.h"
#include "app/views/academy/AcademyRecruitSuccess.h"
#include "app/util/JsonRecord.h"
#include "devserver/Academy.h"
#include "devserver/BagShop.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// The demo role: 1860 gold; generals 1, 3 (away with a march), 7, 13, 19 and
// 23; fragment sets of generals 5 (10 of 10), 10 (14 of 20) and 16 (12 of 40).
class AcademyFlowTest : public CityFixture {
protected:
    // The tables are loaded before the city is entered. TearDown goes the other way and clears
    // them only after the window is removed and the city pointer dropped, so window code does not
    // run without its table rows.
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        city = enter();
    }
    // `main` is still null when a test stops before openMain, hence the check. The generals cache
    // is reached through static calls and outlives the fixture, so it is reset to an empty list;
    // otherwise the next test would start with the generals of this one.
    void TearDown() override {
        if (main) main->removeFromParent();
        main.reset();
        city.reset();
        GeneralData::reset(Json::array());
        clearGameTables();
        CityFixture::TearDown();
    }
    // The academy's answers on a clock the test moves, from this recruit state.
    void serve(const Json& recruitState) {
        // Only recruitState is patched, so the demo role keeps its generals and fragment sets. A
        // test can call serve again to put a second state in place of the first.
        server().world().patchInterface(10001, {{"recruitState", recruitState}});
        // The lambda holds its own copy of the clock pointer, so the clock lives as long as the
        // handlers do, and a later change to serverClock is seen by the next request that reads
        // it.
        devserver::installAcademyHandlers(server(), [t = serverClock] { return static_cast<double>(t->load()); });
    }
    // Moves the client on in steps of 0.1 s; serverClock stands still unless a test moves it too.
    // Rounding can add a step: ten additions of 0.1 give slightly less than 1, so settle(1) makes
    // eleven steps, while settle(0.2) makes two.
    void settle(double seconds = 0.5) {
        for (double t = 0; t < seconds; t += 0.1) advance(0.1);
    }
    void openMain() {
        AcademyMain::show(city);
        // The window is not there right after show, so frames are pumped until it can be found by
        // name. The lambda writes `main` on each try, which also replaces a pointer left from an
        // earlier window.
        ASSERT_TRUE(pumpUntil([&] {
            main = std::dynamic_pointer_cast<AcademyMain>(city->getChildByName(AcademyMain::kName));
            return main != nullptr;
        }));
        settle();
    }
    // Entries count from 1 and list items from 0: entry 1 is item 0 and leads to the recruit page,
    // entry 2 is item 1 and leads to the general list.
    engine::NodePtr goButton(int entry) {
        auto list = main->content().find<engine::ListView>("ListView_entry");
        return list->getItem(entry - 1)->seekNodeByName("Button_go");
    }
    // Needs openMain first, because the page is looked up as a child of `main`. ASSERT macros
    // cannot be used in a function that returns a value, so a timeout is recorded with EXPECT and
    // null is returned; callers check for null before going on.
    std::shared_ptr<AcademyRecruit> openRecruit() {
        tap(goButton(1));
        std::shared_ptr<AcademyRecruit> page;
        EXPECT_TRUE(pumpUntil([&] {
            page = std::dynamic_pointer_cast<AcademyRecruit>(main->getChildByName(AcademyRecruit::kName));
            return page != nullptr;
        }));
        settle();
        return page;
    }
    // Works like openRecruit, with the same null result on a timeout.
    std::shared_ptr<AcademyManage> openManage() {
        tap(goButton(2));
        std::shared_ptr<AcademyManage> window;
        EXPECT_TRUE(pumpUntil([&] {
            window = std::dynamic_pointer_cast<AcademyManage>(main->getChildByName(AcademyManage::kName));
            return window != nullptr;
        }));
        settle();
        return window;
    }
    static std::shared_ptr<engine::Button> button(const engine::NodePtr& row, const char* name) {
        return engine::nodeCast<engine::Button>(row->seekNodeByName(name));
    }
    // Null when no pop-up is open. Successive pop-ups share one name, so a test tells them apart
    // by comparing pointers.
    static std::shared_ptr<AcademyRecruitSuccess> popup(const engine::NodePtr& on) {
        return std::dynamic_pointer_cast<AcademyRecruitSuccess>(on->getChildByName(AcademyRecruitSuccess::kName));
    }
    static std::string imageOf(const std::shared_ptr<AcademyRecruitSuccess>& p, const char* name) {
        return engine::nodeCast<engine::ImageView>(p->layout().find(name))->getTextureName();
    }
    // A missing node counts as not shown, so false means either absent or hidden.
    static bool shown(const engine::NodePtr& n) { return n && n->isVisible(); }
    // Gold is held twice, in the devserver's player info and in the client's own data. Both are
    // set so that the page's check before sending and the server's charge start from the same
    // amount.
    void setGold(long long gold) {
        server().world().patchPlayerInfo(10001, {{"gold", gold}});
        pd()->setBasicField("gold", gold);
    }
    // Counts the requests sent so far; zero shows that a refusal was made on the client.
    size_t recruits() { return requestsOf("WarCollegeAction", "recruitCommander").size(); }
    std::string text(const std::string& key) { return StringRes::text(key); }

    std::shared_ptr<WorldScene> city;
    std::shared_ptr<AcademyMain> main;
    // Starts at 100 and is shared with the handlers that serve installs.
    std::shared_ptr<std::atomic<int64_t>> serverClock = std::make_shared<std::atomic<int64_t>>(100);
};

TEST_F(AcademyFlowTest, TheHintShowsOnlyAUsableFreeRecruitAndFollowsTheRecruits) {
    // Three free common uses are left, but the countdown still has 120 s to run, so none can be
    // used now and the hint must stay off. The count alone does not decide it.
    serve({{"freeCommonRecruitCount", 3},
           {"freeCommonRecruitTime", 120},
           {"freeEliteRecruitCount", 0},
           {"freeEliteRecruitTime", 0}});
    openMain();
    EXPECT_FALSE(main->hintShown());
    // openMain finds the window by name, so the first one is taken out before the second is
    // opened; left in place, it could be found instead of the new one.
    main->removeFromParent();

    // The last free common use, no usable free elite recruit: on, then off after the recruit.
    serve({{"freeCommonRecruitCount", 1},
           {"freeCommonRecruitTime", 0},
           {"freeEliteRecruitCount", 0},
           {"freeEliteRecruitTime", 3600}});
    openMain();
    EXPECT_TRUE(main->hintShown());
    EXPECT_TRUE(shown(goButton(1)->getChildByName("Image_tip")));
    EXPECT_FALSE(shown(goButton(2)->getChildByName("Image_tip")));
    auto page = openRecruit();
    ASSERT_NE(page, nullptr);
    // Using the last free recruit has to reach both windows: the page's count falls from 1 to 0,
    // and the entry window behind it drops its hint without being reopened. The free button stays
    // in the row but is disabled.
    tap(button(page->row(1), "Button_free"));
    ASSERT_TRUE(pumpUntil([&] { return popup(page) != nullptr; }));
    EXPECT_FALSE(main->hintShown());
    EXPECT_EQ(page->state().freeCommonRecruitCount, 0);
    EXPECT_EQ(textNamed(page->row(1), "Text_count"), "0/5");
    EXPECT_FALSE(button(page->row(1), "Button_free")->isEnabled());
}

TEST_F(AcademyFlowTest, TheTimersCountDownAndAFreeEliteRecruitNeedsNoGold) {
    serve({{"freeCommonRecruitCount", 2},
           {"freeCommonRecruitTime", 5},
           {"freeEliteRecruitCount", 0},
           {"freeEliteRecruitTime", 5}});
    openMain();
    auto page = openRecruit();
    ASSERT_NE(page, nullptr);
    auto common = page->row(1), elite = page->row(2);
    // Two uses are left, yet the button is disabled until the 5 s countdown ends. The elite row
    // has no free use so far and hides its free button altogether.
    EXPECT_EQ(textNamed(common, "Text_count"), "2/5");
    EXPECT_FALSE(button(common, "Button_free")->isEnabled());
    EXPECT_FALSE(button(common, "Button_gold")->isVisible());
    EXPECT_FALSE(button(elite, "Button_free")->isVisible());

    // Six seconds take both 5 s countdowns past zero on the client alone, with no new answer from
    // the server. The common row's button opens up, and the elite free count rises from 0 to 1 by
    // itself.
    settle(6);
    EXPECT_TRUE(button(common, "Button_free")->isEnabled());
    EXPECT_EQ(textNamed(common, "Text_free"), text("free_recruiting"));
    EXPECT_EQ(page->state().freeEliteRecruitCount, 1);
    EXPECT_EQ(textNamed(elite, "Text_free"), text("aca_free_recruit"));
    // The countdown leaves the entry window's hint as it was built.
    EXPECT_FALSE(main->hintShown());

    *serverClock += 6;
    // The devserver's clock has been moved by the same six seconds, so it agrees that the free
    // elite recruit is due. Ten gold is far below the usual price of 98, so the recruit can only
    // go through as a free one.
    setGold(10);
    tap(button(elite, "Button_gold"));
    // Looked at straight after the tap, before frames are pumped: no gold dialog may have opened.
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return popup(page) != nullptr; }));
    const auto sentRecruits = requestsOf("WarCollegeAction", "recruitCommander");
    ASSERT_EQ(sentRecruits.size(), 1u);
    // Type 2 is the elite row. The default of 0 makes the check fail if the field is missing from
    // the request.
    EXPECT_EQ(sentRecruits[0].data.value("recruitType", 0), 2);
    EXPECT_EQ(pd()->basic().gold, 10);
    EXPECT_EQ(page->state().freeEliteRecruitCount, 0);
}

TEST_F(AcademyFlowTest, APremiumRecruitBeyondTheGoldOpensTheGoldDialogAndSendsNothing) {
    serve({{"freeCommonRecruitCount", 0},
           {"freeCommonRecruitTime", 0},
           {"freeEliteRecruitCount", 0},
           {"freeEliteRecruitTime", 0}});
    setGold(500);
    openMain();
    auto page = openRecruit();
    ASSERT_NE(page, nullptr);
    // Nothing free: the common row is red and shows no free text.
    EXPECT_EQ(textNamed(page->row(1), "Text_count"), "0/5");
    EXPECT_FALSE(page->row(1)->seekNodeByName("Text_free")->isVisible());
    // Takes the row's number, counted from 1 as in page->row.
    auto price = [&](int kind) {
        return engine::nodeCast<engine::Text>(page->row(kind)->seekNodeByName("Text_price"));
    };
    // With 500 gold the price of 98 is covered and stays yellow, while 980 is not covered and
    // turns red.
    EXPECT_EQ(price(2)->getString(), "98");
    EXPECT_EQ(price(2)->getTextColor().r, CommonColor::Yellow.r);
    EXPECT_EQ(price(2)->getTextColor().g, CommonColor::Yellow.g);
    EXPECT_EQ(price(3)->getString(), "980");
    EXPECT_EQ(price(3)->getTextColor().g, CommonColor::Red.g);

    tap(button(page->row(3), "Button_gold"));
    // The dialog's three numbers are the price, the gold held and the gap between them: 980 - 500
    // = 480.
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("gold_not_enough", 980, 500, 480));
    // Time is given for a request to go out before the count is read, so one sent late would still
    // be noticed.
    settle();
    EXPECT_EQ(recruits(), 0u);
}

TEST_F(AcademyFlowTest, ThreeResultsShowAsThreePopupsInTurn) {
    serve({{"freeCommonRecruitCount", 0},
           {"freeCommonRecruitTime", 0},
           {"freeEliteRecruitCount", 0},
           {"freeEliteRecruitTime", 0}});
    // The results are queued in advance, which fixes both the generals and their order. The third
    // is general 1, whom the demo role already has, to bring up the duplicate case.
    devserver::queueAcademyDraws(
        server().world(), 10001,
        Json::parse(R"([{"type":3,"templateId":2,"count":1},{"type":4,"templateId":8,"count":1},
                                                 {"type":3,"templateId":1,"count":1}])"));
    setGold(2000);
    openMain();
    auto page = openRecruit();
    ASSERT_NE(page, nullptr);
    // Entering the city and opening windows may have asked for the cache already, so the later
    // check counts from here.
    const size_t cacheAsked = requestsOf("WarCollegeAction", "openWorldTroopCommander").size();
    tap(button(page->row(3), "Button_gold"));
    ASSERT_TRUE(pumpUntil([&] { return popup(page) != nullptr; }));
    // One payment covers the three results: 2000 - 980 = 1020.
    EXPECT_EQ(pd()->basic().gold, 1020);

    struct Shown {
        int frame;  // quality frame
        const char* star;
        std::string des2, des3;
    };
    const std::string owned = gGeneral::get(1)->generalname;
    // A new general is shown as his name with "x1" and an empty third text. The duplicate is shown
    // by name alone, and the third text is filled with the number 5. Names come from the game
    // table, so they follow its contents.
    const Shown expected[] = {{1, "panel_star_01", gGeneral::get(2)->generalname + "x1", ""},
                              {2, "panel_star_02", gGeneral::get(8)->generalname + "x1", ""},
                              {1, "panel_star_01", owned, StringRes::format("aca_hava_general", 5)}};
    for (const Shown& e : expected) {
        // Fetched anew on each pass, because confirming one pop-up puts the next in its place.
        auto p = popup(page);
        ASSERT_NE(p, nullptr) << e.des2;
        EXPECT_EQ(textNamed(p, "Text_des1"), StringRes::format("aca_get_success", text("aca_general")));
        EXPECT_EQ(textNamed(p, "Text_des2"), e.des2);
        EXPECT_EQ(textNamed(p, "Text_des3"), e.des3);
        EXPECT_EQ(imageOf(p, "Image_frame"), std::string(*gGeneralQualityIcon.get(e.frame)));
        EXPECT_TRUE(shown(p->layout().find(e.star)));
        EXPECT_FALSE(shown(p->layout().find("Image_item")));
        settle(1);
        // The cache's request shows the wait layer until its reply is in.
        ASSERT_TRUE(pumpUntil([&] { return waitLayers() == 0; }));
        tap(p->layout().find("Button_confirm"));
        settle(0.2);
        // After the first two confirms this is the next pop-up, after the last it is null; both
        // differ from `p`.
        EXPECT_NE(popup(page), p);
    }
    EXPECT_EQ(popup(page), nullptr);
    // Each general result refreshed the generals cache.
    EXPECT_TRUE(
        pumpUntil([&] { return requestsOf("WarCollegeAction", "openWorldTroopCommander").size() == cacheAsked + 3; }));
    // General 8 is not in the demo roster, so finding him shows that the refreshed cache holds the
    // recruit.
    EXPECT_TRUE(pumpUntil([&] { return GeneralData::get(8) != nullptr; }));
}

TEST_F(AcademyFlowTest, TheRosterListsGeneralsThenFragmentSetsAndAComposeAsksAgainOnConfirm) {
    serve({{"freeCommonRecruitCount", 3},
           {"freeCommonRecruitTime", 0},
           {"freeEliteRecruitCount", 0},
           {"freeEliteRecruitTime", 600}});
    openMain();
    auto window = openManage();
    ASSERT_NE(window, nullptr);
    // Six generals and three fragment sets, as the demo role has them. The row indexes below rest
    // on this order: row 0 is general 1 and row 1 is general 3.
    ASSERT_EQ(window->generalRows().size(), 6u);
    ASSERT_EQ(window->fragmentRows().size(), 3u);
    // General 3 is away with a march.
    EXPECT_FALSE(shown(window->generalRows()[0]->seekNodeByName("Image_away")));
    EXPECT_TRUE(shown(window->generalRows()[1]->seekNodeByName("Image_away")));
    // The row shows the panel of its own star grade and not the lower ones as well.
    EXPECT_TRUE(shown(window->generalRows()[3]->seekNodeByName("panel_star_03")));
    EXPECT_FALSE(shown(window->generalRows()[3]->seekNodeByName("panel_star_01")));
    EXPECT_EQ(textNamed(window->generalRows()[0], "Text_level"), StringRes::format("aca_lv3", 12, 30));
    ASSERT_NE(GeneralData::get(23), nullptr);
    // The information button keeps the row's place for the detail window.
    tap(window->generalRows()[1]->seekNodeByName("Button_info"));
    // The index is stored counting from 1, so row 1 gives 2.
    EXPECT_EQ((*window->reply())["tag_index"], 2);
    // It opens over the list, and closes again before the list is used.
    settle();
    auto detail = window->getChildByName(AcademyManageDetail::kName);
    ASSERT_NE(detail, nullptr);
    detail->removeFromParent();
    settle();  // past the slide's blocked input

    auto sets = window->fragmentRows();
    // A set offers its recruit button once the fragments reach the number needed: 10 of 10 does,
    // 14 of 20 does not. The bar shows the share, 14 / 20 = 70 %.
    EXPECT_EQ(textNamed(sets[0], "Text_progress"), "10/10");
    EXPECT_TRUE(shown(sets[0]->seekNodeByName("Button_recruit")));
    EXPECT_EQ(textNamed(sets[1], "Text_progress"), "14/20");
    EXPECT_FLOAT_EQ(engine::nodeCast<engine::LoadingBar>(sets[1]->seekNodeByName("LoadingBar_progress"))->getPercent(),
                    70);
    EXPECT_FALSE(shown(sets[1]->seekNodeByName("Button_recruit")));

    // Taken before the compose, so that the list request made on confirm can be told from earlier
    // ones.
    const size_t lists = requestsOf("WarCollegeAction", "openCommanderList").size();
    // The sets stand below the six generals: the list is scrolled down to them.
    engine::nodeCast<engine::ListView>(window->seekNodeByName("ListView_general"))->jumpToBottom();
    // One frame lets the jump take effect before the tap is aimed at the button's position.
    frame();
    tap(sets[0]->seekNodeByName("Button_recruit"));
    ASSERT_TRUE(pumpUntil([&] { return popup(window) != nullptr; }));
    auto p = popup(window);
    EXPECT_EQ(textNamed(p, "Text_des2"), gGeneral::get(5)->generalname + "x1");
    // Listed only once the pop-up is confirmed.
    EXPECT_EQ(window->generalRows().size(), 6u);
    EXPECT_EQ(requestsOf("WarCollegeAction", "openCommanderList").size(), lists);
    settle(1);
    // The tap on confirm waits until no wait layer lies over the pop-up.
    ASSERT_TRUE(pumpUntil([&] { return waitLayers() == 0; }));
    tap(p->layout().find("Button_confirm"));
    // The composed general makes seven rows, and his set, used up at 10 of 10, leaves two of the
    // three. One list request brings both changes.
    ASSERT_TRUE(pumpUntil([&] { return window->generalRows().size() == 7u; }));
    EXPECT_EQ(requestsOf("WarCollegeAction", "openCommanderList").size(), lists + 1);
    EXPECT_EQ(window->fragmentRows().size(), 2u);
    EXPECT_NE(GeneralData::get(5), nullptr);
}

}  // namespace

namespace {

// General 1 at his cap of 30 with 30 fragments, and the items of a first star held.
class AcademyGradeFlowTest : public AcademyFlowTest {};

TEST_F(AcademyGradeFlowTest, AStarGradeRebuildsTheListAndReopensTheDetailAtOnce) {
    serve({{"freeCommonRecruitCount", 3},
           {"freeCommonRecruitTime", 0},
           {"freeEliteRecruitCount", 0},
           {"freeEliteRecruitTime", 600}});
    Json body = server().world().interfaceOf(10001).value_or(Json::object());
    Json generals = body["recruitCommanderVOs"];
    // Row 0 is general 1. Level and cap are both set to 30, so he stands at his cap, and the
    // change is patched in before the windows open and read it.
    generals[0]["lv"] = 30;
    generals[0]["maxlv"] = 30;
    generals[0]["pirace"] = 30;
    server().world().patchInterface(10001, {{"recruitCommanderVOs", generals}});
    // changeBag takes a difference, so the amount held is subtracted first. With 4 of item 43 in
    // the bag the change would be 6, ending at the wanted 10 whatever the bag held before.
    for (auto [item, n] : {std::pair{43, 10}, {65, 5}, {66, 1}}) {
        ASSERT_TRUE(devserver::changeBag(server().world(), 10001,
                                         {{item, n - devserver::bagCount(server().world(), 10001, item)}}));
    }
    openMain();
    auto window = openManage();
    ASSERT_NE(window, nullptr);
    tap(window->generalRows()[0]->seekNodeByName("Button_info"));
    settle();
    auto detail = std::dynamic_pointer_cast<AcademyManageDetail>(window->getChildByName(AcademyManageDetail::kName));
    ASSERT_NE(detail, nullptr);
    // Called directly instead of through a tap. The grade window is a child of the detail window
    // as soon as the call returns, so no frames are pumped before the lookup.
    detail->tapUpgrade();
    auto grade = std::dynamic_pointer_cast<AcademyManageGradeUp>(detail->getChildByName(AcademyManageGradeUp::kName));
    ASSERT_NE(grade, nullptr);
    EXPECT_TRUE(grade->canPay());
    settle();
    const size_t lists = requestsOf("WarCollegeAction", "openCommanderList").size();
    grade->tapGrade();
    std::shared_ptr<AcademyManageDetail> reopened;
    ASSERT_TRUE(pumpUntil([&] {
        // The old and the new detail window have the same name, so a name match alone could still
        // be the old one. The wait ends only when the pointer differs.
        reopened = std::dynamic_pointer_cast<AcademyManageDetail>(window->getChildByName(AcademyManageDetail::kName));
        return reopened && reopened != detail;
    }));
    EXPECT_EQ(requestsOf("WarCollegeAction", "openCommanderList").size(), lists + 1);
    // The test still holds the old window, so it can be asked for its parent after it has been
    // taken out.
    EXPECT_EQ(detail->getParent(), nullptr);
    // The new grade 2 must show in three places: the general's own record, the star panel and the
    // number in the toast.
    EXPECT_EQ(JsonRecord::getInt(*reopened->general(), "que"), 2);
    EXPECT_TRUE(shown(reopened->content().find("Image_head")->seekNodeByName("panel_star_02")));
    // Without the slide: at its place at once.
    EXPECT_FLOAT_EQ(reopened->getPositionY(), 0);
    // Kept in a local so that the search and its end iterator belong to the same container.
    const auto shownToasts = toasts();
    EXPECT_NE(std::find(shownToasts.begin(), shownToasts.end(), StringRes::format("gradeUp_success", 2)),
              shownToasts.end());
}

}  // namespace
