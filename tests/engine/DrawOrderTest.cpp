/*
 * Flattens small node trees into a draw order and checks the sequence, world transforms, opacity
 * and visibility it yields. A test changes the tree, calls update and reads the result by place,
 * where places follow the tree and forEachDrawn gives the drawing sequence. Moves, fades and
 * hiding must be taken over without flattening again, while a change of the tree's shape costs one
 * rebuild. A tree is followed by one draw order at a time: another that updates from it takes it
 * over, and the first must then read it whole again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/DrawOrder.h"
#include "engine/Node.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class DrawOrderTest : public EngineFixture {
protected:
    // One-letter names let a whole drawing sequence be compared as a short string.
    static NodePtr named(const std::string& name) {
        auto n = Node::create();
        n->setName(name);
        return n;
    }
    // Joins the names in drawing sequence. Hidden nodes and nodes outside the view leave no
    // letter.
    std::string drawn() {
        std::string out;
        order_.forEachDrawn([&](size_t i) { out += order_.entry(i).node->getName(); });
        return out;
    }
    DrawOrder order_;
};

}  // namespace

TEST_F(DrawOrderTest, DrawsChildrenBelowZeroFirstThenByZAndInsertion) {
    // root: a(z 1), b(z -1) holding b1(z 0) and b2(z -2), c(z 0), d(z 1), e(z -1)
    auto root = named("r");
    auto a = named("a"), b = named("b"), c = named("c"), d = named("d"), e = named("e");
    auto b1 = named("1"), b2 = named("2");
    root->addChild(a, 1);
    root->addChild(b, -1);
    root->addChild(c, 0);
    root->addChild(d, 1);
    root->addChild(e, -1);
    b->addChild(b1, 0);
    b->addChild(b2, -2);
    order_.update(*root);
    // Children below zero come before their parent at each level: b2 (-2), b, b1 (0), then e,
    // which ties with b at -1 but was added later. The root follows, then c at 0, and a and d at 1
    // in the order they were added.
    EXPECT_EQ(drawn(), "2b1ercad");
    // Each node before its subtree, the subtree's end after it.
    ASSERT_EQ(order_.size(), 8u);
    // The root has place 0 although it is drawn fifth. Its end is one past the last place of its
    // subtree, 8 for 8 nodes, and -1 marks the lack of a parent.
    EXPECT_EQ(order_.entry(0).end, 8);
    EXPECT_EQ(order_.entry(0).parent, -1);
}

TEST_F(DrawOrderTest, WorldTransformsAndOpacityMultiplyDownTheTree) {
    auto root = named("r");
    root->setPosition(100, 50);
    root->setOpacity(128);
    auto child = named("c");
    child->setPosition(10, 20);
    child->setScale(2);
    child->setOpacity(128);
    auto leaf = named("l");
    leaf->setPosition(5, 5);
    root->addChild(child);
    child->addChild(leaf);
    order_.update(*root);
    ASSERT_EQ(order_.size(), 3u);
    // The leaf's origin: 100 + 10 + 2 * 5, 50 + 20 + 2 * 5.
    const Vec2 at = order_.world(2).apply({0, 0});
    EXPECT_FLOAT_EQ(at.x, 120);
    EXPECT_FLOAT_EQ(at.y, 80);
    // The draw order must agree with the node's own conversion to world space, which touch and
    // layout code can use instead.
    EXPECT_EQ(at.x, leaf->convertToWorldSpace({0, 0}).x);
    // Two levels at 128 of 255 give about 0.502 * 0.502 = 0.252; the leaf adds no fading of its
    // own.
    EXPECT_NEAR(order_.opacity(2), (128 / 255.0f) * (128 / 255.0f), 1e-6);
}

TEST_F(DrawOrderTest, HiddenSubtreesAndNodesOutsideTheViewAreNotDrawn) {
    auto root = named("r");
    root->setContentSize({640, 1136});
    auto hidden = named("h"), under = named("u"), far = named("f"), near = named("n");
    for (auto& n : {hidden, under, far, near}) n->setContentSize({10, 10});
    hidden->setVisible(false);
    far->setPosition(2000, 0);
    near->setPosition(630, 1130);  // partly inside
    root->addChild(hidden);
    hidden->addChild(under);
    root->addChild(far);
    root->addChild(near);
    const Rect view(0, 0, 640, 1136);
    order_.update(*root, {}, &view);
    EXPECT_EQ(drawn(), "rn");
    // Places follow the tree: 1 is the hidden node, 2 its child, 3 the far one. A hidden parent
    // hides its child, whereas a node off the view stays shown and merely fails inView.
    EXPECT_FALSE(order_.shown(1));
    EXPECT_FALSE(order_.shown(2));
    EXPECT_TRUE(order_.shown(3));
    EXPECT_FALSE(order_.inView(3));
    // Shown again when it moves into view, without flattening again.
    const uint64_t flattened = order_.rebuilds();
    far->setPosition(0, 0);
    hidden->setVisible(true);
    order_.update(*root, {}, &view);
    EXPECT_EQ(drawn(), "rhufn");
    EXPECT_EQ(order_.rebuilds(), flattened);
}

TEST_F(DrawOrderTest, FlattensAgainOnlyWhenATreeChangesShape) {
    auto root = named("r");
    auto a = named("a"), b = named("b");
    root->addChild(a);
    root->addChild(b);
    order_.update(*root);
    const uint64_t once = order_.rebuilds();
    // Position, rotation and opacity leave parents and sibling order alone, so the flattened list
    // remains valid.
    a->setPosition(3, 4);
    a->setRotation(30);
    a->setOpacity(10);
    order_.update(*root);
    EXPECT_EQ(order_.rebuilds(), once);

    struct Case {
        const char* what;
        std::function<void()> change;
        std::string want;
    };
    auto c = named("c");
    // The cases build on one another. After c is added, a moves to z 5 and gives b, c, a; b then
    // moves to z 9 and gives c, a, b; without c, a and b remain.
    const std::vector<Case> cases = {
        {"a child added", [&] { root->addChild(c); }, "rabc"},
        {"a z-order changed", [&] { a->setLocalZOrder(5); }, "rbca"},
        {"a child reordered", [&] { root->reorderChild(b, 9); }, "rcab"},
        {"a child removed", [&] { c->removeFromParent(); }, "rab"},
    };
    for (const auto& k : cases) {
        const uint64_t before = order_.rebuilds();
        k.change();
        order_.update(*root);
        // Exactly one more: the change must be noticed, and must not be paid for twice.
        EXPECT_EQ(order_.rebuilds(), before + 1) << k.what;
        EXPECT_EQ(drawn(), k.want) << k.what;
    }
}

TEST_F(DrawOrderTest, AfterChangesMatchesATreeComputedFromScratch) {
    // Three levels, 4 x 4 x 3 nodes; each frame a few nodes at every level
    // move, turn, fade, hide or show, and the updated order must give what a
    // draw order that never saw the tree computes.
    auto root = named("r");
    std::vector<NodePtr> all;
    auto add = [&](Node& parent, float side, float x, float y, int z) {
        auto n = named("n");
        n->setContentSize({side, side});
        n->setPosition(x, y);
        parent.addChild(n, z);
        all.push_back(n);
        return n;
    };
    for (int i = 0; i < 4; ++i) {
        // The columns start at x 0, 100, 200 and 300 while the view is 250 wide, so the last one
        // begins outside it.
        auto a = add(*root, 50, 100.0f * static_cast<float>(i), 0, 0);
        for (int j = 0; j < 4; ++j) {
            // The z-orders run from -2 to 1, so two of the four children are drawn before their
            // parent and two after it.
            auto b = add(*a, 20, 0, 30.0f * static_cast<float>(j), j - 2);
            for (int k = 0; k < 3; ++k) add(*b, 5, 7.0f * static_cast<float>(k), 3, 0);
        }
    }
    const Rect view(0, 0, 250, 80);
    order_.update(*root, {}, &view);
    uint32_t seed = 12345;
    // A fixed seed repeats the same changes on each run, so a failure can be found again by its
    // frame number. The unsigned product wraps by definition, and the result lies between 0 and
    // 999.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 1000; };
    for (int frame = 0; frame < 40; ++frame) {
        for (int m = 0; m < 6; ++m) {
            // The root is not in the list and never changes. The same node may be picked twice, so
            // 6 is an upper bound on the nodes changed in a frame.
            Node& n = *all[next() % all.size()];
            switch (next() % 5) {
                case 0:
                    n.setPosition(static_cast<float>(next() % 300), static_cast<float>(next() % 100));
                    break;
                case 1:
                    n.setRotation(static_cast<float>(next() % 360));
                    break;
                case 2:
                    n.setOpacity(static_cast<uint8_t>(next() % 256));
                    break;
                case 3:
                    n.setVisible(!n.isVisible());
                    break;
                default:
                    n.setScale(0.5f + static_cast<float>(next() % 3));
                    break;
            }
        }
        order_.update(*root, {}, &view);
        // Starts empty, so its update computes the whole tree and serves as the expected result.
        DrawOrder fresh;
        fresh.update(*root, {}, &view);
        ASSERT_EQ(fresh.size(), order_.size());
        // Descendants of a moved node get a new world transform without being read again, which
        // keeps the count at 6 or below even when a top-level node with its 16 descendants moves.
        EXPECT_LE(order_.reread(), 6u) << "frame " << frame << ": only the nodes changed are read";
        for (size_t i = 0; i < fresh.size(); ++i) {
            ASSERT_EQ(order_.shown(i), fresh.shown(i)) << "frame " << frame << " place " << i;
            ASSERT_EQ(order_.inView(i), fresh.inView(i)) << "frame " << frame << " place " << i;
            // For a hidden place it is enough that both agree on shown and inView; its transform
            // and opacity are not compared.
            if (!fresh.shown(i)) continue;
            const Affine &w = order_.world(i), &f = fresh.world(i);
            ASSERT_FLOAT_EQ(w.tx, f.tx) << "frame " << frame << " place " << i;
            ASSERT_FLOAT_EQ(w.ty, f.ty) << "frame " << frame << " place " << i;
            ASSERT_FLOAT_EQ(w.a, f.a) << "frame " << frame << " place " << i;
            ASSERT_FLOAT_EQ(w.c, f.c) << "frame " << frame << " place " << i;
            ASSERT_FLOAT_EQ(order_.opacity(i), fresh.opacity(i)) << "frame " << frame << " place " << i;
        }
        // The fresh one took the tree over: this one flattens it again once.
        order_.update(*root, {}, &view);
    }
}

TEST_F(DrawOrderTest, ATreeFollowedByTwoDrawOrdersAndNodesGoneStayRight) {
    auto root = named("r");
    auto a = named("a"), b = named("b");
    root->addChild(a);
    a->addChild(b);
    order_.update(*root);
    {
        DrawOrder other;
        other.update(*root);
        // Changed while the other draw order follows the tree, so order_ can learn of the move
        // only through the full read below.
        a->setPosition(10, 0);
        other.update(*root);
        EXPECT_FLOAT_EQ(other.world(2).tx, 10);
        // This one lost the tree to the other and reads it whole again.
        const uint64_t before = order_.rebuilds();
        order_.update(*root);
        EXPECT_EQ(order_.rebuilds(), before + 1);
        EXPECT_FLOAT_EQ(order_.world(2).tx, 10);
    }
    // The other is gone; changes still reach this one.
    b->setPosition(0, 5);
    // order_ took the tree back before the other was destroyed, so that destruction must not cut
    // it off from later changes.
    order_.update(*root);
    EXPECT_FLOAT_EQ(order_.world(2).ty, 5);
    // A node changed, then destroyed before the update.
    b->setPosition(1, 1);
    a->removeChild(b);
    b.reset();
    order_.update(*root);
    EXPECT_EQ(drawn(), "ra");
}
