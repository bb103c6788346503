/*
 * Shows parts, fragments, materials and an exchange page on a layout that is built once and handed
 * from one window to the next. create moves that layout onto the new panel and wires its buttons;
 * selectTab shows one page and fills it, the first three from the AccessoryItem store; updateData
 * fetches that store afresh and redraws the tab current by then. The popups and the batch requests
 * come back to updateData, so their results reach the grids through a new server state. Click
 * handlers and replies hold the window weakly, because the kept nodes and pending requests can
 * outlive it.
 */
#include "app/views/accessories/WareHourseView.h"

#include <fmt/format.h>

#include "app/cfg/PartsQualityCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/KeptOnce.h"
#include "app/views/accessories/AccessoryPage.h"
#include "app/views/accessories/PartExchange.h"
#include "app/views/accessories/PartPromptView.h"
#include "app/views/accessories/ReformGetView.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/prompt/RewardPromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

// The grid's cell template stands in the list as its only item: taken out,
// it gives `count` cells laid in rows of four.
std::vector<engine::NodePtr> buildGrid(const std::shared_ptr<engine::ListView>& list, int count) {
    std::vector<engine::NodePtr> cells;
    if (!list) return cells;
    // The template is held here before the list is emptied, since every cell below is cloned from
    // it.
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
        // A new row starts at every fourth cell, so 128 cells give 32 rows. Cell i = 5 falls in
        // the second row at column 1, where x is 1.5 cell widths and y half a cell height, the
        // middle of its slot.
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

        // The material rows are fixed: one for each id from 238 to 244, seven in all, whether or
        // not the player owns any. The tag carries the id, and drawMaterials looks up the stack by
        // it.
        auto rowTemplate = ui.materialList ? ui.materialList->getItem(0) : nullptr;
        if (rowTemplate) {
            ui.materialList->removeAllItems();
            for (int id = MaterialStartPos; id <= MaterialEndPos; ++id) {
                auto row = engine::nodeCast<engine::Widget>(rowTemplate->clone());
                if (!row) break;
                row->setTag(id);
                // The parts table is asked first and gives name, description and quality picture.
                // An id found only in gItem gets just its name, and one found in neither keeps the
                // template's texts.
                if (const auto* item = parts::get(id)) {
                    CardUtil::setText(row->seekNodeByName("Text_name"), item->name);
                    CardUtil::setText(row->seekNodeByName("Text_descript"), item->decript);
                    CardUtil::changePic(row->seekNodeByName("Image_quality"), item->icon);
                } else if (const auto* old = gItem::get(id)) {
                    CardUtil::setText(row->seekNodeByName("Text_name"), StringRes::text(old->name));
                }
                if (auto inner = row->seekNodeByName("Image_icon")) inner->setVisible(false);
                ui.materialList->pushBackCustomItem(row);
                ui.materialRows.push_back(row);
            }
        }
        ui.exchangeList = l.find<engine::ListView>("Panel_exchange/ListView_exchange");
        auto exchangeTemplate = ui.exchangeList ? ui.exchangeList->getItem(0) : nullptr;
        if (exchangeTemplate) {
            ui.exchangeList->removeAllItems();
            // These rows are only collected in exchangeRows and not pushed into the list here,
            // unlike the material rows above. Their number is the longest offer list, so any one
            // currency's offers find enough rows.
            for (size_t i = 0; i < PartExchange::longestList(); ++i) {
                auto row = CardUtil::cloneRow(exchangeTemplate);
                if (!row) break;
                ui.exchangeRows.push_back(row);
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

// ---- one panel's warehouse ------------------------------------------------------------

namespace {

engine::NodePtr child(const engine::NodePtr& root, std::string_view name) {
    return root ? root->seekNodeByName(name) : nullptr;
}

// Sets the quality picture of a cell, with the piece version for fragments. When the table has no
// entry for the quality, the cell keeps the picture it had.
void frame(const engine::NodePtr& cell, int quality, bool piece) {
    if (auto q = PartsQualityCfg::get(quality)) CardUtil::changePic(cell, std::string(piece ? q->pieceicon : q->icon));
}

std::string kindText(int kind) { return StringRes::text(kind == 1 ? "accessories" : "part_type_5"); }

}  // namespace

WareHourseView::~WareHourseView() = default;

// Wires the kept layout to a new window. Without a layout it still returns an object, but one with
// no exchange page and no handlers; selectTab then only remembers the tab number.
std::shared_ptr<WareHourseView> WareHourseView::create(const std::shared_ptr<PanelTabLayer>& panel) {
    std::shared_ptr<WareHourseView> self(new WareHourseView());
    self->panel_ = panel;
    uiLoad();
    const Ui* u = ui();
    if (!u) {
        engine::logf("WareHourseView: no layout {}; the warehouse stays empty", kLayout);
        return self;
    }
    // The one root may still hang under the panel of an earlier window, so it is taken off there
    // before it is added to this one.
    if (u->layout.root->getParent()) u->layout.root->removeFromParent(false);
    if (panel) panel->addChild(u->layout.root, 1);
    u->layout.root->setVisible(false);
    // The handlers sit on nodes that stay alive between windows. A strong pointer in them would
    // keep a closed window alive through the kept layout.
    std::weak_ptr<WareHourseView> weak = self;
    const char* titles[kTabCount] = {"accessories", "part_type_5", "part_material", "part_exchange"};
    for (int i = 0; i < kTabCount; ++i) {
        if (auto b = engine::nodeCast<engine::Button>(u->tabs[i])) b->setTitleText(StringRes::text(titles[i]));
        DialogUtil::addClickEvent(u->tabs[i], [weak, i] {
            if (auto s = weak.lock()) s->selectTab(i + 1);
        });
    }
    auto partPage = u->pages[0], framentPage = u->pages[1];
    if (auto b = engine::nodeCast<engine::Button>(child(partPage, "Button_reform")))
        b->setTitleText(StringRes::text("part_batch_decompose"));
    if (auto b = engine::nodeCast<engine::Button>(child(framentPage, "Button_reform")))
        b->setTitleText(StringRes::text("part_batch_decompose"));
    if (auto b = engine::nodeCast<engine::Button>(child(framentPage, "Button_synthesis")))
        b->setTitleText(StringRes::text("part_batch_compose"));
    DialogUtil::addClickEvent(child(partPage, "Button_reform"), [weak] {
        if (auto s = weak.lock()) s->batchDecompose(1);
    });
    DialogUtil::addClickEvent(child(framentPage, "Button_reform"), [weak] {
        if (auto s = weak.lock()) s->batchDecompose(2);
    });
    DialogUtil::addClickEvent(child(framentPage, "Button_synthesis"), [weak] {
        if (auto s = weak.lock()) s->batchCompose();
    });
    // The exchange page gets the weak pointer too: this object owns it, and a strong one back
    // would form a cycle that never frees either.
    self->exchange_ = std::make_shared<PartExchange>(weak);
    self->exchange_->attach();
    return self;
}

void WareHourseView::setVisible(bool visible) {
    if (const Ui* u = ui(); u && u->layout.root->getParent()) u->layout.root->setVisible(visible);
}

// Only detaches the root. The kept layout still owns it, so the next create can add the same nodes
// to another panel.
void WareHourseView::destroy() {
    if (const Ui* u = ui(); u && u->layout.root->getParent()) u->layout.root->removeFromParent(false);
}

// Needs an object already owned by a shared_ptr, as create returns it, because of
// shared_from_this.
void WareHourseView::updateData() {
    std::weak_ptr<WareHourseView> weak = shared_from_this();
    Connect::sendMsg(
        "PartsAction", "openPartsState", Json(),
        [weak](const Json& reply) {
            auto s = weak.lock();
            // A reply that comes after the window or its panel has gone is dropped whole, and the
            // store is not reloaded from it.
            if (!s || !s->panel()) return;
            AccessoryItem::instance().initAll(reply);
            // The tab is read when the reply arrives, so a switch made while waiting is respected.
            s->selectTab(s->tab_);
        },
        true);
}

// Tabs count from 1, while the arrays count from 0; a number outside 1 to 4 changes nothing. The
// choice is stored before the layout check, and picking the current tab again still redraws it,
// which updateData relies on.
void WareHourseView::selectTab(int tab) {
    if (tab < 1 || tab > kTabCount) return;
    const Ui* u = ui();
    tab_ = tab;
    if (!u) return;
    for (int i = 0; i < kTabCount; ++i) {
        // The button of the shown tab is disabled and the other three enabled, so tab 2 leaves
        // only the button at index 1 off.
        if (auto b = engine::nodeCast<engine::Button>(u->tabs[i])) SpecialView::setEnabled(b, i + 1 != tab);
        if (u->pages[i]) u->pages[i]->setVisible(i + 1 == tab);
    }
    switch (tab) {
        case 1:
            drawParts();
            break;
        case 2:
            drawFragments();
            break;
        case 3:
            drawMaterials();
            break;
        default:
            if (exchange_) exchange_->redraw();
            break;
    }
}

std::vector<PartPtr> WareHourseView::gridParts() {
    std::vector<PartPtr> out;
    auto& store = AccessoryItem::instance();
    // Types 1 to 4 are the parts; type 5 holds the fragments and type 6 the materials, read by the
    // functions below.
    for (int type = 1; type <= 4; ++type) {
        for (const auto& [id, e] : store.getByType(type)) out.push_back(e);
    }
    return out;
}

std::vector<PartPtr> WareHourseView::gridFragments() {
    std::vector<PartPtr> out;
    for (const auto& [id, e] : AccessoryItem::instance().getByType(5)) out.push_back(e);
    return out;
}

// The callback asks for a reload, and for a part it also refreshes the class pages if they are
// open. Fragments skip that second step.
void WareHourseView::openPopup(const PartPtr& entry, bool part) {
    std::weak_ptr<WareHourseView> weak = shared_from_this();
    PartPromptView::open(panel(), entry, [weak, part] {
        auto s = weak.lock();
        if (!s) return;
        s->updateData();
        // The class pages follow at once, from the store before the reload's reply.
        if (part) {
            if (auto pages = AccessoryPage::current()) pages->updateAllPage();
        }
    });
}

// Called only from selectTab, which has already checked that the layout exists; the same holds for
// the other two draw methods.
void WareHourseView::drawParts() {
    const Ui* u = ui();
    const auto list = gridParts();
    // Counts every part, also those past the last cell: 130 parts fill the 128 cells and make
    // freePartSpace -2.
    used_ = static_cast<int>(list.size());
    std::weak_ptr<WareHourseView> weak = shared_from_this();
    for (size_t i = 0; i < u->partCells.size(); ++i) {
        const auto& cell = u->partCells[i];
        // All cells are visited, not just the filled ones, because they still show the last
        // drawing and must be cleared when the list has become shorter.
        const PartPtr e = i < list.size() ? list[i] : nullptr;
        auto icon = child(cell, "Image_icon");
        auto relv = child(cell, "Image_relv");
        frame(cell, e ? e->que() : 0, false);
        if (icon) icon->setVisible(e != nullptr);
        if (relv) relv->setVisible(e != nullptr);
        CardUtil::setText(child(cell, "Text_strelv"), e ? StringRes::format("LV2", e->strLv) : std::string());
        if (!e) {
            // The cell may carry the handler of an entry drawn earlier, so an empty cell gets one
            // that does nothing.
            DialogUtil::addClickEvent(cell, [] {});
            continue;
        }
        CardUtil::changePic(icon, e->data ? e->data->icon : std::string());
        CardUtil::setText(child(relv, "Text_relv"), std::to_string(e->relv));
        // The handler captures the entry and not its index, so a tap opens what was drawn here
        // even if the store's order has changed since.
        DialogUtil::addClickEvent(cell, [weak, e] {
            if (auto s = weak.lock()) s->openPopup(e, true);
        });
    }
}

void WareHourseView::drawFragments() {
    const Ui* u = ui();
    const auto list = gridFragments();
    std::weak_ptr<WareHourseView> weak = shared_from_this();
    // One cell stands for a whole stack, with its size as text: a count of 12 reads "x12". Stacks
    // beyond the cells are not drawn.
    for (size_t i = 0; i < u->framentCells.size(); ++i) {
        const auto& cell = u->framentCells[i];
        const PartPtr e = i < list.size() ? list[i] : nullptr;
        auto icon = child(cell, "Image_icon");
        frame(cell, e ? e->que() : 0, true);
        if (icon) icon->setVisible(e != nullptr);
        CardUtil::setText(child(cell, "Text_count"), e ? fmt::format("x{}", e->count) : std::string());
        if (!e) {
            DialogUtil::addClickEvent(cell, [] {});
            continue;
        }
        CardUtil::changePic(icon, e->data ? e->data->icon : std::string());
        DialogUtil::addClickEvent(cell, [weak, e] {
            if (auto s = weak.lock()) s->openPopup(e, false);
        });
    }
}

void WareHourseView::drawMaterials() {
    const Ui* u = ui();
    const auto stacks = AccessoryItem::instance().getIdTabBytype(6);
    for (const auto& row : u->materialRows) {
        // A material with no stack in the store keeps its row and shows a count of 0.
        auto it = stacks.find(row->getTag());
        CardUtil::setText(child(row, "Text_count"), StringRes::format("count", it == stacks.end() ? 0 : it->second->count));
    }
}

int64_t WareHourseView::composableCount() {
    int64_t n = 0;
    for (const auto& e : gridFragments()) {
        // The test for comcount also guards the division below against zero. Entries without table
        // data cannot be counted and are passed over.
        if (!e->data || e->templateId == parts::kUniversalFragment || e->data->comcount <= 0) continue;
        // Each stack is rounded down on its own: 25 fragments at 10 a part give 2, and the 5 left
        // over are not added to another stack.
        n += e->count / e->data->comcount;
    }
    return n;
}

void WareHourseView::batchCompose() {
    std::weak_ptr<WareHourseView> weak = shared_from_this();
    PromptView::type2("", StringRes::text("fram_reform_prompt"), StringRes::text("ok"), StringRes::text("cancel"),
                      [weak] {
                          auto s = weak.lock();
                          if (!s) return;
                          // Counted when the player confirms, not when the prompt opens, so a
                          // reload in between is taken into account.
                          const int64_t n = composableCount();
                          // Space is checked before the count. With 3 cells free, 3 new parts pass
                          // and 4 are refused.
                          if (s->freePartSpace() < n) {
                              FlyWordPrompt::prompt(StringRes::text("space_unenough"));
                          } else if (n > 0) {
                              Connect::sendMsg(
                                  "PartsAction", "batchComposeParts", Json(),
                                  [weak](const Json& reply) {
                                      auto w = weak.lock();
                                      // Only a reply whose state is 1 leads to a reload; after
                                      // another one the window stays as drawn.
                                      if (w && JsonRecord::getInt(reply, "state") == 1) w->updateData();
                                  },
                                  true);
                          } else {
                              FlyWordPrompt::prompt(StringRes::text("not_compose_syn"));
                          }
                      });
}

std::vector<PartPtr> WareHourseView::decomposable(int kind, const std::set<int>& qualities) {
    std::vector<PartPtr> out;
    const auto list = kind == 1 ? gridParts() : gridFragments();
    for (const auto& e : list) {
        // The universal fragment is left out whatever its quality, as composableCount does too.
        if (e->templateId == parts::kUniversalFragment) continue;
        if (qualities.count(e->que())) out.push_back(e);
    }
    return out;
}

std::string WareHourseView::qualityList(const std::set<int>& qualities) {
    std::string out;
    for (int q : qualities) out += (out.empty() ? "" : ",") + std::to_string(q);
    return out;
}

void WareHourseView::batchDecompose(int kind) {
    std::vector<std::string> names;
    // The names run in quality order from 1 to 4, each made of the quality's text followed by that
    // of the kind.
    for (int q = 1; q <= 4; ++q) names.push_back(StringRes::text(fmt::format("part_quality_{}", q)) + kindText(kind));
    std::weak_ptr<WareHourseView> weak = shared_from_this();
    RewardPromptView::reform(names, [weak, kind](const std::set<int>& chosen) {
        auto s = weak.lock();
        // If the window has gone, true lets the chooser close, as nothing is left to act on the
        // choice.
        return s ? s->decomposeChosen(kind, chosen) : true;
    });
}

// Both refusals show a message and return false, which keeps the chooser open for another choice.
// Otherwise the gain window opens and the request waits for its confirmation.
bool WareHourseView::decomposeChosen(int kind, const std::set<int>& qualities) {
    if (qualities.empty()) {
        FlyWordPrompt::prompt(StringRes::text("select_quality"));
        return false;
    }
    const auto entries = decomposable(kind, qualities);
    if (entries.empty()) {
        FlyWordPrompt::prompt(StringRes::format("not_recount", kindText(kind)));
        return false;
    }
    std::weak_ptr<WareHourseView> weak = shared_from_this();
    const std::string list = qualityList(qualities);
    // The text is known only once open returns, but the callback passed to open needs it. Both
    // therefore share a string that is made first, filled on return and read when the reply comes.
    auto summary = std::make_shared<std::string>();
    *summary = ReformGetView::open(panel(), entries, true, [weak, kind, list, summary] {
        // The message names the kind and the qualities, not the single entries: parts of qualities
        // 1 and 3 go out as type 1 with "1,3".
        Connect::sendMsg(
            "PartsAction", "batchDecomposeParts", Json{{"type", kind}, {"decomposeType", list}},
            [weak, summary](const Json&) {
                // The reload needs the window, but the summary is shown even if it has closed
                // meanwhile, since the callback holds the text itself.
                if (auto s = weak.lock()) s->updateData();
                FlyWordPrompt::prompt(*summary);
            },
            true);
    });
    return true;
}
