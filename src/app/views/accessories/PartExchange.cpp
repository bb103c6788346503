/*
 * Runs the crystal exchange page: a fixed table of offers is split into one list per currency and
 * drawn into rows the warehouse layout keeps. attach wires the buttons once, redraw shows the
 * owned crystals and calls choose, and choose fills the rows and records in drawn_ what each row
 * offers and whether it can be paid. tapExchange reads that record by row index, so rows and
 * drawn_ must stay in step. A successful exchange sets the player's gold from the reply and has
 * the warehouse update its data.
 */
#include "app/views/accessories/PartExchange.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/parts.h"
#include "app/unit/AccessoryItem.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/accessories/WareHourseView.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// Both name lists are indexed by currency - 1, so their order must match the currency numbers 1 to
// 3.
constexpr const char* kCurrencyButtons[3] = {"Button_green", "Button_yellow", "Button_red"};
constexpr const char* kOwnedTexts[3] = {"Text_green", "Text_yellow", "Text_red"};

// Looks only inside the fourth warehouse page; gives null when the kept layout or that page is
// absent.
engine::NodePtr pageNode(std::string_view name) {
    const auto* u = WareHourseView::ui();
    auto page = u ? u->pages[3] : nullptr;
    return page ? page->seekNodeByName(name) : nullptr;
}

engine::NodePtr child(const engine::NodePtr& root, std::string_view name) {
    return root ? root->seekNodeByName(name) : nullptr;
}

RichDescript exchangeDescript() {
    RichDescript d;
    for (int i = 1; i <= 3; ++i) {
        RichLine line;
        line.runs.push_back(
            RichRun{StringRes::text(fmt::format("part_exchange_descript_{}", i)), {255, 255, 255}, 24, "", nullptr});
        d.lines.push_back(std::move(line));
    }
    return d;
}

// The id comes from a reply as 64 bits, so its range is checked before it is narrowed to int. An
// id out of range or without a row gives an empty name.
std::string templateName(int64_t id) {
    const parts::Row* row = id > 0 && id < INT32_MAX ? parts::get(static_cast<int>(id)) : nullptr;
    return row ? row->name : std::string();
}

}  // namespace

const std::vector<PartExchange::Offer>& PartExchange::table() {
    // Columns follow Offer: id, itemid, showindex, count, gold, crystal. Offer 1 costs 18 gold and
    // 3000 of the first crystal. Offer 16 gives 20 pieces for 1250 of whichever crystal is chosen,
    // not 1250 of each. The offers lists point into this vector, so it must not change once built.
    static const std::vector<Offer> rows = {
        {1, 225, 1, 1, 18, {3000, 0, 0}},
        {2, 226, 1, 1, 0, {250, 0, 0}},
        {3, 227, 1, 1, 0, {50, 0, 0}},
        {4, 228, 1, 1, 18, {9000, 0, 0}},
        {5, 229, 1, 1, 0, {750, 0, 0}},
        {6, 230, 1, 1, 0, {150, 0, 0}},
        {7, 231, 2, 1, 18, {0, 15000, 0}},
        {8, 232, 2, 1, 0, {0, 1500, 0}},
        {9, 233, 2, 1, 0, {0, 300, 0}},
        {10, 234, 3, 1, 18, {0, 0, 20000}},
        {11, 235, 3, 1, 0, {0, 0, 2000}},
        {12, 236, 3, 1, 0, {0, 0, 400}},
        {13, 237, 4, 1, 98, {100000, 100000, 100000}},
        {14, 238, 4, 2, 0, {2000, 2000, 2000}},
        {15, 239, 4, 5, 0, {1500, 1500, 1500}},
        {16, 240, 4, 20, 0, {1250, 1250, 1250}},
        {17, 241, 4, 1000, 0, {1000, 1000, 1000}},
    };
    return rows;
}

const std::vector<const PartExchange::Offer*>& PartExchange::offers(int currency) {
    // Built once, on the first call. An offer with showindex 4 enters all three lists: currency 1
    // gets its 6 own offers plus the 5 common ones, 11 in all, and currencies 2 and 3 get 3 + 5 =
    // 8 each.
    static const std::array<std::vector<const Offer*>, 3> lists = [] {
        std::array<std::vector<const Offer*>, 3> out;
        for (const Offer& o : table()) {
            for (int c = 1; c <= 3; ++c) {
                if (o.showindex == c || o.showindex >= 4) out[static_cast<size_t>(c - 1)].push_back(&o);
            }
        }
        return out;
    }();
    // A static empty list, because the function returns a reference and needs something that
    // outlives the call.
    static const std::vector<const Offer*> none;
    return currency >= 1 && currency <= 3 ? lists[static_cast<size_t>(currency - 1)] : none;
}

// With the present table this is 11, the length of the first currency's list.
size_t PartExchange::longestList() {
    size_t n = 0;
    for (int c = 1; c <= 3; ++c) n = std::max(n, offers(c).size());
    return n;
}

PartExchange::PartExchange(std::weak_ptr<WareHourseView> warehouse) : warehouse_(std::move(warehouse)) {}

void PartExchange::attach() {
    const char* names[3] = {"common_cry", "senior_cry", "advanced_cry"};
    for (int c = 1; c <= 3; ++c) {
        auto b = engine::nodeCast<engine::Button>(pageNode(kCurrencyButtons[c - 1]));
        if (b) b->setTitleText(StringRes::text(names[c - 1]));
        // The handler goes through the warehouse to whichever exchange it holds at the tap, and
        // does nothing when either is gone.
        DialogUtil::addClickEvent(b, [weak = warehouse_, c] {
            auto w = weak.lock();
            if (w && w->exchange()) w->exchange()->choose(c);
        });
    }
    // The kept rows outlive this panel's exchange: they reach it through the warehouse.
    std::weak_ptr<WareHourseView> weak = warehouse_;
    DialogUtil::addClickEvent(pageNode("Button_descript"), [weak] {
        auto w = weak.lock();
        if (auto p = w ? w->panel() : nullptr) DescriptView::open(p, exchangeDescript());
    });
    const auto* u = WareHourseView::ui();
    if (!u) return;
    for (size_t i = 0; i < u->exchangeRows.size(); ++i) {
        auto b = engine::nodeCast<engine::Button>(child(u->exchangeRows[i], "Button_exchange"));
        if (b) b->setTitleText(StringRes::text("part_exchange"));
        // Only the row index is captured, not an offer: the same row shows different offers as the
        // currency changes, and tapExchange looks up the current one.
        DialogUtil::addClickEvent(b, [weak, i] {
            auto w = weak.lock();
            if (w && w->exchange()) w->exchange()->tapExchange(i);
        });
    }
}

void PartExchange::redraw() {
    auto& store = AccessoryItem::instance();
    for (int c = 1; c <= 3; ++c) CardUtil::setText(pageNode(kOwnedTexts[c - 1]), std::to_string(store.getCry(c)));
    // Choosing the same currency again rebuilds the list, so prices are checked anew against the
    // gold and crystals now owned.
    choose(currency_);
}

// A currency outside 1 to 3 is ignored and the present list stays.
void PartExchange::choose(int currency) {
    if (currency < 1 || currency > 3) return;
    currency_ = currency;
    for (int c = 1; c <= 3; ++c) {
        if (auto b = engine::nodeCast<engine::Button>(pageNode(kCurrencyButtons[c - 1])))
            SpecialView::setEnabled(b, c != currency);
    }
    const auto* u = WareHourseView::ui();
    // Cleared before the early return, so without a list no row index leads to an old offer.
    drawn_.clear();
    if (!u || !u->exchangeList) return;
    const int64_t gold = PlayerData::getInstanse()->basic().gold;
    const int64_t owned = AccessoryItem::instance().getCry(currency);
    // The rows live on in exchangeRows; the list is emptied and given back only as many as this
    // currency needs.
    u->exchangeList->removeAllItems();
    const auto& list = offers(currency);
    const auto stone = PartCrystals::icon(currency);
    for (size_t i = 0; i < list.size() && i < u->exchangeRows.size(); ++i) {
        const Offer& o = *list[i];
        const auto& row = u->exchangeRows[i];
        const parts::Row* item = parts::get(o.itemid);
        if (!item) engine::logf("PartExchange: offer {} gives the unknown template {}", o.id, o.itemid);
        CardUtil::changePic(child(row, "Image_icon"), item ? item->icon : std::string());
        std::string name = item ? item->name : std::string();
        if (o.count > 1) name += fmt::format(" x{}", o.count);
        CardUtil::setText(child(row, "Text_name"), name);
        CardUtil::setText(child(row, "Text_descript"), item ? item->decript : std::string());
        CardUtil::changePic(child(row, "Image_crystal"), std::string(stone));
        // Only the chosen currency's price counts: offer 14 with currency 2 reads crystal[1],
        // which is 2000.
        const int64_t price = o.crystal[static_cast<size_t>(currency - 1)];
        CardUtil::setText(child(row, "Text_ccount"), std::to_string(price));
        if (auto g = child(row, "Image_gold")) g->setVisible(o.gold > 0);
        CardUtil::setText(child(row, "Text_gcount"), o.gold > 0 ? std::to_string(o.gold) : std::string());
        // An offer without a gold price has gold 0, so goldOk holds for any balance that is not
        // negative.
        Drawn d{&o, gold >= o.gold, owned >= price};
        CardUtil::setTextColor(child(row, "Text_gcount"), d.goldOk ? CommonColor::White : CommonColor::Red);
        CardUtil::setTextColor(child(row, "Text_ccount"), d.crystalOk ? CommonColor::White : CommonColor::Red);
        // Pushed for each row, even when the template is unknown, so drawn_[i] keeps matching row
        // i.
        drawn_.push_back(d);
        u->exchangeList->pushBackCustomItem(row);
    }
}

// An index past the drawn offers does nothing. Gold is tested before crystals, so when both are
// short only the gold prompt appears.
void PartExchange::tapExchange(size_t row) {
    if (row >= drawn_.size()) return;
    const Drawn d = drawn_[row];
    if (!d.goldOk) {
        PromptView::goldUnenought(d.offer->gold, PlayerData::getInstanse()->basic().gold);
        return;
    }
    if (!d.crystalOk) {
        const auto* c = PartCrystals::get(currency_);
        FlyWordPrompt::prompt(StringRes::format("exchange_cry_unough", c ? StringRes::text(c->name) : std::string()));
        return;
    }
    std::weak_ptr<WareHourseView> weak = warehouse_;
    // The currency travels as changeset. The reply handler holds the warehouse weakly: gold and
    // the reward message are handled even after the panel has closed, and just the update is
    // skipped.
    Connect::sendMsg(
        "PartsAction", "exchangeParts", Json{{"exchangeId", d.offer->id}, {"changeset", currency_}},
        [weak](const Json& reply) {
            auto player = PlayerData::getInstanse();
            player->setBasicField("gold", JsonRecord::getInt(reply, "gold", player->basic().gold));
            FlyWordPrompt::prompt(StringRes::text("get_reward") + templateName(JsonRecord::getInt(reply, "id")));
            if (auto w = weak.lock()) w->updateData();
        },
        true);
}
