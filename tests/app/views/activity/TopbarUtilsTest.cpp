/*
 * Checks how a row of icons closes its gaps when some of them are hidden. Registering an icon
 * records its position as a slot; a repack, through update or setVisible, puts the visible icons
 * on the slots from the first one on and leaves hidden ones where they are. Slots last until
 * clear, and since the registry is static, the fixture clears it before and after each test. The
 * last test joins the row with the real icon controllers of the city.
 */
#include "app/views/activity/TopbarUtils.h"

#include <gtest/gtest.h>

#include "app/views/activity/FirstRechargeIcon.h"
#include "app/views/activity/OnlineRewardIcon.h"
#include "app/views/armygroup/ArmyGroupNoticeIcon.h"
#include "support/EngineFixture.h"

namespace {

using engine::NodePtr;
using engine::Vec2;

// Three icons A, B, C laid out on slots 1, 2, 3 of a row.
class TopbarUtilsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Icons left by an earlier test would bring slots of their own and shift this row.
        TopbarUtils::clear();
        for (int i = 0; i < 3; ++i) {
            auto n = engine::Node::create();
            n->setName(std::string(1, static_cast<char>('A' + i)));
            n->setPosition(kSlots[i]);
            scene()->addChild(n);
            icons.push_back(n);
        }
    }
    void TearDown() override {
        // The registry is emptied while the icons still exist, before the fixture lets go of them.
        TopbarUtils::clear();
        icons.clear();
        EngineFixture::TearDown();
    }
    // Registers in the order A, B, C, which together with the starting positions gives slots 400,
    // 480 and 560.
    void registerAll() {
        for (const auto& n : icons) TopbarUtils::addIcon(n);
    }
    NodePtr A() { return icons[0]; }
    NodePtr B() { return icons[1]; }
    NodePtr C() { return icons[2]; }

    inline static const Vec2 kSlots[3] = {{400, 1000}, {480, 1000}, {560, 1000}};
    std::vector<NodePtr> icons;
};

TEST_F(TopbarUtilsTest, TheOnlyVisibleIconStandsOnTheFirstSlot) {
    A()->setVisible(false);
    B()->setVisible(false);
    // Hidden icons are registered as well, so their positions count as slots that C can move into.
    registerAll();
    TopbarUtils::update();
    EXPECT_EQ(C()->getPosition(), kSlots[0]);
    // Hidden icons are not moved.
    EXPECT_EQ(A()->getPosition(), kSlots[0]);
    EXPECT_EQ(B()->getPosition(), kSlots[1]);
}

TEST_F(TopbarUtilsTest, HidingAnIconMovesTheLaterOnesUpAndShowingItPutsThemBack) {
    registerAll();
    TopbarUtils::update();
    // No update call is needed afterwards, as setVisible repacks the row itself.
    TopbarUtils::setVisible(A(), false);
    EXPECT_FALSE(A()->isVisible());
    EXPECT_EQ(B()->getPosition(), kSlots[0]);
    EXPECT_EQ(C()->getPosition(), kSlots[1]);

    TopbarUtils::setVisible(A(), true);
    EXPECT_EQ(A()->getPosition(), kSlots[0]);
    EXPECT_EQ(B()->getPosition(), kSlots[1]);
    EXPECT_EQ(C()->getPosition(), kSlots[2]);

    // Hiding the middle one: only the one after it moves.
    TopbarUtils::setVisible(B(), false);
    EXPECT_EQ(A()->getPosition(), kSlots[0]);
    EXPECT_EQ(C()->getPosition(), kSlots[1]);
}

TEST_F(TopbarUtilsTest, SlotsAreThePositionsAtRegistrationAndStayUntilCleared) {
    registerAll();
    // Moving an icon by hand or registering it again changes no slot.
    C()->setPosition({0, 0});
    // A second registration neither adds an entry nor takes over the position 0, 0 that C has at
    // this moment.
    TopbarUtils::addIcon(C());
    EXPECT_EQ(TopbarUtils::iconCount(), 3u);
    TopbarUtils::update();
    // The slot recorded at first, 560, wins over the position set by hand.
    EXPECT_EQ(C()->getPosition(), kSlots[2]);

    // After clear, the icons registered anew take their positions of that moment.
    TopbarUtils::setVisible(A(), false);  // C now on slot 2
    TopbarUtils::clear();
    EXPECT_EQ(TopbarUtils::iconCount(), 0u);
    // C stands at 480 and B at 400 by now, and these become the new slots. A is left out, so
    // showing it below takes no slot from them.
    TopbarUtils::addIcon(C());
    TopbarUtils::addIcon(B());
    A()->setVisible(true);
    TopbarUtils::update();
    EXPECT_EQ(C()->getPosition(), kSlots[1]);
    EXPECT_EQ(B()->getPosition(), kSlots[0]);
}

TEST_F(TopbarUtilsTest, AnUnregisteredNodeCanBeShownOrHiddenAndTheRowIsRepacked) {
    TopbarUtils::update();  // nothing registered: nothing happens
    registerAll();
    A()->setVisible(false);  // hidden behind the row's back
    auto other = engine::Node::create();
    other->setPosition({10, 10});
    // The node itself is hidden and stays at 10, 10, yet the call repacks the row, which now
    // notices that A is hidden.
    TopbarUtils::setVisible(other, false);
    EXPECT_FALSE(other->isVisible());
    EXPECT_EQ(other->getPosition(), Vec2(10, 10));
    EXPECT_EQ(B()->getPosition(), kSlots[0]);
    EXPECT_EQ(C()->getPosition(), kSlots[1]);
    TopbarUtils::setVisible(nullptr, true);  // logged, the row still packed
    // A null icon is not registered, so the count stays at 3.
    TopbarUtils::addIcon(nullptr);
    EXPECT_EQ(TopbarUtils::iconCount(), 3u);
}

TEST_F(TopbarUtilsTest, AnIconWhoseNodeHasGoneCountsAsHidden) {
    registerAll();
    // The scene and the vector both let go of A. Its slot stays in the row and B moves into it.
    A()->removeFromParent();
    icons[0].reset();
    TopbarUtils::update();
    EXPECT_EQ(B()->getPosition(), kSlots[0]);
    EXPECT_EQ(C()->getPosition(), kSlots[1]);
}

TEST_F(TopbarUtilsTest, TheCitysThreeIconsHideThemselvesWhileNothingIsOffered) {
    // The city's order: each controller is made, then its node registered.
    auto later = engine::Node::create();
    // A fourth icon, one place further on, which has no controller and stays visible.
    later->setPosition({640, 1000});
    auto online = OnlineRewardIcon::create(A());
    TopbarUtils::addIcon(A());
    auto first = FirstRechargeIcon::create(B());
    TopbarUtils::addIcon(B());
    auto notice = ArmyGroupNoticeIcon::create(C());
    TopbarUtils::addIcon(C());
    TopbarUtils::addIcon(later);
    TopbarUtils::update();
    ASSERT_NE(online, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(online->node(), A());
    for (const auto& n : icons) EXPECT_FALSE(n->isVisible()) << n->getName();
    // With the three before it hidden, the fourth moves from 640 to the first slot, 400.
    EXPECT_EQ(later->getPosition(), kSlots[0]);
    // Playing the animation must not bring back an icon that has nothing to offer.
    first->playAnimation();
    EXPECT_FALSE(B()->isVisible());

    // Without a node to control, each of the three returns null.
    EXPECT_EQ(OnlineRewardIcon::create(nullptr), nullptr);
    EXPECT_EQ(FirstRechargeIcon::create(nullptr), nullptr);
    EXPECT_EQ(ArmyGroupNoticeIcon::create(nullptr), nullptr);
}

}  // namespace
