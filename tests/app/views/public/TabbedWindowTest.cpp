/*
 * Checks how tabbed windows are built, selected, badged, locked and closed, and how the registry
 * of open views follows nodes in and out of the scene. The window tests put a PanelTabLayer under
 * the fixture's scene, act on it by taps or calls, then read the node tree, the guide messages and
 * the registry count. The guide listener, city refresh, gWorldScene and registry outlive a single
 * test, so the fixtures reset them. Part of closing is animated, so those tests advance the clock
 * before they expect the window to be gone.
 */
#include <gtest/gtest.h>

#include "app/views/kit/CityView.h"
#include "app/support/UiKitFixture.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace {

using Tabs = std::optional<std::vector<std::string>>;

class TabbedWindowTest : public UiKitFixture {
protected:
    // The listener filters by action, so guide collects the messages of tabbed windows and leaves
    // out other guide steps.
    void SetUp() override {
        UiKitFixture::SetUp();
        ViewManager::reset();
        NoviceGuide::setCompleteListener([this](const std::string& a, const std::string& m) {
            if (a == PanelTabLayer::kGuideAction) guide.push_back(m);
        });
    }
    // The hooks go before the base teardown because they hold references into the finished test:
    // the guide listener captures this fixture, and the refresh functions capture counters on a
    // test's stack. A hook left in place would write to dead objects when a later test closes a
    // window.
    void TearDown() override {
        NoviceGuide::setCompleteListener({});
        PanelTabLayer::setCityRefresh({});
        ViewManager::reset();
        gWorldScene.reset();
        UiKitFixture::TearDown();
    }
    std::shared_ptr<PanelTabLayer> open(Tabs tabs, bool keepAlive = false) {
        auto w = PanelTabLayer::create(scene(), {"Title", std::move(tabs)}, keepAlive);
        scene()->addChild(w);
        return w;
    }
    std::vector<std::string> guide;
};

// A window kind that replaces close and does nothing else.
class QuietWindow : public PanelTabLayer {
public:
    // The base close is not called, so a request to close raises the counter and leaves the window
    // where it is.
    void close() override { ++closes; }
    int closes = 0;
};

// missingNames returns the wanted names a layout lacks, so an empty list means that all were
// found. The tabs sit under ProjectNode_3 in the two-tab layout but under ProjectNode_2 in the
// three-tab one, so a lookup path has to match the layout in use.
TEST_F(TabbedWindowTest, LayoutsHaveTheNodesTheWindowUses) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(PanelTabLayer::kLayoutNoTabs, {"text_title", "btn_close"}),
              std::vector<std::string>{});
    EXPECT_EQ(engine::LayoutLoader::missingNames(PanelTabLayer::kLayout2Tabs,
                                                 {"ProjectNode_1/text_title", "ProjectNode_1/btn_close",
                                                  "ProjectNode_3/tab1", "ProjectNode_3/tab2", "ProjectNode_3/Image_1"}),
              std::vector<std::string>{});
    EXPECT_EQ(
        engine::LayoutLoader::missingNames(PanelTabLayer::kLayout3Tabs,
                                           {"ProjectNode_1/text_title", "ProjectNode_1/btn_close", "ProjectNode_2/tab1",
                                            "ProjectNode_2/tab2", "ProjectNode_2/tab3", "ProjectNode_2/Image_1"}),
        std::vector<std::string>{});
}

// A single title takes the three-tab layout with tabs 2 and 3 hidden, so tabs() can hold more
// buttons than there are titles. No title list and an empty one both give the layout without tabs.
TEST_F(TabbedWindowTest, TheLayoutFollowsTheNumberOfTabTitles) {
    struct Case {
        Tabs tabs;
        const char* layout;
        std::vector<bool> visible;
    };
    const std::vector<Case> cases = {
        {std::nullopt, PanelTabLayer::kLayoutNoTabs, {}},
        {std::vector<std::string>{}, PanelTabLayer::kLayoutNoTabs, {}},
        {std::vector<std::string>{"A"}, PanelTabLayer::kLayout3Tabs, {true, false, false}},
        {std::vector<std::string>{"A", "B"}, PanelTabLayer::kLayout2Tabs, {true, true}},
        {std::vector<std::string>{"A", "B", "C"}, PanelTabLayer::kLayout3Tabs, {true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        auto w = open(c.tabs);
        EXPECT_EQ(w->layout().path, c.layout);
        ASSERT_EQ(w->tabs().size(), c.visible.size());
        for (size_t i = 0; i < c.visible.size(); ++i) {
            EXPECT_EQ(w->tabs()[i]->isVisible(), c.visible[i]) << i;
            // The title is compared for visible tabs alone: with the one title "A", tabs() has
            // three entries, and reading title 1 or 2 would run past the end of the list.
            if (c.visible[i]) {
                EXPECT_EQ(w->tabs()[i]->getTitleText(), (*c.tabs)[i]);
            }
        }
        EXPECT_EQ(PanelTabLayer::__CurView.lock(), w);
    }
}

TEST_F(TabbedWindowTest, SelectingATabRunsItsFunctionDisablesItAndTellsTheGuide) {
    auto w = open(std::vector<std::string>{"A", "B", "C"});
    // Tab numbers start at 1 while tabs() starts at 0, so slot 0 stays unused. Tapping tabs()[1]
    // therefore runs function 2 and reports "lab2".
    int runs[4] = {0, 0, 0, 0};
    for (int i = 1; i <= 3; ++i) w->registerTabEvent(i, [&runs, i] { ++runs[i]; });
    EXPECT_EQ(runs[1] + runs[2] + runs[3], 0);  // nothing runs at construction
    tap(w->tabs()[1]);
    EXPECT_EQ(runs[2], 1);
    EXPECT_EQ(guide, (std::vector<std::string>{"lab2"}));
    EXPECT_FALSE(w->tabs()[1]->isTouchEnabled());
    EXPECT_FALSE(w->tabs()[1]->isBright());
    EXPECT_TRUE(w->tabs()[0]->isTouchEnabled());
    EXPECT_TRUE(w->tabs()[2]->isTouchEnabled());
    tap(w->tabs()[1]);  // the current tab cannot be tapped again
    EXPECT_EQ(runs[2], 1);
    // The block on the current tab lies in its disabled button, not in setTabSelect, so a caller
    // that selects the current tab again runs its function a second time.
    w->setTabSelect(2);  // by code it runs again
    EXPECT_EQ(runs[2], 2);
    w->setTabSelect(1);
    EXPECT_TRUE(w->tabs()[1]->isTouchEnabled());
    EXPECT_EQ(runs[1], 1);
}

// The count is stored as given and only its display depends on the sign: 5 shows the badge, adding
// -5 gives 0 and hides it, and adding -2 more is kept as -2 rather than clamped to 0.
TEST_F(TabbedWindowTest, BadgesShowPositiveCountsOnly) {
    auto w = open(std::vector<std::string>{"A", "B", "C"});
    auto badge = w->tabs()[0]->getChildByName("warning");
    ASSERT_TRUE(badge);
    EXPECT_FALSE(badge->isVisible());
    w->setWarningCount(1, 5);
    EXPECT_TRUE(badge->isVisible());
    auto num = std::dynamic_pointer_cast<engine::Text>(engine::LayoutLoader::lookup(badge, "Text_num"));
    ASSERT_TRUE(num);
    EXPECT_EQ(num->getString(), "5");
    const auto tabSize = w->tabs()[0]->getContentSize();
    // The badge sits at the tab's right edge, 5 below the top: a tab of 200 by 60 would put it at
    // (200, 55).
    EXPECT_EQ(badge->getPosition(), (engine::Vec2{tabSize.width, tabSize.height - 5}));
    w->addWarningCount(1, -5);
    EXPECT_FALSE(badge->isVisible());
    w->addWarningCount(1, -2);
    EXPECT_EQ(w->getWarningCount(1), -2);
    EXPECT_FALSE(badge->isVisible());
}

// Locking is a mark on the tab, not a barrier: setTabSelect still runs the function of a locked
// tab. Code that wants to refuse the selection has to ask isLocked itself.
TEST_F(TabbedWindowTest, LocksAreOneIconPerTabAndDoNotStopSelection) {
    auto w = open(std::vector<std::string>{"A", "B", "C"});
    int runs = 0;
    w->registerTabEvent(2, [&] { ++runs; });
    w->setLocked(2, true);
    w->setLocked(2, true);
    EXPECT_TRUE(w->isLocked(2));
    size_t locks = 0;
    // The comparison adds 0 or 1 per child, so a second setLocked(2, true) that stacked another
    // icon would give 2 here.
    for (auto& c : w->tabs()[1]->getChildren()) locks += c->getName() == "lock";
    EXPECT_EQ(locks, 1u);
    w->setLocked(3, false);
    EXPECT_FALSE(w->isLocked(3));
    w->setTabSelect(2);
    EXPECT_EQ(runs, 1);
    w->setLocked(2, false);
    EXPECT_FALSE(w->isLocked(2));
    EXPECT_FALSE(w->tabs()[1]->getChildByName("lock"));
}

TEST_F(TabbedWindowTest, ContentHeightKeepsTheWidthAndNeedsTabs) {
    auto w = open(std::vector<std::string>{"A", "B", "C"});
    ASSERT_TRUE(w->Imageback);
    const float width = w->Imageback->getContentSize().width;
    w->setContentHeight(822);
    EXPECT_EQ(w->Imageback->getContentSize(), (engine::Size{width, 822}));
    auto plain = open(std::nullopt);
    plain->setContentHeight(822);  // no tab background: nothing
    EXPECT_FALSE(plain->Imageback);
}

TEST_F(TabbedWindowTest, ClosingRunsTheCloseFunctionThenSlidesOutAndUnregisters) {
    int refreshes = 0;
    PanelTabLayer::setCityRefresh([&](const auto&) { ++refreshes; });
    // With gWorldScene set, closing runs the city refresh; the test without the city leaves it
    // unset and expects no refresh.
    gWorldScene = scene();
    auto w = open(std::vector<std::string>{"A"});
    ViewManager::OpenView(w);
    engine::NodePtr gotParent;
    w->registerCloseEvent([&](const engine::NodePtr& p) {
        gotParent = p;
        EXPECT_TRUE(w->getParent());  // before the slide-out
    });
    auto closeBtn = w->layout().root->seekNodeByName("btn_close");
    tap(closeBtn);
    EXPECT_EQ(gotParent, scene());
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(guide.back(), "close");
    // The close function, the refresh and the guide message have all run by now, yet the window is
    // still attached, because its removal waits for the slide-out that the next advance plays to
    // its end.
    EXPECT_TRUE(w->getParent());
    advance(0.4);
    EXPECT_FALSE(w->getParent());
    EXPECT_EQ(ViewManager::getViewCount(), 0);
}

// A window opened with keepAlive stays a child of the scene after closing and is merely hidden. It
// also stays registered, so the view count remains 1, and its close function does not run.
TEST_F(TabbedWindowTest, AKeepAliveCloseHidesWithoutTheCloseFunctionButTellsTheGuide) {
    int refreshes = 0;
    PanelTabLayer::setCityRefresh([&](const auto&) { ++refreshes; });
    gWorldScene = scene();
    auto w = open(std::vector<std::string>{"A", "B"}, true);
    ViewManager::OpenView(w);
    bool closed = false;
    w->registerCloseEvent([&](const engine::NodePtr&) { closed = true; });
    w->close();
    advance(0.5);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->getParent(), scene().get());
    EXPECT_EQ(guide.back(), "close");
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(ViewManager::getViewCount(), 1);
}

TEST_F(TabbedWindowTest, WithoutTheCityClosingStillDestroysAndTellsTheGuide) {
    int refreshes = 0;
    PanelTabLayer::setCityRefresh([&](const auto&) { ++refreshes; });
    auto w = open(std::nullopt);
    w->close();
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(guide.back(), "close");
    advance(0.4);
    EXPECT_FALSE(w->getParent());
}

// The button calls the virtual close, so the refresh, the guide message and the removal all belong
// to the base version. A window that overrides close without calling the base has to do these
// itself.
TEST_F(TabbedWindowTest, AReplacedCloseTakesOverTheWholeClosing) {
    int refreshes = 0;
    PanelTabLayer::setCityRefresh([&](const auto&) { ++refreshes; });
    gWorldScene = scene();
    auto w = PanelTabLayer::create<QuietWindow>(scene(), {"T", std::nullopt});
    scene()->addChild(w);
    tap(w->layout().root->seekNodeByName("btn_close"));
    EXPECT_EQ(w->closes, 1);
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(guide.empty());
    EXPECT_TRUE(w->getParent());
}

// The window gets no parent here, so w is its one owner and the end of the block destroys it. A
// strong reference in __CurView would keep seen from expiring.
TEST_F(TabbedWindowTest, TheCurrentWindowReferenceDoesNotKeepAWindowAlive) {
    std::weak_ptr<PanelTabLayer> seen;
    {
        auto w = PanelTabLayer::create(nullptr, {"T", std::nullopt});
        seen = w;
        EXPECT_EQ(PanelTabLayer::__CurView.lock(), w);
    }
    EXPECT_TRUE(seen.expired());
    EXPECT_FALSE(PanelTabLayer::__CurView.lock());
}

// The observers store shared pointers in opened and closed, so they keep the nodes they are told
// about alive as long as the fixture holds the lists.
class ViewRegistryTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        ViewManager::reset();
        ViewManager::registerOpenFunction("t", [this](const engine::NodePtr& v) { opened.push_back(v); });
        ViewManager::registerCloseFunction("t", [this](const engine::NodePtr& v) { closed.push_back(v); });
    }
    void TearDown() override {
        ViewManager::reset();
        UiKitFixture::TearDown();
    }
    engine::NodePtr window() {
        auto n = engine::Node::create();
        scene()->addChild(n);
        return n;
    }
    std::vector<engine::NodePtr> opened, closed;
};

// Nobody calls CloseView for a: leaving its parent is enough to drop it from the registry and to
// notify the close observers.
TEST_F(ViewRegistryTest, WindowsLeaveWhenTheyLeaveTheScene) {
    auto a = window(), b = window();
    ViewManager::OpenView(a, true, "A");
    ViewManager::OpenView(b);
    EXPECT_EQ(opened, (std::vector<engine::NodePtr>{a, b}));
    EXPECT_EQ(ViewManager::MyNodeName(a), "A");
    a->removeFromParent();
    EXPECT_EQ(ViewManager::views(), (std::vector<engine::NodePtr>{b}));
    EXPECT_EQ(closed, (std::vector<engine::NodePtr>{a}));
    b->setVisible(false);  // hiding does not unregister
    EXPECT_TRUE(ViewManager::isViewOpen(b));
}

// Registrations are not merged. Two opens of one node count as 2, and a single removal from the
// scene ends both and notifies twice. CloseView on a node that was not registered still reaches
// the observers.
TEST_F(ViewRegistryTest, TwiceRegisteredLeavesTwiceAndUnknownStillNotifies) {
    auto a = window();
    ViewManager::OpenView(a);
    ViewManager::OpenView(a);
    EXPECT_EQ(ViewManager::getViewCount(), 2);
    a->removeFromParent();
    EXPECT_EQ(ViewManager::getViewCount(), 0);
    EXPECT_EQ(closed.size(), 2u);
    auto stranger = engine::Node::create();
    ViewManager::CloseView(stranger);
    EXPECT_EQ(closed.back(), stranger);
}

TEST_F(ViewRegistryTest, ObserversByNameAndTheRegistryHoldsWindowsWeakly) {
    int other = 0;
    ViewManager::registerOpenFunction("", [&](const engine::NodePtr&) { ++other; });
    ViewManager::registerOpenFunction("t", [&](const engine::NodePtr&) { ++other; });  // replaces
    // The collecting observers have to go before n is opened. Either one would store a strong
    // pointer to n, and the weak pointer could not expire.
    ViewManager::removeCloseFunctionByName("t");
    std::weak_ptr<engine::Node> weak;
    {
        auto n = engine::Node::create();
        weak = n;
        ViewManager::OpenView(n, false);
        ViewManager::CloseView(n);
        // This last open has no matching close, so the count of 0 below comes from n being
        // destroyed at the end of the block.
        ViewManager::OpenView(n, false);
    }
    EXPECT_EQ(other, 2);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(closed.empty());
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(ViewManager::getViewCount(), 0);
}

}  // namespace
