#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ScrollView.h"

namespace engine {

// A scroll view of items in a row: top to bottom (vertical, the default) or
// left to right (horizontal), `itemsMargin` apart. Each change of the items
// lays them out at once and sets the inner container's size to the items'
// extent (at least the view's size); refreshView() / doLayout() do it again
// after an item changed its own size. Gravity places the items across the
// axis. A tap on an item (a touch that did not turn into a drag) selects it.
class ListView : public ScrollView {
public:
    enum class Gravity { LEFT, RIGHT, CENTER_HORIZONTAL, TOP, BOTTOM, CENTER_VERTICAL };
    enum class EventType { ON_SELECTED_ITEM_START, ON_SELECTED_ITEM_END };
    using ItemCallback = std::function<void(ListView* sender, EventType event)>;
    using WidgetPtr = std::shared_ptr<Widget>;

    static std::shared_ptr<ListView> create();
    std::string typeName() const override { return "ListView"; }

    // --- items ---
    void pushBackCustomItem(const WidgetPtr& item);
    // An index past the end appends; a negative one is logged and ignored.
    void insertCustomItem(const WidgetPtr& item, long index);
    // Out of range indexes are logged and ignored.
    void removeItem(long index);
    void removeLastItem();
    void removeAllItems();
    const std::vector<WidgetPtr>& getItems() const;
    size_t getItemCount() const { return getItems().size(); }
    // nullptr when the index is out of range.
    WidgetPtr getItem(long index) const;
    // -1 when the item is not in the list.
    long getIndex(const Widget* item) const;
    long getIndex(const WidgetPtr& item) const { return getIndex(item.get()); }

    // A model item copied by pushBackDefaultItem / insertDefaultItem.
    void setItemModel(const WidgetPtr& model) { model_ = model; }
    const WidgetPtr& getItemModel() const { return model_; }
    void pushBackDefaultItem();
    void insertDefaultItem(long index);

    // --- placement ---
    void setItemsMargin(float margin);
    float getItemsMargin() const { return margin_; }
    void setGravity(Gravity g);
    Gravity getGravity() const { return gravity_; }
    // VERTICAL or HORIZONTAL (BOTH and NONE are taken as VERTICAL).
    void setDirection(Direction d) override;
    // Lays the items out and sizes the inner container.
    void doLayout() override;
    void refreshView() { doLayout(); }
    void forceDoLayout() { doLayout(); }

    // --- selection ---
    // The item last touched; -1 before any.
    long getCurSelectedIndex() const { return selected_; }
    // One listener; a new one replaces the old. Scroll events: addScrollEventListener.
    void addEventListener(ItemCallback cb) { itemCallback_ = std::move(cb); }

    void interceptTouchEvent(TouchEventType event, Widget* sender, Touch& touch) override;
    bool onTouchBegan(Touch& touch) override;
    void onTouchEnded(Touch& touch) override;
    void onEnter() override;
    void setContentSize(const Size& size) override;

protected:
    ListView();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    std::vector<WidgetPtr>& items() const;
    // The item holding a widget (itself or an ancestor of it), or -1.
    long itemIndexOf(const Node* n) const;
    long itemIndexAt(const Vec2& world) const;
    void selectedEvent(EventType e);

    mutable std::vector<WidgetPtr> items_;
    mutable bool adopted_ = false;
    WidgetPtr model_;
    float margin_ = 0;
    // As in the layouts this engine reads: a vertical list with a vertical
    // gravity puts items at the left, a horizontal one centres them.
    Gravity gravity_ = Gravity::CENTER_VERTICAL;
    int route_ = 0;
    long selected_ = -1;
    ItemCallback itemCallback_;
};

}  // namespace engine
