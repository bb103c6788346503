// The tank basement: the owned units of ids 29 to 60 with their counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/Tank.h"
#include "app/scenes/WorldScene.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/buildings/TankBasement.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/FileUtils.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"

namespace {

using engine::NodePtr;
using Stock = std::vector<std::pair<long long, long long>>;

// The basement's place of every unit id, four a tier.
const std::vector<std::string> kPlaces = {
    "icon_tank_01",   "icon_destory_01", "icon_hunter_01", "icon_rocket_01",  "icon_tank_02",   "icon_destory_02",
    "icon_hunter_02", "icon_rocket_02",  "icon_tank_03",   "icon_destory_03", "icon_hunter_03", "icon_rocket_03",
    "icon_tank_04",   "icon_destory_04", "icon_hunter_04", "icon_rocket_04",  "icon_tank_05",   "icon_destory_05",
    "icon_hunter_05", "icon_rocket_05",  "icon_tank_06",   "icon_destory_06", "icon_hunter_06", "icon_rocket_06",
    "icon_tank_07",   "icon_destory_07", "icon_hunter_07", "icon_rocket_07",  "icon_tank_08",   "icon_destory_08",
    "icon_hunter_08", "icon_rocket_08"};
// Index 0 of the list belongs to this id, so a place is kPlaces[id - 29]: id 34 gives index 5,
// icon_destory_02, and the last id, 60, gives index 31, icon_rocket_08.
constexpr int kFirstId = 29;

// Loads the game tables around each test, since the unit rows and their pictures come from them,
// and puts the stock straight into the PlayerData singleton, which the window reads and prunes.
class TankBasementTest : public UiKitFixture {
protected:
    // The base fixture comes first. A failed assertion here makes gtest skip the test body, so no
    // test runs against empty tables.
    void SetUp() override {
        UiKitFixture::SetUp();
        ASSERT_TRUE(loadGameTables());
    }
    void TearDown() override {
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // Replaces the whole stock and keeps the given order. Counts are stored as they come, zero and
    // negative too, because the case of the spent records needs such records next to each other.
    void own(const Stock& stock) {
        auto& tanks = PlayerData::getInstanse()->tanks;
        tanks.clear();
        for (auto [id, num] : stock) {
            TankVO t;
            t.baseId = id;
            t.num = num;
            tanks.push_back(t);
        }
    }
    // Reads the records back in list order, so a comparison also notices a changed order.
    Stock stock() {
        Stock out;
        for (const auto& t : PlayerData::getInstanse()->tanks) out.emplace_back(t.baseId, t.num);
        return out;
    }
    // The places shown, by name.
    static std::set<std::string> shownPlaces(const NodePtr& window) {
        std::set<std::string> out;
        for (const auto& name : kPlaces) {
            auto place = window->seekNodeByName(name);
            if (place && place->isVisible()) out.insert(name);
        }
        return out;
    }
    // The place must exist in the window. A missing badge comes back as a text that equals no
    // number, so the comparison fails readably.
    static std::string count(const NodePtr& window, const std::string& place) {
        auto badge = window->seekNodeByName(place)->getChildByName(TankBasement::kBadge);
        return badge ? textNamed(badge, "Text_level") : "<no badge>";
    }
};

TEST_F(TankBasementTest, TheLayoutHasAPictureForEveryUnitIdFrom29To60AndTheNamesTheCodeUses) {
    // The loop below indexes up to 60 - 29 = 31, so the size is settled first.
    ASSERT_EQ(kPlaces.size(), 32u);
    for (int id = kFirstId; id <= 60; ++id) {
        ASSERT_NE(WorldScene::tankId2Node(id), nullptr) << id;
        EXPECT_EQ(WorldScene::tankId2Node(id), kPlaces[static_cast<size_t>(id - kFirstId)]) << id;
    }
    EXPECT_EQ(WorldScene::tankId2Node(28), nullptr);
    EXPECT_EQ(WorldScene::tankId2Node(61), nullptr);

    engine::LayoutResult layout = engine::LayoutLoader::load(TankBasement::kLayout);
    ASSERT_TRUE(layout.root);
    EXPECT_EQ(layout.find("btn_close")->typeName(), "Button");
    auto view = layout.find<engine::ScrollView>("scrowview_basement");
    ASSERT_NE(view, nullptr);
    for (const auto& name : kPlaces) {
        auto place = engine::LayoutLoader::lookup(view, name);
        ASSERT_NE(place, nullptr) << name;
        EXPECT_EQ(place->typeName(), "ImageView") << name;
    }
    // Every picture it names is a file of the bundle.
    std::vector<std::string> missing;
    // A std::function, because the lambda calls itself through the captured reference while it
    // walks the tree. Missing files are collected, not asserted one by one, so a failure lists
    // them together.
    std::function<void(const NodePtr&)> visit = [&](const NodePtr& n) {
        std::string picture;
        if (auto b = engine::nodeCast<engine::Button>(n)) picture = b->getNormalTextureName();
        if (auto i = engine::nodeCast<engine::ImageView>(n)) picture = i->getTextureName();
        // Nodes that are neither button nor picture, or that name no texture, leave the string
        // empty and are passed over.
        if (!picture.empty() && !engine::FileUtils::getInstance().isFileExist(picture)) missing.push_back(picture);
        for (const auto& c : n->getChildren()) visit(c);
    };
    visit(layout.root);
    EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST_F(TankBasementTest, ItShowsOnlyTheOwnedUnitsAbove28WithTheirCounts) {
    struct Case {
        Stock owned;
        std::map<std::string, std::string> shown;  // place -> count
        Stock left;
    };
    // Places follow from id - 29: 33 is index 4, icon_tank_02; 31 is index 2, icon_hunter_01; 34
    // is index 5, icon_destory_02. Ids 1, 2 and 28 lie below the range, so they show nothing yet
    // stay in the stock.
    const Case cases[] = {
        {{{33, 5}}, {{"icon_tank_02", "5"}}, {{33, 5}}},
        // Spent records go, the one right after each of them is still shown, base units stay on the base.
        {{{29, 0}, {30, 0}, {31, 7}, {2, 9}, {32, -1}, {34, 12}},
         {{"icon_hunter_01", "7"}, {"icon_destory_02", "12"}},
         {{31, 7}, {2, 9}, {34, 12}}},
        {{{1, 40}, {28, 3}}, {}, {{1, 40}, {28, 3}}},
    };
    for (const Case& c : cases) {
        own(c.owned);
        auto window = TankBasement::show(scene());
        ASSERT_NE(window, nullptr);
        std::set<std::string> expected;
        for (const auto& [place, n] : c.shown) expected.insert(place);
        EXPECT_EQ(shownPlaces(window), expected);
        for (const auto& [place, n] : c.shown) {
            EXPECT_EQ(count(window, place), n) << place;
            // Turns the place back into its id: icon_destory_02 is found at index 5, and 29 + 5 =
            // 34 is the unit whose picture must be shown.
            const auto* unit = Tank::get(
                kFirstId + static_cast<int>(std::find(kPlaces.begin(), kPlaces.end(), place) - kPlaces.begin()));
            ASSERT_NE(unit, nullptr);
            auto picture = engine::nodeCast<engine::ImageView>(window->seekNodeByName(place));
            EXPECT_EQ(picture->getTextureName(), unit->pic) << place;
        }
        // Showing the window edits the player's own stock: records with a count of zero or less
        // are gone, and the rest keep their order.
        EXPECT_EQ(stock(), c.left);
        window->removeFromParent();
    }
}

TEST_F(TankBasementTest, TheCountBadgeSitsAboveThePictureAsWideAsItsNumberAndSixteen) {
    own({{29, 12345}});
    auto window = TankBasement::show(scene());
    auto place = window->seekNodeByName("icon_tank_01");
    auto badge = place->getChildByName(TankBasement::kBadge);
    ASSERT_NE(badge, nullptr);
    auto text = engine::nodeCast<engine::Text>(badge->getChildByName("Text_level"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "12345");
    const auto& size = place->getContentSize();
    // The badge is placed in the picture's own coordinates: a picture 100 wide and 80 high would
    // have it at (50, 100).
    EXPECT_EQ(badge->getPosition(), engine::Vec2(size.width / 2, size.height + 20));
    // Measured against the text itself, so the check holds for whatever width the font gives five
    // digits.
    EXPECT_FLOAT_EQ(badge->getContentSize().width, text->getContentSize().width + 16);
    EXPECT_FLOAT_EQ(text->getPositionX(), badge->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(text->getPositionY(), badge->getContentSize().height / 2);
}

TEST_F(TankBasementTest, UnitsWithoutAPlaceOrARowAreLeftOutWithALogLine) {
    own({{61, 3}, {40, 2}, {29, 1}});
    clearLog();
    auto window = TankBasement::show(scene());
    EXPECT_EQ(shownPlaces(window), (std::set<std::string>{"icon_tank_01"}));
    EXPECT_TRUE(logContains("unit 61"));
    // The line about 40 is due just when the table has no row for it.
    if (!Tank::get(40)) {
        EXPECT_TRUE(logContains("unit 40"));
    }
}

TEST_F(TankBasementTest, ItOpensAtOnceAsAViewATapShowsTheUnitAndTheCloseButtonRemovesIt) {
    own({{29, 4}});
    auto window = TankBasement::show(scene());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getParent(), scene().get());
    EXPECT_EQ(window->getName(), TankBasement::kName);
    EXPECT_EQ(window->getPosition(), engine::Vec2(0, 0));
    EXPECT_TRUE(ViewManager::isViewOpen(window));
    EXPECT_EQ(textNamed(window, "text_title"), StringRes::text("Building_Name_18"));
    // The window covers what lies below it.
    EXPECT_FALSE(probeTapGetsThrough());

    tap(window->seekNodeByName("icon_tank_01"));
    EXPECT_NE(window->getChildByName("TankInfoPanel"), nullptr);
    // The card is a child of the window, so it is taken off by hand before the close button is
    // tapped.
    window->removeChildByName("TankInfoPanel");
    advance(0.3);  // the card's pop-in blocked touches meanwhile

    tap(window->seekNodeByName("btn_close"));
    EXPECT_EQ(window->getParent(), nullptr);
    // The window leaves the scene at the tap itself, but ViewManager is asked only after it has
    // had a frame to notice.
    frame();
    EXPECT_FALSE(ViewManager::isViewOpen(window));
}

TEST_F(TankBasementTest, WithoutAParentNothingOpens) {
    clearLog();
    EXPECT_EQ(TankBasement::show(nullptr), nullptr);
    EXPECT_TRUE(logContains("without a parent"));
}

}  // namespace
