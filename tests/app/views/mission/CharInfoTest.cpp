// The chapter window on recorded requests: its openMission, the stage grid
// (locks, marker, stars), the energy line, the chests in their three states
// with their claim, the hidden chest row, and replies that come too late.
#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/views/mission/CampaignFixture.h"
#include "engine/ImageView.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// The effects are attached as children under these names, so a test sees whether one is running by
// looking for the child.
constexpr const char* kTarget = "res/art/UI/effect/target;target;target";
constexpr const char* kRotating = "res/art/UI/effect/rotating;rotating;rotating";

// One entry for each stage, starting with stage 1. A shorter list leaves the later stages without
// an entry, and an empty one leaves the whole chapter without stars.
Json stars(std::vector<int> counts, int chapter = 1) {
    Json out = Json::array();
    for (int c : counts) out.push_back({{"charId", chapter}, {"count", c}});
    return out;
}

// The shape of an openMission reply. The three rewards are the chests' states: 0 not claimable
// yet, 1 ready to claim, 2 taken.
Json record(Json starsVOs, int r1, int r2, int r3) {
    return {{"starsVOs", std::move(starsVOs)}, {"pveRewardVO", {{"reward1", r1}, {"reward2", r2}, {"reward3", r3}}}};
}

// Builds on the campaign fixture, which records the requests and answers them by position. open()
// brings a window to its drawn state, and the helpers below read the tree by node name, with
// stages, stars and chests counted from 1. A test sets progress() first, because the window draws
// its locks from the player's record.
class CharInfoTest : public CampaignFixture {
protected:
    // The map open and the chapter window on it, its openMission answered with `reply`.
    std::shared_ptr<CharInfo> open(int chapter, const Json& reply) {
        map = openMap();
        window = map->enterInChar(chapter);
        EXPECT_NE(window, nullptr);
        EXPECT_FALSE(sent.empty());
        // gtest's ASSERT needs a void function, and this one returns the window. The early return
        // keeps back() from being called on an empty list.
        if (sent.empty()) return window;
        const auto& ask = sent.back();
        EXPECT_EQ(ask.action, "PveAction");
        EXPECT_EQ(ask.method, "openMission");
        EXPECT_EQ(ask.data, (Json{{"charId", chapter}}));
        EXPECT_FALSE(ask.isShowUI);
        answer(sent.size() - 1, reply);
        return window;
    }
    // The rows exist once a reply has been drawn. Before that, at() throws rather than reading
    // past the end.
    engine::NodePtr stage(int m) { return window->stageRows().at(static_cast<size_t>(m - 1)); }
    bool locked(int m) { return stage(m)->getChildByName("Image_lock")->isVisible(); }
    bool marked(int m) { return stage(m)->getChildByName("Image_stage")->getChildByName(kTarget) != nullptr; }
    // A lit star has the full white tint and an unlit one is darkened to 10, 10, 10.
    bool starLit(int m, int k) {
        return stage(m)->getChildByName("Image_star_" + std::to_string(k))->getColor() ==
               engine::Color3B{255, 255, 255};
    }
    engine::NodePtr chest(int k) { return window->layout().find("Button_box_" + std::to_string(k)); }
    // Drops the alpha of the text colour so that it can be compared with a Color3B.
    engine::Color3B needColour(int k) {
        auto t = std::dynamic_pointer_cast<engine::Text>(chest(k)->getChildByName("Text_need"));
        return {t->getTextColor().r, t->getTextColor().g, t->getTextColor().b};
    }

    std::shared_ptr<Mission> map;
    std::shared_ptr<CharInfo> window;
};

TEST_F(CharInfoTest, StagesOpenUpToTheOneReachedWhichCarriesTheMarker) {
    struct Case {
        const char* name;
        int charId, missionId, chapter;
        int open;    // stages 1 to open are open
        int marker;  // 0: none
    };
    // In an earlier chapter everything is open and nothing is marked. In the current one the stage
    // reached is the last open one and carries the marker. With 17 the last chapter is complete,
    // so all 16 stages are open and there is no stage left to mark.
    const Case cases[] = {
        {"AnEarlierChapter", 3, 5, 2, 16, 0},
        {"TheCurrentChapter", 3, 5, 3, 5, 5},
        {"TheLastChapterComplete", 21, 17, 21, 16, 0},
        {"AFirstPlayer", 1, 1, 1, 1, 1},
    };
    for (const Case& c : cases) {
        progress(c.charId, c.missionId);
        open(c.chapter, record(stars({}, c.chapter), 0, 0, 0));
        ASSERT_EQ(window->stageRows().size(), 16u) << c.name;
        for (int m = 1; m <= 16; ++m) {
            EXPECT_EQ(locked(m), m > c.open) << c.name << " stage " << m;
            EXPECT_EQ(marked(m), m == c.marker) << c.name << " stage " << m;
        }
        // Each case opens its own map, so the old one leaves the scene with its window and its
        // requests are forgotten.
        map->removeFromParent();
        sent.clear();
    }
}

TEST_F(CharInfoTest, StarsLightUpToEachStagesCount) {
    progress(3, 5);
    // 3 + 2 + 0 + 1 gives the 6 in "6/48". Stage 3 has an entry with no stars and stage 16 has no
    // entry; both must look the same.
    open(1, record(stars({3, 2, 0, 1}), 0, 0, 0));
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(starLit(1, k)) << k;
    EXPECT_TRUE(starLit(2, 2));
    EXPECT_FALSE(starLit(2, 3));
    EXPECT_FALSE(starLit(3, 1));
    EXPECT_TRUE(starLit(4, 1));
    EXPECT_FALSE(starLit(4, 2));
    // Stages without an entry have none.
    EXPECT_FALSE(starLit(16, 1));
    EXPECT_EQ(stage(1)->getChildByName("Image_star_3")->getColor(), (engine::Color3B{255, 255, 255}));
    EXPECT_EQ(stage(3)->getChildByName("Image_star_1")->getColor(), (engine::Color3B{10, 10, 10}));
    EXPECT_EQ(textNamed(window, "Text_star"), "6/48");
    EXPECT_EQ(textNamed(window, "Text_name"), StringRes::text("charname_1"));
    EXPECT_EQ(textNamed(window, "Text_chapter"), StringRes::format("zhangjie", 1));
}

TEST_F(CharInfoTest, ATapOnAnOpenStageOpensTheTroopsWindowForItsKey) {
    progress(3, 5);
    open(3, record(stars({}, 3), 0, 0, 0));
    // Stage 6 is locked at progress 3-5, so its tap must send nothing. The count is taken first
    // because opening the window has already sent a request.
    const size_t before = sent.size();
    tap(stage(6)->getChildByName("Image_stage"));
    EXPECT_EQ(sent.size(), before);
    tap(stage(5)->getChildByName("Image_stage"));
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().method, "getTroopInfo");
}

TEST_F(CharInfoTest, StageOneSitsWhereTheGuideFramesIt) {
    progress(1, 1);
    open(1, record(stars({}), 0, 0, 0));
    // The stage must be reachable under this path as well as through stageRows(), so renaming a
    // panel or moving it in the tree breaks this check.
    EXPECT_EQ(window->findByPath("ScrollView_stage/Panel_stage_1"), stage(1));
    auto picture = stage(1)->getChildByName("Image_stage");
    const engine::Vec2 centre = worldCentre(picture);
    EXPECT_NEAR(centre.x, 107, 1);
    EXPECT_NEAR(centre.y, 715, 1);
    // Stage 2 lies 142 to the right of stage 1, and stage 5 lies 188 lower, in the next row. y
    // grows upwards, hence the minus.
    EXPECT_NEAR(worldCentre(stage(2)->getChildByName("Image_stage")).x, 249, 1);
    EXPECT_NEAR(worldCentre(stage(5)->getChildByName("Image_stage")).y, 715 - 188, 1);
}

TEST_F(CharInfoTest, TheEnergyLineShowsTheTimerUntilItRunsOut) {
    progress(1, 1);
    open(1, record(stars({}), 0, 0, 0));
    // The fixture's progress() sets 37 energy and 412 seconds, and 412 is 6 minutes and 52
    // seconds.
    EXPECT_EQ(textNamed(window, "Text_energy"), "37/50(6m52s)");
    PlayerData::getInstanse()->basicData["energy"] = 50;
    PlayerData::getInstanse()->basicData["energyTime"] = 0;
    // The window picks the new values up by itself within a second; no reply and no redraw call
    // come in between. With no time left, the part in brackets goes.
    advance(0.95);
    EXPECT_EQ(textNamed(window, "Text_energy"), "50/50");
}

TEST_F(CharInfoTest, ChestsShowTheirStateAndRequirement) {
    progress(3, 5);
    // Five stages with 3 stars and one with 1 make exactly 16, the first chest's limit, so this
    // also checks that reaching the number is enough.
    open(1, record(stars({3, 3, 3, 3, 3, 1}), 2, 1, 0));
    EXPECT_TRUE(window->layout().find("Panel_box")->isVisible());
    EXPECT_EQ(textNamed(window, "Text_boxstar"), "16/48");
    // 16 stars: the first chest's 16 is met, 32 and 48 are not.
    EXPECT_EQ(needColour(1), (engine::Color3B{255, 255, 255}));
    // The colour of the requirement follows the stars and not the chest's state: chest 2 is
    // claimable in this reply, yet its 32 is red because the chapter has 16.
    EXPECT_EQ(needColour(2), (engine::Color3B{230, 10, 10}));
    EXPECT_EQ(needColour(3), (engine::Color3B{230, 10, 10}));
    EXPECT_EQ(textNamed(chest(2), "Text_need"), "32");
    auto picture = [this](int k) { return chest(k)->getChildByName("Image_chest"); };
    auto content = [this](int k) { return chest(k)->getChildByName("Image_box"); };
    // The state shows in two places. A taken chest has grey contents, a claimable one has the
    // rotating effect, and one that is still closed has neither.
    EXPECT_EQ(content(1)->getColor(), (engine::Color3B{110, 110, 110}));
    EXPECT_EQ(picture(1)->getChildByName(kRotating), nullptr);
    EXPECT_NE(picture(2)->getChildByName(kRotating), nullptr);
    EXPECT_EQ(content(3)->getColor(), (engine::Color3B{255, 255, 255}));
    EXPECT_EQ(picture(3)->getChildByName(kRotating), nullptr);
    // Chapter 1: command books x1 and x2, then buff 1 (no count).
    EXPECT_EQ(std::dynamic_pointer_cast<engine::ImageView>(content(2))->getTextureName(),
              "res/pic/common/item/icon_item43.png");
    EXPECT_EQ(textNamed(chest(2), "Text_count"), "x2");
    // A buff has no count in the table, so its text is hidden instead of showing a number.
    EXPECT_FALSE(chest(3)->getChildByName("Text_count")->isVisible());
    EXPECT_EQ(std::dynamic_pointer_cast<engine::ImageView>(content(3))->getTextureName(),
              "res/pic/common/item/icon_item99.png");
}

TEST_F(CharInfoTest, AChestThatCannotBeClaimedShowsItsContentsCard) {
    struct Case {
        int chapter, chest;
        int kind;
        std::string count;
    };
    // Buff 1 is the first level of its kind, buff 14 the second, buff 21 the third.
    const Case cases[] = {{1, 3, 2, "1"}, {12, 3, 2, "2"}, {21, 3, 2, "3"}, {1, 1, 1, "1"}, {8, 2, 1, "5"}};
    progress(21, 17);
    for (const Case& c : cases) {
        // All three chests are in state 0, so the tap has nothing to claim and must fall to the
        // contents card.
        open(c.chapter, record(stars({}, c.chapter), 0, 0, 0));
        const size_t before = sent.size();
        tap(chest(c.chest));
        EXPECT_EQ(sent.size(), before) << c.chapter;
        auto card = window->getChildByName("Item_Info");
        ASSERT_NE(card, nullptr) << c.chapter;
        // For books the card shows the table's count, so chapter 8's second chest gives 5. For a
        // buff it shows the level: chapter 12 holds buff 14, which is level 2.
        EXPECT_EQ(textNamed(card, "Text_count"), c.count) << c.chapter << " chest " << c.chest;
        map->removeFromParent();
        sent.clear();
        // The card's pop-in blocks touches for a moment.
        advance(0.5);
    }
}

TEST_F(CharInfoTest, AClaimedChestTurnsGreyAndTheRecordIsTheServers) {
    progress(3, 5);
    // Ten stages with 3 stars and one with 2 make 32, what the second chest asks for.
    open(1, record(stars({3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2}), 2, 1, 0));
    tap(chest(2));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().method, "getCharReward");
    EXPECT_EQ(sent.back().data, (Json{{"charId", 1}, {"rewardId", 2}}));
    EXPECT_TRUE(sent.back().isShowUI);

    // Any state but 1 changes nothing.
    answer(sent.size() - 1, {{"state", 0}, {"playerInfoVO", {{"gold", 999}}}});
    // The chest is still claimable and the gold is still the 10 from progress(), although the
    // refused reply carried 999.
    EXPECT_EQ(PlayerData::getInstanse()->MissionInfo["1"]["pveRewardVO"]["reward2"], 1);
    EXPECT_EQ(PlayerData::getInstanse()->basicData["gold"], 10);

    tap(chest(2));
    // The same chest can be tapped again after the refusal. This reply holds the player's values
    // but no chest state, so the window sets reward2 to 2 itself, while the gold becomes the
    // server's 5.
    answer(sent.size() - 1, {{"state", 1}, {"playerInfoVO", {{"gold", 5}, {"charId", 3}, {"missionId", 5}}}});
    EXPECT_EQ(PlayerData::getInstanse()->MissionInfo["1"]["pveRewardVO"]["reward2"], 2);
    EXPECT_EQ(PlayerData::getInstanse()->basicData["gold"], 5);
    EXPECT_EQ(chest(2)->getChildByName("Image_box")->getColor(), (engine::Color3B{110, 110, 110}));
    EXPECT_EQ(chest(2)->getChildByName("Image_chest")->getChildByName(kRotating), nullptr);
    bool toast = false;
    // The toast hangs on the notification node and not in the window. All its children are
    // searched, since other notices may be there too.
    for (const auto& c : director().getNotificationNode()->getChildren()) {
        toast |= textNamed(c, "Text_content") == StringRes::text("get_reward") + StringRes::text("Item_Name_43");
    }
    EXPECT_TRUE(toast);
}

TEST_F(CharInfoTest, WhenEveryChestIsTakenTheRowHidesAndTheListGrowsOnce) {
    progress(3, 5);
    open(1, record(stars({3, 3}), 0, 0, 0));
    // Measured while the chest row is still showing, as the starting point for the growth checked
    // below.
    auto list = window->layout().find("ScrollView_stage");
    const float height = list->getContentSize().height;
    const float row = window->layout().find("Panel_box")->getContentSize().height;
    // Runs the first request's callback a second time, now with all three chests taken, so the
    // window is redrawn in place.
    answer(0, record(stars({3, 3}), 2, 2, 2));
    EXPECT_FALSE(window->layout().find("Panel_box")->isVisible());
    EXPECT_FLOAT_EQ(list->getContentSize().height, height + row);
    // Two more redraws with the row already hidden, one called directly and one through a new
    // request. The list must not gain the row's height again each time.
    window->FreshChar();
    window->enter();
    answer(sent.size() - 1, record(stars({3, 3}), 2, 2, 2));
    EXPECT_FLOAT_EQ(list->getContentSize().height, height + row);
}

TEST_F(CharInfoTest, ARepliesAfterTheWindowClosedIsStoredButDrawsNothing) {
    progress(3, 5);
    map = openMap();
    // Opened without open(), so the openMission request stays unanswered until the window is gone.
    window = map->enterInChar(2);
    EXPECT_EQ(g_charInfo.lock(), window);
    tap(window->frame().find("btn_close"));
    EXPECT_EQ(window->getParent(), nullptr);
    // The test still holds the window, so the weak pointer would not expire by itself. Closing has
    // to clear it.
    EXPECT_EQ(g_charInfo.lock(), nullptr);
    // The reply goes into MissionInfo under the chapter's number as a string, which keeps it for
    // later, but a closed window builds no stage rows from it.
    answer(0, record(stars({3}, 2), 0, 0, 0));
    EXPECT_EQ(PlayerData::getInstanse()->MissionInfo["2"]["starsVOs"][0]["count"], 3);
    EXPECT_TRUE(window->stageRows().empty());
}

TEST_F(CharInfoTest, AReplyWithoutTheMapIsDropped) {
    progress(3, 5);
    map = openMap();
    window = map->enterInChar(2);
    // The test still holds the map, so it is alive but no longer in the scene. That is enough for
    // the late reply to be thrown away, unlike the case above, where the map is still there and
    // the data is stored.
    map->removeFromParent();
    answer(0, record(stars({3}, 2), 0, 0, 0));
    EXPECT_FALSE(PlayerData::getInstanse()->MissionInfo.contains("2"));
}

}  // namespace
