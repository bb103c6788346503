// The supply-line window against the devserver: the demo role's ladder, a
// bought reset and a sweep of the stages won with three stars.
#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/scenes/CityFixture.h"
#include "app/util/JsonRecord.h"
#include "app/views/accessories/SupplyLineView.h"
#include "app/views/prompt/PromptView.h"
#include "devserver/Supply.h"
#include "engine/Button.h"

namespace {

// The demo role: level 23 (stages 1 to 6 open), 1860 gold, 37 energy.
class SupplyLineFlowTest : public CityFixture {
protected:
    // The game tables are loaded before the city is entered, and the city is kept because each
    // test opens the window on it as a child node.
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        city = enter();
    }
    // The window leaves the city before either pointer is dropped. resetForTests() then clears the
    // static state behind SupplyLineView::ui(), so the next test does not start with this one's
    // nodes.
    void TearDown() override {
        if (window) window->removeFromParent();
        window.reset();
        city.reset();
        SupplyLineView::resetForTests();
        clearGameTables();
        CityFixture::TearDown();
    }
    // The list stays hidden until the first reply has been drawn, so its becoming visible is the
    // sign that rows and counters can be read.
    void openAndWait() {
        SupplyLineView::open(city);
        window = std::dynamic_pointer_cast<SupplyLineView>(city->getChildByName("SupplyLineView"));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(pumpUntil([] { return SupplyLineView::ui()->list->isVisible(); }));
    }
    std::shared_ptr<engine::Button> header(const char* name) {
        return engine::nodeCast<engine::Button>(window->seekNodeByName(name));
    }
    // Reads the devserver's own record, not the client's copy, so a test can check the two against
    // each other. A missing role or key reads as 0.
    int64_t serverInfo(const char* key) {
        return server().world().playerInfo(10001).value_or(Json::object()).value(key, 0);
    }

    std::shared_ptr<WorldScene> city;
    std::shared_ptr<SupplyLineView> window;
};

TEST_F(SupplyLineFlowTest, TheLadderOfTheDemoRoleAndABoughtReset) {
    openAndWait();
    const auto& list = SupplyLineView::ui()->list;
    ASSERT_EQ(list->getItemCount(), 19u);
    // The number of open stages is checked in three places that must agree: the enabled row
    // buttons, attackable() and the stored supplyTips.
    int enabled = 0;
    for (const auto& row : list->getItems()) {
        enabled += engine::nodeCast<engine::Button>(row->seekNodeByName("Button_attack"))->isEnabled() ? 1 : 0;
    }
    EXPECT_EQ(enabled, 6);
    EXPECT_EQ(window->attackable(), 6);
    EXPECT_EQ(JsonRecord::getInt(pd()->getGametipsVO, "supplyTips"), 6);

    // Six stages are still unfought, so the reset first warns about them and only then names its
    // price; the second confirmation is the one that spends the gold.
    tap(header("Button_reset"));
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("have_not_challenge"));
    tapDialogAt("Button_ok");
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("reset_supplyline", 50));
    tapDialogAt("Button_ok");
    ASSERT_TRUE(pumpUntil([this] { return pd()->basic().gold == 1860 - 50; }));
    EXPECT_EQ(serverInfo("gold"), 1860 - 50);
    EXPECT_EQ(textNamed(window, "Text_count"), "1");
}

TEST_F(SupplyLineFlowTest, AVipFourSweepTakesTheThreeStarStagesOneByOne) {
    // The VIP level is set in the server's record and in the client's, so both sides hold the same
    // role when the sweep starts.
    server().world().patchPlayerInfo(10001, {{"vipLv", 4}});
    pd()->setBasicField("vipLv", 4);
    for (int mid : {1, 2}) devserver::recordSupplyFight(server().world(), 10001, mid, 3);
    // Both were taken by their wins; a reset makes them attackable again.
    SupplyLineView::open(city);
    window = std::dynamic_pointer_cast<SupplyLineView>(city->getChildByName("SupplyLineView"));
    ASSERT_TRUE(pumpUntil([] { return SupplyLineView::ui()->list->isVisible(); }));
    tap(header("Button_reset"));
    tapDialogAt("Button_ok");
    tapDialogAt("Button_ok");
    // With both three-star stages taken there is nothing to sweep, so the button coming back shows
    // that the reset's reply has been drawn.
    ASSERT_TRUE(pumpUntil([this] { return header("Button_sweep")->isEnabled(); }));

    tap(header("Button_sweep"));
    // Two stages at one energy each bring 37 down to 35. The energy is charged before the window
    // has finished its last step, so the wait also asks for sweeping() to end.
    ASSERT_TRUE(pumpUntil([this] { return serverInfo("energy") == 35 && !window->sweeping(); }, 3000));
    EXPECT_EQ(server().countRequests("SupplyAction", "cleanOut"), 2u);
    EXPECT_EQ(pd()->basic().energy, 35);
    // Of the six open stages, two were swept and 3 to 6 remain. None of those has three stars,
    // which leaves the sweep button grey.
    EXPECT_EQ(window->attackable(), 4);
    EXPECT_FALSE(header("Button_sweep")->isEnabled());
}

}  // namespace
