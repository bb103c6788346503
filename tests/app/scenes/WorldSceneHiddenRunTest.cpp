// The developer auto-attack run belongs to the world page: the city's page
// switches end it as leaving the scene does.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/views/Field/FieldHidden.h"

namespace {

// Checks that the hidden developer run survives a redraw of the world page but ends, pop-up
// included, when the city turns to another page. The fixture loads the game tables and switches
// the hidden features on before a city is entered. The test then walks one city through a table of
// page changes, starting the run afresh on the world page for each row and clearing it away
// afterwards.
class WorldSceneHiddenRunTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        FieldHidden::reset();
        FieldHidden::setEnabled(true);
    }
    void TearDown() override {
        FieldHidden::reset();
        clearGameTables();
        CityFixture::TearDown();
    }
    void settle() {
        // The condition cannot hold, so this pump uses its whole budget of 30 and gives requests
        // time to raise their wait layers before the next line waits for zero.
        pumpUntil([] { return false; }, 30);
        pumpUntil([this] { return waitLayers() == 0; }, 300);
    }
    // The run's pop-up: the one description pop-up on the city.
    static engine::NodePtr popup(const std::shared_ptr<WorldScene>& city) {
        for (const auto& c : city->getChildren())
            if (c->typeName() == "DescriptView") return c;
        return nullptr;
    }
    static void closePopups(const std::shared_ptr<WorldScene>& city) {
        while (auto p = popup(city)) p->removeFromParent();
    }
};

TEST_F(WorldSceneHiddenRunTest, SwitchingAwayFromTheWorldPageEndsTheRun) {
    struct Case {
        const char* leave;
        std::function<void(WorldScene&)> to;
        bool runs;
    };
    const Case cases[] = {
        {"the world page drawn again", [](WorldScene& c) { c.TurnBgQuest(); }, true},
        {"the page button: world to base", [](WorldScene& c) { c.TurnToNextBg(); }, false},
        {"straight to the outskirts",
         [](WorldScene& c) {
             c.BgPage = WorldScene::kOutsidePage;
             c.TurnBgQuest();
         },
         false},
    };
    auto city = enter();
    settle();
    // Level 5 goes to the server and the client alike, so a reply carrying player data does not
    // bring the old level back.
    server().world().patchPlayerInfo(10001, {{"lv", 5}});
    PlayerData::getInstanse()->setBasicField("lv", 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leave);
        city->toField();
        settle();
        ASSERT_EQ(city->BgPage, WorldScene::kWorldPage);
        // A pop-up left from entering the page would satisfy the check below without the run
        // having opened one.
        closePopups(city);
        FieldHidden::caidan1();
        ASSERT_TRUE(FieldHidden::running());
        ASSERT_NE(popup(city), nullptr);
        c.to(*city);
        EXPECT_EQ(FieldHidden::running(), c.runs);
        EXPECT_EQ(popup(city) != nullptr, c.runs) << "the run's pop-up";
        FieldHidden::stop();
        closePopups(city);
        settle();
    }
}

}  // namespace
