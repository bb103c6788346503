#include "app/views/accessories/WareHourseView.h"

#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/util/KeptOnce.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

// The grid's cell template stands in the list as its only item: taken out,
// it gives `count` cells laid in rows of four.
std::vector<engine::NodePtr> buildGrid(const std::shared_ptr<engine::ListView>& list, int count) {
    std::vector<engine::NodePtr> cells;
    if (!list) return cells;
    auto tmpl = list->getItem(0);
    if (!tmpl) {
        engine::logf("WareHourseView: {}: the list \"{}\" has no cell template", WareHourseView::kLayout,
                     list->getName());
        return cells;
    }
    list->removeAllItems();
    const auto cell = tmpl->getContentSize();
    std::shared_ptr<engine::Layout> row;
    for (int i = 0; i < count; ++i) {
        if (i % WareHourseView::kColumns == 0) {
            row = engine::Layout::create();
            row->setContentSize({cell.width * WareHourseView::kColumns, cell.height});
            list->pushBackCustomItem(row);
        }
        auto c = tmpl->clone();
        c->setTag(i + 1);
        c->setPosition(cell.width * (static_cast<float>(i % WareHourseView::kColumns) + 0.5f), cell.height / 2);
        row->addChild(c);
        cells.push_back(c);
    }
    return cells;
}

}  // namespace

void WareHourseView::uiLoad() {
    keptOf<Ui>().loadLayoutOnce(kLayout, [](Ui& ui) {
        const auto& l = ui.layout;
        ui.tabPanel = l.find("Panel_3");
        const char* tabs[kTabCount] = {"Button_part", "Button_frament", "Button_material", "Button_exchange"};
        const char* pages[kTabCount] = {"Panel_part", "Panel_frament", "Panel_material", "Panel_exchange"};
        for (int i = 0; i < kTabCount; ++i) {
            ui.tabs[i] = l.find(tabs[i]);
            ui.pages[i] = l.find(pages[i]);
        }
        ui.partList = l.find<engine::ListView>("Panel_part/ListView_part");
        ui.framentList = l.find<engine::ListView>("Panel_frament/ListView_frament");
        ui.materialList = l.find<engine::ListView>("Panel_material/ListView_materail");
        ui.partCells = buildGrid(ui.partList, PartBagCount);
        ui.framentCells = buildGrid(ui.framentList, FramentBagCount);

        auto rowTemplate = ui.materialList ? ui.materialList->getItem(0) : nullptr;
        if (rowTemplate) {
            ui.materialList->removeAllItems();
            for (int id = MaterialStartPos; id <= MaterialEndPos; ++id) {
                auto row = engine::nodeCast<engine::Widget>(rowTemplate->clone());
                if (!row) break;
                row->setTag(id);
                if (const auto* item = gItem::get(id)) {
                    if (auto name = engine::nodeCast<engine::Text>(row->seekNodeByName("Text_name"))) {
                        name->setString(StringRes::text(item->name));
                    }
                }
                ui.materialList->pushBackCustomItem(row);
                ui.materialRows.push_back(row);
            }
        }
        // The parts page is the first one shown.
        for (int i = 0; i < kTabCount; ++i) {
            if (ui.pages[i]) ui.pages[i]->setVisible(i == 0);
        }
    });
}

const WareHourseView::Ui* WareHourseView::ui() { return keptOf<Ui>().get(); }

void WareHourseView::resetForTests() { keptOf<Ui>().reset(); }
