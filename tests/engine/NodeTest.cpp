/*
 * Tests the scene tree: child order, lookup by name, path and tag, adding and removing, cloning,
 * lifecycle events, transforms and inherited display values. Most tests build a small tree of
 * named nodes and compare the result with a string, a pointer or a number worked out by hand.
 * Tests that need running nodes attach the tree to the fixture's scene, which sends the enter
 * events, and then step time with frame() or advance(). Detaching sends the exit events and,
 * unless told otherwise, the cleanup that ends timers and actions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Touch.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class NodeTest : public EngineFixture {
protected:
    static NodePtr named(const std::string& name, int z = 0) {
        auto n = Node::create();
        n->setName(name);
        n->setLocalZOrder(z);
        return n;
    }
    // Joins the names in the order the parent holds its children, so one string comparison checks
    // the whole order.
    static std::string childNames(const NodePtr& parent) {
        std::string out;
        for (const auto& c : parent->getChildren()) out += c->getName();
        return out;
    }
};

}  // namespace

TEST_F(NodeTest, ChildrenAreSortedByZAndStableForEqualZ) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> adds;  // name, z, in the order added
        std::string want;
    };
    const std::vector<Case> cases = {
        {"all equal keep their order", {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}}, "abcd"},
        {"by z", {{"a", 3}, {"b", -1}, {"c", 0}, {"d", 2}}, "bcda"},
        {"equal z in arrival order", {{"a", 1}, {"b", 0}, {"c", 1}, {"d", 0}, {"e", 1}}, "bdace"},
        {"negative z", {{"a", -2}, {"b", -5}, {"c", -2}}, "bac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parent = Node::create();
        // The nodes start with z 0 and the z passed to addChild replaces it. In the third case b
        // and d (z 0) come before a, c and e (z 1), each group in the order added, which gives
        // "bdace".
        for (const auto& [name, z] : c.adds) parent->addChild(named(name), z);
        EXPECT_EQ(childNames(parent), c.want);
    }
    // Enough equal children that an unstable sort would shuffle them.
    auto parent = Node::create();
    std::string want;
    for (int i = 0; i < 200; ++i) {
        // The names run through 90 printable characters from '!' to 'z' and then repeat, while z
        // cycles through 0, 1 and 2.
        std::string name(1, static_cast<char>('!' + i % 90));
        parent->addChild(named(name), i % 3);
    }
    // Builds the stable order by hand: for z 0 the children 0, 3, 6 and so on, then 1, 4, 7, then
    // 2, 5, 8, each group in the order added.
    for (int z = 0; z < 3; ++z) {
        for (int i = z; i < 200; i += 3) want += static_cast<char>('!' + i % 90);
    }
    EXPECT_EQ(childNames(parent), want);
}

TEST_F(NodeTest, ChangingZMovesAChildBehindItsNewEquals) {
    auto parent = Node::create();
    auto a = named("a"), b = named("b"), c = named("c");
    parent->addChild(a, 1);
    parent->addChild(b, 1);
    parent->addChild(c, 2);
    EXPECT_EQ(childNames(parent), "abc");
    // A new z counts as a new arrival, so a goes behind c, which already had z 2. Setting it on
    // the child is enough to reorder the parent's list.
    a->setLocalZOrder(2);
    EXPECT_EQ(childNames(parent), "bca");
    // The z does not change here, yet c still moves behind a, because reorderChild renews the
    // arrival order as well.
    parent->reorderChild(c, 2);
    EXPECT_EQ(childNames(parent), "bac");
    parent->reorderChild(b, -1);
    EXPECT_EQ(childNames(parent), "bac");
    auto kept = named("k", 5);
    parent->addChild(kept);  // keeps its own z
    EXPECT_EQ(kept->getLocalZOrder(), 5);
    EXPECT_EQ(childNames(parent), "back");
}

// root
//   first
//     inner
//       target   <- depth-first finds this one
//   target (shallower, but in a later branch)
//   b (decoy outside "a")
//   a
//     c
//       b        <- "a/b"
TEST_F(NodeTest, SeekNodeByNameIsDepthFirstAndFindByPathWalksSegments) {
    auto root = named("root");
    auto first = named("first"), inner = named("inner"), deep = named("target"), shallow = named("target");
    root->addChild(first);
    first->addChild(inner);
    inner->addChild(deep);
    root->addChild(shallow);
    auto decoy = named("b"), a = named("a"), c = named("c"), b = named("b");
    root->addChild(decoy);
    root->addChild(a);
    a->addChild(c);
    c->addChild(b);

    EXPECT_EQ(root->seekNodeByName("target"), deep);
    // The search starts with the node itself, before its children.
    EXPECT_EQ(root->seekNodeByName("root"), root);
    EXPECT_EQ(root->seekNodeByName("nothing"), nullptr);
    // Called on a, the search stays inside that subtree, so it does not meet the decoy that hangs
    // from root.
    EXPECT_EQ(a->seekNodeByName("b"), b);

    struct Case {
        const char* path;
        NodePtr want;
    };
    // Each segment is searched at any depth below the match for the one before it, so "a/b" passes
    // over c and "inner/target" need not begin at a direct child. Empty segments from extra
    // slashes are skipped. "b" alone gives the decoy, which was added before a. A segment without
    // a match ends the search with null, as in "x/b" even though a b exists, and "a/b/c" fails
    // because c lies above b.
    const std::vector<Case> cases = {
        {"a/b", b},
        {"a/c/b", b},
        {"a", a},
        {"b", decoy},
        {"", root},
        {"a/", a},
        {"/a/b", b},
        {"a//b", b},
        {"a/x", nullptr},
        {"x/b", nullptr},
        {"first/target", deep},
        {"inner/target", deep},
        {"a/b/c", nullptr},
    };
    for (const auto& c2 : cases) EXPECT_EQ(root->findByPath(c2.path), c2.want) << "path \"" << c2.path << "\"";
}

TEST_F(NodeTest, GetAndRemoveChildrenByNameAndTag) {
    auto parent = Node::create();
    auto a = named("a"), b = named("b");
    parent->addChild(a, 0, 10);
    // A string as third argument sets the child's name, so "bee" replaces "b" and the old name no
    // longer finds it.
    parent->addChild(b, 0, std::string("bee"));
    EXPECT_EQ(parent->getChildByTag(10), a);
    EXPECT_EQ(parent->getChildByName("bee"), b);
    EXPECT_EQ(parent->getChildByName("b"), nullptr);
    parent->removeChildByTag(10);
    parent->removeChildByName("bee");
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(b->getParentPtr(), nullptr);
}

TEST_F(NodeTest, AddChildRefusesNodesThatWouldBreakTheTree) {
    auto root = named("root"), mid = named("mid"), leaf = named("leaf"), other = named("other");
    root->addChild(mid);
    mid->addChild(leaf);
    // The refused call must leave the tree as it was: leaf stays under mid instead of moving to
    // other.
    other->addChild(leaf);  // has a parent already
    EXPECT_EQ(leaf->getParent(), mid.get());
    EXPECT_TRUE(logContains("already has a parent"));
    root->addChild(root);
    leaf->addChild(root);                   // an ancestor: would make a loop
    ASSERT_EQ(root->getParent(), nullptr);  // (a loop would hang getRoot below)
    EXPECT_EQ(leaf->getChildrenCount(), 0u);
    EXPECT_EQ(leaf->getRoot(), root);
    root->addChild(nullptr);
    EXPECT_TRUE(logContains("no child given"));
}

TEST_F(NodeTest, AChildOutlivingItsParentIsFreeToJoinAnother) {
    auto kept = named("row");
    {
        // This pointer is the sole owner of the window, so the window is destroyed at the closing
        // brace while kept lives on. Its parent link has to be cleared by then, or getParent would
        // return a pointer to a destroyed node and the next addChild would be refused.
        auto window = named("window");
        window->addChild(kept);
    }  // the window goes without removing its rows
    EXPECT_EQ(kept->getParent(), nullptr);
    auto list = named("list");
    list->addChild(kept);
    EXPECT_EQ(kept->getParent(), list.get());
    EXPECT_FALSE(logContains("already has a parent"));
}

TEST_F(NodeTest, CloneCopiesPropertiesAndChildrenButNotListeners) {
    auto original = named("panel", 3);
    original->setTag(42);
    original->setPosition(10, 20);
    original->setAnchorPoint({0.5f, 0.25f});
    original->setContentSize({100, 50});
    original->setScaleX(2);
    original->setScaleY(3);
    original->setRotation(45);
    original->setVisible(false);
    original->setOpacity(128);
    original->setColor({1, 2, 3});
    original->setGrey(true);
    original->userData() = std::string("payload");
    auto back = named("back", -1), front = named("front", 1), front2 = named("front2", 1);
    // The children are added out of z order, so the copy has to reproduce the sorted order: back,
    // then front and front2 in the order they arrived.
    original->addChild(front, 1);
    original->addChild(back, -1);
    original->addChild(front2, 1);
    front->setTag(7);
    front->addChild(named("grandchild"));

    int events = 0;
    original->addNodeEventListener([&](NodeEvent) { ++events; });
    auto listener = std::make_shared<TouchListener>();
    original->setTouchListener(listener);
    front->setTouchListener(listener);
    scene()->addChild(original);
    // No frame runs between here and the clone, so the original is still at 10, 20 when it is
    // copied.
    original->runAction(MoveBy::create(1, {1, 1}));
    int timerRuns = 0;
    original->schedule([&](float) { ++timerRuns; }, 0);
    // Joining the scene has already sent an enter event to this listener, so the count starts
    // again before the clone is made.
    events = 0;

    auto copy = original->clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->getName(), "panel");
    EXPECT_EQ(copy->getTag(), 42);
    EXPECT_EQ(copy->getLocalZOrder(), 3);
    EXPECT_EQ(copy->getPosition(), Vec2(10, 20));
    EXPECT_EQ(copy->getAnchorPoint(), Vec2(0.5f, 0.25f));
    EXPECT_EQ(copy->getContentSize(), Size(100, 50));
    EXPECT_EQ(copy->getScaleX(), 2);
    EXPECT_EQ(copy->getScaleY(), 3);
    EXPECT_EQ(copy->getRotation(), 45);
    EXPECT_FALSE(copy->isVisible());
    EXPECT_EQ(copy->getOpacity(), 128);
    EXPECT_EQ(copy->getColor(), (Color3B{1, 2, 3}));
    EXPECT_TRUE(copy->isGrey());
    // any_cast throws if the copy holds another type, so this line checks the type as well as the
    // value.
    EXPECT_EQ(std::any_cast<std::string>(copy->userData()), "payload");
    EXPECT_EQ(childNames(copy), "backfrontfront2");
    EXPECT_EQ(copy->getChildByName("front")->getTag(), 7);
    EXPECT_EQ(copy->getChildByName("front")->getParent(), copy.get());
    EXPECT_EQ(copy->seekNodeByName("grandchild")->getParent(), copy->getChildByName("front").get());
    EXPECT_NE(copy->getChildByName("front"), front);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_FALSE(copy->isRunning());

    // Not copied: touch and node-event listeners, actions, timers.
    EXPECT_EQ(copy->getTouchListener(), nullptr);
    EXPECT_EQ(copy->getChildByName("front")->getTouchListener(), nullptr);
    // Entering the scene would raise events if the copy had taken the listener along.
    scene()->addChild(copy);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(copy->getNumberOfRunningActions(), 0u);
    timerRuns = 0;
    copy->setVisible(true);
    // Taking the original out stops its own timer, so a run counted during advance could come only
    // from a copied one. Likewise, a copied MoveBy would have shifted the copy by about half a
    // unit in that time.
    original->removeFromParent();
    advance(0.5);
    EXPECT_EQ(timerRuns, 0);
    EXPECT_EQ(copy->getPosition(), Vec2(10, 20));
}

TEST_F(NodeTest, LifecycleEventsReachTheSubtreeInOrder) {
    auto parent = named("p"), child = named("c");
    parent->addChild(child);
    std::vector<std::string> seen;
    auto watch = [&](const NodePtr& n) {
        // The name is captured by value, so the listener holds no pointer to the node that owns
        // it.
        n->addNodeEventListener([&seen, name = n->getName()](NodeEvent e) {
            // The event's numeric value is the index here, so this list must keep the same order
            // as NodeEvent.
            static const char* names[] = {"enter", "exit", "cleanup"};
            seen.push_back(name + " " + names[static_cast<int>(e)]);
        });
    };
    watch(parent);
    watch(child);
    scene()->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    // Enter goes from parent to child and exit from child to parent, so a child runs only while
    // its parent does. Cleanup follows after all exits, parent first.
    const std::vector<std::string> want = {"p enter", "c enter", "c exit", "p exit", "p cleanup", "c cleanup"};
    EXPECT_EQ(seen, want);
    seen.clear();
    scene()->addChild(parent);
    // Passing false leaves out the cleanup step, so only enter and exit events are expected.
    parent->removeFromParent(false);
    EXPECT_EQ(seen, (std::vector<std::string>{"p enter", "c enter", "c exit", "p exit"}));
}

TEST_F(NodeTest, CleanupStopsTheTimersAndActionsOfTheSubtree) {
    auto parent = named("p"), child = named("c");
    parent->addChild(child);
    scene()->addChild(parent);
    int runs = 0;
    // An interval of 0 runs the timer once per frame, so the single frame() below gives exactly
    // one run.
    child->schedule([&](float) { ++runs; }, 0);
    child->runAction(MoveBy::create(1, {100, 0}));
    frame();
    EXPECT_EQ(runs, 1);
    parent->removeFromParent();
    EXPECT_FALSE(director().getScheduler().isScheduled("", child.get()));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    scene()->addChild(parent);
    // A second is enough for a surviving timer to run again and for the action to finish. The
    // count stays at 1, and x keeps only the small step made in that first frame, far from the
    // full 100.
    advance(1);
    EXPECT_EQ(runs, 1);
    EXPECT_LT(child->getPositionX(), 10);
}

TEST_F(NodeTest, TransformsFollowTheAncestors) {
    auto parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    auto child = Node::create();
    child->setPosition(10, 0);
    child->setContentSize({20, 10});
    child->setAnchorPoint({0.5f, 0.5f});
    parent->addChild(child);
    struct Case {
        float parentRotation;
        Vec2 local;
        Vec2 world;
    };
    // A local point is first taken relative to the anchor at 10, 5, then moved by the child's
    // position, scaled by 2, rotated and moved by the parent's position. The anchor itself is at
    // 10, 0 in the parent, so it lies 20 to the right of 100, 50. Turning by 90 makes that offset
    // 0, -20 and gives 100, 30, and turning by 180 makes it -20, 0.
    const std::vector<Case> cases = {
        {0, {0, 0}, {100 + 2 * (10 - 10), 50 + 2 * (0 - 5)}},
        {0, {10, 5}, {120, 50}},   // the anchor: the child's position in the parent
        {90, {10, 5}, {100, 30}},  // clockwise: +x goes to -y
        {180, {10, 5}, {80, 50}},
    };
    for (const auto& c : cases) {
        parent->setRotation(c.parentRotation);
        Vec2 w = child->convertToWorldSpace(c.local);
        EXPECT_NEAR(w.x, c.world.x, 1e-3) << c.parentRotation;
        EXPECT_NEAR(w.y, c.world.y, 1e-3) << c.parentRotation;
        // Converting back must return the starting point, which checks the inverse with the same
        // cases. The tolerance allows for float rounding in the rotation.
        Vec2 back = child->convertToNodeSpace(w);
        EXPECT_NEAR(back.x, c.local.x, 1e-3);
        EXPECT_NEAR(back.y, c.local.y, 1e-3);
    }
    parent->setRotation(0);
    // Without rotation the child covers x 100 to 140 and y 40 to 60 in the world, so 101, 41 is
    // just inside, while 99 is too far left and 61 too high.
    EXPECT_TRUE(child->hitTest({120, 50}));
    EXPECT_TRUE(child->hitTest({101, 41}));
    EXPECT_FALSE(child->hitTest({99, 50}));
    EXPECT_FALSE(child->hitTest({120, 61}));
    // This box is in the parent's space, without the parent's scale: x 0 to 20, y -5 to 5. The
    // world box below includes the scale, so its height is 2 * 10 = 20.
    Rect box = child->getBoundingBox();
    EXPECT_NEAR(box.minX(), 0, 1e-4);
    EXPECT_NEAR(box.minY(), -5, 1e-4);
    EXPECT_NEAR(box.size.width, 20, 1e-4);
    Rect world = child->getWorldBoundingBox();
    EXPECT_NEAR(world.minX(), 100, 1e-3);
    EXPECT_NEAR(world.size.height, 20, 1e-3);
}

TEST_F(NodeTest, DisplayedOpacityColourAndVisibilityComeDownTheTree) {
    auto a = Node::create(), b = Node::create(), c = Node::create();
    a->addChild(b);
    b->addChild(c);
    a->setOpacity(128);
    b->setOpacity(128);
    c->setColor({255, 128, 0});
    b->setColor({128, 255, 255});
    // Opacities multiply as fractions of 255: 128 * 128 / 255 is about 64.25, stored as 64.
    // Colours do the same per channel: red is 255 * 128 / 255 = 128, green is 128 * 255 / 255 =
    // 128, and blue stays 0.
    EXPECT_EQ(c->getDisplayedOpacity(), 64);
    EXPECT_EQ(c->getDisplayedColor(), (Color3B{128, 128, 0}));
    EXPECT_TRUE(c->isVisibleInTree());
    // Hiding an ancestor hides the subtree but leaves each node's own flag alone, so c still
    // reports isVisible as true.
    a->setVisible(false);
    EXPECT_FALSE(c->isVisibleInTree());
    EXPECT_TRUE(c->isVisible());
}
