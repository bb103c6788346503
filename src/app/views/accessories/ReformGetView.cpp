/*
 * Turns what a decomposition yields into either a dialog of yield cells or a two-button text
 * prompt. open() takes the summary text from the computed yield first, then sends a batch to
 * PromptView and a single entry through make(). make() loads the layout, lets shownEntries()
 * choose the cells, sizes the background with dialogHeight() and wires the buttons, with OK
 * running the caller's callback. Nothing is kept between calls, and the finished dialog lives on
 * only as a child of the parent it is added to.
 */
#include "app/views/accessories/ReformGetView.h"

#include <fmt/format.h>

#include "app/cfg/StringRes.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Log.h"

namespace {

// Cell pictures of the entries that are no part crystal.
constexpr std::array<const char*, ReformGetView::kCells> kCellIcon = {"", "", "res/pic/common/item/icon_item91.png",
                                                                      "", "", ""};

// Tries three sources in order: the crystal kind of the part's slot, the item table's icon for an
// entry with a material id, then the fixed picture. A material id without a table row also falls
// through to kCellIcon, where only index 2 is filled.
std::string iconOf(size_t entry, int slot) {
    if (entry == AddAttrCost::PartCrystal) return std::string(PartCrystals::icon(AddAttrCost::crystalKind(slot)));
    if (const int material = AddAttrCost::kEntryMaterial[entry]) {
        if (const parts::Row* row = AccessoryItem::getDataById(material)) return row->icon;
    }
    return kCellIcon[entry];
}

}  // namespace

// Each piece starts with a space, so the result can follow the "recount_get" text directly.
// Amounts of 0 are skipped, and a yield of zeros gives an empty string.
std::string ReformGetView::summary(const AddAttrCost::Cost& yield) {
    std::string out;
    for (size_t i = 0; i < yield.size(); ++i) {
        if (yield[i] > 0) out += fmt::format(" {}x{}", StringRes::text(AddAttrCost::kEntryText[i]), yield[i]);
    }
    return out;
}

std::vector<size_t> ReformGetView::shownEntries(const AddAttrCost::Cost& yield) {
    std::vector<size_t> shown;
    const bool dropZeros = yield[AddAttrCost::Blueprints] == 0;
    for (size_t i = 0; i < yield.size(); ++i) {
        if (dropZeros && i >= AddAttrCost::Crystal && yield[i] == 0) continue;
        shown.push_back(i);
    }
    return shown;
}

// Integer division rounds an odd count up to a full row: 3 cells give (3 + 1) / 2 = 2 rows and 295
// + 250 = 545, 6 cells give 3 rows and 670.
float ReformGetView::dialogHeight(size_t shownCells) {
    return kBaseHeight + kRowHeight * static_cast<float>((shownCells + 1) / 2);
}

std::string ReformGetView::title(const PartEntry& first) {
    const std::string quality = StringRes::text(fmt::format("part_quality_{}", first.que()));
    // An entry without a table row cannot be told to be a fragment, so it gets the "accessories"
    // title.
    if (first.data && parts::isFragment(*first.data)) return quality + StringRes::text("part_type_5");
    return quality + StringRes::text("accessories");
}

engine::NodePtr ReformGetView::make(const std::vector<PartPtr>& entries, Callback callback) {
    // Only the first entry is tested for null here, because title() dereferences it further down.
    if (entries.empty() || !entries.front()) return nullptr;
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) {
        engine::logf("ReformGetView: no layout {}; no preview", kLayout);
        return nullptr;
    }
    const AddAttrCost::Yield y = AddAttrCost::getReformGet(entries);
    const auto shown = shownEntries(y.cost);
    const float height = dialogHeight(shown.size());
    auto bg = layout.find("Image_bg");
    if (bg) bg->setContentSize({bg->getContentSize().width, height});
    const float width = bg ? bg->getContentSize().width : 560;
    CardUtil::setText(layout.find("Text_title"), title(*entries.front()));
    if (auto t = layout.find("Text_title")) t->setPosition(width / 2, height - 48);
    if (auto c = layout.find("Button_close")) c->setPosition(width - 34, height - 34);
    // Cells are named from 1 while entries count from 0. Hiding them all first means that the loop
    // below only has to switch on the shown ones.
    for (size_t i = 0; i < kCells; ++i) {
        if (auto cell = layout.find(fmt::format("Image_get_{}", i + 1))) cell->setVisible(false);
    }
    // k is the place in the grid and i the entry, so a dropped entry leaves no gap. At width 560
    // and height 545, k = 3 goes to the right column, x = 403.2, in row 3 / 2 = 1, y = 545 - 150 -
    // 125 = 270.
    for (size_t k = 0; k < shown.size(); ++k) {
        const size_t i = shown[k];
        auto cell = layout.find(fmt::format("Image_get_{}", i + 1));
        if (!cell) continue;
        cell->setVisible(true);
        // Rows of two from the top, below the title.
        cell->setPosition(k % 2 == 0 ? width * 0.28f : width * 0.72f, height - 150 - kRowHeight * (k / 2));
        CardUtil::setText(cell->seekNodeByName("Text_count"), fmt::format("x{}", y.cost[i]));
        CardUtil::changePic(cell->seekNodeByName("Image_icon"), iconOf(i, y.slot));
        CardUtil::setText(cell->seekNodeByName("Text_name"), StringRes::text(AddAttrCost::kEntryText[i]));
    }
    auto root = layout.root;
    root->setName("ReformGetView");
    // The handlers are stored on buttons below this root. A shared pointer in them would make the
    // dialog keep itself alive.
    std::weak_ptr<engine::Node> weak = root;
    auto remove = [weak] {
        if (auto r = weak.lock()) r->removeFromParent();
    };
    DialogUtil::addClickEvent(layout.find("Button_close"), remove);
    DialogUtil::addClickEvent(layout.find("Button_cancel"), remove);
    if (auto b = layout.find<engine::Button>("Button_ok")) b->setTitleText(StringRes::text("ok"));
    if (auto b = layout.find<engine::Button>("Button_cancel")) b->setTitleText(StringRes::text("cancel"));
    DialogUtil::addClickEvent(layout.find("Button_ok"), [callback] {
        if (callback) callback();
    });
    return root;
}

std::string ReformGetView::open(const engine::NodePtr& parent, const std::vector<PartPtr>& entries, bool batch,
                                Callback callback) {
    if (entries.empty()) {
        engine::log("ReformGetView: nothing to decompose; no preview");
        return {};
    }
    // Computed before either path, so the caller gets the text even when no dialog could be made.
    const std::string text = summary(AddAttrCost::getReformGet(entries).cost);
    if (batch) {
        PromptView::type2("", StringRes::text("recount_get") + text + "\n" + StringRes::text("recount_descript"),
                          StringRes::text("ok"), StringRes::text("cancel"), std::move(callback));
        return text;
    }
    if (!parent) {
        engine::log("ReformGetView: no parent for the preview");
        return text;
    }
    if (auto dialog = make(entries, std::move(callback))) parent->addChild(dialog, 10);
    return text;
}
