/*
 * Drives the world page inside a city session on the devserver. The fixture enters the city,
 * switches to the field and waits for the first tiles; the tests then compare cells, tiles and
 * icons with the player's base, or push a server message. Tiles and pushes arrive while the loop
 * is pumped, so their effects are polled with pumpUntil instead of being read straight away.
 */
#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/scenes/CityFixture.h"
#include "app/views/Field/Field.h"
#include "engine/ImageView.h"

// The world page of a city entered on the devserver.
class FieldCityTest : public CityFixture {
protected:
    // The world page shown and its first window drawn.
    std::shared_ptr<Field> openWorld() {
        auto city = enter();
        // The level is set on the server and in the client's player data before the page opens, so
        // both sides hold 3.
        server().world().patchPlayerInfo(10001, {{"lv", 3}});
        pd()->setBasicField("lv", 3);
        city->toField();
        auto field = city->Feild();
        EXPECT_TRUE(pumpUntil([&] { return field->tileCount() > 0; }));
        return field;
    }
};

TEST_F(FieldCityTest, TheWorldPageDrawsTheWindowAroundTheOwnBase) {
    auto field = openWorld();
    const auto base = pd()->basic();
    // Map cells count one higher than server coordinates: a base at (x, y) is centred as cell (x +
    // 1, y + 1).
    EXPECT_EQ(field->getCurCenterCell(), (FieldCell{int(base.x) + 1, int(base.y) + 1}));
    ASSERT_EQ(field->idsAt(int(base.x), int(base.y)).size(), 1u);
    const int64_t id = field->idsAt(int(base.x), int(base.y)).front();
    auto tile = field->tileOf(id);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getName(), "panel_building" + std::to_string(id));
    EXPECT_EQ(field->convertToNodeSpace(tile->getParent()->convertToWorldSpace(tile->getPosition())),
              (engine::Vec2{320, 580}));
    EXPECT_LE(field->tileCount(), 81u);
    tap(tile);
    ASSERT_NE(gWorldScene.lock(), nullptr);
    EXPECT_NE(gWorldScene.lock()->getChildByName("MySelfInfo"), nullptr);
}

TEST_F(FieldCityTest, AnOccupationPushRedrawsItsCell) {
    auto field = openWorld();
    const auto base = pd()->basic();
    const engine::Json cell{{"id", 987654321}, {"x", base.x + 1}, {"y", base.y}, {"playerId", 0},
                            {"resType", 9},    {"lv", 6},         {"yieldUp", 2}};
    server().push("notifyOccupyWorldInfo", cell);
    ASSERT_TRUE(pumpUntil([&] { return field->tileOf(987654321) != nullptr; }));
    auto icon = engine::nodeCast<engine::ImageView>(field->tileOf(987654321)->seekNodeByName("icon_building"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getTextureName(), "res/pic/world/army/icon_army_4.png");
}

TEST_F(FieldCityTest, TheProtectionPushShieldsTheOwnBaseAndLiftsIt) {
    auto field = openWorld();
    const auto base = pd()->basic();
    ASSERT_EQ(field->idsAt(int(base.x), int(base.y)).size(), 1u);
    const int64_t id = field->idsAt(int(base.x), int(base.y)).front();
    // Looks the tile up again on each poll, so a redraw cannot leave a stale pointer; a missing
    // tile or icon counts as no shield.
    auto shield = [&] {
        auto tile = field->tileOf(id);
        auto icon = tile ? tile->seekNodeByName("icon_shell") : nullptr;
        return icon && icon->isVisibleInTree();
    };
    for (int protect : {1, 0, 1}) {
        server().push("notifyWorldProtect", {{"haveProtect", protect}});
        EXPECT_TRUE(pumpUntil([&] { return shield() == (protect == 1); })) << "haveProtect " << protect;
        // The default -1 tells a missing protectTime from a stored 0.
        EXPECT_EQ(field->cached(id)->value("protectTime", -1), protect);
    }
}
