/*
 * Shows the offers of one server reply in two lists and sends the player's exchanges. data_ holds
 * that reply and is the shared source: the rows, the price colours and the balance check in
 * exchange all read it, and it is replaced whole rather than edited. show creates the window, and
 * init stores the reply before filling the lists, both cloned from one hidden row template. A
 * successful exchange asks for the store again, and reload runs the same filling steps on the new
 * reply.
 */
#include "app/views/PlayerInfo/WarStore.h"

#include <climits>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gMilitary_rank.h"
#include "app/data/gWarStore.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/util/StringTemp.h"
#include "app/views/PlayerInfo/PlayerInfoUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/DescriptCfg.h"
#include "app/views/public/DescriptView.h"
#include "engine/ListView.h"
#include "engine/Log.h"

using namespace PlayerInfoUtil;

namespace {

using engine::Json;

constexpr const char* kAction = "PlayerAction";

PlayerState& player() { return *PlayerData::getInstanse(); }

// The range is tested before the cast, so an id too big for int finds no unit instead of wrapping
// round to another one's id, as 4294967297 would to 1.
const Tank::Row* unitRow(long long id) { return id > 0 && id <= INT_MAX ? Tank::get(static_cast<int>(id)) : nullptr; }

// Name and count are joined with an x, so a count of 5 ends in "x5". An unknown unit leaves just
// that part.
std::string titleOf(const Json& offer) {
    const Tank::Row* unit = unitRow(JsonRecord::getInt(offer, "tankId"));
    return (unit ? StringRes::text(unit->name) : std::string()) + "x" +
           std::to_string(JsonRecord::getInt(offer, "count"));
}

}  // namespace

std::shared_ptr<WarStore> WarStore::show(const engine::NodePtr& parent, const Json& reply) {
    if (!parent) return nullptr;
    auto window = PanelTabLayer::create<WarStore>(
        parent, {StringRes::text("war_store"),
                 std::vector<std::string>{StringRes::text("part_quality_1"), StringRes::text("gem")}});
    // init needs shared_from_this, so it can run only once create has put the window under a
    // shared pointer.
    window->init(reply);
    parent->addChild(window);
    NodeTranslator::transUp(window);
    return window;
}

void WarStore::init(const Json& reply) {
    setName("WarStore");
    data_ = reply;
    std::weak_ptr<WarStore> weak = std::static_pointer_cast<WarStore>(shared_from_this());
    content_ = engine::LayoutLoader::load(kLayout);
    if (content_) {
        localise(content_.root);
        addChild(content_.root);
        commonList_ = content_.find<engine::ListView>("listview");
        rowTemplate_ = content_.find("Panel_row");
        // The template stays in the layout but hidden; updateList makes each clone visible.
        if (rowTemplate_) rowTemplate_->setVisible(false);
        if (commonList_ && commonList_->getParent()) {
            // The second list is cloned before updateList has added offers, so it starts without
            // the first list's offer rows.
            gemList_ = engine::nodeCast<engine::ListView>(commonList_->clone());
            if (gemList_) {
                gemList_->setName("listview_gem");
                commonList_->getParent()->addChild(gemList_);
            }
        }
        onTap(content_.root, "Button_go", [weak] {
            // This locked pointer also keeps the store alive until the handler ends, although
            // closing below may drop the other references.
            auto self = weak.lock();
            if (!self) return;
            // The window that opened the store closes, and the store with it.
            auto opener = std::dynamic_pointer_cast<PanelTabLayer>(self->parent());
            if (opener) {
                opener->close();
            } else {
                self->close();
            }
            CityView::toField();
        });
        onTap(content_.root, "Button_info", [weak] {
            if (auto self = weak.lock()) DescriptView::open(self, DescriptCfg::find("WarStore_Info"));
        });
    }
    for (int i = 1; i <= 2; ++i) {
        // Tab numbers start at 1 and match the list numbers that updateList takes.
        registerTabEvent(i, [weak, i] {
            if (auto self = weak.lock()) self->showTab(i);
        });
    }
    setWarcon(JsonRecord::getInt(data_, "warcon"));
    updateList(1);
    updateList(2);
    // The tab is selected last, when both handlers are registered and both lists are filled.
    setTabSelect(1);
}

// Both lists stay filled, so changing tabs just switches visibility and sends no request.
void WarStore::showTab(int index) {
    shownTab_ = index;
    if (commonList_) commonList_->setVisible(index == 1);
    if (gemList_) gemList_->setVisible(index == 2);
}

// Changes the text alone. The balance that prices are compared with is the one in data_.
void WarStore::setWarcon(long long warcon) {
    setText(content_.root, "Text_warcon",
            StringRes::format("war_store_have", StringTemp::toNumText(static_cast<double>(warcon))));
}

void WarStore::updateList(int which) {
    auto list = this->list(which);
    if (!list || !rowTemplate_) return;
    // The list is emptied before the reply is checked, so a reply without this array leaves an
    // empty list and no stale offers.
    list->removeAllItems();
    const Json& offers = JsonRecord::field(data_, which == 2 ? "gem" : "common");
    if (!offers.is_array()) return;
    for (const Json& offer : offers) {
        if (!offer.is_object()) continue;
        auto row = CardUtil::cloneRow(rowTemplate_);
        // All the rows come from the same template, so when one clone fails the rest are not
        // tried.
        if (!row) break;
        row->setVisible(true);
        list->pushBackCustomItem(row);
        updateItem(row, offer);
    }
}

// Stock and limits come from the offer, the price and required rank from the store table, name and
// icon from the unit table. An offer missing from a table is logged and still shown, with blanks
// or a cost of 0.
void WarStore::updateItem(const std::shared_ptr<engine::Widget>& row, const Json& offer) {
    const long long tankId = JsonRecord::getInt(offer, "tankId");
    const Tank::Row* unit = unitRow(tankId);
    const gWarStore::Row* price = gWarStore::get(tankId);
    if (!unit || !price) engine::logf("WarStore: unit {} has no unit or store row", tankId);
    setText(row, "Text_title", titleOf(offer));
    setText(
        row, "Text_stock",
        StringRes::format("item_num", JsonRecord::getInt(offer, "lastcount"), JsonRecord::getInt(offer, "allcount")));
    // The stock text is placed from the title's right edge, so the title must be set first. A
    // title ending at 120 puts the stock at 130.
    if (auto title = child(row, "Text_title"); title) {
        if (auto stock = child(row, "Text_stock")) stock->setPositionX(title->getBoundingBox().maxX() + kStockGap);
    }
    setText(row, "Text_canbuy", StringRes::format("war_store_canbuy", JsonRecord::getInt(offer, "buycount")));
    CardUtil::changePic(child(row, "Image_icon"), unit ? unit->icon : std::string());
    setText(row, "Text_desc", unit ? StringRes::format(unit->dec, unit->load) : std::string());
    const long long cost = price ? price->warcon : 0;
    const long long have = JsonRecord::getInt(data_, "warcon");
    setText(row, "Text_price", StringTemp::toNumText(static_cast<double>(cost)));
    // Having exactly the price is enough: with 500 held, a cost of 500 is white and 501 is red.
    tintText(row, "Text_price", have < cost ? CommonColor::Red : CommonColor::White);
    const long long warLv = player().basic().warLv;
    // Reaching the required level unlocks the offer: with level 6 required, 5 is locked and 6 is
    // not. An offer without a price row is not locked.
    const bool locked = price && warLv < price->warlv;
    showNode(row, "Panel_lock", locked);
    if (locked) {
        if (const auto* rank = gMilitary_rank::get(price->warlv)) {
            CardUtil::changePic(child(row, "Image_lockrank"), rank->icon);
            setText(row, "Text_lock", StringRes::format("war_store_unlock", StringRes::text(rank->military)));
        }
    }
    // Stock alone decides which of the two buttons shows. A used-up purchase limit is reported by
    // exchange after the tap.
    const bool inStock = JsonRecord::getInt(offer, "lastcount") > 0;
    showNode(row, "Button_exchange", inStock);
    showNode(row, "Button_soldout", !inStock);
    enableButton(row, "Button_soldout", false);
    std::weak_ptr<WarStore> weak = std::static_pointer_cast<WarStore>(shared_from_this());
    // The offer is copied into the handler, because reload replaces data_, into which the
    // reference points.
    onTap(row, "Button_exchange", [weak, offer] {
        if (auto self = weak.lock()) self->exchange(offer);
    });
}

// Tests the purchase limit and then the balance before anything is sent, so these two cases cost
// no request.
void WarStore::exchange(const Json& offer) {
    if (JsonRecord::getInt(offer, "buycount") == 0) {
        FlyWordPrompt::prompt(StringRes::text("war_store_buy_limit"));
        return;
    }
    const gWarStore::Row* price = gWarStore::get(JsonRecord::getInt(offer, "tankId"));
    if (JsonRecord::getInt(data_, "warcon") < (price ? price->warcon : 0)) {
        FlyWordPrompt::prompt(StringRes::text("war_store_not_enough"));
        return;
    }
    std::weak_ptr<WarStore> weak = std::static_pointer_cast<WarStore>(shared_from_this());
    // The title is made now, so the reply can announce the exchange even if the window has closed.
    const std::string title = titleOf(offer);
    Connect::sendMsg(kAction, "exchagneWarShopItems", Json{{"tankId", JsonRecord::getInt(offer, "tankId")}},
                     [weak, title](const Json& reply) {
                         // With any other state nothing is announced and the lists stay as they
                         // were.
                         if (JsonRecord::getInt(reply, "state") != 1) return;
                         FlyWordPrompt::prompt(StringRes::format("exchange_success", title));
                         if (player().hasBasicData())
                             player().setBasicField("comat", JsonRecord::getInt(reply, "combat"));
                         // Asked from inside the first reply, so the new lists are requested after
                         // the exchange has been answered.
                         Connect::sendMsg(kAction, "openWarShop", Json::object(), [weak](const Json& fresh) {
                             if (auto self = weak.lock()) self->reload(fresh);
                         });
                     });
}

// data_ is replaced first, since the steps after it read it. The shown tab is left alone, so the
// player stays on the same list.
void WarStore::reload(const Json& reply) {
    data_ = reply;
    setWarcon(JsonRecord::getInt(data_, "warcon"));
    updateList(1);
    updateList(2);
}
