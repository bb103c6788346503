#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/views/buff/BuffItemPanel.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Widget.h"

class ExpandListView;

// What the buff and warehouse windows share: a full-screen layout whose
// "node_bg" holds the title, the close button and the list
// "node_bg/listView_content"; the list is expandable, a row opening (its
// "check_detail" box ticked) to the panel of the items it lists; closing
// slides the window out and removes it.
class ItemRowsWindow : public engine::Layer {
public:
    std::shared_ptr<engine::ListView> listView() const { return list_.lock(); }

protected:
    // Loads the layout, takes the templates "content_dtl" and "item_detail"
    // out and the row template (kept in rowTemplate_), adds the layout, sets
    // the title from the text key and makes the list expandable. False
    // without the layout; a missing list leaves listView() null.
    bool buildFrame(const char* layout, std::string_view titleKey);
    // Slides the window out, then removes it; once.
    void slideOut();

    // The items a row lists; null for a row that is not one of the window's.
    virtual const std::vector<int>* itemsOf(const engine::Widget* row) const = 0;
    // What the player holds of each item of a row, when its panel opens.
    virtual BuffItemPanel::OwnedFn ownedFor(const engine::Widget* row) const = 0;
    // After a use of an item of the window, given the item's name text.
    virtual void afterUse(const std::string& itemName) = 0;
    // What the close button runs.
    virtual void closeTapped() { slideOut(); }

    engine::LayoutResult layout_;
    engine::NodePtr rowTemplate_;
    std::weak_ptr<engine::ListView> list_;
    std::shared_ptr<ExpandListView> expand_;

private:
    void onRow(ExpandListView& list, const std::shared_ptr<engine::Widget>& row, long index, int type);

    std::optional<BuffItemPanel> items_;
    bool closing_ = false;
};
