/*
 * Tests how a ListView orders, places, selects and copies its items. Each test gets a new list
 * from the fixture, already added to the scene, fills it with items of a fixed size, and compares
 * names, positions and container size with values worked out by hand. The items sit in an inner
 * container where y points up, so the first item of a vertical list has the highest y and the
 * container's y is negative while the top shows. Selection is tested by sending touches through
 * the director's dispatcher and recording the events that come back.
 */
#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/ListView.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

std::shared_ptr<Layout> item(const std::string& name, float w, float h) {
    auto l = Layout::create();
    l->setName(name);
    l->setContentSize({w, h});
    return l;
}

std::vector<std::string> names(const ListView& list) {
    std::vector<std::string> out;
    for (const auto& w : list.getItems()) out.push_back(w->getName());
    return out;
}

// A 200 x 300 vertical list in the scene.
class ListViewTest : public EngineFixture {
protected:
    // The base SetUp has to run first, because scene() is used a few lines later.
    void SetUp() override {
        EngineFixture::SetUp();
        list = ListView::create();
        list->setContentSize({200, 300});
        scene()->addChild(list);
    }
    std::shared_ptr<ListView> list;
};

}  // namespace

TEST_F(ListViewTest, InsertRemoveAndIndexes) {
    // The test keeps its own pointers, so b survives its removal from the list and can then be
    // checked for a parent and offered for insertion again.
    auto a = item("a", 100, 50), b = item("b", 100, 50), c = item("c", 100, 50), d = item("d", 100, 50);
    list->pushBackCustomItem(a);
    list->pushBackCustomItem(c);
    list->insertCustomItem(b, 1);
    list->insertCustomItem(d, 99);  // past the end: appended
    EXPECT_EQ(names(*list), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(list->getIndex(c), 2);
    EXPECT_EQ(list->getItem(3), d);

    // Four items make 0 to 3 the valid indexes, so 4 is the first one past the end.
    struct Bad {
        long index;
    } out[] = {{-1}, {4}, {1000}};
    for (auto& o : out) EXPECT_EQ(list->getItem(o.index), nullptr) << o.index;
    EXPECT_EQ(list->getIndex(item("stranger", 1, 1)), -1);
    EXPECT_EQ(list->getIndex(nullptr), -1);

    list->removeItem(1);
    EXPECT_EQ(names(*list), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(b->getParent(), nullptr);
    list->removeItem(7);  // logged, nothing removed
    EXPECT_TRUE(logContains("ListView::removeItem: index 7 is out of range"));
    list->insertCustomItem(b, -2);
    EXPECT_TRUE(logContains("index -2 is negative"));
    // This also shows that the refused insert left no trace: a, c, d loses d and exactly a, c
    // remains.
    list->removeLastItem();
    EXPECT_EQ(names(*list), (std::vector<std::string>{"a", "c"}));
    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
    list->removeLastItem();  // nothing to remove: no crash
}

TEST_F(ListViewTest, LaysItemsTopToBottomAndSizesTheContainer) {
    list->setItemsMargin(10);
    list->pushBackCustomItem(item("a", 100, 100));
    list->pushBackCustomItem(item("b", 100, 150));
    list->pushBackCustomItem(item("c", 100, 120));
    // 100 + 150 + 120 + 2 margins of 10
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 390));
    // Positions count down from the container's top: 390 - 100 = 290, then 290 - 10 - 150 = 130,
    // then 130 - 10 - 120 = 0.
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionY(), 290);  // anchor 0, 0: bottom edge
    EXPECT_FLOAT_EQ(list->getItem(1)->getPositionY(), 130);
    EXPECT_FLOAT_EQ(list->getItem(2)->getPositionY(), 0);
    // The top shows first.
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 300 - 390);

    // Fewer items than the view: the container stays the view's size, items from the top.
    list->removeItem(2);
    // The higher index was removed first, because taking out item 1 would have moved item 2 to
    // index 1.
    list->removeItem(1);
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 300));
    EXPECT_FLOAT_EQ(list->getItem(0)->getPositionY(), 200);

    // An item changing size takes effect on refreshView.
    list->getItem(0)->setContentSize({100, 400});
    list->refreshView();
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 400));
}

TEST_F(ListViewTest, GravityPlacesItemsAcross) {
    auto a = item("a", 100, 50);
    // A centred anchor shows that placement allows for the anchor: at the left x is 0 + 50, at the
    // right 200 - 50, and y is 300 - 25 = 275 throughout.
    a->setAnchorPoint({0.5f, 0.5f});
    list->pushBackCustomItem(a);
    struct Case {
        ListView::Gravity g;
        float x;
    } cases[] = {
        {ListView::Gravity::LEFT, 50},
        {ListView::Gravity::RIGHT, 150},
        {ListView::Gravity::CENTER_HORIZONTAL, 100},
    };
    for (auto& c : cases) {
        // The new x is expected straight after this call, without a refreshView.
        list->setGravity(c.g);
        EXPECT_FLOAT_EQ(a->getPositionX(), c.x) << static_cast<int>(c.g);
        EXPECT_FLOAT_EQ(a->getPositionY(), 275);
    }
}

TEST_F(ListViewTest, HorizontalListLaysLeftToRight) {
    list->setDirection(ScrollView::Direction::HORIZONTAL);
    list->setItemsMargin(5);
    list->setGravity(ListView::Gravity::BOTTOM);
    for (int i = 0; i < 4; ++i) list->pushBackCustomItem(item("i" + std::to_string(i), 80, 60));
    // The width of 335 exceeds the view's 200, so the container grows that way only and keeps the
    // view's height. Item 2 follows two items and two margins: 2 * (80 + 5) = 170.
    EXPECT_EQ(list->getInnerContainerSize(), Size(4 * 80 + 3 * 5, 300));
    EXPECT_FLOAT_EQ(list->getItem(2)->getPositionX(), 170);
    EXPECT_FLOAT_EQ(list->getItem(2)->getPositionY(), 0);
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().x, 0);
}

TEST_F(ListViewTest, InnerContainerPositionCanBeSetAndRead) {
    for (int i = 0; i < 10; ++i) list->pushBackCustomItem(item("i", 200, 100));
    // Ten items make 1000 of content in a view of 300, so y runs from 300 - 1000 = -700 at the top
    // to 0 at the bottom, and -200 lies inside that range.
    list->setInnerContainerPosition({0, -200});
    EXPECT_EQ(list->getInnerContainerPosition(), Vec2(0, -200));
    list->jumpToBottom();
    EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, 0);
}

TEST_F(ListViewTest, TapSelectsAnItemAndADragDoesNot) {
    for (int i = 0; i < 6; ++i) {
        auto b = Button::create();
        b->setName("b" + std::to_string(i));
        b->setContentSize({200, 100});
        b->setAnchorPoint({0, 0});
        list->pushBackCustomItem(b);
    }
    std::vector<std::pair<ListView::EventType, long>> seen;
    list->addEventListener([&](ListView* l, ListView::EventType e) { seen.push_back({e, l->getCurSelectedIndex()}); });
    // The view shows items 0..2 (top first): item 1 is at view y 100..200.
    auto& t = director().getTouchDispatcher();
    t.touchBegan(1, {50, 150});
    t.touchEnded(1, {50, 150});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (std::pair{ListView::EventType::ON_SELECTED_ITEM_START, 1L}));
    EXPECT_EQ(seen[1], (std::pair{ListView::EventType::ON_SELECTED_ITEM_END, 1L}));

    seen.clear();
    t.touchBegan(1, {50, 150});
    // Moving up by 50 turns the press into a drag, so the start event sent for touchBegan is not
    // followed by an end event.
    t.touchMoved(1, {50, 200});
    t.touchEnded(1, {50, 200});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, ListView::EventType::ON_SELECTED_ITEM_START);

    // Items that take no touch: the list's own touch selects.
    auto plain = ListView::create();
    plain->setContentSize({200, 300});
    for (int i = 0; i < 3; ++i) plain->pushBackCustomItem(item("p", 200, 100));
    plain->setPosition(300, 0);
    scene()->addChild(plain);
    long selected = -1;
    int ends = 0;
    // Both events write selected, so the end events are counted separately to show that the tap
    // was completed.
    plain->addEventListener([&](ListView* l, ListView::EventType e) {
        selected = l->getCurSelectedIndex();
        ends += e == ListView::EventType::ON_SELECTED_ITEM_END;
    });
    // The list begins at x 300, so this touch lands at 50, 250 inside it, on item 0, which covers
    // y 200 to 300.
    t.touchBegan(2, {350, 250});
    t.touchEnded(2, {350, 250});
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(ends, 1);
}

TEST_F(ListViewTest, DefaultItemsCopyTheModel) {
    auto model = item("row", 200, 40);
    list->setItemModel(model);
    list->pushBackDefaultItem();
    list->pushBackDefaultItem();
    list->insertDefaultItem(0);
    ASSERT_EQ(list->getItems().size(), 3u);
    EXPECT_NE(list->getItem(0), model);
    EXPECT_EQ(list->getItem(0)->getName(), "row");
    // Three rows of 40 need only 120, so the container stays at the view's size.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 300));
}

TEST_F(ListViewTest, CopyFindsItsItems) {
    list->setItemsMargin(4);
    list->pushBackCustomItem(item("a", 100, 200));
    list->pushBackCustomItem(item("b", 100, 200));
    auto copy = nodeCast<ListView>(list->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(names(*copy), (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(copy->getItemsMargin(), 4);
    // 200 + 4 + 200: the copied margin and both copied items count in the copy's own layout.
    EXPECT_EQ(copy->getInnerContainerSize(), Size(200, 404));
}
