// The event-window kit: a reply that arrives after its window closed touches
// nothing and sends nothing, the close styles, leaving the centre for another
// screen, and the claim button's four states.
#include "app/views/kit/EventWindow.h"

#include <gtest/gtest.h>

#include "app/cfg/StringRes.h"
#include "app/support/UiKitFixture.h"
#include "app/views/kit/NodeTranslator.h"
#include "engine/Button.h"
#include "engine/Layer.h"

namespace {

using engine::Json;

// A stand-in for the activity centre.
class FakeHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<FakeHub> make() { return std::shared_ptr<FakeHub>(new FakeHub()); }
    void getActivityList() override { ++reloads; }
    // Counts the reloads a closing window asks of the centre.
    int reloads = 0;
};

// The smallest event window on the large panel: it counts the replies that reached it.
class Probe : public EventWindow::Window {
public:
    // The panel and its close style are set up before the window is shown, because closeWindow
    // later acts on that style.
    static std::shared_ptr<Probe> make(EventWindow::CloseStyle style) {
        std::shared_ptr<Probe> w(new Probe());
        w->initPanel("probe", style);
        return w;
    }
    // Raised by the reply handlers themselves, so it stays at 0 when a reply is dropped before it
    // reaches the window.
    int replies = 0;
};

class EventWindowTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        hub = FakeHub::make();
        // The centre has to be in the scene's tree, since a node outside the tree counts as
        // closed, and so would each window shown in it.
        scene()->addChild(hub);
    }
    std::shared_ptr<FakeHub> hub;
};

TEST_F(EventWindowTest, AReplyThatArrivesAfterItsWindowClosedTouchesNothingAndSendsNothing) {
    auto w = Probe::make(EventWindow::kSlideReload);
    EventWindow::Window::show(hub, w, false);
    // The handler is tied to the window and gets it as a reference, so it may run only while the
    // window is open. The fixture records the request in sent, and the test delivers the reply by
    // calling the recorded callback.
    EventWindow::send<Probe>(w, "ActivityNO1GuildAction", "openActivityNO1Guild", Json::object(),
                             [](Probe& self, const Json&) {
                                 ++self.replies;
                                 Connect::sendMsg("ActivityNO1GuildAction", "getReward", Json::object());
                             });
    ASSERT_EQ(sent.size(), 1u);
    // This style slides out, so the first late reply arrives while the window is still attached to
    // the centre, and the second after the slide has ended and the window is gone. Both must be
    // dropped: being closed starts with the close call, not with the removal.
    w->closeWindow();
    sent[0].callback(Json::object());
    EXPECT_EQ(w->replies, 0);
    EXPECT_EQ(sent.size(), 1u) << "nothing sent from the late reply";
    advance(0.5);
    sent[0].callback(Json::object());
    EXPECT_EQ(w->replies, 0);
    EXPECT_EQ(sent.size(), 1u);
}

TEST_F(EventWindowTest, AReplyWhileTheWindowIsOpenReachesIt) {
    auto w = Probe::make(EventWindow::kSlide);
    EventWindow::Window::show(hub, w, false);
    EventWindow::send<Probe>(w, "A", "b", Json::object(), [](Probe& self, const Json&) { ++self.replies; });
    sent[0].callback(Json::object());
    EXPECT_EQ(w->replies, 1);
}

// A scene has no parent, yet while it is running it counts as open; a check for a missing parent
// alone would drop replies meant for the city.
TEST_F(EventWindowTest, TheRunningSceneCountsAsOpenAndANodeOutOfTheTreeAsClosed) {
    EXPECT_FALSE(EventWindow::isClosed(scene().get())) << "a reply with the city as parent reaches it";
    EXPECT_NE(EventWindow::Handle<engine::Node>(scene()).lock(), nullptr);
    auto loose = engine::Node::create();
    EXPECT_TRUE(EventWindow::isClosed(loose.get()));
}

TEST_F(EventWindowTest, EachCloseStyleSlidesOrNotAndReloadsTheCentreOrNot) {
    struct Case {
        const char* name;
        EventWindow::CloseStyle style;
        // True when the window has no parent right after the tap, false when it is still sliding
        // out.
        bool goneAtOnce;
        int reloads;
    };
    const Case cases[] = {
        {"slide and reload", EventWindow::kSlideReload, false, 1},
        {"slide", EventWindow::kSlide, false, 0},
        {"remove and reload", EventWindow::kRemoveReload, true, 1},
        {"remove", EventWindow::kRemove, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one centre, so the count starts again for each of them.
        hub->reloads = 0;
        auto w = Probe::make(c.style);
        EventWindow::Window::show(hub, w, false);
        tap(w->panel().find("btn_close"));
        // Closed at once in every style, even where the slide keeps the window attached for a
        // while longer.
        EXPECT_TRUE(EventWindow::isClosed(w.get()));
        EXPECT_EQ(w->getParent() == nullptr, c.goneAtOnce);
        // Long enough for the slide to finish, after which the sliding styles have removed the
        // window too.
        advance(0.4);
        EXPECT_EQ(w->getParent(), nullptr);
        EXPECT_EQ(hub->reloads, c.reloads);
        w->closeWindow();
        EXPECT_EQ(hub->reloads, c.reloads) << "a second close does nothing";
    }
}

TEST_F(EventWindowTest, LeavingForAnotherScreenRemovesTheCentreFirstWithTheWindowInIt) {
    auto w = Probe::make(EventWindow::kSlideReload);
    EventWindow::Window::show(hub, w, false);
    bool hubGoneWhenGoing = false;
    // The order is the point: the callback itself looks at the centre's parent, so it sees whether
    // the centre had already been removed when the jump ran. The window's own reload style is not
    // applied on this path, hence no reloads.
    EventWindow::removeHubThenGo(w, [&] { hubGoneWhenGoing = hub->getParent() == nullptr; });
    EXPECT_TRUE(hubGoneWhenGoing);
    EXPECT_TRUE(EventWindow::isClosed(hub.get()));
    EXPECT_EQ(hub->reloads, 0);
    // Without a centre the jump still runs.
    bool went = false;
    EventWindow::removeHubThenGo(engine::Node::create(), [&] { went = true; });
    EXPECT_TRUE(went);
}

TEST_F(EventWindowTest, TheClaimButtonShowsTheRewardStateAndOnlyAClaimableRewardIsClaimed) {
    // A bright button is not always a claimable one: kNotEntitled is bright as well, but a tap on
    // it shows a toast in place of the claim. A state outside the known ones, such as 7, looks and
    // behaves like kNotYet.
    struct Case {
        int64_t state;
        bool bright;
        const char* caption;
        bool claims;
        bool toast;
    };
    const Case cases[] = {
        {EventWindow::kNotYet, false, "act_not_yet", false, false},
        {EventWindow::kClaimable, true, "act_claim", true, false},
        {EventWindow::kClaimed, false, "act_claimed", false, false},
        {EventWindow::kNotEntitled, true, "act_not_entitled", false, true},
        {7, false, "act_not_yet", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        auto button = engine::Button::create();
        button->setContentSize({120, 56});
        button->setPosition({320, 568});
        hub->addChild(button);
        int claims = 0;
        EventWindow::setClaimButton(button, c.state, [&claims] { ++claims; });
        EXPECT_EQ(button->isBright(), c.bright);
        EXPECT_EQ(button->getTitleText(), StringRes::text(c.caption));
        // Toasts of earlier cases may still be on the notification node, so the check compares the
        // count before and after the tap rather than expecting a fixed number.
        const size_t toastsBefore = director().getNotificationNode()->getChildrenCount();
        tap(button);
        EXPECT_EQ(claims, c.claims ? 1 : 0);
        EXPECT_EQ(director().getNotificationNode()->getChildrenCount() > toastsBefore, c.toast);
        EXPECT_TRUE(sent.empty());
        // Each case puts its button in the same place, so the old one has to go before the next is
        // tapped.
        button->removeFromParent();
    }
}

}  // namespace
