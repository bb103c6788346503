#include "app/views/accessories/SupplyLineView.h"

namespace {

struct Kept {
    bool tried = false;
    std::unique_ptr<SupplyLineView::Ui> ui;
};

Kept& kept() {
    static Kept k;
    return k;
}

}  // namespace

void SupplyLineView::uiLoad() {
    auto& k = kept();
    if (k.tried) return;
    k.tried = true;
    auto ui = std::make_unique<Ui>();
    ui->layout = engine::LayoutLoader::load(kLayout);
    if (!ui->layout) return;
    ui->list = ui->layout.find<engine::ListView>("ListView_line");
    ui->rowTemplate = ui->layout.find("Panel_line");
    // The template stands in the list; the stage rows are copies of it.
    if (ui->list) ui->list->removeAllItems();
    if (ui->rowTemplate) ui->rowTemplate->removeFromParent(false);
    k.ui = std::move(ui);
}

const SupplyLineView::Ui* SupplyLineView::ui() { return kept().ui.get(); }

void SupplyLineView::resetForTests() { kept() = Kept{}; }
