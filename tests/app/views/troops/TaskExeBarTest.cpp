// The world map's troop-task bar on the world layout's panel_troops, with
// recorded requests: opening and closing, rows by state, countdowns, merged
// changes, sizing and the detail pop-up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/views/buff/BuffWindowFixture.h"
#include "app/views/troops/TaskExeBar.h"
#include "engine/CheckBox.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Scene.h"

namespace {

using engine::Json;

// Gives a march a full set of defaults, then lets the passed fields replace or extend them. The
// position derives from the id: march(1, 1) stands at x 11, y 21, which later checks read back. By
// default 100 of 200 seconds are left.
Json march(int64_t id, int64_t type, Json fields = Json::object()) {
    Json m{{"troopId", id}, {"type", type}, {"x", 10 + id}, {"y", 20 + id}, {"time", 100}, {"allTime", 200},
           {"nowRes", 0},   {"maxRes", 0},  {"resGather", 0},  {"resType", 0},  {"sId", 0}};
    for (const auto& [k, v] : fields.items()) m[k] = v;
    return m;
}

// Takes panel_troops out of its loaded layout and lets a real bar drive it on the test scene. The
// tests hold the same panel node as the bar, so they read positions, visibility and rows straight
// from it and reach the bar's own state through its accessors.
class TaskExeBarTest : public BuffWindowFixture {
protected:
    void SetUp() override {
        BuffWindowFixture::SetUp();
        setPlayerRecord({{"gold", 500}});
        layout = engine::LayoutLoader::load("csd/world/ui_world_main.csb");
        ASSERT_TRUE(layout);
        panel = layout.find("panel_troops");
        ASSERT_NE(panel, nullptr);
        // The panel hangs in the loaded layout, so it has to leave that parent before the scene
        // can take it.
        panel->removeFromParent();
        scene()->addChild(panel);
        gWorldScene = scene();
        bar = TaskExeBar::create(panel);
        // Read once the bar exists and before any tap, so this is the resting place of the closed
        // bar that later positions are compared with.
        home = panel->getPosition();
    }
    // Undoes SetUp in reverse: the bar goes first, then the global scene and the player data, and
    // the base fixture last. The two globals outlive a test, so leaving them set would carry state
    // into the next one.
    void TearDown() override {
        bar.reset();
        gWorldScene.reset();
        PlayerData::Relese();
        BuffWindowFixture::TearDown();
    }
    engine::NodePtr part(const char* name) { return panel->seekNodeByName(name); }
    static std::string text(const engine::NodePtr& row, const char* name) {
        auto n = row ? row->seekNodeByName(name) : nullptr;
        return n && n->textContent() ? *n->textContent() : "<none>";
    }
    // A missing row or child counts as hidden, so a check for false also passes when the node does
    // not exist at all.
    static bool shown(const engine::NodePtr& row, const char* name) {
        auto n = row ? row->seekNodeByName(name) : nullptr;
        return n && n->isVisible();
    }
    // Returns -1, outside the range of a percentage, when the row or child is missing or the child
    // is no LoadingBar.
    static float percent(const engine::NodePtr& row, const char* name) {
        auto b = engine::nodeCast<engine::LoadingBar>(row ? row->seekNodeByName(name) : nullptr);
        return b ? b->getPercent() : -1;
    }
    // Adds each comparison as 0 or 1 over all requests recorded so far, so a test compares running
    // totals.
    size_t fetches() const {
        size_t n = 0;
        for (const auto& r : sent) n += r.method == "getWorldTroopsInfo";
        return n;
    }
    // Taps the toggle and answers its list request; the bar slides for 0.5 s.
    void openWith(const Json& list) {
        tap(part("btn_up"));
        // A failed ASSERT leaves only this helper; the calling test goes on. No time is advanced
        // here either, so callers continue at the very start of the slide.
        ASSERT_EQ(sent.back().method, "getWorldTroopsInfo");
        answer(sent.size() - 1, list);
    }
    size_t rows() {
        auto list = engine::nodeCast<engine::ListView>(part("listview_bg"));
        return list ? list->getItemCount() : 0;
    }

    engine::LayoutResult layout;
    engine::NodePtr panel;
    std::shared_ptr<TaskExeBar> bar;
    engine::Vec2 home;
};

TEST_F(TaskExeBarTest, OpensWithTheServersMarchesAndSlidesOutInHalfASecond) {
    // The open position lies to the right of home, so x grows while the bar opens.
    ASSERT_GT(bar->openPosition().x, home.x);
    openWith(Json::array({march(1, 1), march(2, 3), march(3, 4)}));
    EXPECT_TRUE(bar->isOpen());
    EXPECT_EQ(rows(), 3u);
    advance(0.25);
    // Halfway through the slide the panel must be strictly between both ends, which rules out a
    // jump to either.
    EXPECT_GT(panel->getPosition().x, home.x);
    EXPECT_LT(panel->getPosition().x, bar->openPosition().x);
    // A tap while sliding changes nothing and asks nothing.
    const size_t asked = sent.size();
    tap(part("btn_up"));
    EXPECT_EQ(sent.size(), asked);
    EXPECT_TRUE(bar->isOpen());
    // 0.25 + 0.3 = 0.55 s, just past the end of the slide.
    advance(0.3);
    EXPECT_EQ(panel->getPosition(), bar->openPosition());
    EXPECT_TRUE(engine::nodeCast<engine::CheckBox>(part("btn_up"))->isSelected());

    // Closing stops the rows, forgets the marches and empties the list once back.
    tap(part("btn_up"));
    // The tap takes effect on the state at once: closed, no held marches, no countdown. The rows
    // are checked only after the panel is back home.
    EXPECT_FALSE(bar->isOpen());
    EXPECT_TRUE(bar->ListData().empty());
    EXPECT_FALSE(bar->isCounting(1));
    advance(0.6);
    EXPECT_EQ(panel->getPosition(), home);
    EXPECT_EQ(rows(), 0u);
}

TEST_F(TaskExeBarTest, AnEmptyListLeavesTheBarClosedAndHiddenWithoutASlide) {
    // The request still goes out, because only the reply tells that there are no marches. That
    // reply then hides the panel where it stands instead of starting the slide.
    openWith(Json::array());
    EXPECT_FALSE(bar->isOpen());
    EXPECT_FALSE(bar->isSliding());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->getPosition(), home);
}

TEST_F(TaskExeBarTest, ThreeRowsSizeThePanelToFourRowHeights) {
    openWith(Json::array({march(1, 1), march(2, 1), march(3, 1)}));
    auto list = engine::nodeCast<engine::ListView>(part("listview_bg"));
    // One row takes the template's height plus the list's margin, and every expected size is a
    // multiple of it. With h = 50 the panel is 200 high, the list 150, and the list, title
    // background and title text sit at y 162.5, 180 and 178.
    const float h = part("panel_item_bg")->getContentSize().height + list->getItemsMargin();
    EXPECT_FLOAT_EQ(part("panel_bg")->getContentSize().height, 4 * h);
    EXPECT_FLOAT_EQ(list->getContentSize().height, 3 * h);
    EXPECT_FLOAT_EQ(list->getPositionY(), 3.25f * h);
    EXPECT_FLOAT_EQ(part("panel_title_bg")->getPositionY(), 3.6f * h);
    EXPECT_FLOAT_EQ(part("text_title")->getPositionY(), 3.56f * h);
}

TEST_F(TaskExeBarTest, ARowShowsTheButtonIconAndBarOfItsState) {
    // One march state and the names of the button, icon and progress bar its row must show. Type 2
    // occurs twice because its icon follows resType: 3 gives oil, 5 gives ore.
    struct Case {
        int64_t type;
        int64_t resType;
        const char* button;
        const char* icon;
        const char* bar;
    };
    const Case cases[] = {
        {1, 0, "btn_go", "icon_attack", "progressbar_01"},     {2, 3, "btn_return", "icon_oil", "progressbar_01"},
        {2, 5, "btn_return", "icon_ore", "progressbar_01"},    {3, 0, "btn_go", "icon_return", "progressbar_02"},
        {4, 0, "btn_return", "icon_flag", "progressbar_01"},   {5, 0, "btn_return", "icon_flag", "progressbar_01"},
        {6, 0, "btn_go", "icon_attack", "progressbar_01"},     {7, 0, "btn_go", "icon_return", "progressbar_02"},
        {8, 0, "btn_return", "icon_return", "progressbar_01"},
    };
    Json list = Json::array();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Ids are the case index plus one, so type 4 is march 5 and type 8 is march 9. With 10 of
        // 100 gathered at a rate of 1, the type 2 rows still have 90 to go and read as collecting.
        list.push_back(march(static_cast<int64_t>(i + 1), cases[i].type,
                             {{"resType", cases[i].resType}, {"nowRes", 10}, {"maxRes", 100}, {"resGather", 1}}));
    }
    openWith(list);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.type);
        auto row = bar->rowOf(static_cast<int64_t>(i + 1));
        ASSERT_NE(row, nullptr);
        // Both buttons are checked, so the expected one must be visible and the other hidden. The
        // bars below follow the same rule.
        for (const char* b : {"btn_go", "btn_return"}) EXPECT_EQ(shown(row, b), std::string(b) == c.button) << b;
        for (const char* b : {"progressbar_01", "progressbar_02"}) EXPECT_EQ(shown(row, b), std::string(b) == c.bar);
        auto holder = row->seekNodeByName("node_item");
        // Exactly one child: a second icon would fail here even if the right one came first.
        ASSERT_EQ(holder->getChildren().size(), 1u);
        EXPECT_EQ(holder->getChildren()[0]->getName(), c.icon);
    }
    EXPECT_EQ(text(bar->rowOf(1), "text_desc"), "(11,21)");
    EXPECT_EQ(text(bar->rowOf(2), "text_desc"), StringRes::text("collecting"));
    EXPECT_EQ(text(bar->rowOf(5), "text_tiem"), StringRes::text("standingby"));
    EXPECT_EQ(text(bar->rowOf(6), "text_tiem"), StringRes::text("defending"));
    EXPECT_EQ(text(bar->rowOf(9), "text_tiem"), StringRes::text("occpuy"));
    // March 5 carries the default time of 100, yet a march standing by shows a fixed text and runs
    // no countdown.
    EXPECT_FALSE(bar->isCounting(5));
}

TEST_F(TaskExeBarTest, CountdownsAdvanceTheHeldMarchOnceASecond) {
    openWith(Json::array({march(1, 1, {{"time", 100}, {"allTime", 200}}),
                          march(2, 2, {{"nowRes", 400}, {"maxRes", 1000}, {"resGather", 7}}),
                          march(3, 3, {{"time", 0}, {"allTime", 0}})}));
    auto out = bar->rowOf(1), gather = bar->rowOf(2), back = bar->rowOf(3);
    EXPECT_EQ(text(out, "text_tiem"), "1m40s");
    EXPECT_FLOAT_EQ(percent(out, "progressbar_01"), 50);
    // ceil(600 / 7) = 86 s of gathering left.
    EXPECT_EQ(text(gather, "text_tiem"), "1m26s");
    // 400 of 1000 gathered is 40 percent; for a gathering march the bar follows the resources, not
    // time and allTime.
    EXPECT_FLOAT_EQ(percent(gather, "progressbar_01"), 40);
    // A leg of no length is done: a full bar and no countdown.
    EXPECT_FLOAT_EQ(percent(back, "progressbar_02"), 100);
    EXPECT_FALSE(bar->isCounting(3));

    advance(1.0);
    EXPECT_EQ(text(out, "text_tiem"), "1m39s");
    // The countdown writes to the held record itself, so the list and the row's text stay in step.
    EXPECT_EQ(bar->ListData().find(1)->time, 99);
    // 87 s have now passed in all. The gathering march needed 86 and is finished, while march 1
    // started with 100 and still counts.
    advance(86.0);
    EXPECT_EQ(text(gather, "text_desc"), StringRes::text("collectfinished"));
    EXPECT_FALSE(shown(gather, "text_tiem"));
    EXPECT_FALSE(bar->isCounting(2));
    EXPECT_TRUE(bar->isCounting(1));
}

TEST_F(TaskExeBarTest, ChangesAreMergedOnlyWhileOpenAndTheLastRemovalHidesTheBar) {
    // The bar has not been opened yet, so this change is dropped rather than kept for later.
    bar->serverSetInfo(march(1, 1), false);
    EXPECT_TRUE(bar->ListData().empty());
    EXPECT_EQ(rows(), 0u);

    openWith(Json::array({march(1, 1), march(2, 1)}));
    // Only type and time are sent. Type 3 also moves the row to the other progress bar, so the
    // merge has to redraw the row, not just store the numbers.
    bar->serverSetInfo({{"troopId", 1}, {"type", 3}, {"time", 30}}, false);
    EXPECT_EQ(bar->ListData().find(1)->type, 3);
    EXPECT_EQ(bar->ListData().find(1)->x, 11) << "fields left out keep their values";
    EXPECT_TRUE(shown(bar->rowOf(1), "progressbar_02"));
    EXPECT_EQ(text(bar->rowOf(1), "text_tiem"), "0m30s");
    // A change for a march without a row adds none.
    bar->serverSetInfo(march(9, 1), false);
    EXPECT_EQ(rows(), 2u);
    EXPECT_EQ(bar->ListData().find(9), nullptr);

    bar->serverSetInfo({{"troopId", 1}}, true);
    EXPECT_EQ(rows(), 1u);
    EXPECT_TRUE(panel->isVisible());
    bar->serverSetInfo({{"troopId", 2}}, true);
    // No time is advanced after the last removal: the bar is closed, hidden and back home at once,
    // without the slide a tap would start.
    EXPECT_EQ(rows(), 0u);
    EXPECT_FALSE(bar->isOpen());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->getPosition(), home);
}

TEST_F(TaskExeBarTest, UpdateAllFetchesOnlyWhenOpenOrAskedToOpen) {
    bar->serverUpdateAll();
    EXPECT_EQ(fetches(), 0u);
    // Showing the panel is not opening it: the bar stays closed and no list is requested.
    bar->setVis(true);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(bar->isOpen());
    EXPECT_EQ(fetches(), 0u);

    bar->serverUpdateAll(true);
    ASSERT_EQ(fetches(), 1u);
    answer(sent.size() - 1, Json::array({march(4, 1)}));
    EXPECT_TRUE(bar->isOpen());
    // Opened this way the panel is already at its open position when the reply has been handled,
    // with no slide to wait for.
    EXPECT_EQ(panel->getPosition(), bar->openPosition());
    EXPECT_EQ(rows(), 1u);
    // Open, a refresh rebuilds from the new list.
    bar->serverUpdateAll();
    ASSERT_EQ(fetches(), 2u);
    answer(sent.size() - 1, Json::array({march(5, 1), march(6, 1)}));
    EXPECT_EQ(rows(), 2u);
    // March 4 is missing from the second reply, so its row and its countdown must both be gone;
    // the new list replaces the old one.
    EXPECT_EQ(bar->rowOf(4), nullptr);
    EXPECT_FALSE(bar->isCounting(4));
    // Hidden, the rows stay but nothing counts.
    ASSERT_TRUE(bar->isCounting(5));
    bar->setVis(false);
    EXPECT_FALSE(bar->isCounting(5));
    EXPECT_EQ(rows(), 2u);
}

TEST_F(TaskExeBarTest, ThePopUpFollowsItsMarchAndGoesWithIt) {
    openWith(Json::array({march(1, 1, {{"time", 100}, {"allTime", 200}})}));
    tap(bar->rowOf(1)->seekNodeByName("panel_progressbar_bg"));
    auto popup = bar->popup();
    ASSERT_NE(popup, nullptr);
    // The pop-up hangs on the scene, not on the bar's panel.
    EXPECT_EQ(popup->getParent(), scene().get());
    EXPECT_EQ(bar->popupTroopId(), 1);
    auto row = popup->seekNodeByName("Image_mission");
    const std::string first = text(row, "Text_descript");
    advance(1.0);
    EXPECT_NE(text(row, "Text_descript"), first) << "redrawn from the record the bar's row advances";

    bar->serverSetInfo({{"troopId", 1}, {"time", 20}}, false);
    // The same node is kept and redrawn when its march changes, so `row` stays valid for the next
    // check.
    EXPECT_EQ(bar->popup(), popup);
    EXPECT_NE(text(row, "Text_descript").find("20"), std::string::npos) << text(row, "Text_descript");
    bar->serverSetInfo({{"troopId", 1}}, true);
    EXPECT_EQ(bar->popup(), nullptr);
    // `popup` still holds the node here, which allows its parent to be checked after the bar has
    // let go of it.
    EXPECT_EQ(popup->getParent(), nullptr);
}

TEST_F(TaskExeBarTest, ThePopUpsCloseButtonRemovesIt) {
    openWith(Json::array({march(1, 4)}));
    tap(bar->rowOf(1)->seekNodeByName("panel_progressbar_bg"));
    auto popup = bar->popup();
    ASSERT_NE(popup, nullptr);
    advance(0.5);
    tap(popup->seekNodeByName("btn_close"));
    advance(0.5);
    EXPECT_EQ(bar->popup(), nullptr);
    EXPECT_EQ(popup->getParent(), nullptr);
}

}  // namespace
