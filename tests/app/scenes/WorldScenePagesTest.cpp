// The city's pages, its top bar and middle layer, against the devserver.

#include <gtest/gtest.h>

#include <atomic>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/gBlock.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/Field/Field.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/task/TaskInfo.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/LoadingBar.h"
#include "engine/ScrollView.h"

namespace {

// Drives a live city scene against a devserver and checks which page it shows, what it asks the
// server for and what its bars and layers display. Most tests follow one path: enter the city,
// settle until the entry replies are in, set the player's state, act on the scene, settle again,
// then compare BgPage with the visible layers. The settle before the action matters, because a
// late entry reply could still change PlayerData or disturb the request counts. PlayerData, the
// current WorldScene, the guide state and the stored keys are reached through statics, so the
// tests set the values they rely on themselves.
class WorldScenePagesTest : public CityFixture {
protected:
    void SetUp() override {
        // The base fixture is set up before the tables are loaded, and TearDown undoes the two in
        // reverse order.
        CityFixture::SetUp();
        loadGameTables();
    }
    void TearDown() override {
        clearGameTables();
        CityFixture::TearDown();
    }

    // Sets the level the server holds and the client has.
    void atLevel(long long lv) {
        // Both sides are set because a loadInterface reply carries playerInfoVO, which the client
        // takes in; a level set only on the client could be overwritten by the next reload.
        server().world().patchPlayerInfo(10001, {{"lv", lv}});
        PlayerData::getInstanse()->setBasicField("lv", lv);
    }
    // The count runs over all recorded requests with this action and method, so a test takes it
    // before acting and compares the difference.
    size_t sent(const char* action, const char* method) { return requestsOf(action, method).size(); }
    // Lets every request sent so far be answered: the replies of the loopback
    // devserver come within a few frames, and no wait layer is left.
    void settle() {
        // This predicate is never true, so the pump runs to its limit. It is needed because some
        // requests, such as BaseQuest(false), put up no wait layer, and the second pump alone
        // could return before they are answered.
        pumpUntil([] { return false; }, 30);
        pumpUntil([this] { return waitLayers() == 0; }, 300);
    }
    // Which page layers are shown: base, outskirts, world map.
    std::vector<bool> layersShown(const std::shared_ptr<WorldScene>& city) {
        return {city->BaseBg().root->isVisible(), city->OutSideBg().root->isVisible(), city->Feild()->isVisible()};
    }
    std::string unlockToast() { return StringRes::text("world_unlock_info"); }
};

// Builds on the session fixture directly, so the test makes the entry itself and can see the
// requests from the session start onwards.
class CityRoadTest : public SessionFixture {};

TEST_F(CityRoadTest, EnteringTheCityReloadsTheBaseAgainThenAsksForShortcutsBadgesAndNotices) {
    enterCityAs("demo");
    // Keeps the order in which the server recorded the requests. Everything under InterfaceAction
    // counts, but of PlayerAction only getNotice, so other player requests do not upset the
    // comparison.
    auto asked = [this] {
        std::vector<std::string> order;
        for (const auto& r : server().tcpRequests()) {
            if (r.action == "InterfaceAction" || (r.action == "PlayerAction" && r.method == "getNotice")) {
                order.push_back(r.method);
            }
        }
        return order;
    };
    // Waits for at least five, while the comparison below wants exactly these five: an extra or
    // reordered request recorded by then fails it.
    ASSERT_TRUE(pumpUntil([&] { return asked().size() >= 5; }));
    // The session start's reload, the base page's own, then what entering asks.
    EXPECT_EQ(asked(), (std::vector<std::string>{"loadInterface", "loadInterface", "getShortcutInfo", "getGametips",
                                                 "getNotice"}));
    auto city = WorldScene::current();
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(city->BgPage, WorldScene::kBasePage);
    ASSERT_TRUE(pumpUntil([&] { return city->BaseBg().root->isVisible(); }));
    EXPECT_FALSE(city->OutSideBg().root->isVisible());
    EXPECT_FALSE(city->Feild()->isVisible());
}

// One run of page switches for a player of the given level, starting from the base page. At level
// 2 the pages go 2, 1, 2, 1: each step on from the outskirts is refused with a toast and gives the
// base, hence two refusals. At level 3 they go 2, 3, 1, 2 with none.
struct PageCycle {
    long long level;
    std::vector<int> pages;  // after each switch
    size_t refusals;         // toasts of the world map's level
};

class WorldScenePageCycleTest : public WorldScenePagesTest, public ::testing::WithParamInterface<PageCycle> {};

TEST_P(WorldScenePageCycleTest, ThePagesCycleThroughTheWorldMapOnlyFromLevelThree) {
    const PageCycle& c = GetParam();
    auto city = enter();
    settle();
    atLevel(c.level);
    size_t refused = 0;
    for (int page : c.pages) {
        SCOPED_TRACE(page);
        // The three counts and the toast count are taken afresh before each switch, so each check
        // covers that switch alone.
        const size_t loads = sent("InterfaceAction", "loadInterface");
        const size_t outskirts = sent("InterfaceAction", "changeOutskirtsInterface");
        const size_t worlds = sent("WorldAction", "intoWorld");
        const size_t toastsBefore = toasts().size();
        city->TurnToNextBg();
        // Toasts fade: count them at once.
        refused += toasts().size() > toastsBefore && toasts().back() == unlockToast();
        settle();
        EXPECT_EQ(city->BgPage, page);
        // The comparison adds 0 or 1, so a switch must send exactly one request for the page it
        // lands on and none for the other two. Landing on page 2, for example, allows one more
        // changeOutskirtsInterface and no loadInterface or intoWorld.
        EXPECT_EQ(sent("InterfaceAction", "loadInterface"), loads + (page == 1));
        EXPECT_EQ(sent("InterfaceAction", "changeOutskirtsInterface"), outskirts + (page == 2));
        EXPECT_EQ(sent("WorldAction", "intoWorld"), worlds + (page == 3));
        EXPECT_EQ(layersShown(city), (std::vector<bool>{page == 1, page == 2, page == 3}));
        // The top bar belongs to the base and the outskirts; the world map hides it.
        EXPECT_EQ(city->topUI().root->isVisible(), page != 3);
    }
    EXPECT_EQ(refused, c.refusals);
}

// The test names are built from the level, so each PageCycle needs a level of its own: two with
// the same one would give duplicate names.
INSTANTIATE_TEST_SUITE_P(Levels, WorldScenePageCycleTest,
                         ::testing::Values(PageCycle{2, {2, 1, 2, 1}, 2}, PageCycle{3, {2, 3, 1, 2}, 0}),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

TEST_F(WorldScenePagesTest, TheWorldMapOpensDirectlyFromLevelThreeAndOtherwiseGivesTheBase) {
    auto city = enter();
    settle();
    atLevel(2);
    for (int from : {1, 2}) {
        // Only the page number is set here, without loading that page. That is enough to show that
        // a refusal gives the base whichever page it came from.
        city->BgPage = from;
        city->toField();
        ASSERT_FALSE(toasts().empty());
        // Read before settling, since toasts fade while frames are pumped.
        EXPECT_EQ(toasts().back(), unlockToast());
        settle();
        EXPECT_EQ(city->BgPage, WorldScene::kBasePage);
    }
    atLevel(3);
    city->toField();
    settle();
    EXPECT_EQ(city->BgPage, WorldScene::kWorldPage);
    EXPECT_EQ(layersShown(city), (std::vector<bool>{false, false, true}));
    // The middle layer hides its buttons by scaling them to 0, not by making them invisible, so
    // the scale is what to check.
    EXPECT_FALSE(city->MiddleUI().root->getChildByName("Button_L1")->getScale() > 0);
}

TEST_F(WorldScenePagesTest, AnOutskirtsReplyAfterASwitchToTheWorldMapRedrawsTheWorldMap) {
    auto city = enter();
    settle();
    atLevel(5);
    city->BgPage = WorldScene::kOutsidePage;
    // Sends the outskirts request for the page just set in BgPage. The toField call that follows
    // changes the page while that reply is still due, so the reply has to redraw whatever page is
    // current, not the one that asked for it.
    city->TurnBgQuest();
    city->toField();  // before the outskirts reply
    settle();
    EXPECT_EQ(city->BgPage, WorldScene::kWorldPage);
    EXPECT_EQ(layersShown(city), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(city->topUI().root->isVisible());
    // The reply was stored all the same.
    EXPECT_EQ(PlayerData::getInstanse()->outSideBuild.size(), 35u);
}

TEST_F(WorldScenePagesTest, OfTwoReloadsInFlightTheLaterReplyWins) {
    auto city = enter();
    settle();
    // Atomic because the server's handler increments it while the test's pump reads it, and the
    // two may run on different threads.
    std::atomic<int> calls{0};
    server().setHandler("InterfaceAction", "loadInterface", [&](const devserver::TcpRequest&) {
        Json reply = fixture;
        // The increment comes before the comparison, so the first request gets 1111 and any later
        // one 2222. The gold value thus tells which reply was applied last.
        reply["playerInfoVO"]["gold"] = ++calls == 1 ? 1111 : 2222;
        return devserver::Reply::ok(reply);
    });
    WorldScene::BaseQuest(false);
    WorldScene::BaseQuest(false);
    // With false, BaseQuest puts up no wait layer, so waiting for the layers to go would prove
    // nothing here; the pump below watches the call count and the gold instead.
    EXPECT_EQ(waitLayers(), 0);
    ASSERT_TRUE(pumpUntil([&] { return calls == 2 && PlayerData::getInstanse()->basic().gold == 2222; }));
    // Runs another 20 steps of 0.1, so that a first reply arriving late would have time to put
    // 1111 back and be caught.
    for (int i = 0; i < 20; ++i) advance(0.1f);
    EXPECT_EQ(PlayerData::getInstanse()->basic().gold, 2222);
    EXPECT_EQ(topText(city, "Text_gold"), "2.2K");
}

TEST_F(WorldScenePagesTest, TheTopBarShowsShortNumbersWarningColoursTheVipMedalAndFullBars) {
    auto city = enter();
    settle();
    auto pd = PlayerData::getInstanse();
    // The values sit on either side of the rules checked below. Against a protected amount of
    // 100000, crystal is under, oil over and ferrum equal. The caps give 80000 of 160000 and
    // 150000 of 300000 as 50 percent, 100000 of 400000 as 25, and titanium has a cap of 0.
    for (const auto& [field, value] : std::vector<std::pair<const char*, long long>>{{"protect", 100000},
                                                                                     {"crystal", 80000},
                                                                                     {"oil", 150000},
                                                                                     {"ferrum", 100000},
                                                                                     {"lead", 999},
                                                                                     {"titanium", 2160},
                                                                                     {"gold", 8600},
                                                                                     {"comat", 2345678},
                                                                                     {"energy", 60},
                                                                                     {"vipLv", 0},
                                                                                     {"crystalMax", 160000},
                                                                                     {"oilMax", 300000},
                                                                                     {"ferrumMax", 400000},
                                                                                     {"leadMax", 1000},
                                                                                     {"titaniumMax", 0},
                                                                                     {"exp", 25},
                                                                                     {"expMax", 100}}) {
        pd->setBasicField(field, value);
    }
    city->FreshTopPage();
    auto colour = [&](const char* name) {
        const auto c = city->topUI().find<engine::Text>(name)->getTextColor();
        return std::vector<int>{c.r, c.g, c.b};
    };
    const std::vector<int> white{255, 255, 255}, yellow{255, 235, 164};
    EXPECT_EQ(colour("Text_crystal"), white);
    EXPECT_EQ(colour("Text_oil"), yellow);
    EXPECT_EQ(colour("Text_ferrum"), yellow);  // equal to the protected amount
    // Below 1000 the number is shown whole. Above that it is divided by a thousand or a million
    // and rounded to one decimal, which is kept even when zero: 2160 becomes 2.2K, 2345678 becomes
    // 2.3M and 80000 becomes 80.0K.
    EXPECT_EQ(topText(city, "Text_crystal"), "80.0K");
    EXPECT_EQ(topText(city, "Text_lead"), "999");
    EXPECT_EQ(topText(city, "Text_titanium"), "2.2K");
    EXPECT_EQ(topText(city, "Text_gold"), "8.6K");
    EXPECT_EQ(topText(city, "Text_comat"), "2.3M");
    auto percent = [&](const char* name) { return city->topUI().find<engine::LoadingBar>(name)->getPercent(); };
    // 60 of 50 would be 120 percent; the bar stops at 100.
    EXPECT_FLOAT_EQ(percent("LoadingBar_12"), 100);  // energy 60 of 50
    EXPECT_FLOAT_EQ(percent("LoadingBar_1"), 50);
    EXPECT_FLOAT_EQ(percent("LoadingBar_2"), 50);
    EXPECT_FLOAT_EQ(percent("LoadingBar_3"), 25);
    EXPECT_FLOAT_EQ(percent("LoadingBar_11"), 25);
    // A cap of 0 must give an empty bar instead of a division by zero.
    EXPECT_FLOAT_EQ(percent("LoadingBar_5"), 0);  // no cap
    // Gives a readable placeholder when the node is missing or is not an image, so a failed
    // comparison shows the cause without a crash.
    auto medal = [&] {
        auto n = city->topUI().find("Button_3/Image_4");
        auto image = std::dynamic_pointer_cast<engine::ImageView>(n);
        return image ? image->getTextureName() : std::string("<none>");
    };
    // The picture's number is the VIP level plus one: level 0 uses medal 1 and level 10 uses medal
    // 11.
    EXPECT_EQ(medal(), "res/pic/vip/icon/icon_vip_medal_1.png");
    pd->setBasicField("vipLv", 10);
    pd->setBasicField("energy", 25);
    city->FreshTopPage();
    EXPECT_EQ(medal(), "res/pic/vip/icon/icon_vip_medal_11.png");
    EXPECT_FLOAT_EQ(percent("LoadingBar_12"), 50);
    // A value the tables do not know: a neutral picture, one log line, never a made-up path.
    pd->setBasicField("vipLv", 11);
    // Cleared so that the count below covers only the two redraws that follow; together they may
    // log the unknown level once, not once each.
    clearLog();
    city->FreshTopPage();
    city->FreshTopPage();
    EXPECT_EQ(medal().find("medal_12"), std::string::npos);
    size_t lines = 0;
    for (const auto& line : logLines()) lines += line.find("VIP medal") != std::string::npos;
    EXPECT_EQ(lines, 1u);
}

TEST_F(WorldScenePagesTest, HidingTheMiddleLayerKeepsTheQuickButtonsAndRestoresTheFirstScales) {
    auto city = enter();
    settle();
    auto middle = city->MiddleUI().root;
    auto buff = middle->getChildByName("Button_L1");
    auto quick = middle->getChildByName("Button_07");
    ASSERT_TRUE(buff && quick);
    // A scale other than 1 shows that the button's own scale comes back, not a default.
    buff->setScale(0.8f);
    city->SetMiddleVisible(false);
    // The second hide finds the button already at 0. Were that scale recorded over the first one,
    // showing the layer again would restore 0 and the button would stay hidden.
    city->SetMiddleVisible(false);
    EXPECT_FLOAT_EQ(buff->getScaleX(), 0);
    EXPECT_FLOAT_EQ(quick->getScaleX(), 1);
    city->SetMiddleVisible(true);
    EXPECT_FLOAT_EQ(buff->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(buff->getScaleY(), 0.8f);
    city->SetMiddleVisible(true);  // nothing kept: nothing changes
    EXPECT_FLOAT_EQ(buff->getScaleX(), 0.8f);
}

TEST_F(WorldScenePagesTest, TheFreePlotPromptLeadsToTheFirstEmptyPlot) {
    auto city = enter();
    settle();
    auto pd = PlayerData::getInstanse();
    // Only the last plot is free: far from where the map starts.
    for (auto& block : pd->outSideBuild) block.templateId = block.blockId == 35 ? 0 : 14;
    // A templateId of 0 marks a plot as empty. The other plots have just been given a non-zero
    // one, so the search has to go through to plot 35.
    const auto* empty = PlayerDataBuild::getSpaceOutSide(*pd);
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->blockId, 35);
    // The plot's blockId is the key of its gBlock row, and the row's position is the name of the
    // plot's button on the outskirts map.
    const auto* row = gBlock::get(static_cast<int>(empty->blockId));
    ASSERT_NE(row, nullptr);
    NoviceGuide::clearState();
    city->CheckSpaceOutSide();
    auto prompt = city->MiddleUI().find("panel_prompt");
    ASSERT_TRUE(prompt && prompt->isVisible());
    tap(engine::LayoutLoader::lookup(prompt, "text_02"));
    EXPECT_FALSE(prompt->isVisible());
    // Checked before any settling: the tap changes the page number at once, while the visible
    // layers are compared only after the reply.
    EXPECT_EQ(city->BgPage, WorldScene::kOutsidePage);
    auto plot = engine::LayoutLoader::lookup(city->OutSideGbButton(), row->position);
    ASSERT_NE(plot, nullptr);
    // The plot has come into the outskirts view.
    auto view = city->OutSideBg().find<engine::ScrollView>("ScrollView_1");
    ASSERT_NE(view, nullptr);
    // The plot's position is relative to its parent, so it goes to world space through the parent
    // and from there into the view's space. The bounds below then hold whatever the map's scroll
    // offset is.
    const engine::Vec2 inView = view->convertToNodeSpace(plot->getParent()->convertToWorldSpace(plot->getPosition()));
    EXPECT_GE(inView.x, 0);
    EXPECT_LE(inView.x, 640);
    EXPECT_GE(inView.y, 0);
    EXPECT_LE(inView.y, 1010);
    advance(0.2f);  // the flashes darken it
    EXPECT_LT(plot->getColor().r, 255);
    settle();
    EXPECT_EQ(layersShown(city), (std::vector<bool>{false, true, false}));

    // Every plot has a button on the outskirts map, and the way back is none of them.
    for (int id = 1; id <= 35; ++id) {
        const auto* r = gBlock::get(id);
        ASSERT_NE(r, nullptr) << id;
        EXPECT_NE(r->position, "Button_1");
        EXPECT_NE(engine::LayoutLoader::lookup(city->OutSideGbButton(), r->position), nullptr) << r->position;
    }
    // The table ends at plot 35, and an id past the end gives null, which callers have to check.
    EXPECT_EQ(gBlock::get(36), nullptr);
}

TEST_F(WorldScenePagesTest, AReplayOverTheCityPausesTheRedrawAndHidesOnlyWhatItShould) {
    auto city = enter();
    settle();
    city->setChildVisible(false);
    EXPECT_TRUE(city->isPauseUpdate);
    EXPECT_EQ(layersShown(city), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(city->topUI().root->isVisible());
    // Changed during the pause, so the label must keep its old text. The same advance of 1.1 after
    // the pause brings 5.5M, which shows that the step is long enough for a redraw.
    PlayerData::getInstanse()->setBasicField("gold", 5500000);
    advance(1.1f);
    EXPECT_NE(topText(city, "Text_gold"), "5.5M");
    city->setChildVisible(true);
    EXPECT_EQ(layersShown(city), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(city->topUI().root->isVisible());
    advance(1.1f);
    EXPECT_EQ(topText(city, "Text_gold"), "5.5M");

    // On the world map the replay leaves the head-up display alone.
    atLevel(3);
    city->toField();
    settle();
    city->setChildVisible(false);
    // Ending the replay must bring back only what the current page shows. The top bar was already
    // hidden on the world map and has to stay so.
    city->setChildVisible(true);
    EXPECT_EQ(layersShown(city), (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(city->topUI().root->isVisible());
}

TEST_F(WorldScenePagesTest, TheGuideEndOffersTheCampaignEffectOnce) {
    auto city = enter();
    settle();
    auto& store = engine::UserDefault::getInstance();
    // The key lives in the local store and may hold a value from earlier, so it is put to 0,
    // meaning the effect has not been offered yet.
    store.setIntegerForKey(WorldScene::kFirstStageKey, 0);
    NoviceGuide::clearState();
    const size_t tips = sent("InterfaceAction", "getGametips");
    WorldScene::onGuideEnd();
    settle();
    EXPECT_EQ(store.getIntegerForKey(WorldScene::kFirstStageKey, 0), 1);
    EXPECT_EQ(sent("InterfaceAction", "getGametips"), tips + 1);
    auto campaign = city->BottomUI().find("ListView_1/Button_2");
    ASSERT_NE(campaign, nullptr);
    // The effect is attached to the campaign button as a child, so an unchanged count after the
    // second call means that none was added again.
    const size_t children = campaign->getChildrenCount();
    WorldScene::onGuideEnd();
    EXPECT_EQ(campaign->getChildrenCount(), children);
}

// The expected offsets are percentages of the whole map, not of the distance it can scroll: 30
// percent of 1600 is 480, 20 percent of 1400 is 280, and 20 and 10 percent of the outskirts are
// 237.2 and 117.4. The zero cases come after the others, so each page also has to scroll back to
// its corner.
TEST_F(WorldScenePagesTest, AScriptedScrollGoesToItsShareOfTheWholeMapAtZoomOne) {
    auto city = enter();
    settle();
    // The share of the whole map's width and height that the view's left and
    // top edges come to: the base map is 1600 x 1400, the outskirts 1186 x 1174.
    struct Case {
        int page;
        engine::Vec2 percent;
        float fromLeft, fromTop;
    } cases[] = {
        {WorldScene::kBasePage, {30, 20}, 480, 280},
        {WorldScene::kOutsidePage, {20, 10}, 237.2f, 117.4f},
        {WorldScene::kOutsidePage, {0, 0}, 0, 0},
        {WorldScene::kBasePage, {0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + ": " + std::to_string(c.percent.x) + ", " + std::to_string(c.percent.y));
        auto& layer = c.page == WorldScene::kBasePage ? city->BaseBg() : city->OutSideBg();
        auto view = layer.find<engine::ScrollView>("ScrollView_1");
        ASSERT_NE(view, nullptr);
        // Zoomed in on purpose: the scroll must first return the map to zoom 1, and the check
        // right after the call shows that this is not animated.
        view->setZoomScale(1.5f);
        city->BgPage = c.page;
        city->moveMainCity(1, c.percent);
        EXPECT_FLOAT_EQ(view->getZoomScale(), 1);
        advance(1.1);
        const engine::Vec2 at = view->getInnerContainerPosition();
        // Positions count upwards from the bottom, so this is the container's y when the map's top
        // edge meets the view's. With a view 1010 high and a map 1400 high it is -390; scrolling
        // 280 down raises y to -110, and the difference is the 280 expected.
        const float top = view->getContentSize().height - view->getInnerContainerSize().height;
        EXPECT_NEAR(-at.x, c.fromLeft, 0.5);
        EXPECT_NEAR(at.y - top, c.fromTop, 0.5);
    }
    // The world map scrolls nothing.
    auto outskirts = city->OutSideBg().find<engine::ScrollView>("ScrollView_1");
    const engine::Vec2 before = outskirts->getInnerContainerPosition();
    // The outskirts were left at their corner by the cases above, so a scroll to 20 and 10 percent
    // would visibly move them if the page were ignored.
    city->BgPage = WorldScene::kWorldPage;
    city->moveMainCity(1, {20, 10});
    advance(1.1);
    EXPECT_EQ(outskirts->getInnerContainerPosition(), before);
}

TEST_F(WorldScenePagesTest, TheJumpsToTheWorldMapAndTheOutskirtsTurnTheCitysPage) {
    auto city = enter();
    settle();
    // Level 3 is the least that opens the world map; below it the jump with code 2 could not reach
    // the page expected here.
    atLevel(3);
    // Code 2 leads to the world map and code 6 to the outskirts. The world map comes twice so that
    // it is reached both from the base and from the outskirts.
    struct Case {
        const char* code;
        int page;
    } cases[] = {{"2", WorldScene::kWorldPage}, {"6", WorldScene::kOutsidePage}, {"2", WorldScene::kWorldPage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_TRUE(TaskInfo::StaticGotoHere(TaskInfo::JumpRecord{c.code, ""}));
        settle();
        EXPECT_EQ(city->BgPage, c.page);
        EXPECT_EQ(layersShown(city), (std::vector<bool>{false, c.page == WorldScene::kOutsidePage,
                                                        c.page == WorldScene::kWorldPage}));
    }
}

}  // namespace
