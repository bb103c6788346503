/*
 * Opens the two-tab parts panel once the server has sent the parts state. open sends the request,
 * and the reply creates the panel and selects the tab. build fills the AccessoryItem store,
 * creates both tab contents and registers the tab and close handlers; show switches between the
 * contents. The store holds the panel's data for as long as it is open and is cleared on close.
 */
#include "app/views/accessories/AccessoryView.h"

#include "app/cfg/StringRes.h"
#include "app/unit/AccessoryItem.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/public/ViewManager.h"
#include "app/views/accessories/AccessoriesView.h"
#include "app/views/accessories/AccessoryPage.h"
#include "app/views/accessories/WareHourseView.h"
#include "engine/Log.h"

void AccessoryView::open(const engine::NodePtr& parent, std::optional<int> tab) {
    if (!parent) {
        engine::log("AccessoryView: no parent to open on");
        return;
    }
    // The parent may be gone by the time the reply arrives; the weak pointer lets the reply be
    // dropped then.
    std::weak_ptr<engine::Node> weak = parent;
    // A missing or unknown tab falls back to the pages.
    const int chosen = tab.value_or(kPagesTab) == kWarehouseTab ? kWarehouseTab : kPagesTab;
    Connect::sendMsg(
        "PartsAction", "openPartsState", Json(),
        [weak, chosen](const Json& reply) {
            auto p = weak.lock();
            if (!p) return;
            if (auto view = create(p, reply)) view->setTabSelect(chosen);
        },
        true);
}

std::shared_ptr<AccessoryView> AccessoryView::create(const engine::NodePtr& parent, const Json& state) {
    auto view = PanelTabLayer::create<AccessoryView>(
        parent, Data{StringRes::text("accessories"),
                     std::vector<std::string>{StringRes::text("accessories"), StringRes::text("part_store")}});
    view->setName("AccessoryView");
    view->build(state);
    parent->addChild(view);
    return view;
}

void AccessoryView::build(const Json& state) {
    // The store is filled first because the pages draw their slots from it.
    AccessoryItem::instance().initAll(state);
    auto self = std::static_pointer_cast<AccessoryView>(shared_from_this());
    pages_ = AccessoryPage::create(self, JsonRecord::field(state, "openPartsStateVOs"));
    warehouse_ = WareHourseView::create(self);
    std::weak_ptr<AccessoryView> weak = self;
    registerTabEvent(kPagesTab, [weak] {
        if (auto s = weak.lock()) s->show(kPagesTab);
    });
    registerTabEvent(kWarehouseTab, [weak] {
        if (auto s = weak.lock()) s->show(kWarehouseTab);
    });
    registerCloseEvent([weak](const engine::NodePtr& opener) {
        if (auto s = weak.lock()) {
            // destroy writes partTips, so it has to come before the opener's update below, which
            // shows the tip from that value.
            if (s->pages_) s->pages_->destroy();
            if (s->warehouse_) s->warehouse_->destroy();
        }
        AccessoryItem::instance().clear();
        if (auto list = std::dynamic_pointer_cast<AccessoriesView>(opener)) list->update();
    });
    ViewManager::OpenView(self);
}

void AccessoryView::show(int tab) {
    if (pages_) pages_->setVisible(tab == kPagesTab);
    if (warehouse_) warehouse_->setVisible(tab == kWarehouseTab);
    // The content is redrawn at each selection, so changes made on the other tab show up.
    if (tab == kPagesTab && pages_) pages_->doSelect();
    if (tab == kWarehouseTab && warehouse_) warehouse_->doSelect();
}
