#include "app/views/accessories/AccessoryPage.h"

#include <fmt/format.h>

#include "app/util/KeptOnce.h"
#include "engine/Layout.h"
#include "engine/Log.h"

void AccessoryPage::uiLoad() {
    keptOf<Ui>().loadLayoutOnce(kLayout, [](Ui& ui) {
        for (int i = 0; i < kPageCount; ++i) ui.pageButtons[i] = ui.layout.find(fmt::format("btn_page_{}", i + 1));
        ui.left = ui.layout.find("ani_left");
        ui.right = ui.layout.find("ani_right");
        ui.pageView = ui.layout.find<engine::PageView>("PageView_tank");
        ui.pageTemplate = ui.layout.find<engine::Layout>("Panel_item");
        if (ui.pageView && ui.pageTemplate) {
            // The template stands in the view as its only page; the four kinds get copies.
            ui.pageView->removeAllPages();
            for (int i = 0; i < kPageCount; ++i) {
                auto page = engine::nodeCast<engine::Layout>(ui.pageTemplate->clone());
                if (!page) break;
                page->setTag(i + 1);
                ui.pageView->addPage(page);
            }
            ui.pageView->setCurrentPageIndex(0);
        }
    });
}

const AccessoryPage::Ui* AccessoryPage::ui() { return keptOf<Ui>().get(); }

void AccessoryPage::resetForTests() { keptOf<Ui>().reset(); }
