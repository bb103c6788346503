#include "app/views/accessories/SupplyLineView.h"

#include "app/util/KeptOnce.h"

void SupplyLineView::uiLoad() {
    keptOf<Ui>().loadLayoutOnce(kLayout, [](Ui& ui) {
        ui.list = ui.layout.find<engine::ListView>("ListView_line");
        ui.rowTemplate = ui.layout.find("Panel_line");
        // The template stands in the list; the stage rows are copies of it.
        if (ui.list) ui.list->removeAllItems();
        if (ui.rowTemplate) ui.rowTemplate->removeFromParent(false);
    });
}

const SupplyLineView::Ui* SupplyLineView::ui() { return keptOf<Ui>().get(); }

void SupplyLineView::resetForTests() { keptOf<Ui>().reset(); }
