// The feature guide list: which rows a player sees, the close slide and the
// jump codes that open other screens.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/data/gGuide.h"
#include "app/scenes/CityFixture.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/PlayerInfo/PlayerInfo.h"
#include "app/views/buildings/TankFactory.h"
#include "app/views/guide/GuideList.h"
#include "engine/Button.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"

namespace {

using Ids = std::vector<std::string>;

// Fills in just the building type and its level; the other fields keep their defaults.
BaseBuildVO built(int64_t templateId, int64_t lv) {
    BaseBuildVO b;
    b.templateId = templateId;
    b.buildLv = lv;
    return b;
}

class GuideListTest : public UiKitFixture {
protected:
    // Replaces both the player record and the whole building list, so nothing from an earlier call
    // in the same test carries over. PlayerData is a singleton, so call this before showing a
    // list.
    void state(int64_t lv, std::vector<BaseBuildVO> buildings) {
        setPlayerRecord({{"lv", lv}, {"playerId", 1}});
        PlayerData::getInstanse()->baseBuild = std::move(buildings);
    }
    // Shows a fresh list, reads the item names from top to bottom and takes the list off the scene
    // again, so that a test can call it several times without lists piling up.
    Ids rowsShown() {
        auto list = GuideList::show(scene());
        Ids out;
        for (const auto& item : list->layout().find<engine::ListView>("listview_guide")->getItems()) {
            out.push_back(item->getName());
        }
        list->removeFromParent();
        return out;
    }
    // Compares whole names, so row 1 is not mistaken for "guide_12".
    static bool has(const Ids& ids, int row) {
        return std::find(ids.begin(), ids.end(), "guide_" + std::to_string(row)) != ids.end();
    }
};

TEST_F(GuideListTest, TheLayoutHasEveryNodeTheCodeUses) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(GuideList::kLayout,
                                                 {"ProjectNode_1", "btn_close", "text_title", "panel_bg",
                                                  "listview_guide", "panel_itembg", "text_guide", "btn_goto"}),
              Ids{});
}

TEST_F(GuideListTest, RowsFollowTheLevelAndTheBuildingsBuilt) {
    state(2, {});
    Ids ids = rowsShown();
    // The comparison is exact, so it also proves the order and that rows 4 to 8 are absent at
    // level 2.
    EXPECT_EQ(ids, (Ids{"guide_1", "guide_2", "guide_3", "guide_9", "guide_10", "guide_11"}));
    state(3, {});
    ids = rowsShown();
    for (int row : {4, 5, 6}) EXPECT_TRUE(has(ids, row)) << row;
    // Either tank factory shows row 12; a building of level 0 is not built.
    state(3, {built(3, 1), built(12, 0)});
    ids = rowsShown();
    EXPECT_TRUE(has(ids, 12));
    EXPECT_FALSE(has(ids, 13));
    // Type 2 stands in for the tank factory here where type 3 did above, and type 12 is now at
    // level 1 instead of 0.
    state(3, {built(2, 4), built(12, 1), built(8, 2), built(5, 1)});
    ids = rowsShown();
    EXPECT_EQ(ids.size(), 15u);
}

TEST_F(GuideListTest, DisplayConditions) {
    // Building 3 stands at level 2; any other id gives 0, which means not built.
    auto levels = [](int64_t id) -> int64_t { return id == 3 ? 2 : 0; };
    // A condition is a kind, a colon and its arguments. "1:3" needs player level 3, so 2 fails
    // while 3 and 9 pass. "2:2,3" and "2:5,3" need just one of the listed buildings, and building
    // 3 satisfies both, whereas "2:2" fails. An unknown kind, a missing argument or a non-number
    // hides the row; the broken level conditions are tried at level 9 so that a low level cannot
    // be the cause.
    struct Case {
        const char* display;
        int64_t level;
        bool shown;
    } cases[] = {
        {"0", 1, true},      {"1:3", 2, false},  {"1:3", 3, true},  {"1:3", 9, true},  {"2:2,3", 1, true},
        {"2:2", 1, false},   {"2:5,3", 1, true}, {"3:1", 9, false}, {"1:x", 9, false}, {"", 9, false},
        {"2:", 1, false},    {"1:", 9, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gGuide::isShown(c.display, c.level, levels), c.shown) << c.display << " at " << c.level;
    }
}

TEST_F(GuideListTest, ItSlidesUpAndTheCloseButtonSlidesItDown) {
    state(1, {});
    auto list = GuideList::show(scene());
    EXPECT_EQ(UiKitFixture::textNamed(list, "text_title"), StringRes::text("guide"));
    EXPECT_LT(list->getPosition().y, 0) << "starts below the screen";
    advance(0.31);
    EXPECT_NEAR(list->getPosition().y, 0, 0.5);
    tap(list->layout().find("btn_close"));
    // The list must still be on the scene 0.15 s into the closing slide and gone by 0.35 s: it is
    // removed when the slide ends, not when the button is tapped.
    advance(0.15);
    EXPECT_NE(list->getParent(), nullptr);
    advance(0.2);
    EXPECT_EQ(list->getParent(), nullptr);
}

// Runs the jump codes in an entered city, because the windows they open are looked up on the city
// scene.
class GuideListFlowTest : public CityFixture {
protected:
    std::shared_ptr<WorldScene> city;
    void SetUp() override {
        CityFixture::SetUp();
        city = enter();
        // Entering puts up wait layers; the tests begin once these are gone.
        pumpUntil([this] { return waitLayers() == 0; }, 300);
    }
    void TearDown() override {
        // Lets go of the scene before the base fixture takes its own setup down.
        city.reset();
        CityFixture::TearDown();
    }
    // Opens the list, waits for the slide to finish so that the buttons are in place, and taps the
    // go button of the first item whose row has the given jump code. The list is returned so that
    // a test can check when it leaves the scene.
    std::shared_ptr<GuideList> openAndGo(int jump) {
        auto list = GuideList::show(city);
        advance(0.31);
        auto rows = list->layout().find<engine::ListView>("listview_guide");
        if (jump > 6) rows->jumpToBottom();  // the later rows are below the list's first screen
        for (const auto& item : rows->getItems()) {
            // "guide_12" loses its six leading characters and gives row 12, which is index 11 in
            // the table.
            const int row = std::stoi(item->getName().substr(6));
            if (gGuide::rows()[static_cast<size_t>(row - 1)].jump == jump) {
                tap(item->seekNodeByName("btn_goto"));
                return list;
            }
        }
        ADD_FAILURE() << "no row with jump " << jump;
        return list;
    }
};

TEST_F(GuideListFlowTest, CodeThreeOpensThePlayerWindowOnItsSkillsTab) {
    auto list = openAndGo(3);
    auto window = std::dynamic_pointer_cast<PlayerInfo>(city->PlayerInfo);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getParent(), city.get());
    ASSERT_NE(window->page(2), nullptr);
    EXPECT_TRUE(window->page(2)->isVisible());
    // Code 3 lets the list slide out, so its removal is checked after the slide time; code 9 below
    // removes it with no time passing.
    advance(0.35);
    EXPECT_EQ(list->getParent(), nullptr) << "the list slid away";
}

TEST_F(GuideListFlowTest, CodeNineLeavesNoSlidingListBehindTheMonthCardPage) {
    auto list = openAndGo(9);
    EXPECT_EQ(list->getParent(), nullptr) << "removed at once";
    const auto& lines = logLines();
    // The page is recognised by its log line, and a single line has to contain both parts.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Recharge: show on") != std::string::npos && l.find("page 2") != std::string::npos;
    }));
}

TEST_F(GuideListFlowTest, CodeTenOpensTheHigherTankFactoryOnItsProduceTab) {
    // Both factories stand, at levels 4 and 6, so the jump has to choose building 3.
    building(2).buildLv = 4;
    building(3).buildLv = 6;
    openAndGo(10);
    std::shared_ptr<TankFactory> factory;
    for (const auto& c : city->getChildren()) {
        if (auto f = std::dynamic_pointer_cast<TankFactory>(c)) factory = f;
    }
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->buildingId(), 3);
    ASSERT_GE(factory->tabs().size(), 2u);
    // The current tab's button is the one that is not bright; index 1 is the second tab.
    EXPECT_FALSE(factory->tabs().at(1)->isBright()) << "the produce tab is the current one";
}

}  // namespace
