#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ListView.h"

namespace engine {

// A list of pages (Layouts sized to the view), horizontal by default. A drag
// moves the pages with the finger; when it ends, the view turns to the next or
// previous page if the drag went past the threshold (half a page unless set)
// or ended fast enough towards it, otherwise it settles back on the current
// page. A turn sets the current page index at once and sends TURNING; the
// pages then scroll into place on the scheduler.
class PageView : public ListView {
public:
    enum class EventType { TURNING };
    using PageCallback = std::function<void(PageView* sender, EventType event)>;
    using LayoutPtr = std::shared_ptr<Layout>;

    static std::shared_ptr<PageView> create();
    std::string typeName() const override { return "PageView"; }

    // --- pages ---
    void addPage(const LayoutPtr& page);
    // An index past the end appends.
    void insertPage(const LayoutPtr& page, long index);
    void removePage(const LayoutPtr& page);
    void removePageAtIndex(long index);
    void removeAllPages();
    std::vector<LayoutPtr> getPages() const;
    size_t getPageCount() const { return getItems().size(); }
    // nullptr when out of range.
    LayoutPtr getPage(long index) const;

    // --- current page ---
    // -1 while there is no page.
    long getCurrentPageIndex() const { return current_; }
    // Shows the page now (no event); out of range indexes are clamped.
    void setCurrentPageIndex(long index);
    // Scrolls to the page over the auto-scroll time (no event).
    void scrollToPage(long index);
    void scrollToPage(long index, float seconds);
    void setAutoScrollTime(float seconds) { scrollTime_ = seconds; }
    float getAutoScrollTime() const { return scrollTime_; }

    // --- turning ---
    // Distance of drag that turns a page; 0: half a page.
    void setCustomScrollThreshold(float distance) { threshold_ = distance > 0 ? distance : 0; }
    float getCustomScrollThreshold() const;
    // Release speed (points a second) that turns a page whatever the distance.
    void setFlickSpeed(float speed) { flickSpeed_ = speed; }
    float getFlickSpeed() const { return flickSpeed_; }
    // One listener; a new one replaces the old.
    void addEventListener(PageCallback cb) { pageCallback_ = std::move(cb); }

    // Sizes every page to the view, then lays them out as a list does.
    void doLayout() override;

protected:
    PageView();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;
    void handleReleaseLogic(Touch& touch) override;

private:
    // The container position that shows a page.
    Vec2 pagePosition(long index) const;
    void clampCurrent();

    long current_ = -1;
    float scrollTime_ = 0.3f;
    float threshold_ = 0;
    float flickSpeed_ = 500;
    PageCallback pageCallback_;
};

}  // namespace engine
