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
    static NodePtr named(const std::string& name) {
        auto n = Node::create();
        n->setName(name);
        return n;
    }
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
    EXPECT_EQ(drawn(), "2b1ercad");
    // Each node before its subtree, the subtree's end after it.
    ASSERT_EQ(order_.size(), 8u);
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
    EXPECT_EQ(at.x, leaf->convertToWorldSpace({0, 0}).x);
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
        EXPECT_EQ(order_.rebuilds(), before + 1) << k.what;
        EXPECT_EQ(drawn(), k.want) << k.what;
    }
}
