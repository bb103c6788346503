/*
 * Checks the building view and the windows around it, from the player's stored buildings to the
 * requests sent and back. A test fills PlayerData, opens a view, taps a button, compares the
 * recorded request, then hands a reply to its callback and reads both the stored data and the
 * nodes. The stored lists must be set before the view opens, since running times are taken from
 * them and not from the record passed in. PlayerData, the scene and the list of sent requests are
 * shared by all steps of a test, so loops over cases set or clear what they depend on.
 */
#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/gBuilding.h"
#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/buildings/BuildView.h"
#include "app/views/buildings/BuildingOnlyBuild.h"
#include "app/views/buildings/CommandCentre.h"
#include "app/views/buildings/ResBuilding.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/TextField.h"

namespace {

using engine::Json;
using engine::NodePtr;

// The time is the seconds still to run and allTime the full length; both 0 means idle. Building 6,
// for example, gets type 76 and dbId 5006, which the request checks below expect.
BaseBuildVO building(int64_t id, int64_t lv, double time = 0, double allTime = 0) {
    BaseBuildVO b;
    b.templateId = id;
    b.buildLv = lv;
    b.time = time;
    b.allTime = allTime;
    b.buildType = 70 + id;  // distinct from the id: the requests must carry it as given
    b.dbId = 5000 + id;
    b.canBuild = true;
    return b;
}

// The type comes from the building and the dbId from the plot: building 14 on plot 5 gives type
// 104 and dbId 8005. Here canBuild is a list of building ids in a string, unlike the flag of a
// base building.
OutsideBlockVO plot(int64_t blockId, int64_t id, int64_t lv, double time = 0, double allTime = 0) {
    OutsideBlockVO p;
    p.blockId = blockId;
    p.templateId = id;
    p.buildLv = lv;
    p.time = time;
    p.allTime = allTime;
    p.buildType = 90 + id;
    p.dbId = 8000 + blockId;
    p.canBuild = "14,15,16,17";
    return p;
}

// The game tables, the running scene as gWorldScene, a player with plenty of
// everything and a command centre at level 20.
class BuildViewTest : public UiKitFixture {
protected:
    // The tables come before any building is opened, because costs, times and names are looked up
    // in them. The command centre at 20 keeps its level from blocking the upgrades in tests that
    // are about something else.
    void SetUp() override {
        UiKitFixture::SetUp();
        ASSERT_TRUE(loadGameTables());
        // The running scene plays the main city, so taps reach what opens on it.
        city = scene();
        gWorldScene = city;
        setPlayer({});
        setBase({building(1, 20)});
    }
    // The global scene is let go first, so that it does not keep this test's scene alive into the
    // next one.
    void TearDown() override {
        gWorldScene.reset();
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // Starts from the full set of defaults each time and replaces the whole record. An override
    // from an earlier call is lost: setting only lvUpFreeGold also puts gold back to 5000.
    void setPlayer(const Json& fields) {
        Json r = {{"gold", 5000},       {"ferrum", 900000}, {"oil", 900000}, {"lead", 900000}, {"crystal", 0},
                  {"titanium", 0},      {"lvUpFreeGold", 0}, {"useGoldConfirm", 1}};
        for (const auto& [k, v] : fields.items()) r[k] = v;
        setPlayerRecord(r);
    }
    // Replaces the whole list. The tests put the command centre at index 0 and the building under
    // test at index 1, and later read baseBuild[1] on that basis.
    void setBase(std::vector<BaseBuildVO> list) { PlayerData::getInstanse()->baseBuild = std::move(list); }
    void setPlots(std::vector<OutsideBlockVO> list) { PlayerData::getInstanse()->outSideBuild = std::move(list); }

    // The record tells the view which building to show. Tests pass it without a time even for a
    // running build, so the countdown must come from the list given to setBase().
    std::shared_ptr<BuildView> open(const BaseBuildVO& r) {
        auto v = BuildView::create(scene(), r);
        scene()->addChild(v, 5);
        return v;
    }
    // The type of the record alone decides that the view acts as an outskirts one, with demolition
    // and plot data.
    std::shared_ptr<BuildView> open(const OutsideBlockVO& r) {
        auto v = BuildView::create(scene(), r);
        scene()->addChild(v, 5);
        return v;
    }
    // A missing node is reported with its path but does not stop the test, so callers have to cope
    // with a null result, as shown() and title() do.
    static NodePtr at(const NodePtr& view, const std::string& path) {
        auto n = view->findByPath(path);
        EXPECT_NE(n, nullptr) << path;
        return n;
    }
    static std::string text(const NodePtr& view, const std::string& path) { return textAt(view, path); }
    static bool shown(const NodePtr& view, const std::string& path) {
        auto n = at(view, path);
        return n && n->isVisible();
    }
    static std::shared_ptr<engine::Button> button(const NodePtr& view, const std::string& name) {
        return engine::nodeCast<engine::Button>(at(view, "TabBuild/" + name));
    }
    // A missing button gives a text that no real button has, so it can't pass for a button with an
    // empty title.
    static std::string title(const NodePtr& view, const std::string& name) {
        auto b = button(view, name);
        return b ? b->getTitleText() : std::string("<none>");
    }
    // The failed checks here only leave this helper, and the calling test goes on. The callback
    // runs at once, so its effects can be checked on the next line.
    void reply(size_t i, const Json& data) {
        ASSERT_LT(i, sent.size());
        ASSERT_TRUE(sent[i].callback) << sent[i].method;
        sent[i].callback(data);
    }
    // Only nodes of the toast type count, as the notification node may hold others. They come in
    // child order, which lets tests take the last one as the latest.
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        }
        return out;
    }

    // The same scene as scene(), kept under the name of its role. Windows and dialogs that open
    // over the city are looked up on it.
    std::shared_ptr<engine::Scene> city;
};

// ---- figures ----------------------------------------------------------------------

TEST_F(BuildViewTest, TheNextLevelsTimeAndGoldFollowTheBuildingsTimeFactor) {
    // The command centre has time factor 5, the tank factory 4; the stock covers every cost.
    struct Case {
        int64_t id, level;
        const char* time;
        const char* gold;  // upgrade at once: the time's gold and nothing for resources
    };
    // The price is one gold for each started minute. 1,000 s is 16m40s and costs 17, 799 s is
    // 13m19s and costs 14, and even 6 s costs 1.
    const Case cases[] = {
        {1, 1, "0m8s", "1"},           // level 2 of factor 5: 8 s
        {1, 9, "16m40s", "17"},        // level 10 of factor 5: 1,000 s
        {2, 1, "0m6s", "1"},           // level 2 of factor 4: 6 s
        {2, 9, "13m19s", "14"},        // level 10 of factor 4: 799 s, 14 gold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "building " << c.id << " level " << c.level);
        // When the centre itself is tested, its stored level has to match the one opened. For the
        // tank factory the centre stays at 20, so its level is never the limit.
        setBase({building(1, c.id == 1 ? c.level : 20), building(2, c.level)});
        auto v = open(building(c.id, c.level));
        EXPECT_EQ(text(v, "TabBuild/bInfo/text_time"), c.time);
        EXPECT_EQ(text(v, "TabBuild/btnRight/Node_Time/Text_time"), c.time);
        EXPECT_EQ(text(v, "TabBuild/btnMiddle/Text_gold"), c.gold);
        // Takes the view off the scene so that the next case does not run with the old one still
        // on it.
        v->removeFromParent();
    }
    // A building at level 0 shows the time of level 1: 1 s for factor 5.
    setBase({building(1, 0)});
    auto v = open(building(1, 0));
    EXPECT_EQ(text(v, "TabBuild/bInfo/text_time"), "0m1s");
}

// The time part stays at 14 gold in all cases. 25,000 missing is two started portions, so 16;
// exactly 20,000 is one, so 15.
TEST_F(BuildViewTest, UpgradeAtOnceAddsGoldForEachStartedTwentyThousandOfMissingResource) {
    // Level 10 of the tank factory costs 10,822 iron ore and 799 s (14 gold).
    struct Case {
        int64_t missing;
        const char* gold;
    };
    for (const auto& c : {Case{25000, "16"}, Case{20000, "15"}, Case{0, "14"}}) {
        SCOPED_TRACE(c.missing);
        // The stock goes below zero on purpose: for 25,000 missing it is 10,822 - 25,000 =
        // -14,178. The cost of this level is smaller than the shortage wanted, so a stock of 0
        // would not be enough.
        setPlayer({{"ferrum", 10822 - c.missing}});
        setBase({building(1, 20), building(2, 9)});
        auto v = open(building(2, 9));
        EXPECT_EQ(text(v, "TabBuild/btnMiddle/Text_gold"), c.gold);
        v->removeFromParent();
    }
}

TEST_F(BuildViewTest, TheSpeedUpPriceIsOneGoldPerStartedMinuteAndFreeWithinTheAllowance) {
    struct Case {
        double left;
        int64_t freeGold;
        std::string shown;
    };
    // Minutes are rounded up, so 60.5 s costs 2. With an allowance of 5, 300 s is exactly five
    // minutes and free. One second more makes six minutes, and the price is then the full 6, not
    // the 1 above the allowance.
    const Case cases[] = {
        {59.2, 0, "1"}, {60.5, 0, "2"}, {300, 5, "免费"}, {301, 5, "6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        setPlayer({{"lvUpFreeGold", c.freeGold}});
        // Only the stored entry has the remaining time. The record opened below has none, yet the
        // button must read as a speed-up.
        setBase({building(1, 20), building(2, 4, c.left, 900)});
        auto v = open(building(2, 4));
        EXPECT_EQ(title(v, "btnRight"), "加速");
        EXPECT_EQ(text(v, "TabBuild/btnRight/Node_gold/Text_gold"), c.shown);
        v->removeFromParent();
    }
}

TEST_F(BuildViewTest, AFreeSpeedUpSendsAtOnceAndAPaidOneAsksForItsPriceFirst) {
    setPlayer({{"lvUpFreeGold", 5}});
    setBase({building(1, 20), building(2, 4, 300, 900)});
    auto v = open(building(2, 4));
    tap(button(v, "btnRight"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "buildOverSpeedUpFree");
    EXPECT_EQ(sent[0].data, (Json{{"type", 72}, {"dbId", 5002}}));
    EXPECT_EQ(PromptView::currentPage(), nullptr);
    // The reply names the building by template and gives the new level. The stored entry must take
    // the level, lose its remaining time, and the view must go back to idle without waiting for a
    // tick.
    reply(0, {{"templateId", 2}, {"lv", 5}, {"feMax", 1}, {"leadMax", 1}, {"oilMax", 1}, {"titanMax", 1},
              {"crystalMax", 1}, {"gold", 5000}});
    EXPECT_EQ(PlayerData::getInstanse()->baseBuild[1].buildLv, 5);
    EXPECT_EQ(PlayerData::getInstanse()->baseBuild[1].time, 0);
    EXPECT_EQ(toasts().back(), "坦克工厂升级到5级");
    EXPECT_EQ(title(v, "btnRight"), "升级");  // redrawn at once, idle
    v->removeFromParent();

    // One second past the allowance: 301 s is six started minutes, so the price is 6 gold and a
    // dialog has to come first.
    setBase({building(1, 20), building(2, 4, 301, 900)});
    v = open(building(2, 4));
    tap(button(v, "btnRight"));
    // Still only the request of the free speed-up. The second one may go out only after the
    // confirm button, and it uses the same method name as the free one.
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(dialogTextAt("panel_mask/panel_bg/text_remind_content"), "是否花费6金币？");
    tapDialogAt("panel_mask/panel_bg/btn_confirm");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "buildOverSpeedUpFree");
}

TEST_F(BuildViewTest, TheBarReadsTheShareDoneAndAFullBarWhenLessThanASecondOrNoTotalIsLeft) {
    struct Case {
        double time, allTime;
        float percent;
    };
    // 300 s left of 1,200 means 900 done, or 75 percent. Less than a second left counts as
    // finished, and a total of 0 gives a full bar instead of a division by zero. The bar stays
    // visible in all three cases.
    for (const auto& c : {Case{300, 1200, 75}, Case{0.4, 1200, 100}, Case{30, 0, 100}}) {
        SCOPED_TRACE(c.time);
        setBase({building(1, 20), building(6, 3, c.time, c.allTime)});
        auto v = open(building(6, 3));
        EXPECT_TRUE(shown(v, "TabBuild/progressBg"));
        auto bar = engine::nodeCast<engine::LoadingBar>(at(v, "TabBuild/progressBg/progress"));
        ASSERT_NE(bar, nullptr);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.percent);
        v->removeFromParent();
    }
}

// ---- the state matrix -------------------------------------------------------------

struct Look {
    // The enabled flag, the titles and the tip are compared only for a button that is shown, so
    // their values don't matter in rows where it is hidden. An empty tip means that the tip label
    // itself is hidden.
    bool left, middle, right;  // shown
    bool rightEnabled;
    std::string rightTitle, middleTitle, tips;
};

// Runs the same situations through a base building and a plot. What differs is where cancel sits:
// on the middle button in the base, and on the left one in the outskirts, where the left button
// otherwise demolishes.
TEST_F(BuildViewTest, TheButtonsFollowTheStateInTheBaseAndInTheOutskirts) {
    struct Case {
        const char* name;
        bool outskirts;
        int64_t centre, level;
        int64_t ferrum;
        double time;
        BuildView::State state;
        Look look;
    };
    // Going from level 4 to 5 needs the centre at 5, so a centre at 4 is too low. When resources
    // are short as well, the level is the reason shown. Short resources still leave the middle
    // button, since gold can make up for them, but a short level hides it. A plot at level 0 that
    // is being built offers no button at all.
    const Case cases[] = {
        {"base ready", false, 20, 4, 900000, 0, BuildView::State::Ready, {false, true, true, true, "升级", "立即升级", ""}},
        {"base at 0", false, 20, 0, 900000, 0, BuildView::State::Ready, {false, false, true, true, "建造", "立即升级", ""}},
        {"base level short", false, 4, 4, 900000, 0, BuildView::State::LevelShort,
         {false, false, true, false, "升级", "立即升级", "指挥中心等级不足"}},
        {"base both short", false, 4, 4, 0, 0, BuildView::State::LevelShort,
         {false, false, true, false, "升级", "立即升级", "指挥中心等级不足"}},
        {"base resources short", false, 20, 4, 0, 0, BuildView::State::ResourcesShort,
         {false, true, true, false, "升级", "立即升级", "资源不足"}},
        {"base running", false, 20, 4, 900000, 100, BuildView::State::Ready, {false, true, true, true, "加速", "取消", ""}},
        {"outskirts ready", true, 20, 4, 900000, 0, BuildView::State::Ready,
         {true, true, true, true, "升级", "立即升级", ""}},
        {"outskirts level short", true, 4, 4, 900000, 0, BuildView::State::LevelShort,
         {true, false, true, false, "升级", "立即升级", "指挥中心等级不足"}},
        {"outskirts resources short", true, 20, 4, 0, 0, BuildView::State::ResourcesShort,
         {true, true, true, false, "升级", "立即升级", "资源不足"}},
        {"outskirts running", true, 20, 4, 900000, 100, BuildView::State::Ready,
         {true, false, true, true, "加速", "立即升级", ""}},
        {"outskirts first construction", true, 20, 0, 900000, 100, BuildView::State::Ready,
         {false, false, false, false, "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Iron alone decides whether resources are short, as the other defaults stay in place.
        setPlayer({{"ferrum", c.ferrum}});
        std::shared_ptr<BuildView> v;
        if (c.outskirts) {
            setBase({building(1, c.centre)});
            // The stored plot has the running time, while the record passed to open() has none.
            setPlots({plot(3, 14, c.level, c.time, 400)});
            v = open(plot(3, 14, c.level));
        } else {
            setBase({building(1, c.centre), building(10, c.level, c.time, 400)});
            v = open(building(10, c.level));
        }
        EXPECT_EQ(v->state(), c.state);
        const Look& l = c.look;
        EXPECT_EQ(button(v, "btnLeft")->isVisible(), l.left);
        EXPECT_EQ(button(v, "btnMiddle")->isVisible(), l.middle);
        EXPECT_EQ(button(v, "btnRight")->isVisible(), l.right);
        // With the button hidden, its title, state and tip are not checked, as in the first
        // construction on a plot.
        if (l.right) {
            EXPECT_EQ(button(v, "btnRight")->isEnabled(), l.rightEnabled);
            EXPECT_EQ(title(v, "btnRight"), l.rightTitle);
            EXPECT_EQ(shown(v, "TabBuild/btnRight/Text_Tips"), !l.tips.empty());
            if (!l.tips.empty()) {
                EXPECT_EQ(text(v, "TabBuild/btnRight/Text_Tips"), l.tips);
            }
        }
        if (l.middle) {
            EXPECT_EQ(title(v, "btnMiddle"), l.middleTitle);
        }
        // A base view has no left button in any of these cases, so its title is checked for plots
        // only.
        if (c.outskirts && l.left) {
            EXPECT_EQ(title(v, "btnLeft"), c.time > 0 ? "取消" : "拆除");
        }
        v->removeFromParent();
    }
}

TEST_F(BuildViewTest, TheRequirementRowsCrossWhatIsShortAndOfferMoreOnlyForShortResources) {
    // Level 10 of the tank factory needs 10,822 iron ore, 10,810 oil, 8,127 lead and a centre at 10.
    setPlayer({{"ferrum", 10822}, {"oil", 100}, {"lead", 9000}});
    // The factory goes from 9 to 10, which a centre at 8 does not allow, so the first row must be
    // crossed along with the oil.
    setBase({building(1, 8), building(2, 9)});
    auto v = open(building(2, 9));
    auto list = engine::nodeCast<engine::ListView>(at(v, "TabBuild/resNeed/content/list"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 4u);
    struct Row {
        std::string name, require, own;
        bool crossed, more;
    };
    // A stock equal to the cost counts as enough, as the iron row shows with 10,822 of 10,822. The
    // centre row is crossed but offers no "more", because a level is not a resource that can be
    // topped up.
    const Row rows[] = {
        {"指挥中心", "10级", "8级", true, false},
        {"铁矿", "10.8K", "10.8K", false, false},
        {"石油", "10.8K", "100", true, true},
        {"铅矿", "8.1K", "9.0K", false, false},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(rows[i].name);
        auto row = list->getItem(static_cast<long>(i));
        EXPECT_EQ(textNamed(row, "category"), rows[i].name);
        EXPECT_EQ(textNamed(row, "require"), rows[i].require);
        EXPECT_EQ(textNamed(row, "own"), rows[i].own);
        auto mark = engine::nodeCast<engine::ImageView>(row->seekNodeByName("Image_8"));
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->getTextureName(), rows[i].crossed ? BuildView::kIconShort : BuildView::kIconMet);
        EXPECT_EQ(row->seekNodeByName("more")->isVisible(), rows[i].more);
    }
    // The command centre has no level row.
    auto centre = open(building(1, 8));
    EXPECT_EQ(engine::nodeCast<engine::ListView>(at(centre, "TabBuild/resNeed/content/list"))->getItemCount(), 3u);
}

TEST_F(BuildViewTest, AtTheLastLevelOnlyTheMaximumShowsAndAnOutskirtsBuildingStillOffersDemolition) {
    // The limit comes from the player record, so level 10 is the last one here for both buildings.
    setPlayer({{"buildLimit", 10}});
    setBase({building(1, 20), building(6, 10)});
    setPlots({plot(4, 15, 10)});
    auto base = open(building(6, 10));
    auto res = open(plot(4, 15, 10));
    // The two views must agree on everything in this loop: the requirement list gives way to a
    // text, and the time, the bar and both upgrade buttons are gone. They differ only in the left
    // button, checked after it.
    for (const auto& v : {base, res}) {
        EXPECT_EQ(v->state(), BuildView::State::Maximum);
        EXPECT_TRUE(shown(v, "TabBuild/resNeed/content/textInfo"));
        EXPECT_FALSE(shown(v, "TabBuild/resNeed/content/list"));
        EXPECT_FALSE(shown(v, "TabBuild/bInfo/text_time"));
        EXPECT_FALSE(shown(v, "TabBuild/progressBg"));
        EXPECT_FALSE(button(v, "btnRight")->isVisible());
        EXPECT_FALSE(button(v, "btnMiddle")->isVisible());
    }
    EXPECT_FALSE(button(base, "btnLeft")->isVisible());
    EXPECT_TRUE(button(res, "btnLeft")->isVisible());
    EXPECT_EQ(title(res, "btnLeft"), "拆除");
}

// ---- descriptions and titles --------------------------------------------------------

TEST_F(BuildViewTest, DescriptionsFormatTheOutputOrTheWarehouseCapacity) {
    // Level 3: the crystal factory makes 450 (x36 = 16,200); a warehouse keeps
    // ceil(450 x 0.4 x 24 x 1.15) = 4,968.
    setBase({building(1, 20), building(10, 3), building(6, 3), building(2, 3)});
    // The factory's text takes two figures, the output of 450 and that output times 36, shortened
    // to 16.2K.
    auto crystal = open(building(10, 3));
    EXPECT_EQ(text(crystal, "TabBuild/bInfo/text_info"),
              StringRes::format(gBuilding::get(10)->dec, "450", "16.2K"));
    // A warehouse text takes one figure. 4,968 is shortened to one decimal and so reads 5.0K.
    auto store = open(building(6, 3));
    EXPECT_EQ(text(store, "TabBuild/bInfo/text_info"), StringRes::format(gBuilding::get(6)->dec, "5.0K"));
    // The tank factory's text has nothing to fill in, so it must come out just as the table's text
    // gives it.
    auto factory = open(building(2, 3));
    EXPECT_EQ(text(factory, "TabBuild/bInfo/text_info"), StringRes::text(gBuilding::get(2)->dec));
}

TEST_F(BuildViewTest, TheWindowTitleFollowsTheLevelWithinASecond) {
    setBase({building(1, 20), building(10, 3, 0.5, 100)});
    auto window = BuildingOnlyBuild::create(scene(), building(10, 3));
    scene()->addChild(window);
    EXPECT_EQ(textNamed(window, "text_title"), "水晶工厂Lv.3");
    // The stored entry is changed directly, without a request or a redraw, so the new title can
    // only come from the window reading the data again by itself.
    PlayerData::getInstanse()->baseBuild[1].buildLv = 4;
    PlayerData::getInstanse()->baseBuild[1].time = 0;
    advance(1.0);
    EXPECT_EQ(textNamed(window, "text_title"), "水晶工厂Lv.4");
}

// ---- the flows ----------------------------------------------------------------------

TEST_F(BuildViewTest, AnUpgradeStartsWithTheRecordsIdsAndCountsDownFromTheReply) {
    // The whole way of a normal upgrade: tap, request, reply, running view. No time is advanced
    // after the reply, so the buttons must change with it.
    setBase({building(1, 20), building(6, 3)});
    auto v = open(building(6, 3));
    tap(button(v, "btnRight"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "BuildAction");
    EXPECT_EQ(sent[0].method, "buildinglvup");
    // Both ids are those of the stored record, 70 + 6 and 5000 + 6, and not the template id 6.
    EXPECT_EQ(sent[0].data, (Json{{"type", 76}, {"dbId", 5006}}));
    EXPECT_TRUE(sent[0].isShowUI);
    // Type 1 in the reply means that the build has started; the tests below use 0 for full queues.
    // The remaining time and the stocks are taken from the reply, not worked out from the cost.
    reply(0, {{"type", 1}, {"templateId", 6}, {"time", 120}, {"allTime", 120}, {"crystal", 0}, {"ferrum", 800000},
              {"oil", 800000}, {"lead", 800000}, {"titanium", 0}});
    EXPECT_EQ(PlayerData::getInstanse()->baseBuild[1].time, 120);
    EXPECT_EQ(PlayerData::getInstanse()->basic().ferrum, 800000);
    EXPECT_TRUE(shown(v, "TabBuild/progressBg"));
    EXPECT_EQ(title(v, "btnRight"), "加速");
    EXPECT_EQ(title(v, "btnMiddle"), "取消");
    EXPECT_TRUE(button(v, "btnMiddle")->isVisible());
}

TEST_F(BuildViewTest, FullQueuesOfferToFinishTheBuildClosestToItsEnd) {
    setPlayer({{"lvUpFreeGold", 5}});
    // The shortest running build is a plot's, not a base building's.
    setBase({building(1, 20), building(6, 3), building(2, 5, 900, 1000)});
    // The plot has 120 s left against 900 s for building 2, so the search has to cover both lists.
    // Two minutes cost 2 gold.
    setPlots({plot(7, 16, 2, 120, 200)});
    auto v = open(building(6, 3));
    tap(button(v, "btnRight"));
    reply(0, {{"type", 0}});
    auto dialog = city->getChildByName("layer_more_produce_queues");
    ASSERT_NE(dialog, nullptr);
    // A refused upgrade must leave the building's own entry idle.
    EXPECT_EQ(PlayerData::getInstanse()->baseBuild[1].time, 0);  // nothing changed locally
    EXPECT_EQ(textNamed(dialog, "num_coin"), "0");  // 2 gold is within the allowance of 5
    advance(1.0);  // popped in
    tap(dialog->seekNodeByName("btn_go"));
    advance(1.0);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "buildOverSpeedUpFree");
    // These are the plot's ids, 90 + 16 and 8000 + 7, and not those of the building whose upgrade
    // was refused.
    EXPECT_EQ(sent[1].data, (Json{{"type", 106}, {"dbId", 8007}}));
    // For a plot the reply also carries the blockId. The same building can stand on several plots,
    // so the template alone would not tell which one has finished.
    reply(1, {{"templateId", 16}, {"blockId", 7}, {"lv", 3}, {"feMax", 1}, {"leadMax", 1}, {"oilMax", 1},
              {"titanMax", 1}, {"crystalMax", 1}, {"gold", 5000}});
    EXPECT_EQ(PlayerData::getInstanse()->outSideBuild[0].buildLv, 3);
    EXPECT_EQ(toasts().back(), "铅矿场升级到3级");
}

TEST_F(BuildViewTest, FullQueuesWithNoKnownBuildOpenTheDialogWithoutAFinishAction) {
    // Both stored buildings are idle, so there is nothing to finish even though the reply says
    // that the queues are full. The dialog still opens, but without its button, and no second
    // request is sent.
    setBase({building(1, 20), building(6, 3)});
    auto v = open(building(6, 3));
    tap(button(v, "btnRight"));
    reply(0, {{"type", 0}});
    auto dialog = city->getChildByName("layer_more_produce_queues");
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->seekNodeByName("btn_go")->isVisible());
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(BuildViewTest, UpgradeAtOnceWithTooLittleGoldOffersRechargeAndSendsNothing) {
    // One gold less than the 14 that the 799 s of this level cost, so the smallest possible
    // shortage must already stop the upgrade.
    setPlayer({{"gold", 13}});
    setBase({building(1, 20), building(2, 9)});
    auto v = open(building(2, 9));
    tap(button(v, "btnMiddle"));
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(dialogTextAt("Text_content"), "需要14金币，当前拥有13金币，还差1金币。是否前往充值？");
}

TEST_F(BuildViewTest, UpgradeAtOnceFoldsTheNewLevelAndTheResources) {
    setBase({building(1, 20), building(2, 9)});
    auto v = open(building(2, 9));
    tap(button(v, "btnMiddle"));
    tapDialogAt("panel_mask/panel_bg/btn_confirm");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "buildinglvupNow");
    EXPECT_EQ(sent[0].data, (Json{{"type", 72}, {"dbId", 5002}}));
    // The figures fit the cost of level 10: 5,000 - 14 gold, 900,000 - 10,822 iron, 900,000 -
    // 10,810 oil and 900,000 - 8,127 lead.
    reply(0, {{"templateId", 2}, {"lv", 10}, {"time", 0}, {"allTime", 0}, {"feMax", 1}, {"leadMax", 1},
              {"oilMax", 1}, {"titanMax", 1}, {"crystalMax", 1}, {"gold", 4986}, {"crystal", 0}, {"ferrum", 889178},
              {"oil", 889190}, {"lead", 891873}, {"titanium", 0}});
    EXPECT_EQ(PlayerData::getInstanse()->baseBuild[1].buildLv, 10);
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 4986);
    EXPECT_EQ(PlayerData::getInstanse()->basic().ferrum, 889178);
    EXPECT_EQ(toasts().back(), "坦克工厂升级到10级");
}

TEST_F(BuildViewTest, CancelAsksFirstThenStopsTheBuild) {
    setBase({building(1, 20), building(6, 3, 100, 400)});
    auto v = open(building(6, 3));
    tap(button(v, "btnMiddle"));
    // Nothing may be sent before the dialog is confirmed.
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("cancel_queue"));
    tapDialogAt("Button_ok");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "cancelBuildLvup");
    EXPECT_EQ(sent[0].data, (Json{{"type", 76}, {"dbId", 5006}}));
    // The level stays at 3 and only the running time is dropped. The entry must then be idle,
    // which also hides the bar.
    reply(0, {{"templateId", 6}, {"lv", 3}, {"crystal", 0}, {"ferrum", 1}, {"oil", 2}, {"lead", 3}, {"titanium", 0}});
    EXPECT_EQ(PlayerData::getInstanse()->baseBuild[1].time, 0);
    EXPECT_FALSE(shown(v, "TabBuild/progressBg"));
}

TEST_F(BuildViewTest, DemolitionNeedsOkTypedInAnyCase) {
    struct Case {
        const char* typed;
        bool sends;
    };
    // Upper and lower case both pass, but a space inside the word does not, so the input is
    // compared as a whole.
    for (const auto& c : {Case{"OK", true}, Case{"ok", true}, Case{"yes", false}, Case{"o k", false}}) {
        SCOPED_TRACE(c.typed);
        // All cases share one list of requests, so it is emptied to let each of them look at index
        // 0.
        sent.clear();
        setPlots({plot(5, 14, 3)});
        // The view is opened inside its window here, because a demolition also has to close the
        // window around it.
        auto window = ResBuilding::create(scene(), plot(5, 14, 3));
        scene()->addChild(window);
        auto v = engine::nodeCast<BuildView>(window->seekNodeByName("BuildView"));
        ASSERT_NE(v, nullptr);
        tap(button(v, "btnLeft"));
        auto page = PromptView::currentPage();
        ASSERT_NE(page, nullptr);
        auto field = engine::nodeCast<engine::TextField>(page->seekNodeByName("textfield"));
        ASSERT_NE(field, nullptr);
        field->setString(c.typed);
        tap(page->seekNodeByName("btn_ok"));
        if (!c.sends) {
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(toasts().back(), StringRes::text("error_input"));
            // After a wrong word the prompt stays open. It is removed by hand, or the next case
            // would find this page as the current one.
            PromptView::destroyLast();
            window->removeFromParent();
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "removeOutskirtsBuilding");
        EXPECT_EQ(sent[0].data, (Json{{"blockId", 5}, {"buildType", 104}, {"dbId", 8005}}));
        // The reply carries the whole player record and the plot as it is now. Template 0 marks
        // the plot as empty, and it stays in the list at the same place.
        reply(0, {{"playerInfoVO", PlayerData::getInstanse()->basicData},
                  {"outskirtsBlockVO",
                   {{"blockId", 5}, {"buildLv", 0}, {"buildType", 0}, {"dbId", 0}, {"canBuild", "14,15,16,17"},
                    {"templateId", 0}, {"buildTime", 0}}}});
        EXPECT_EQ(PlayerData::getInstanse()->outSideBuild[0].templateId, 0);
        // The view is gone as soon as the reply is handled, while the window itself needs time to
        // slide out.
        EXPECT_EQ(window->seekNodeByName("BuildView"), nullptr);
        advance(1.0);
        EXPECT_EQ(window->getParent(), nullptr);  // slid out and removed
    }
}

// ---- the windows ------------------------------------------------------------------

TEST_F(BuildViewTest, TheCommandCentresTabsKeepOneBuildTabAndOneExplanation) {
    auto window = CommandCentre::create(city, building(1, 20));
    city->addChild(window);
    EXPECT_EQ(textNamed(window, "text_title"), "指挥中心Lv.20");
    // Going back and forth several times would pile up children if a tab built its page anew at
    // each visit. One of each must remain.
    for (int i = 0; i < 3; ++i) {
        window->setTabSelect(2);
        window->setTabSelect(1);
    }
    int tabs = 0, pages = 0;
    for (const auto& c : window->getChildren()) {
        // A match adds 1 and anything else adds 0.
        tabs += c->getName() == "BuildView";
        pages += c->getName() == "CommandExplain";
    }
    EXPECT_EQ(tabs, 1);
    EXPECT_EQ(pages, 1);
    window->setTabSelect(2);
    EXPECT_EQ(textNamed(window, "text_explain"), StringRes::text("center_des"));
    // The build tab is hidden and not removed, which is why it could still be counted above.
    EXPECT_FALSE(window->getChildByName("BuildView")->isVisible());
}

TEST_F(BuildViewTest, AWarehouseNeverOffersDemolitionAndABuiltMineDoes) {
    // Both buildings are idle and above level 0, so the left button depends only on where they
    // stand. Building 7 is in the base, and building 14 is on a plot.
    setBase({building(1, 20), building(7, 2)});
    setPlots({plot(2, 14, 2)});
    auto store = BuildingOnlyBuild::create(city, building(7, 2));
    auto mine = ResBuilding::create(city, plot(2, 14, 2));
    city->addChild(store);
    city->addChild(mine);
    EXPECT_FALSE(store->seekNodeByName("btnLeft")->isVisible());
    EXPECT_TRUE(mine->seekNodeByName("btnLeft")->isVisible());
}

}  // namespace
