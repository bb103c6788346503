/*
 * Builds the frame of an expandable list window and routes its events to the subclass. A tap on a
 * row reaches onRow through ExpandListView; onRow asks itemsOf and ownedFor, has BuffItemPanel
 * make the panel and passes a finished use on to afterUse. buildFrame calls shared_from_this, so
 * the window must already be owned by a shared_ptr, and it must run before rows are added, since
 * it makes expand_.
 */
#include "app/views/buff/ItemRowsWindow.h"

#include "app/cfg/StringRes.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ExpandListView.h"
#include "engine/CheckBox.h"

bool ItemRowsWindow::buildFrame(const char* layout, std::string_view titleKey) {
    layout_ = engine::LayoutLoader::load(layout);
    if (!layout_) return false;
    items_.emplace(layout_);
    rowTemplate_ = layout_.find("item_main");
    if (rowTemplate_) rowTemplate_->removeFromParent();
    addChild(layout_.root);

    std::weak_ptr<ItemRowsWindow> weak = std::static_pointer_cast<ItemRowsWindow>(shared_from_this());
    auto bg = layout_.find("node_bg");
    if (!bg) return true;
    CardUtil::setText(bg->getChildByName("text_title"), StringRes::text(titleKey));
    DialogUtil::addClickEvent(bg->getChildByName("btn_close"), [weak] {
        if (auto self = weak.lock()) self->closeTapped();
    });
    auto list = engine::LayoutLoader::find<engine::ListView>(bg, "listView_content", layout_.path);
    if (!list) return true;
    list_ = list;
    expand_ = ExpandListView::create(
        list,
        [weak](ExpandListView& l, const std::shared_ptr<engine::Widget>& row, long index, int type) {
            if (auto self = weak.lock()) self->onRow(l, row, index, type);
        },
        [weak](const std::shared_ptr<engine::Widget>& row, long) {
            auto self = weak.lock();
            // The height must suit the panel onRow inserts; a row without items, or a window
            // already gone, gives 0.
            const std::vector<int>* items = self ? self->itemsOf(row.get()) : nullptr;
            return items ? self->items_->height(*items) : 0.0f;
        });
    return true;
}

void ItemRowsWindow::onRow(ExpandListView& list, const std::shared_ptr<engine::Widget>& row, long index, int type) {
    // Runs for opening and closing, so the box follows both.
    if (auto box = engine::nodeCast<engine::CheckBox>(row->seekNodeByName("check_detail"))) {
        box->setSelected(type == ExpandListView_Type_Open);
    }
    const std::vector<int>* items = itemsOf(row.get());
    if (type != ExpandListView_Type_Open || !items) return;
    std::weak_ptr<ItemRowsWindow> weak = std::static_pointer_cast<ItemRowsWindow>(shared_from_this());
    auto panel = items_->make(*items, ownedFor(row.get()), [weak](const std::string& name) {
        if (auto self = weak.lock()) self->afterUse(name);
    });
    // index + 1 puts the panel directly below its row.
    if (panel) list.insertExpandContent(panel, index + 1);
}

void ItemRowsWindow::slideOut() {
    // A second close during the slide must not start another.
    if (closing_) return;
    closing_ = true;
    std::weak_ptr<engine::Node> weak = shared_from_this();
    NodeTranslator::transDown(shared_from_this(), [weak] {
        if (auto self = weak.lock()) self->removeFromParent();
    });
}
