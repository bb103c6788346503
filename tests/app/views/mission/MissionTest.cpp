// The campaign map on recorded requests: open chapters, star texts, the
// marker and the red arrow, the scroll rule, the buff strip and its card,
// the buff push's registration and the kept layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "app/cfg/StringRes.h"
#include "app/views/kit/showShader.h"
#include "app/views/mission/CampaignFixture.h"
#include "engine/ImageView.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// The marker node carries this whole string as its name, semicolons included, so lookups must pass
// it unchanged.
constexpr const char* kTarget = "res/art/UI/effect/target_inside;target_inside;target_inside";

// Adds lookups on an open map to the campaign fixture. They take one-based chapter numbers and use
// the panel without a null check, so a number outside 1 to 21 would crash a test rather than fail
// it.
class MissionTest : public CampaignFixture {
protected:
    engine::NodePtr panel(const std::shared_ptr<Mission>& map, int n) {
        return map->seekNodeByName("Panel_char_" + std::to_string(n));
    }
    // The marker hangs below the panel's Node_progress, and the search is for a direct child of
    // that node. A marker placed anywhere else counts as absent.
    bool marked(const std::shared_ptr<Mission>& map, int n) {
        return panel(map, n)->getChildByName("Node_progress")->getChildByName(kTarget) != nullptr;
    }
    // Finds the window by its type, among the map's direct children only, so it works whatever
    // name the window has.
    bool chapterWindowOpen(const std::shared_ptr<Mission>& map) {
        for (const auto& c : map->getChildren()) {
            if (std::dynamic_pointer_cast<CharInfo>(c)) return true;
        }
        return false;
    }
};

// Covers the first chapter, one in the middle and the last. With charId 3, panels 1 to 3 must be
// in colour, 4 to 21 grey, and the marker must be on 3 alone.
TEST_F(MissionTest, ChaptersUpToTheOneReachedAreOpenAndMarkedThere) {
    struct Case {
        int charId, missionId, open;
    };
    for (const Case c : {Case{1, 1, 1}, Case{3, 5, 3}, Case{21, 17, 21}}) {
        progress(c.charId, c.missionId);
        auto map = openMap();
        for (int n = 1; n <= 21; ++n) {
            auto icon = panel(map, n)->getChildByName("Image_icon");
            EXPECT_EQ(showShader::isshowShaderGray(*icon), n > c.open) << c.charId << " chapter " << n;
            EXPECT_EQ(marked(map, n), n == c.open) << c.charId << " chapter " << n;
        }
        // The map comes off before the next case because openings share one layout root, which can
        // hang under only one map at a time.
        map->removeFromParent();
    }
}

TEST_F(MissionTest, StarTextsCountEachChaptersEntryOutOf48) {
    // A chapter's stars come from the entry at its place in the list: the first entry gives
    // chapter 1 its 48, the second gives chapter 2 its 41. Chapters past the end of the list, such
    // as 3 and 21, show 0.
    progress(3, 5, Json::array({{{"count", 48}}, {{"count", 41}}}));
    auto map = openMap();
    EXPECT_EQ(textNamed(panel(map, 1), "Text_star"), "48/48");
    EXPECT_EQ(textNamed(panel(map, 2), "Text_star"), "41/48");
    EXPECT_EQ(textNamed(panel(map, 3), "Text_star"), "0/48");
    EXPECT_EQ(textNamed(panel(map, 21), "Text_star"), "0/48");
    map->removeFromParent();

    // No star list is given this time. Chapters 1 and 2 must fall back to 0/48 even though the
    // kept layout last showed 48 and 41 there.
    progress(1, 1);
    map = openMap();
    for (int n : {1, 2, 21}) EXPECT_EQ(textNamed(panel(map, n), "Text_star"), "0/48") << n;
}

TEST_F(MissionTest, ATapOnAnOpenChapterOpensItsWindowAndALockedOneDoesNothing) {
    progress(1, 1);
    auto map = openMap();
    // The locked chapter is tapped first, while no window is open, so a window found afterwards
    // can only come from this tap.
    tap(panel(map, 2));
    EXPECT_FALSE(chapterWindowOpen(map));
    tap(panel(map, 1));
    ASSERT_TRUE(chapterWindowOpen(map));
    EXPECT_EQ(g_charInfo.lock()->chapter(), 1);
}

TEST_F(MissionTest, AFirstPlayersMapShowsChapterOneWhereTheGuideFramesIt) {
    progress(1, 1);
    auto map = openMap();
    auto one = panel(map, 1);
    // The panel stands at (214, 973) in the map and is 200 by 190, so its centre there is (314,
    // 1068). With the 1229-high map at its top end in a view 1016 high, everything sits 213 lower,
    // which gives 855.
    const engine::Vec2 centre = worldCentre(one);
    EXPECT_NEAR(centre.x, 314, 1);
    EXPECT_NEAR(centre.y, 855, 1);
    EXPECT_EQ(one->getContentSize().width, 200);
    EXPECT_EQ(one->getContentSize().height, 190);
}

// The map goes to one of its two ends and does not centre on the chapter: percent 0 is the top and
// 100 the bottom. Half of 1229 is 614.5, so 695 picks the top and 465 the bottom, which makes 9
// and 10 the pair on either side of the switch.
TEST_F(MissionTest, TheMapShowsTheTopEndForHighChaptersAndTheBottomEndForLowOnes) {
    struct Case {
        int charId;
        float vertical;
    };
    // Chapter 9's panel stands at y 695 (above half the map's 1229), chapter 10's at 465.
    for (const Case c : {Case{1, 0}, Case{9, 0}, Case{10, 100}, Case{21, 100}}) {
        progress(c.charId, 1);
        auto map = openMap();
        auto view = std::dynamic_pointer_cast<engine::ScrollView>(map->seekNodeByName("ScrollView_map"));
        EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), c.vertical) << c.charId;
        // The chapter reached is in view.
        const engine::Vec2 centre = worldCentre(panel(map, c.charId));
        EXPECT_GE(centre.x, 0) << c.charId;
        EXPECT_LE(centre.x, 640) << c.charId;
        EXPECT_GE(centre.y, 0) << c.charId;
        EXPECT_LE(centre.y, 1016) << c.charId;
        map->removeFromParent();
    }
}

TEST_F(MissionTest, TheRedArrowFliesOverRandomPointsAndLandsOnTheChapter) {
    // Draws are used in pairs, x offset then y offset, so these six make three points around the
    // chapter: (-300, 500), (300, -500) and (7, -8).
    std::deque<int> draws = {-300, 500, 300, -500, 7, -8};
    std::vector<std::pair<int, int>> asked;
    // The function holds references to draws and asked, so both must live as long as the map can
    // still draw, which includes the redraw at the end of the test.
    Mission::setRandom([&](int lo, int hi) {
        asked.emplace_back(lo, hi);
        // Once the six prepared numbers are used up, further draws give 0, which lies within both
        // ranges.
        const int v = draws.empty() ? 0 : draws.front();
        if (!draws.empty()) draws.pop_front();
        return v;
    });
    progress(1, 1);
    auto map = openMap();
    auto inner =
        std::dynamic_pointer_cast<engine::ScrollView>(map->seekNodeByName("ScrollView_map"))->getInnerContainer();
    // Chapter 1's anchor: the panel at (214, 973) and the anchor at (100, 105) in it.
    const engine::Vec2 spot{314, 1078};
    // All six numbers are drawn while the map opens, before any time passes. The check is fatal
    // because a different count would make the positions below meaningless.
    ASSERT_EQ(asked.size(), 6u);
    for (size_t i = 0; i < asked.size(); ++i) {
        // Even places are x offsets within 300 and odd places y offsets within 500.
        EXPECT_EQ(asked[i], (i % 2 == 0 ? std::pair{-300, 300} : std::pair{-500, 500})) << i;
    }
    auto arrow = inner->getChildByName("Mission_red_arrow");
    ASSERT_NE(arrow, nullptr);
    // The flight begins on the first random point, (314 - 300, 1078 + 500) = (14, 1578), and not
    // on the chapter.
    EXPECT_EQ(arrow->getPosition(), (engine::Vec2{spot.x - 300, spot.y + 500}));
    advance(0.2);
    EXPECT_EQ(arrow->getPosition(), (engine::Vec2{spot.x + 300, spot.y - 500}));
    advance(0.4);
    EXPECT_EQ(arrow->getPosition(), (engine::Vec2{spot.x + 7, spot.y - 8}));
    // This brings the total to 1.25 s. By then the flying arrow is gone and a node with another
    // name stands exactly on the chapter, without the last offset of (7, -8).
    advance(0.65);
    EXPECT_EQ(inner->getChildByName("Mission_red_arrow"), nullptr);
    auto landed = inner->getChildByName("Mission_red_arrow_play");
    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->getPosition(), spot);
    // A redraw replaces the landed arrow with a new flight.
    Mission::freshBuf();
    EXPECT_EQ(inner->getChildByName("Mission_red_arrow_play"), nullptr);
    EXPECT_NE(inner->getChildByName("Mission_red_arrow"), nullptr);
}

TEST_F(MissionTest, BuffIconsShowTheirKindAndAreGreyWhenNoneIsHeld) {
    progress(1, 1);
    // The type picks the icon to fill and an id of 0 means no buff is held. The type 9 entry is
    // not checked itself; it must only leave the other two icons right.
    auto map = openMap(Json::array({{{"id", 0}, {"type", 4}}, {{"id", 5}, {"type", 2}}, {{"id", 3}, {"type", 9}}}));
    auto four = std::dynamic_pointer_cast<engine::ImageView>(map->seekNodeByName("Image_buff_4"));
    auto two = std::dynamic_pointer_cast<engine::ImageView>(map->seekNodeByName("Image_buff_2"));
    EXPECT_EQ(four->getTextureName(), "res/pic/player/skill/icon_skill_accurate.png");
    EXPECT_EQ(four->getColor(), (engine::Color3B{120, 120, 120}));
    EXPECT_EQ(two->getTextureName(), "res/pic/common/icon/tank/btn_tank_attribute_1.png");
    EXPECT_EQ(two->getColor(), (engine::Color3B{255, 255, 255}));
}

// The id is not the level: id 5 of type 2 is level 2. There the first two level lines are white,
// the third is red, and only the second notice shows.
TEST_F(MissionTest, TheBuffCardShowsTheLevelHeldAndColoursWhatIsStillToEarn) {
    const engine::Color3B red{250, 10, 10}, white{250, 250, 250};
    struct Case {
        Json entry;
        std::string level;
        // The one-based notice line that is visible, or 0 when none of the three may be.
        int notice;
        engine::Color3B got[3];
        engine::Color3B open[2];
    };
    const Case cases[] = {
        {{{"id", 0}, {"type", 4}}, StringRes::text("task_unfinish"), 0, {red, red, red}, {red, red}},
        {{{"id", 5}, {"type", 2}}, StringRes::format("cur_level", 2), 2, {white, white, red}, {white, white}},
    };
    progress(1, 1);
    for (const Case& c : cases) {
        auto map = openMap(Json::array({c.entry}));
        const int kind = c.entry["type"].get<int>();
        tap(map->seekNodeByName("Image_buff_" + std::to_string(kind)));
        auto card = map->getChildByName("Buff_Info");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(textNamed(card, "Text_level"), c.level);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(card->seekNodeByName("Text_notice_" + std::to_string(i))->isVisible(), i == c.notice) << i;
            auto got = std::dynamic_pointer_cast<engine::Text>(card->seekNodeByName("Text_got_" + std::to_string(i)));
            // Text colours also have an alpha part, so only red, green and blue are copied for the
            // comparison.
            EXPECT_EQ(engine::Color3B(got->getTextColor().r, got->getTextColor().g, got->getTextColor().b),
                      c.got[i - 1])
                << kind << " level line " << i;
            EXPECT_EQ(textNamed(card, "Text_title_" + std::to_string(i)),
                      StringRes::text("PVEbuff__Name_" + std::to_string(kind)) + "Lv." + std::to_string(i));
        }
        for (int i = 2; i <= 3; ++i) {
            auto open = std::dynamic_pointer_cast<engine::Text>(card->seekNodeByName("Text_open_" + std::to_string(i)));
            EXPECT_EQ(engine::Color3B(open->getTextColor().r, open->getTextColor().g, open->getTextColor().b),
                      c.open[i - 2])
                << kind << " opening line " << i;
        }
        map->removeFromParent();
        // The card's pop-in blocks touches for a moment.
        advance(0.5);
    }
}

TEST_F(MissionTest, TheCloseButtonSlidesTheMapDownAndThenRemovesIt) {
    progress(1, 1);
    auto map = openMap();
    EXPECT_TRUE(ViewManager::isViewOpen(map));
    tap(map->seekNodeByName("Button_close"));
    // Right after the tap the map must still be on the scene, since removal waits for the slide to
    // end.
    EXPECT_EQ(map->getParent(), scene().get());
    advance(0.4);
    // The test's own pointer keeps the map alive after its removal, so its parent and its entry in
    // ViewManager can still be asked for.
    EXPECT_EQ(map->getParent(), nullptr);
    EXPECT_EQ(Mission::current(), nullptr);
    EXPECT_FALSE(ViewManager::isViewOpen(map));
}

TEST_F(MissionTest, ReopeningShowsTheSameLayoutWithTheMarkerRebuilt) {
    progress(1, 1);
    auto first = openMap();
    const engine::NodePtr root = Mission::layout()->root;
    EXPECT_EQ(root->getParent(), first.get());
    first->removeFromParent();
    // Leaving the scene took the marker away.
    EXPECT_FALSE(marked(first, 1));
    progress(2, 3);
    // The second map takes over the same layout root, so whatever the first opening changed on it
    // is still there unless it is reset.
    auto second = openMap();
    EXPECT_EQ(Mission::layout()->root, root);
    EXPECT_EQ(root->getParent(), second.get());
    // The old marker must not come back with the reused root, now that progress has moved from
    // chapter 1 to 2.
    EXPECT_FALSE(marked(second, 1));
    EXPECT_TRUE(marked(second, 2));
    EXPECT_EQ(Mission::current(), second);
}

}  // namespace
