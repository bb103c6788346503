/*
 * Stacks widgets one after another inside a scroll view's inner container and reports which of
 * them was tapped. The ordered list from items() decides position, while the container holds the
 * same widgets as children for drawing, so insertion and removal must change both and then run
 * doLayout(). That pass sizes the container from the items and places them from the top or left
 * edge. Touches arrive through interceptTouchEvent() or the list's own handlers, with route_
 * letting just one of the two raise the selection events.
 */
#include "engine/ListView.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

namespace {
// Which route a selecting touch came by: a child widget's (intercepted) or
// the list's own listener. A touch on a child that does not swallow comes by
// both; the first one seen owns it.
enum SelectRoute { kNone = 0, kChild = 1, kSelf = 2 };
}  // namespace

ListView::ListView() = default;

// getInnerContainer() is called once a shared_ptr owns the list, because Node::addChild() records
// weak_from_this(), which is still empty inside a constructor.
std::shared_ptr<ListView> ListView::create() {
    auto l = std::shared_ptr<ListView>(new ListView());
    l->getInnerContainer();
    return l;
}

// Adoption happens at most once, on the first call, and fills the list only if it is empty.
// Children that are not widgets are passed over. Read items_ through this method, or a copied list
// may look empty.
std::vector<ListView::WidgetPtr>& ListView::items() const {
    if (!adopted_) {
        adopted_ = true;
        // A copied list finds its copied items in the container.
        if (items_.empty()) {
            for (const auto& c : getInnerContainer()->getChildren()) {
                if (auto w = std::dynamic_pointer_cast<Widget>(c)) items_.push_back(w);
            }
        }
    }
    return items_;
}

const std::vector<ListView::WidgetPtr>& ListView::getItems() const { return items(); }

ListView::WidgetPtr ListView::getItem(long index) const {
    const auto& it = items();
    if (index < 0 || static_cast<size_t>(index) >= it.size()) return nullptr;
    return it[static_cast<size_t>(index)];
}

// Compares pointers, so an equal-looking copy of an item is not found. Null gives -1.
long ListView::getIndex(const Widget* item) const {
    if (!item) return -1;
    const auto& it = items();
    for (size_t i = 0; i < it.size(); ++i) {
        if (it[i].get() == item) return static_cast<long>(i);
    }
    return -1;
}

void ListView::pushBackCustomItem(const WidgetPtr& item) { insertCustomItem(item, static_cast<long>(items().size())); }

// An index past the end is clamped: with 3 items, index 10 inserts at 3.
void ListView::insertCustomItem(const WidgetPtr& item, long index) {
    if (!item) {
        log("ListView::insertCustomItem: no item given");
        return;
    }
    if (index < 0) {
        logf("ListView::insertCustomItem: index {} is negative", index);
        return;
    }
    // Checked before the list changes: addChild() would refuse such an item, leaving an entry here
    // that the container lacks.
    if (item->getParent()) {
        logf("ListView::insertCustomItem: item \"{}\" already has a parent", item->getName());
        return;
    }
    auto& it = items();
    size_t at = std::min(static_cast<size_t>(index), it.size());
    it.insert(it.begin() + static_cast<long>(at), item);
    // Keeps the selection on the same widget. With item 2 selected, inserting at 1 or 2 makes it
    // 3, while inserting at 3 leaves it at 2. The value -1 for no selection is below any position
    // and stays.
    if (selected_ >= static_cast<long>(at)) ++selected_;
    getInnerContainer()->addChild(item);
    doLayout();
}

void ListView::removeItem(long index) {
    auto& it = items();
    if (index < 0 || static_cast<size_t>(index) >= it.size()) {
        logf("ListView::removeItem: index {} is out of range (0..{})", index, static_cast<long>(it.size()) - 1);
        return;
    }
    // Holds the widget after its entry is erased, since removeChild() still needs it.
    WidgetPtr item = it[static_cast<size_t>(index)];
    it.erase(it.begin() + index);
    // Removing the selected item clears the selection; removing an earlier one shifts it, so 3
    // becomes 2 when item 1 goes.
    if (selected_ == index)
        selected_ = -1;
    else if (selected_ > index)
        --selected_;
    getInnerContainer()->removeChild(item, true);
    doLayout();
}

void ListView::removeLastItem() {
    if (items().empty()) return;
    removeItem(static_cast<long>(items().size()) - 1);
}

void ListView::removeAllItems() {
    auto& it = items();
    // The list is emptied before the children leave, so exit and clean-up listeners that ask for
    // items find none, and the loop runs over a copy they cannot change.
    auto copy = it;
    it.clear();
    selected_ = -1;
    for (auto& w : copy) getInnerContainer()->removeChild(w, true);
    doLayout();
}

void ListView::pushBackDefaultItem() { insertDefaultItem(static_cast<long>(items().size())); }

void ListView::insertDefaultItem(long index) {
    if (!model_) {
        log("ListView: no item model set");
        return;
    }
    // The model itself never enters the list; each call inserts a fresh clone, which has no parent
    // and so passes the check in insertCustomItem().
    auto copy = std::dynamic_pointer_cast<Widget>(model_->clone());
    if (!copy) return;
    insertCustomItem(copy, index);
}

void ListView::setItemsMargin(float margin) {
    if (margin == margin_) return;
    margin_ = margin;
    doLayout();
}

void ListView::setGravity(Gravity g) {
    if (g == gravity_) return;
    gravity_ = g;
    doLayout();
}

void ListView::setDirection(Direction d) {
    // Anything but HORIZONTAL becomes VERTICAL, so doLayout() has just two cases to handle.
    if (d != Direction::HORIZONTAL) d = Direction::VERTICAL;
    ScrollView::setDirection(d);
    doLayout();
}

// Works in two passes: the first adds up the scaled sizes to size the container, the second places
// the items. Margins count only between items, so three items of height 40 with margin 10 need
// 140. Invisible items keep their space.
void ListView::doLayout() {
    const auto& it = items();
    const Size view = getContentSize();
    const bool vertical = getDirection() != Direction::HORIZONTAL;
    float extent = 0;
    for (size_t i = 0; i < it.size(); ++i) {
        const Size& s = it[i]->getContentSize();
        extent += vertical ? s.height * it[i]->getScaleY() : s.width * it[i]->getScaleX();
        if (i > 0) extent += margin_;
    }
    if (vertical) {
        setInnerContainerSize({view.width, extent});
    } else {
        setInnerContainerSize({extent, view.height});
    }
    // Read back instead of reusing extent, so that placement follows the size the container really
    // has.
    const Size inner = getInnerContainerSize();
    float cursor = vertical ? inner.height : 0;  // top edge (vertical) or left edge (horizontal) of the next item
    for (const auto& w : it) {
        Size cs(w->getContentSize().width * w->getScaleX(), w->getContentSize().height * w->getScaleY());
        const Vec2& ap = w->getAnchorPoint();
        Vec2 pos;
        if (vertical) {
            // A position is where the anchor point goes, not a corner. With inner.height 200,
            // margin 10 and items 40 high anchored at 0.5, the first gets y = 200 - 20 = 180, the
            // cursor drops to 150, and the second gets 130.
            pos.y = cursor - (1 - ap.y) * cs.height;
            cursor -= cs.height + margin_;
            switch (gravity_) {
                case Gravity::RIGHT:
                    pos.x = inner.width - (1 - ap.x) * cs.width;
                    break;
                case Gravity::CENTER_HORIZONTAL:
                    pos.x = inner.width / 2 - (0.5f - ap.x) * cs.width;
                    break;
                // Gravities meant for the other axis also land here, so a vertical list falls back
                // to the left edge and a horizontal one to the top.
                default:
                    pos.x = ap.x * cs.width;
                    break;
            }
        } else {
            pos.x = cursor + ap.x * cs.width;
            cursor += cs.width + margin_;
            switch (gravity_) {
                case Gravity::BOTTOM:
                    pos.y = ap.y * cs.height;
                    break;
                case Gravity::CENTER_VERTICAL:
                    pos.y = inner.height / 2 - (0.5f - ap.y) * cs.height;
                    break;
                default:
                    pos.y = inner.height - (1 - ap.y) * cs.height;
                    break;
            }
        }
        w->setPosition(pos);
    }
}

void ListView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    // Node::clone() copies the size before the children. A layout that early could make items()
    // settle its one adoption while there is nothing to adopt.
    if (hasInnerContainer()) doLayout();
}

void ListView::onEnter() {
    ScrollView::onEnter();
    doLayout();
}

// --- selection ---

long ListView::itemIndexOf(const Node* n) const {
    // Climbs from a nested widget, such as a button in a row, to the ancestor directly under the
    // container, then looks that up. Gives -1 for null, for a node outside the container or for a
    // child that is not an item.
    const Node* inner = getInnerContainer().get();
    for (; n; n = n->getParent()) {
        if (n->getParent() == inner) {
            for (size_t i = 0; i < items().size(); ++i) {
                if (items()[i].get() == n) return static_cast<long>(i);
            }
            return -1;
        }
    }
    return -1;
}

long ListView::itemIndexAt(const Vec2& world) const {
    const auto& it = items();
    for (size_t i = 0; i < it.size(); ++i) {
        // The first hit in list order wins, so where items overlap or share an edge the lower
        // index is chosen.
        if (it[i]->isVisible() && it[i]->hitTest(world)) return static_cast<long>(i);
    }
    return -1;
}

void ListView::selectedEvent(EventType e) {
    if (!itemCallback_) return;
    // Called through a copy, since the callback may replace itemCallback_ while it runs.
    auto cb = itemCallback_;
    cb(this, e);
}

void ListView::interceptTouchEvent(TouchEventType event, Widget* sender, Touch& touch) {
    // A callback may drop the last outside reference to the list; this keeps it alive until the
    // method returns.
    NodePtr hold = shared_from_this();
    if (event == TouchEventType::BEGAN) {
        long i = itemIndexOf(sender);
        route_ = kChild;
        if (i >= 0) {
            selected_ = i;
            selectedEvent(EventType::ON_SELECTED_ITEM_START);
        }
        ScrollView::interceptTouchEvent(event, sender, touch);
        return;
    }
    if (event == TouchEventType::ENDED && route_ == kChild) {
        // A tap: the child kept its highlight (a drag takes it away).
        bool tap = sender && sender->isHighlighted() && !isScrolling();
        ScrollView::interceptTouchEvent(event, sender, touch);
        route_ = kNone;
        if (tap && selected_ >= 0) selectedEvent(EventType::ON_SELECTED_ITEM_END);
        return;
    }
    if (event == TouchEventType::CANCELED) route_ = kNone;
    ScrollView::interceptTouchEvent(event, sender, touch);
}

bool ListView::onTouchBegan(Touch& touch) {
    if (!ScrollView::onTouchBegan(touch)) return false;
    // If a child already claimed this touch, the selection is made and START has been raised;
    // doing it here would report it twice.
    if (route_ != kChild) {
        route_ = kSelf;
        long i = itemIndexAt(touch.location);
        if (i >= 0) {
            selected_ = i;
            selectedEvent(EventType::ON_SELECTED_ITEM_START);
        }
    }
    return true;
}

void ListView::onTouchEnded(Touch& touch) {
    NodePtr hold = shared_from_this();
    bool dragged = isScrolling();
    ScrollView::onTouchEnded(touch);
    // A touch owned by the child route is left alone here, because interceptTouchEvent() finishes
    // it and resets route_.
    if (route_ == kSelf) {
        route_ = kNone;
        if (!dragged && selected_ >= 0) selectedEvent(EventType::ON_SELECTED_ITEM_END);
    }
}

// --- copies ---

NodePtr ListView::createCloneInstance() const { return std::shared_ptr<ListView>(new ListView()); }

void ListView::copyPropertiesTo(Node& target) const {
    ScrollView::copyPropertiesTo(target);
    if (auto* t = dynamic_cast<ListView*>(&target)) {
        t->margin_ = margin_;
        t->gravity_ = gravity_;
        // The model is cloned too, so changing one list's model leaves the other's alone. Items
        // are not copied here: items() picks them up from the container.
        t->model_ = model_ ? std::dynamic_pointer_cast<Widget>(model_->clone()) : nullptr;
    }
}

}  // namespace engine
