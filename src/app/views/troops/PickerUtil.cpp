/*
 * Places a pop-up centred on the screen inside an editor that may stand anywhere, and lays cards
 * out in rows inside a list. The views call mount first, then take their template out, and add
 * cards in index order.
 */
#include "app/views/troops/PickerUtil.h"

#include "engine/Director.h"
#include "engine/Layout.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace PickerUtil {

bool mount(const engine::NodePtr& view, const char* name, const engine::NodePtr& editor,
           const engine::LayoutResult& layout) {
    // Both checks come before any change, so a false result leaves editor and view untouched.
    if (!editor) {
        engine::logf("{}: open without an editor; nothing opens", name);
        return false;
    }
    if (!layout) return false;
    view->setName(name);
    const engine::Size size = layout.root->getContentSize();
    view->setContentSize(size);
    view->addChild(layout.root);
    const engine::Size screen = engine::Director::getInstance().getVisibleSize();
    // The centring is done in screen coordinates and then converted: a 600x400 layout on a 960x640
    // screen starts at (180, 120), which an unscaled editor with its origin at (100, 50) sees as
    // (80, 70).
    view->setPosition(editor->convertToNodeSpace({(screen.width - size.width) / 2, (screen.height - size.height) / 2}));
    editor->addChild(view);
    return true;
}

void addCard(const std::shared_ptr<engine::ListView>& list, const engine::NodePtr& card, size_t index) {
    if (!list || !card) return;
    const float column = list->getContentSize().width / kColumns;
    const float height = card->getContentSize().height;
    std::shared_ptr<engine::Widget> line;
    // Cards must come in order, as a card that starts no row joins the last one. An empty list
    // gets a row whatever the index.
    if (index % kColumns == 0 || list->getItemCount() == 0) {
        auto layout = engine::Layout::create();
        layout->setContentSize({list->getContentSize().width, height});
        list->pushBackCustomItem(layout);
        line = layout;
    } else {
        line = list->getItem(static_cast<long>(list->getItemCount()) - 1);
    }
    card->setAnchorPoint({0.5f, 0.5f});
    // In a list 600 wide a column is 200, so index 4 falls in the middle column at x = 300.
    card->setPosition(column * (static_cast<float>(index % kColumns) + 0.5f), height / 2);
    line->addChild(card);
}

engine::NodePtr takeTemplate(const engine::LayoutResult& layout, const char* name) {
    auto node = layout.find(name);
    if (node) node->removeFromParent();
    return node;
}

}  // namespace PickerUtil
