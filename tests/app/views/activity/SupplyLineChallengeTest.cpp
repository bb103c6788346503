/*
 * Opens the supply-line event page on a counting hub and checks its texts and its two ways out.
 * The supply button removes the hub and then opens the supply line or shows a toast, depending on
 * the parts factory in the player's base. The close button removes the page alone and asks the hub
 * to reload once. A test that opens the page again gets a new hub, since the supply button takes
 * the old one off the stage.
 */
#include "app/views/activity/SupplyLineChallenge.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/views/accessories/SupplyLineView.h"

namespace {

using engine::Json;

class SupplyHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<SupplyHub> make() { return std::shared_ptr<SupplyHub>(new SupplyHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

// Level, canBuild and time are the values that the cases vary; the template id is what marks the
// entry as the parts factory.
BaseBuildVO factory(int lv, bool canBuild, double time) {
    BaseBuildVO b;
    b.templateId = SupplyLineChallenge::kPartsFactory;
    b.buildLv = lv;
    b.canBuild = canBuild;
    b.time = time;
    b.dbId = 112;
    return b;
}

const std::string kTime = "2026-12-28 00:00～2027-01-04 23:59";

class SupplyLineChallengeTest : public ActivityFixture {
protected:
    void TearDown() override {
        // Runs before the base teardown, so that what one test leaves in SupplyLineView does not
        // carry over to the next.
        SupplyLineView::resetForTests();
        ActivityFixture::TearDown();
    }
    std::shared_ptr<SupplyLineChallenge> open() {
        hub = SupplyHub::make();
        scene()->addChild(hub);
        auto page = SupplyLineChallenge::show(hub, kTime);
        advance(0.4);  // the slide in
        return page;
    }
    std::shared_ptr<SupplyHub> hub;
};

TEST_F(SupplyLineChallengeTest, ThePageShowsItsTitleDescriptionAndPeriod) {
    auto page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getParent(), hub.get());
    EXPECT_EQ(textNamed(page->page().root, "text_title"), StringRes::text("activitydes_30"));
    EXPECT_EQ(textNamed(page->page().root, "text_desc"), StringRes::text("activity_descript_68"));
    EXPECT_EQ(textNamed(page->page().root, "text_time"), kTime);
}

TEST_F(SupplyLineChallengeTest, TheButtonLeavesTheCentreAndOpensTheSupplyLineOnlyForAnEnterableFactory) {
    struct Case {
        const char* name;
        std::vector<BaseBuildVO> base;
        bool opens;
    };
    // One sign is enough to open the supply line: permission to build, time left on a
    // construction, or a level above 0. With none of them, or with no factory at all, the toast
    // appears instead.
    const std::vector<Case> cases = {
        {"no parts factory", {}, false},
        {"a factory that can be neither built nor entered", {factory(0, false, 0)}, false},
        {"buildable", {factory(0, true, 0)}, true},
        {"under construction", {factory(0, false, 120)}, true},
        {"built", {factory(3, false, 0)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        pd()->baseBuild = c.base;
        auto page = open();
        ASSERT_NE(page, nullptr);
        tap(page->page().find("btn_supply"));
        EXPECT_EQ(hub->getParent(), nullptr) << "the centre is removed first";
        // The page is detached from the hub as well, not merely taken off the stage along with it.
        EXPECT_EQ(page->getParent(), nullptr);
        EXPECT_EQ(hub->reloads, 0);
        // Either sign counts as opened: the view on the stage, or its request for data already
        // sent.
        const bool opened = scene()->getChildByName("SupplyLineView") != nullptr || lastSent("getSupplyInfo") >= 0;
        EXPECT_EQ(opened, c.opens);
        const auto shown = toasts();
        const bool toasted = std::find(shown.begin(), shown.end(), StringRes::text("jumptip_2")) != shown.end();
        EXPECT_EQ(toasted, !c.opens);
        // This is a copy of the child list, so removing nodes inside the loop does not disturb the
        // iteration.
        const auto kids = scene()->getChildren();
        for (const auto& n : kids)
            if (n->typeName() == "SupplyLineView") n->removeFromParent();
        // Clears the toasts of this case; a leftover jumptip_2 would make the next case look
        // refused.
        director().getNotificationNode()->removeAllChildren();
    }
}

TEST_F(SupplyLineChallengeTest, ClosingSlidesDownAndReloadsTheCentre) {
    auto page = open();
    ASSERT_NE(page, nullptr);
    tap(page->panel().find("btn_close"));
    // Lets the slide down finish; the page is expected to be gone and the reload counted by then.
    advance(0.4);
    EXPECT_EQ(page->getParent(), nullptr);
    EXPECT_EQ(hub->reloads, 1);
    EXPECT_NE(hub->getParent(), nullptr);
}

}  // namespace
