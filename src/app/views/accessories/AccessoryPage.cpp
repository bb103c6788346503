#include "app/views/accessories/AccessoryPage.h"

#include <fmt/format.h>

#include "engine/Layout.h"
#include "engine/Log.h"

namespace {

struct Kept {
    bool tried = false;
    std::unique_ptr<AccessoryPage::Ui> ui;
};

Kept& kept() {
    static Kept k;
    return k;
}

}  // namespace

void AccessoryPage::uiLoad() {
    auto& k = kept();
    if (k.tried) return;
    k.tried = true;
    auto ui = std::make_unique<Ui>();
    ui->layout = engine::LayoutLoader::load(kLayout);
    if (!ui->layout) return;
    for (int i = 0; i < kPageCount; ++i) ui->pageButtons[i] = ui->layout.find(fmt::format("btn_page_{}", i + 1));
    ui->left = ui->layout.find("ani_left");
    ui->right = ui->layout.find("ani_right");
    ui->pageView = ui->layout.find<engine::PageView>("PageView_tank");
    ui->pageTemplate = ui->layout.find<engine::Layout>("Panel_item");
    if (ui->pageView && ui->pageTemplate) {
        // The template stands in the view as its only page; the four kinds get copies.
        ui->pageView->removeAllPages();
        for (int i = 0; i < kPageCount; ++i) {
            auto page = engine::nodeCast<engine::Layout>(ui->pageTemplate->clone());
            if (!page) break;
            page->setTag(i + 1);
            ui->pageView->addPage(page);
        }
        ui->pageView->setCurrentPageIndex(0);
    }
    k.ui = std::move(ui);
}

const AccessoryPage::Ui* AccessoryPage::ui() { return kept().ui.get(); }

void AccessoryPage::resetForTests() { kept() = Kept{}; }
