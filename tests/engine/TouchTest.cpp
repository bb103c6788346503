#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Touch.h"
#include "engine/Widget.h"
#include "support/EngineFixture.h"
#include "support/InputBackend.h"

using namespace engine;

namespace {

class TouchTest : public EngineFixture {
protected:
    std::string log;  // one letter a call: upper case for began, '-' moved, '.' ended, 'x' cancelled

    TouchDispatcher& touches() { return director().getTouchDispatcher(); }

    // A 100 x 100 node at the origin whose listener notes its letter; it
    // claims the touch when `claims` is set.
    NodePtr touchable(char letter, const NodePtr& parent, int z = 0, bool claims = false, bool swallow = false) {
        auto n = Node::create();
        n->setName(std::string(1, letter));
        n->setContentSize({100, 100});
        auto l = std::make_shared<TouchListener>();
        l->swallow = swallow;
        Node* raw = n.get();
        l->onBegan = [this, letter, claims, raw](Touch& t) {
            log += static_cast<char>(std::toupper(letter));
            return claims && raw->hitTest(t.location);
        };
        l->onMoved = [this](Touch&) { log += '-'; };
        l->onEnded = [this, letter](Touch&) {
            log += '.';
            log += letter;
        };
        l->onCancelled = [this, letter](Touch&) {
            log += 'x';
            log += letter;
        };
        n->setTouchListener(l);
        parent->addChild(n, z);
        return n;
    }
    std::string order() {
        std::string out;
        for (const auto& n : touches().listenersInOrder()) out += n->getName();
        return out;
    }
};

}  // namespace

// Draw order: a child below zero under its parent, the rest above it; equal
// z in the order added; the notification node over the whole scene.
TEST_F(TouchTest, TouchIsOfferedTopmostFirst) {
    auto s = scene();
    auto a = touchable('a', s);
    auto b = touchable('b', s, 1);
    auto c = touchable('c', s);
    touchable('d', c, -1);
    touchable('e', c, 1);
    auto note = Node::create();
    director().setNotificationNode(note);
    touchable('n', note);
    EXPECT_EQ(order(), "nbecda");
    touches().touchBegan(1, {10, 10});
    EXPECT_EQ(log, "NBECDA");
    EXPECT_FALSE(touches().isTracking(1));  // nobody claimed it
}

TEST_F(TouchTest, ClaimingAndSwallowing) {
    struct Layer {
        bool claims;
        bool swallow;
    };
    struct Case {
        const char* name;
        std::vector<Layer> layers;  // topmost first: letters a, b, c
        std::string offered;
        std::string ended;
    };
    const std::vector<Case> cases = {
        {"top swallows", {{true, true}, {true, false}, {true, false}}, "A", ".a"},
        {"top claims without swallowing", {{true, false}, {false, false}, {true, false}}, "ABC", ".a.c"},
        {"swallowing needs a claim", {{false, true}, {true, true}, {true, false}}, "AB", ".b"},
        {"nobody claims", {{false, true}, {false, true}, {false, false}}, "ABC", ""},
        {"bottom swallows", {{true, false}, {true, false}, {true, true}}, "ABC", ".a.b.c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = Node::create();
        scene()->addChild(layer);
        // Added bottom first so that 'a' ends on top.
        for (int i = static_cast<int>(c.layers.size()) - 1; i >= 0; --i) {
            const auto& l = c.layers[static_cast<size_t>(i)];
            touchable(static_cast<char>('a' + i), layer, 0, l.claims, l.swallow);
        }
        log.clear();
        touches().touchBegan(3, {50, 50});
        EXPECT_EQ(log, c.offered);
        log.clear();
        touches().touchEnded(3, {50, 50});
        EXPECT_EQ(log, c.ended);
        layer->removeFromParent();
    }
}

// Swallowing is decided anew in each phase: a listener that lets the began
// through can still keep the moves or the end from the claimers below it; a
// swallowed end cancels them, so a pressed control beneath lets go.
TEST_F(TouchTest, SwallowingIsDecidedInEachPhase) {
    struct Case {
        const char* name;
        bool moveSwallows;  // the top listener's flag set in its onMoved
        bool endSwallows;   // and in its onEnded
        std::string seen;   // after began, one move and the end
    };
    const std::vector<Case> cases = {
        {"lets everything through", false, false, "AB--.a.b"},
        {"swallows the moves", true, false, "AB-.a.b"},
        {"swallows the end", false, true, "AB--.axb"},
        {"swallows both", true, true, "AB-.axb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = Node::create();
        scene()->addChild(layer);
        touchable('b', layer, 0, true);
        auto top = touchable('a', layer, 1, true);
        auto* l = top->getTouchListener().get();
        l->onMoved = [this, l, c](Touch&) {
            log += '-';
            l->swallow = c.moveSwallows;
        };
        l->onEnded = [this, l, c](Touch&) {
            log += ".a";
            l->swallow = c.endSwallows;
        };
        log.clear();
        touches().touchBegan(2, {50, 50});
        touches().touchMoved(2, {60, 60});
        touches().touchEnded(2, {60, 60});
        EXPECT_EQ(log, c.seen);
        EXPECT_FALSE(touches().isTracking(2));
        layer->removeFromParent();
    }
}

// A button beneath a listener that swallows the end is un-pressed, no click.
TEST_F(TouchTest, ASwallowedEndUnpressesAButtonBeneath) {
    auto button = Widget::create();
    button->setContentSize({100, 100});
    button->setTouchEnabled(true);
    std::vector<TouchEventType> events;
    button->addTouchEventListener([&](Widget*, TouchEventType e) { events.push_back(e); });
    scene()->addChild(button);
    auto top = touchable('a', scene(), 1, true);
    top->getTouchListener()->onEnded = [l = top->getTouchListener().get()](Touch&) { l->swallow = true; };
    touches().touchBegan(1, {50, 50});
    EXPECT_TRUE(button->isHighlighted());
    touches().touchEnded(1, {50, 50});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(events, (std::vector<TouchEventType>{TouchEventType::BEGAN, TouchEventType::CANCELED}));
}

TEST_F(TouchTest, HiddenDisabledAndOffSceneListenersAreNotOffered) {
    auto s = scene();
    auto hidden = touchable('h', s);
    hidden->setVisible(false);
    auto parent = Node::create();
    s->addChild(parent);
    touchable('p', parent);
    parent->setVisible(false);
    auto disabled = touchable('d', s);
    disabled->getTouchListener()->enabled = false;
    auto off = Node::create();
    touchable('o', off);  // never added to the scene
    touchable('v', s);
    touches().touchBegan(1, {1, 1});
    EXPECT_EQ(log, "V");
}

TEST_F(TouchTest, MovesAndEndsGoToTheClaimersWithTheirPositions) {
    auto n = touchable('a', scene(), 0, true);
    std::vector<Vec2> seen;
    n->getTouchListener()->onMoved = [&](Touch& t) { seen.insert(seen.end(), {t.start, t.previous, t.location}); };
    touches().touchBegan(5, {10, 10});
    touches().touchMoved(5, {20, 30});
    touches().touchMoved(6, {0, 0});  // not tracked
    touches().touchMoved(5, {25, 35});
    EXPECT_EQ(seen, (std::vector<Vec2>{{10, 10}, {10, 10}, {20, 30}, {10, 10}, {20, 30}, {25, 35}}));
    touches().touchEnded(5, {25, 35});
    EXPECT_FALSE(touches().isTracking(5));
    touches().touchEnded(5, {25, 35});
    EXPECT_EQ(log, "A.a");
}

TEST_F(TouchTest, SceneChangeAndARepeatedIdCancelTheTouch) {
    touchable('a', scene(), 0, true);
    touches().touchBegan(1, {1, 1});
    touches().touchBegan(1, {2, 2});  // the same id again: the first is cancelled
    EXPECT_EQ(log, "AxaA");
    log.clear();
    director().replaceScene(Scene::create());
    frame();
    EXPECT_EQ(log, "xa");
    touches().touchEnded(1, {1, 1});
    EXPECT_EQ(log, "xa");
}

// The node (and its listener) removed from inside each of its own callbacks,
// while the touch is delivered inside a frame or between frames. The node
// hears nothing more of the touch and is freed once nothing needs it; ASan
// checks that nothing touches it afterwards.
TEST_F(TouchTest, NodeRemovedInsideItsOwnTouchCallbackIsReleasedSafely) {
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Case {
        const char* name;
        Phase phase;
    };
    const std::vector<Case> cases = {
        {"began", Phase::Began}, {"moved", Phase::Moved}, {"ended", Phase::Ended}, {"cancelled", Phase::Cancelled}};
    auto backend = std::make_shared<InputBackend>();
    director().setBackend(backend);
    for (bool inFrame : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (inFrame ? " in a frame" : " between frames"));
            auto below = touchable('b', scene(), 0, true);
            auto node = Node::create();
            node->setContentSize({100, 100});
            scene()->addChild(node, 1);
            std::weak_ptr<Node> weak = node;
            auto removed = std::make_shared<bool>(false);
            std::string big(64, 'z');  // state inside the callback's closure
            auto removeSelf = [weak, big, removed, this] {
                auto n = weak.lock();
                ASSERT_TRUE(n);
                n->setTouchListener(nullptr);
                n->removeFromParent();
                n.reset();
                *removed = true;
                log += big.substr(0, 1);  // the closure is still usable
            };
            auto on = [c, removeSelf, removed](Phase p) {
                if (*removed) ADD_FAILURE() << "called after its node was removed";
                if (c.phase == p) removeSelf();
            };
            auto listener = std::make_shared<TouchListener>();
            listener->onBegan = [on](Touch&) {
                on(Phase::Began);
                return true;
            };
            listener->onMoved = [on](Touch&) { on(Phase::Moved); };
            listener->onEnded = [on](Touch&) { on(Phase::Ended); };
            listener->onCancelled = [on](Touch&) { on(Phase::Cancelled); };
            node->setTouchListener(listener);
            listener.reset();
            node.reset();

            auto play = [this, phase = c.phase](Director&) {
                touches().touchBegan(1, {5, 5});
                touches().touchMoved(1, {6, 6});
                touches().touchMoved(1, {7, 7});
                if (phase == Phase::Cancelled) {
                    touches().touchCancelled(1);
                } else {
                    touches().touchEnded(1, {6, 6});
                }
            };
            log.clear();
            if (inFrame) {
                backend->onPoll = play;
                frame();
            } else {
                play(director());
            }
            EXPECT_TRUE(*removed);
            EXPECT_NE(log.find('z'), std::string::npos);
            EXPECT_NE(log.find('b'), std::string::npos) << "the node below still hears the end of its touch";
            EXPECT_TRUE(weak.expired());
            EXPECT_FALSE(touches().isTracking(1));
            below->removeFromParent();
        }
    }
}

// A listener that removes the node below it: that node is no longer offered.
TEST_F(TouchTest, NodeRemovedByAListenerAboveIsNotOffered) {
    auto below = touchable('b', scene());
    std::weak_ptr<Node> weakBelow = below;
    auto top = touchable('t', scene(), 1);
    top->getTouchListener()->onBegan = [&](Touch&) {
        log += 'T';
        if (auto b = weakBelow.lock()) b->removeFromParent();
        return false;
    };
    below.reset();
    touches().touchBegan(1, {5, 5});
    EXPECT_EQ(log, "T");
    EXPECT_TRUE(weakBelow.expired());
}

// A wheel turn goes topmost first to the listeners that have a wheel handler,
// until one takes it; hidden and disabled ones and those without a handler
// are passed over, and a handler that throws is reported and passed over.
TEST_F(TouchTest, WheelGoesTopmostFirstUntilTaken) {
    auto s = scene();
    std::string wheels;
    auto withWheel = [&](char letter, int z, std::function<bool()> take) {
        auto n = touchable(letter, s, z);
        n->getTouchListener()->onWheel = [&wheels, letter, take](const Vec2& p, float steps) {
            wheels += letter;
            EXPECT_EQ(p, Vec2(30, 40));
            EXPECT_FLOAT_EQ(steps, 1.5f);
            return take();
        };
        return n;
    };
    withWheel('a', 1, [] { return false; });
    withWheel('b', 2, [&]() -> bool { throw std::runtime_error("wheel handler fails"); });
    touchable('n', s, 3);  // no wheel handler
    withWheel('h', 4, [] { return true; })->setVisible(false);
    withWheel('d', 5, [] { return true; })->getTouchListener()->enabled = false;
    auto c = withWheel('c', 0, [] { return true; });
    withWheel('z', -1, [] { return true; });  // below the one that takes it

    EXPECT_TRUE(touches().wheel({30, 40}, 1.5f));
    EXPECT_EQ(wheels, "bac");
    EXPECT_EQ(log, "") << "a wheel turn is no touch";
    EXPECT_TRUE(logContains("wheel handler fails"));

    c->removeFromParent();
    wheels.clear();
    EXPECT_TRUE(director().dispatchMouseWheel({30, 40}, 1.5f));
    EXPECT_EQ(wheels, "baz");

    // No turn, or one that is not a number, reaches nobody.
    wheels.clear();
    EXPECT_FALSE(touches().wheel({30, 40}, 0));
    EXPECT_FALSE(touches().wheel({30, 40}, std::nanf("")));
    EXPECT_FALSE(touches().wheel({std::nanf(""), 40}, 1));
    EXPECT_EQ(wheels, "");
}
