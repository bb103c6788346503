/*
 * Turns a list of item ids into a panel of item rows and runs the requests behind their buttons.
 * make gives each row one shared ItemRow, which its button handlers and the pending replies hold,
 * so the entry id, price and callback travel with the tap. A tap on use goes straight to use(); a
 * tap on buy runs buyAndUse, which writes the new entry id into the ItemRow and then calls use().
 * The use reply redraws the count and hands the item's name back through the used callback.
 */
#include "app/views/buff/BuffItemPanel.h"

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/data/gStore.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/public/CardUtil.h"
#include "engine/Log.h"

namespace {

using WidgetPtr = std::shared_ptr<engine::Widget>;

// Held by the row's click handlers and by replies under way, so it can outlive the row. node is
// weak because the handlers hang on that node's own buttons; a strong pointer would form a cycle
// that keeps the row alive.
struct ItemRow {
    int itemId = 0;
    std::string name;
    std::optional<int> price;
    int64_t entryId = 0;  // the bag entry to use; a purchase names the new one
    std::weak_ptr<engine::Widget> node;
    BuffItemPanel::UsedFn used;
};

void showCount(const ItemRow& row, long long count) {
    auto node = row.node.lock();
    if (!node) return;
    CardUtil::setText(node->seekNodeByName("text_num"), StringRes::format("cur_num", count));
    // The two tests are opposites, so use and buy do not show together: a count of 3 gives use, 0
    // gives buy.
    if (auto use = node->seekNodeByName("btn_use")) use->setVisible(count > 0);
    if (auto buy = node->seekNodeByName("btn_buy")) buy->setVisible(count <= 0);
}

void use(const std::shared_ptr<ItemRow>& row) {
    Connect::sendMsg(
        "BagAction", "useBagItems", engine::Json{{"id", row->entryId}, {"count", 1}},
        [row](const engine::Json& data) {
            if (JsonRecord::getInt(data, "state") != 1) return;
            showCount(*row, JsonRecord::getInt(data, "count"));
            if (row->used) row->used(row->name);
        },
        true);
}

void buyAndUse(const std::shared_ptr<ItemRow>& row) {
    if (!row->price) {
        engine::logf("BuffItemPanel: item {} has no store price; it cannot be bought", row->itemId);
        return;
    }
    DialogUtil::buy(*row->price, row->name, [row] {
        Connect::sendMsg(
            "ShopAction", "buyShopItems", engine::Json{{"id", row->itemId}},
            [row](const engine::Json& data) {
                if (JsonRecord::getInt(data, "state") != 1) return;
                const auto& gold = JsonRecord::field(data, "gold");
                // A reply without a numeric gold leaves the balance as it was.
                if (gold.is_number()) PlayerData::getInstanse()->setBasicField("gold", JsonRecord::toInt(gold));
                const auto entry = JsonRecord::toIntIfAny(JsonRecord::field(data, "id"));
                if (!entry) {
                    engine::log("BuffItemPanel: the purchase reply names no bag entry; nothing to use");
                    return;
                }
                // Set before use(), which reads entryId from the row when it builds the request.
                row->entryId = *entry;
                use(row);
            },
            true);
    });
}

// The template of that name, taken out of the layout's tree.
engine::NodePtr takeOut(const engine::LayoutResult& layout, const char* name) {
    auto node = layout.find(name);
    if (node) node->removeFromParent();
    return node;
}

}  // namespace

BuffItemPanel::BuffItemPanel(const engine::LayoutResult& layout)
    : panel_(takeOut(layout, "content_dtl")), row_(takeOut(layout, "item_detail")), layoutPath_(layout.path) {}

float BuffItemPanel::height(const std::vector<int>& items) const {
    if (!row_) return 0.0f;
    // Counts by the same test as make, so the height matches the rows made: three ids, one of them
    // unknown, at a row height of 80 give 160.
    const auto shown = std::count_if(items.begin(), items.end(), [](int id) { return gItem::get(id) != nullptr; });
    return row_->getContentSize().height * static_cast<float>(shown);
}

WidgetPtr BuffItemPanel::make(const std::vector<int>& items, const OwnedFn& owned, UsedFn used) const {
    auto panel = CardUtil::cloneRow(panel_);
    if (!panel || !row_) {
        engine::logf("layout {}: no detail templates; the row opens empty", layoutPath_);
        return panel;
    }
    // Unknown ids are dropped first because the panel's height must be known before the rows are
    // placed from the top.
    std::vector<std::pair<int, const gItem::Row*>> shown;
    for (int id : items) {
        if (const gItem::Row* item = gItem::get(id)) {
            shown.emplace_back(id, item);
        } else {
            engine::logf("BuffItemPanel: item {} is not in the item table; left out", id);
        }
    }
    const float rowHeight = row_->getContentSize().height;
    const float top = rowHeight * static_cast<float>(shown.size());
    panel->setContentSize({panel->getContentSize().width, top});
    for (size_t i = 0; i < shown.size(); ++i) {
        const auto& [id, item] = shown[i];
        auto node = CardUtil::cloneRow(row_);
        if (!node) break;
        // y grows upwards, so the first row gets the highest place: three rows of height 80 stand
        // at 160, 80 and 0.
        node->setPosition({0, top - rowHeight * static_cast<float>(i + 1)});
        auto row = std::make_shared<ItemRow>();
        row->itemId = id;
        row->name = StringRes::text(item->name);
        row->price = gStore::price(id);
        row->node = node;
        row->used = used;
        CardUtil::changePic(node->seekNodeByName("icon_dtl"), item->icon);
        CardUtil::setText(node->seekNodeByName("text_title"), row->name);
        CardUtil::setText(node->seekNodeByName("text_info"), StringRes::text(item->desc));
        CardUtil::setText(node->seekNodeByName("num_coin"), row->price ? std::to_string(*row->price) : "");
        // Without an owned function the count is 0, so the row offers buying.
        const Owned held = owned ? owned(id) : Owned{};
        row->entryId = held.entryId;
        showCount(*row, held.count);
        DialogUtil::addClickEvent(node->seekNodeByName("btn_use"), [row] { use(row); });
        DialogUtil::addClickEvent(node->seekNodeByName("btn_buy"), [row] { buyAndUse(row); });
        panel->addChild(node);
    }
    return panel;
}
