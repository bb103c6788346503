/*
 * Checks when the pending gifts in the player's data open a pop-up over the city. The first
 * fixture puts a recording double behind the pop-up hooks, so its tests see which window was asked
 * for, on which parent and in which form, without building any. The second registers the real
 * screen hooks and ends the novice guide, so the check runs through the guide's hook list and
 * opens the actual gift window. Both rely on global state, which their teardown clears.
 */
#include "app/views/kit/MainMapPopoutUtils.h"

#include <gtest/gtest.h>

#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/ScreenHooks.h"
#include "app/views/ScreenRegistry.h"
#include "app/views/activity/NewPlayerPkg.h"
#include "app/views/guide/NoviceGuide.h"
#include "support/EngineFixture.h"

namespace {

using engine::Json;
using engine::NodePtr;

// What the core asked of the pop-up screens.
class PopoutsDouble : public ScreenHooks::Popouts {
public:
    // One request to the pop-ups; claimable is meaningful for attackRaise only and stays false for
    // newPlayerPkg.
    struct Call {
        std::string what;
        NodePtr parent;
        bool claimable = false;
    };
    void attackRaise(const NodePtr& parent, bool claimable) override {
        calls.push_back({"attackRaise", parent, claimable});
    }
    void newPlayerPkg(const NodePtr& parent) override { calls.push_back({"newPlayerPkg", parent, false}); }
    std::vector<Call> calls;
};

class MainMapPopoutUtilsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The player state is a global instance, so it is dropped before and after each test; one
        // test depends on starting with none at all.
        PlayerData::Relese();
        popouts = std::make_shared<PopoutsDouble>();
        ScreenHooks::setPopouts(popouts);
    }
    void TearDown() override {
        ScreenHooks::reset();
        PlayerData::Relese();
        EngineFixture::TearDown();
    }
    std::shared_ptr<PopoutsDouble> popouts;
};

// A list with one gift record. The same value serves as the combat and the new-player gift, so the
// field it is put in decides which window may open.
const Json kGift = Json::array({{{"giftType", 1}, {"giftId", 20}, {"giftCount", 3}}});

TEST_F(MainMapPopoutUtilsTest, TheBaseReloadOpensTheCombatPowerGiftInItsClaimFormOnlyWhenOneIsPending) {
    struct Case {
        const char* what;
        Json combat;
        Json newPlayer;
        bool opens;
    };
    const Case cases[] = {
        {"a gift pending", kGift, nullptr, true},          {"none sent", nullptr, nullptr, false},
        {"an empty list", Json::array(), nullptr, false},  {"an empty record", Json::object(), nullptr, false},
        {"only a new-player gift", nullptr, kGift, false},
    };
    // A null, an empty list and an empty object all mean that no gift is pending. A new-player
    // gift alone must not open anything here, as it has its own check.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        popouts->calls.clear();
        PlayerData::getInstanse()->combatGiftVOs = c.combat;
        PlayerData::getInstanse()->newGiftVOs = c.newPlayer;
        MainMapPopoutUtils::checkPopout(scene());
        if (c.opens) {
            // An assertion that stops the test, because the lines below read the first call and
            // would run past an empty list.
            ASSERT_EQ(popouts->calls.size(), 1u);
            EXPECT_EQ(popouts->calls[0].what, "attackRaise");
            EXPECT_EQ(popouts->calls[0].parent, scene());
            EXPECT_TRUE(popouts->calls[0].claimable);
        } else {
            EXPECT_TRUE(popouts->calls.empty());
        }
    }
}

TEST_F(MainMapPopoutUtilsTest, TheNewPlayerGiftOpensOnlyWhenOneIsPending) {
    PlayerData::getInstanse()->newGiftVOs = kGift;
    MainMapPopoutUtils::checkNewPlayerPkg(scene());
    ASSERT_EQ(popouts->calls.size(), 1u);
    EXPECT_EQ(popouts->calls[0].what, "newPlayerPkg");
    EXPECT_EQ(popouts->calls[0].parent, scene());

    popouts->calls.clear();
    PlayerData::getInstanse()->newGiftVOs = Json::array();
    MainMapPopoutUtils::checkNewPlayerPkg(scene());
    EXPECT_TRUE(popouts->calls.empty());
}

TEST_F(MainMapPopoutUtilsTest, NoPlayerStateOrNoParentOpensNothing) {
    // Nothing has asked for the player state yet, so these calls meet a missing instance. They
    // must test for it rather than fetch it, as getInstanse would create one.
    MainMapPopoutUtils::checkPopout(scene());
    MainMapPopoutUtils::checkNewPlayerPkg(scene());
    EXPECT_FALSE(PlayerData::hasInstance());  // the checks create no player state
    // Both gifts are now pending, so the null parent is the only thing left that can hold the
    // windows back.
    PlayerData::getInstanse()->combatGiftVOs = kGift;
    PlayerData::getInstanse()->newGiftVOs = kGift;
    MainMapPopoutUtils::checkPopout(nullptr);
    MainMapPopoutUtils::checkNewPlayerPkg(nullptr);
    EXPECT_TRUE(popouts->calls.empty());
    // The new-player check reports the missing parent in the log as well as returning.
    EXPECT_TRUE(logContains("no city for the new-player gift"));
}

// The screens register the new-player check with the novice guide.
class GuideEndPopoutTest : public UiKitFixture {
protected:
    void TearDown() override {
        // The city and the guide's hooks are global; both are cleared so that a later test does
        // not find this scene or a registered hook.
        gWorldScene.reset();
        NoviceGuide::reset();
        UiKitFixture::TearDown();
    }
    int toastsNamed(const std::string& text) {
        int n = 0;
        for (const auto& c : director().getNotificationNode()->getChildren()) {
            if (c->typeName() == "FlyWordPrompt" && textNamed(c, "Text_content") == text) ++n;
        }
        return n;
    }
};

TEST_F(GuideEndPopoutTest, TheEndOfTheGuideOffersTheNewPlayerGiftOnTheCityOnce) {
    registerScreenHooks();  // filled twice: still one hook
    const auto names = NoviceGuide::guideEndNames();
    // Hooks are kept by name, so registering the screens again must not add a second entry; with
    // two, the end of the guide would run the check twice.
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string(MainMapPopoutUtils::kGuideEndHook)), 1);

    PlayerData::getInstanse()->newGiftVOs = kGift;
    // With a gift pending but no city to show it on, nothing opens. The hook must remain
    // registered, since the same call below succeeds once the city is set.
    NoviceGuide::handleAfterGuideEnd();  // no city yet
    EXPECT_EQ(scene()->getChildByName(NewPlayerPkg::kName), nullptr);

    gWorldScene = scene();
    NoviceGuide::handleAfterGuideEnd();
    EXPECT_NE(scene()->getChildByName(NewPlayerPkg::kName), nullptr);
}

}  // namespace
