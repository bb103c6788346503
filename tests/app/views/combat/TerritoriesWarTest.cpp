// The territory war map on recorded requests: arrows from the held
// territories, owner tints, the detail, the ranking, the placing and the
// scrolling of the map, and replies that come after the window closed.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/gTerritory.h"
#include "app/support/UiKitFixture.h"
#include "app/views/kit/showShader.h"
#include "app/views/combat/TerritoriesWar.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/ScrollView.h"

namespace {

using engine::Json;

// The player's army group. In the replies below 301 marks his territories, 302 those of another
// group and 0 those nobody holds.
constexpr int64_t kGuild = 301;

// A reply where the army group `guild` holds `own` and another group holds `others`.
Json war(const std::set<int>& own, const std::set<int>& others = {}, Json ranks = Json::array(), int ownRank = 1) {
    // The reply lists all 20 territories, the free ones included. An id given in both sets counts
    // as the player's own.
    Json lands = Json::array();
    for (int id = 1; id <= 20; ++id) {
        const bool mine = own.count(id) > 0, theirs = others.count(id) > 0;
        lands.push_back({{"id", id},
                         {"guildId", mine ? kGuild : theirs ? 302 : 0},
                         {"guildName", mine ? "Steel" : theirs ? "Storm" : ""},
                         {"speedUp", 0.05},
                         {"gold", 10}});
    }
    // The total speedUp of 0.07 differs on purpose from the 0.05 of each territory, so a header
    // that reads the wrong one is noticed. The player's own rank travels apart from the ranking
    // list, so the two can be set independently.
    return {{"count", static_cast<int>(own.size())}, {"speedUp", 0.07}, {"gold", 20}, {"keepcost", 9},
            {"territoryVOs", lands}, {"territoryRankVO", {{"rank", ownRank}, {"guildName", "Steel"}, {"lv", 4}, {"count", 2}}},
            {"territoryRankVOs", ranks}};
}

// Places run from 1 to n. As the window puts the own row at index 0, the row at index i shows
// place i.
Json ranking(int n) {
    Json list = Json::array();
    for (int i = 1; i <= n; ++i) list.push_back({{"rank", i}, {"guildName", "G" + std::to_string(i)}, {"lv", 3}, {"count", 1}});
    return list;
}

// The tests build a reply with war(), open the map on it and answer later requests by calling
// their callbacks with another war() reply.
class TerritoriesWarTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
        setPlayerRecord({{"playerId", 10001}, {"guildId", kGuild}, {"guildName", "Steel"}, {"gold", 100}});
    }
    void TearDown() override {
        if (window) window->removeFromParent();
        window.reset();
        UiKitFixture::TearDown();
    }
    // Does not take an earlier window out of the scene. A test that opens several has to remove
    // the old one first, as the loops below do.
    void open(const Json& reply) {
        window = TerritoriesWar::create(reply);
        scene()->addChild(window);
    }
    // Collects the names of the arrows that are showing. An arrow missing from the layout is
    // passed over here without a word; the layout test is what catches it.
    std::set<std::string> visibleArrows() {
        std::set<std::string> out;
        for (auto [a, b] : allPairs())
            if (auto n = window->layout().root ? findIn("arrow_" + std::to_string(a) + "_" + std::to_string(b)) : nullptr)
                if (n->isVisible()) out.insert(n->getName());
        return out;
    }
    // The pairs have a direction: arrow_1_4 runs from 1 to 4 and is a different node from
    // arrow_4_1.
    static std::vector<std::pair<int, int>> allPairs() {
        std::vector<std::pair<int, int>> out;
        for (int a = 1; a <= 20; ++a)
            for (int b : gTerritory::neighbours(a)) out.emplace_back(a, b);
        return out;
    }
    engine::NodePtr findIn(const std::string& name) { return window->seekNodeByName(name); }
    std::shared_ptr<TerritoriesWar> window;
};

TEST_F(TerritoriesWarTest, TheLayoutHasEveryNodeTheMapContractNames) {
    std::vector<std::string> names = {"ScrollView_map", "Button_left", "Button_right", "Button_scout", "Button_info",
                                      "Text_terrName", "Text_owner", "Text_income", "ListView_rank", "Panel_rank_own",
                                      "Panel_rank_1", "Panel_rank_2", "Panel_rank_3", "Panel_rank_item"};
    for (int id = 1; id <= 20; ++id)
        for (const char* p : {"territories_", "icon_chapter_", "icon_light_"}) names.push_back(p + std::to_string(id));
    // The arrow names come from the neighbour table, so a new neighbour in the table needs its
    // arrow in the layout too.
    for (auto [a, b] : allPairs()) names.push_back("arrow_" + std::to_string(a) + "_" + std::to_string(b));
    EXPECT_TRUE(engine::LayoutLoader::missingNames(TerritoriesWar::kLayout, names).empty());
}

// An arrow needs a held territory at its start and one not held at its end. Territory 2 belongs to
// another group in every case and must send out none. In the last case the reply still gives 1 and
// 3 to group 301, but the player has left it.
TEST_F(TerritoriesWarTest, ArrowsRunFromHeldTerritoriesToNeighboursNotHeld) {
    struct Case {
        std::set<int> own;
        int64_t playerGuild;
        std::set<std::string> arrows;
    };
    const std::vector<Case> cases = {
        {{1, 3}, kGuild, {"arrow_1_4", "arrow_1_9", "arrow_3_14", "arrow_3_15"}},
        {{}, kGuild, {}},
        {{1, 3}, 0, {}},  // without an army group the player holds nothing
    };
    for (const auto& c : cases) {
        setPlayerRecord({{"guildId", c.playerGuild}, {"guildName", "Steel"}});
        if (window) window->removeFromParent();
        open(war(c.own, {2}));
        EXPECT_EQ(visibleArrows(), c.arrows) << c.own.size() << "/" << c.playerGuild;
    }
}

TEST_F(TerritoriesWarTest, AreasAreTintedByOwner) {
    open(war({1, 3}, {2}));
    EXPECT_EQ(findIn("territories_1")->getColor(), (engine::Color3B{0, 255, 24}));
    EXPECT_EQ(findIn("territories_2")->getColor(), (engine::Color3B{255, 0, 0}));
    EXPECT_EQ(findIn("territories_4")->getColor(), (engine::Color3B{255, 255, 255}));

    // Without an army group nothing is green: the same territory is another group's.
    setPlayerRecord({{"guildId", 0}});
    // Draws again from the reply the window already has. Just the player's record has changed,
    // which is enough to turn territory 1 from green to red.
    window->FreshEarawarInfo();
    EXPECT_EQ(findIn("territories_1")->getColor(), (engine::Color3B{255, 0, 0}));
    // Territory 4 has guild 0, and so has the player now. Equal zeros must not count as ownership,
    // so the area stays white.
    EXPECT_EQ(findIn("territories_4")->getColor(), (engine::Color3B{255, 255, 255}));
}

// The window remembers the id of the tapped territory, not its data. A fresh reply is therefore
// looked up under the same id, and the owner goes from Steel to Storm to nobody while 3 stays
// selected.
TEST_F(TerritoriesWarTest, TheDetailIsEmptyUntilATapAndFollowsAFreshReply) {
    open(war({1, 3}, {2}));
    auto scout = std::dynamic_pointer_cast<engine::Button>(findIn("Button_scout"));
    EXPECT_EQ(textAt(window, "Text_terrName"), "");
    EXPECT_EQ(textAt(window, "Text_owner"), StringRes::text("null"));
    EXPECT_FALSE(scout->isEnabled());
    EXPECT_FALSE(findIn("icon_light_2")->isVisible());

    advance(0.25);  // the map is placed and shown
    tap(findIn("icon_chapter_3"));
    EXPECT_EQ(window->selected(), 3);
    EXPECT_EQ(textAt(window, "Text_terrName"), StringRes::text("territoryname_3"));
    EXPECT_EQ(textAt(window, "Text_owner"), "Steel");
    EXPECT_TRUE(scout->isEnabled());
    EXPECT_TRUE(findIn("icon_light_3")->isVisible());
    EXPECT_FALSE(findIn("icon_light_1")->isVisible());
    // The icons that are not selected are grey, and the selected one has its colour.
    EXPECT_TRUE(showShader::isshowShaderGray(*findIn("icon_chapter_1")));
    EXPECT_FALSE(showShader::isshowShaderGray(*findIn("icon_chapter_3")));

    // fresh: the selection stays on the id, the owner is the new one; "" shows the text null.
    window->fresh();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "openGuildwar");
    // This request sends null as its data, not an empty object.
    EXPECT_TRUE(sent[0].data.is_null());
    sent[0].callback(war({1}, {3}));
    EXPECT_EQ(textAt(window, "Text_owner"), "Storm");
    EXPECT_EQ(findIn("territories_3")->getColor(), (engine::Color3B{255, 0, 0}));
    window->fresh();
    sent[1].callback(war({1}));
    EXPECT_EQ(textAt(window, "Text_owner"), StringRes::text("null"));
    EXPECT_EQ(window->selected(), 3);
    // Emptied so that the tap on the scout button has to account for the one request found next.
    sent.clear();

    tap(scout);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "openTerritory");
    EXPECT_EQ(sent[0].data, (Json{{"terrId", 3}}));
}

// The own row comes first and up to 30 others follow: 45 entries give 31 rows, 4 give 5, and a
// list broken at its third entry gives 1 + 2 = 3. An own rank of 0 or below shows as "--".
TEST_F(TerritoriesWarTest, TheRankingShowsTheOwnRowAndAtMostThirtyMore) {
    struct Case {
        Json ranks;
        int ownRank;
        size_t rows;
        std::string ownPlace;
    };
    Json gap = ranking(5);
    gap[2] = nullptr;  // the third entry missing ends the list
    for (const Case& c : {Case{ranking(45), 0, 31, "--"}, Case{gap, 7, 3, "7"}, Case{ranking(4), -1, 5, "--"}}) {
        if (window) window->removeFromParent();
        open(war({1}, {}, c.ranks, c.ownRank));
        window->setTabSelect(2);
        auto list = std::dynamic_pointer_cast<engine::ListView>(findIn("ListView_rank"));
        ASSERT_EQ(list->getItems().size(), c.rows);
        EXPECT_EQ(textNamed(list->getItem(0), "Text_rank"), c.ownPlace);
        // The case with three rows has no item at index 4, so the check is left out there.
        if (c.rows > 4) {
            EXPECT_EQ(textNamed(list->getItem(4), "Text_rank"), "4");
            EXPECT_NE(list->getItem(1)->seekNodeByName("Image_medal"), nullptr);
        }
    }
}

// The map is hidden and not yet in place at 0.1 seconds, and shown at its start position at 0.25.
// Tests that tap on it have to wait that long first.
TEST_F(TerritoriesWarTest, TheMapIsPlacedAfterAFifthOfASecondAndScrollsWithinItsRange) {
    open(war({1}));
    auto map = window->map();
    ASSERT_NE(map, nullptr);
    auto content = findIn("ui_territories_war");
    ASSERT_NE(content, nullptr);
    advance(0.1);
    EXPECT_FALSE(content->isVisible());
    EXPECT_NE(map->getInnerContainerPosition(), (engine::Vec2{-241, -240}));
    advance(0.15);
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(map->getInnerContainerPosition(), (engine::Vec2{-241, -240}));

    // The left arrow held: 10 px a tick to the right, stopping at the map's left edge.
    window->setScrollStep(10);
    // Five ticks of 10 px move the map from -241 to -191. The ticks are called directly, so the
    // result does not depend on a timer.
    for (int i = 0; i < 5; ++i) window->scrollTick();
    EXPECT_FLOAT_EQ(map->getInnerContainerPosition().x, -191);
    // 40 more ticks would carry it 400 px, but 191 px are left before the edge, so it stops at 0.
    for (int i = 0; i < 40; ++i) window->scrollTick();
    EXPECT_FLOAT_EQ(map->getInnerContainerPosition().x, 0);
    EXPECT_FLOAT_EQ(map->getInnerContainerPosition().y, -240);
    window->setScrollStep(-10);
    for (int i = 0; i < 400; ++i) window->scrollTick();
    // The other limit is the view's width less the map's width, a negative number for a map wider
    // than its view. 4000 px of scrolling is meant to reach it.
    EXPECT_FLOAT_EQ(map->getInnerContainerPosition().x, map->getContentSize().width - map->getInnerContainerSize().width);
}

TEST_F(TerritoriesWarTest, TheMapsAnimationLoopsFramesZeroToEighty) {
    open(war({1}));
    const auto& timeline = window->content().timeline;
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_TRUE(timeline->isLooping());
    EXPECT_EQ(timeline->getStartFrame(), 0);
    EXPECT_EQ(timeline->getEndFrame(), 80);
    // Something on the map moves: the frames differ within a pass and come
    // round again after it.
    const float fps = timeline->getFrameRate();
    // The frame rate divides the times below, so 0 must end the test here.
    ASSERT_GT(fps, 0);
    auto light = findIn("icon_light_1");
    ASSERT_NE(light, nullptr);
    const float first = light->getOpacity();
    advance(40 / fps);
    const float middle = light->getOpacity();
    EXPECT_NE(middle, first) << "frame 40 looks like frame 0";
    // Frames 0 to 80 are 81 frames, so a whole pass takes 81 / fps seconds and leads back to about
    // the same point. The tolerance of 20 allows for a step that lands slightly beside it.
    advance(81 / fps);
    EXPECT_TRUE(timeline->isPlaying()) << "a second pass";
    EXPECT_NEAR(light->getOpacity(), middle, 20) << "one pass of 81 frames later the same point of the loop";
}

// 0.07 is the awkward value: times 100 it comes out a little above 7 in floating point, and the
// text must still read 7%. A real fraction such as 12.5% keeps its decimal.
TEST_F(TerritoriesWarTest, HeaderFiguresAndPercentages) {
    EXPECT_EQ(TerritoriesWar::percentText(0.3), "30%");
    EXPECT_EQ(TerritoriesWar::percentText(0.125), "12.5%");
    EXPECT_EQ(TerritoriesWar::percentText(0.07), "7%");
    open(war({1}));
    EXPECT_NE(textAt(window, "Text_speedUp").find("7%"), std::string::npos);
    EXPECT_EQ(textAt(window, "Text_guildName"), "Steel");
}

TEST_F(TerritoriesWarTest, RepliesAfterTheWindowClosedAreDropped) {
    open(war({1}));
    window->fresh();
    ASSERT_EQ(sent.size(), 1u);
    // A weak pointer watches the window without keeping it alive, so it can tell whether something
    // else does.
    std::weak_ptr<TerritoriesWar> closed = window;
    window->removeFromParent();
    window.reset();
    // Counted after the window has left, so whatever the late reply adds to the scene makes a
    // difference.
    const size_t children = scene()->getChildrenCount();
    // The recorded request still holds its callback here. If the callback owned the window, the
    // pointer would not have expired.
    EXPECT_TRUE(closed.expired()) << "the request in flight does not keep the closed window alive";
    // Cleared so that a line found later comes from the reply and not from opening or closing.
    clearLog();
    sent[0].callback(war({1, 3}));
    // Longer than the fifth of a second after which an open map is placed, so a delayed step left
    // behind would have run by now.
    advance(0.3);
    EXPECT_TRUE(closed.expired()) << "the reply brings no window back";
    EXPECT_EQ(scene()->getChildrenCount(), children) << "nothing is drawn for the reply";
    // The first line is read just when the check fails, and the log is not empty then.
    EXPECT_TRUE(logLines().empty()) << logLines().front();
    EXPECT_EQ(sent.size(), 1u) << "and it asks for nothing";
}

}  // namespace
