/*
 * Shows list items one at a time, each sized to the view, and settles on a page when a drag ends.
 * current_ is the shared state: the page index, or -1 while the list is empty. Adding and removing
 * pages here leaves it alone, and doLayout brings it back into range. pagePosition turns an index
 * into the inner container position that layouts, jumps and scrolls move to.
 */
#include "engine/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

PageView::PageView() = default;

std::shared_ptr<PageView> PageView::create() {
    std::shared_ptr<PageView> p(new PageView());
    p->getInnerContainer();
    p->setInertiaScrollEnabled(false);
    p->setDirection(Direction::HORIZONTAL);
    p->setGravity(Gravity::CENTER_VERTICAL);
    return p;
}

void PageView::addPage(const LayoutPtr& page) { insertPage(page, static_cast<long>(getItems().size())); }

void PageView::insertPage(const LayoutPtr& page, long index) {
    if (!page) {
        log("PageView::insertPage: no page given");
        return;
    }
    insertCustomItem(page, index);
}

void PageView::removePage(const LayoutPtr& page) {
    long i = getIndex(page);
    if (i < 0) {
        log("PageView::removePage: the page is not in this view");
        return;
    }
    removeItem(i);
}

void PageView::removePageAtIndex(long index) { removeItem(index); }

void PageView::removeAllPages() { removeAllItems(); }

// Items that are not a Layout are left out, so a place in this vector can differ from the index
// getPage takes.
std::vector<PageView::LayoutPtr> PageView::getPages() const {
    std::vector<LayoutPtr> out;
    for (const auto& w : getItems()) {
        if (auto l = std::dynamic_pointer_cast<Layout>(w)) out.push_back(l);
    }
    return out;
}

PageView::LayoutPtr PageView::getPage(long index) const { return std::dynamic_pointer_cast<Layout>(getItem(index)); }

float PageView::getCustomScrollThreshold() const {
    // Without a positive threshold_, a drag must pass half the view: 150 for a view 300 wide.
    if (threshold_ > 0) return threshold_;
    const Size& s = getContentSize();
    return (getDirection() == Direction::HORIZONTAL ? s.width : s.height) / 2;
}

Vec2 PageView::pagePosition(long index) const {
    Vec2 pos = getInnerContainerPosition();
    auto page = getItem(index);
    if (!page) return pos;
    const Vec2& ap = page->getAnchorPoint();
    Size cs(page->getContentSize().width * page->getScaleX(), page->getContentSize().height * page->getScaleY());
    if (getDirection() == Direction::HORIZONTAL) {
        // The anchor times the scaled size leads back to the page's left edge. A page 300 wide
        // with anchor 0.5 at x 450 starts at 300, so the container goes to -300.
        pos.x = -(page->getPositionX() - ap.x * cs.width);
    } else {
        pos.y = -(page->getPositionY() - ap.y * cs.height);
    }
    return clampPosition(pos);
}

void PageView::clampCurrent() {
    long n = static_cast<long>(getItems().size());
    if (n == 0) {
        current_ = -1;
    } else {
        // After an empty list the -1 becomes 0, so the first page added is the current one.
        current_ = std::clamp(current_, 0L, n - 1);
    }
}

void PageView::doLayout() {
    const Size view = getContentSize();
    for (const auto& page : getItems()) {
        if (!(page->getContentSize() == view)) page->setContentSize(view);
    }
    // The pages need their size before the list places them, and pagePosition reads those places,
    // so the base layout runs between the two.
    ListView::doLayout();
    clampCurrent();
    // Keep the current page in view unless the finger or a scroll moves it.
    if (current_ >= 0 && !isTracking() && !isAutoScrolling()) {
        moveInnerContainer(pagePosition(current_) - getInnerContainerPosition());
    }
}

void PageView::setCurrentPageIndex(long index) {
    current_ = index;
    clampCurrent();
    if (current_ < 0) return;
    // A scroll still under way would carry the container off the page set here.
    stopAutoScroll();
    moveInnerContainer(pagePosition(current_) - getInnerContainerPosition());
}

void PageView::scrollToPage(long index) { scrollToPage(index, scrollTime_); }

void PageView::scrollToPage(long index, float seconds) {
    // The index changes at once, before the scroll arrives.
    current_ = index;
    clampCurrent();
    if (current_ < 0) return;
    scrollToPosition(pagePosition(current_), seconds, true);
}

void PageView::handleReleaseLogic(Touch& touch) {
    // Keeps the view alive if the page callback drops the last other reference to it.
    NodePtr hold = shared_from_this();
    // Read before the base call, which may end the scrolling state.
    bool wasDragging = isScrolling();
    ListView::handleReleaseLogic(touch);
    if (!wasDragging || current_ < 0) return;
    const bool horizontal = getDirection() == Direction::HORIZONTAL;
    Vec2 pos = getInnerContainerPosition();
    Vec2 here = pagePosition(current_);
    // Positive: the pages moved towards the next one.
    float offset = horizontal ? here.x - pos.x : pos.y - here.y;
    float speed = horizontal ? -getReleaseVelocity().x : getReleaseVelocity().y;
    float threshold = getCustomScrollThreshold();
    long next = current_;
    if (offset > threshold) {
        next = current_ + 1;
    } else if (offset < -threshold) {
        next = current_ - 1;
    } else if (speed > flickSpeed_ && offset > 0) {
        next = current_ + 1;
    } else if (speed < -flickSpeed_ && offset < 0) {
        next = current_ - 1;
    }
    long n = static_cast<long>(getItems().size());
    next = std::clamp(next, 0L, n - 1);
    bool turned = next != current_;
    current_ = next;
    scrollToPosition(pagePosition(current_), scrollTime_, true);
    if (turned && pageCallback_) {
        // The copy lets the callback replace pageCallback_ while it runs. It sees the new index,
        // with the scroll already requested.
        auto cb = pageCallback_;
        cb(this, EventType::TURNING);
    }
}

NodePtr PageView::createCloneInstance() const { return std::shared_ptr<PageView>(new PageView()); }

void PageView::copyPropertiesTo(Node& target) const {
    ListView::copyPropertiesTo(target);
    if (auto* t = dynamic_cast<PageView*>(&target)) {
        t->current_ = current_;
        t->scrollTime_ = scrollTime_;
        t->threshold_ = threshold_;
        t->flickSpeed_ = flickSpeed_;
    }
}

}  // namespace engine
