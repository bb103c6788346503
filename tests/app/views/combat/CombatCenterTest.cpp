// The combat centre on recorded requests: the rows the player's level lists
// and enables, the red dots that follow the badge record within a second, and
// the territory war opened from its row.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/views/accessories/SupplyLineView.h"
#include "app/views/combat/CombatCenterView.h"
#include "app/views/combat/TerritoriesWar.h"
#include "engine/Button.h"

namespace {

using engine::Json;

// Checks what the combat centre lists for a player and where its rows lead. Each test sets the
// player record first, then calls open, since the rows are built from the level at that moment; go
// and dot address a row by its place in the shown list, not by its id. The same index can
// therefore mean different entries at different levels. Red dots are refreshed by a timer, while
// the rows are listed again only on an update, such as the one after the supply line closes.
class CombatCenterTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
    }
    // The rows are built by update(), called before the view joins the scene, so they exist when
    // open returns.
    std::shared_ptr<CombatCenterView> open() {
        auto view = CombatCenterView::create(scene());
        view->update();
        scene()->addChild(view);
        return view;
    }
    // at() throws on a row that is not listed, so a wrong index fails the test instead of reading
    // past the end.
    static std::shared_ptr<engine::Button> go(const std::shared_ptr<CombatCenterView>& v, size_t row) {
        return std::dynamic_pointer_cast<engine::Button>(v->shownRows().at(row)->seekNodeByName("Button_go"));
    }
    static bool dot(const std::shared_ptr<CombatCenterView>& v, size_t row) {
        return v->shownRows().at(row)->seekNodeByName("icon_tip")->isVisible();
    }
};

TEST_F(CombatCenterTest, RowsAreListedAndEnabledByLevel) {
    struct Case {
        int lv;
        std::vector<int> ids;
        std::vector<bool> enabled;
    };
    // Being listed and being enabled are separate limits: id 1 is listed at level 7 but disabled
    // there and at 8, and enabled at 10. Id 3 is missing at 7 and appears at 8, and id 2 is
    // missing at 10 and present at 150.
    for (const Case& c : {Case{7, {1, 4}, {false, true}}, Case{8, {1, 3, 4}, {false, true, true}},
                          Case{10, {1, 3, 4}, {true, true, true}}, Case{150, {1, 2, 3, 4}, {true, true, true, true}}}) {
        setPlayerRecord({{"lv", c.lv}});
        auto v = open();
        EXPECT_EQ(v->shownIds(), c.ids) << c.lv;
        for (size_t i = 0; i < c.ids.size(); ++i) EXPECT_EQ(go(v, i)->isEnabled(), c.enabled[i]) << c.lv << " row " << i;
        v->removeFromParent();
    }
    // Without a player record the level counts as 13.
    PlayerData::getInstanse()->basicData = Json();
    auto v = open();
    EXPECT_EQ(v->shownIds(), (std::vector<int>{1, 3, 4}));
}

TEST_F(CombatCenterTest, RedDotsFollowTheBadgeRecordWithinASecond) {
    setPlayerRecord({{"lv", 150}});
    // At level 150 all four rows are shown, so index and id go together. A count of 0 and a
    // missing entry both mean no dot, as rows 2 and 3 show.
    PlayerData::getInstanse()->getGametipsVO = {{"arenaTips", 2}, {"supplyTips", 0}};
    auto v = open();
    EXPECT_TRUE(dot(v, 0));
    EXPECT_FALSE(dot(v, 1)) << "the expedition never shows one";
    EXPECT_FALSE(dot(v, 2));
    EXPECT_FALSE(dot(v, 3));
    PlayerData::getInstanse()->getGametipsVO = {{"guildWarTips", 1}, {"supplyTips", 3}};
    // Slightly more than a second, so the refresh has run at least once. Row 0 must lose its dot
    // because arenaTips is missing from the new record.
    advance(1.05);
    EXPECT_FALSE(dot(v, 0));
    EXPECT_TRUE(dot(v, 2));
    EXPECT_TRUE(dot(v, 3));
}

TEST_F(CombatCenterTest, TheTerritoryRowOpensTheWarOnTheCentre) {
    setPlayerRecord({{"lv", 20}, {"guildId", 301}});
    auto v = open();
    // At level 20 the rows are 1, 3 and 4, so index 2 is the territory war.
    tap(go(v, 2));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "GuildwarAction");
    EXPECT_EQ(sent[0].method, "openGuildwar");
    EXPECT_TRUE(sent[0].data.is_null());
    EXPECT_TRUE(sent[0].isShowUI);
    sent[0].callback(Json{{"count", 0}, {"territoryVOs", Json::array()}});
    // The war is added to the centre only once the answer has arrived, so the request goes out
    // before any window exists.
    EXPECT_NE(std::dynamic_pointer_cast<TerritoriesWar>(v->getChildByName("TerritoriesWar")), nullptr);

    // A reply after the centre closed opens nothing.
    v->getChildByName("TerritoriesWar")->removeFromParent();
    tap(go(v, 2));
    ASSERT_EQ(sent.size(), 2u);
    v->removeFromParent();
    // The test's own pointer has to go too, otherwise the view would still be alive when the
    // answer arrives. The answer must then not fall back to opening the war on the scene.
    v.reset();
    sent[1].callback(Json::object());
    EXPECT_EQ(scene()->getChildByName("TerritoriesWar"), nullptr);
}

TEST_F(CombatCenterTest, ClosingTheSupplyLineListsTheCentreAgain) {
    SupplyLineView::resetForTests();
    setPlayerRecord({{"lv", 8}});
    auto v = open();
    ASSERT_EQ(v->shownIds(), (std::vector<int>{1, 3, 4}));
    // Index 1 is the supply line at level 8; at level 150, with id 2 listed before it, it would be
    // index 2.
    tap(go(v, 1));
    auto supply = std::dynamic_pointer_cast<SupplyLineView>(v->getChildByName("SupplyLineView"));
    ASSERT_NE(supply, nullptr);
    setPlayerRecord({{"lv", 150}});
    // The list still holds the three rows built at level 8, so the four rows after the close can
    // only come from the new listing.
    EXPECT_EQ(v->shownIds().size(), 3u) << "a level change alone lists nothing";
    supply->close();
    EXPECT_EQ(v->shownIds(), (std::vector<int>{1, 2, 3, 4}));
    advance(1);
    SupplyLineView::resetForTests();
}

}  // namespace
