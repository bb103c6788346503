/*
 * Shows one territory's shop of buffs, counts down the wait on each offer and sends the purchases.
 * create() builds the layer and requests the offers; that reply and the reply to a purchase both
 * go through setOffers(), which replaces offers_ and redraws the list. Row index and index in
 * offers_ are the same number, and tickRow() and buy() rely on it. The remaining wait lives in the
 * offer itself, where the row timers lower it and buy() reads it. Each redraw raises generation_,
 * so ticks belonging to an earlier list do nothing.
 */
#include "app/views/combat/BuyBuff.h"

#include <fmt/format.h>

#include "app/cfg/StringRes.h"
#include "app/cfg/TextTemplate.h"
#include "app/data/gGuildwarbuffshop.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/showShader.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "app/views/troops/TroopsOpener.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using engine::Json;

constexpr const char* kRowTimer = "BuyBuff.row";

}  // namespace

std::shared_ptr<BuyBuff> BuyBuff::create(int64_t terrId) {
    std::shared_ptr<BuyBuff> layer(new BuyBuff());
    layer->setName("BuyBuff");
    layer->terrId_ = terrId;
    // attach() calls shared_from_this(), so the layer must already be owned by a shared_ptr here.
    layer->attach();
    std::weak_ptr<BuyBuff> weak = layer;
    Connect::sendMsg(kAction, "openBuffShop", Json(), [weak](const Json& reply) {
        if (auto self = weak.lock()) self->setOffers(JsonRecord::field(reply, "buffShopVOs"));
    });
    return layer;
}

engine::NodePtr BuyBuff::node(std::string_view name) const { return content_ ? content_.find(name) : nullptr; }

void BuyBuff::attach() {
    content_ = engine::LayoutLoader::load(kLayout);
    if (!content_) {
        engine::logf("BuyBuff: no layout {}; the shop stays empty", kLayout);
        return;
    }
    addChild(content_.root);
    rowTemplate_ = node("Panel_buffrow");
    // The row design is taken out before the list is emptied; rowTemplate_ keeps it for
    // freshInfo() to clone.
    if (rowTemplate_) rowTemplate_->removeFromParent(false);
    if (auto list = content_.find<engine::ListView>("ListView_buff")) list->removeAllItems();
    CardUtil::setText(node("Text_title"), StringRes::text("window_name_BuyBuff"));
    std::weak_ptr<BuyBuff> weak = std::static_pointer_cast<BuyBuff>(shared_from_this());
    DialogUtil::addClickEvent(node("Button_close"), [weak] {
        if (auto self = weak.lock()) self->closeShop();
    });
}

void BuyBuff::setOffers(const Json& offers) {
    offers_ = offers.is_array() ? offers : Json::array();
    freshInfo();
}

void BuyBuff::freshInfo() {
    // Raised before the early return, so ticks of the old rows stop counting even when nothing can
    // be drawn.
    ++generation_;
    auto list = content_ ? content_.find<engine::ListView>("ListView_buff") : nullptr;
    if (!list || !rowTemplate_) return;
    list->removeAllItems();
    std::weak_ptr<BuyBuff> weak = std::static_pointer_cast<BuyBuff>(shared_from_this());
    const unsigned gen = generation_;
    for (size_t i = 0; i < offers_.size(); ++i) {
        const Json& offer = offers_[i];
        auto row = CardUtil::cloneRow(rowTemplate_);
        if (!row) break;
        row->setVisible(true);
        const auto* buff = gGuildwarbuffshop::find(JsonRecord::getInt(offer, "id"));
        // An offer without a table row still gets a list row, with empty name and description, so
        // the indexes stay aligned.
        if (!buff) engine::logf("BuyBuff: the offer of buff {} has no table row", JsonRecord::getInt(offer, "id"));
        CardUtil::setText(row->seekNodeByName("Text_name"), buff ? buff->name : std::string());
        CardUtil::setText(row->seekNodeByName("Text_des"), buff ? buff->des : std::string());
        if (buff) CardUtil::changePic(row->seekNodeByName("Image_icon"), buff->icon);
        CardUtil::setText(row->seekNodeByName("Text_cost"), std::to_string(JsonRecord::getInt(offer, "cost")));
        if (auto b = engine::nodeCast<engine::Button>(row->seekNodeByName("Button_buy"))) {
            b->setTitleText(StringRes::text("territory_buy"));
            showShader::buttonToGray(b);
            DialogUtil::addClickEvent(b, [weak, i] {
                if (auto self = weak.lock()) self->buy(i);
            });
        }
        list->pushBackCustomItem(row);
        // The row has to be in the list first, as tickRow() finds it by index. A step of 0 draws
        // the starting state without taking time off.
        tickRow(i, 0, gen);
        row->schedule(
            [weak, i, gen](float dt) {
                if (auto self = weak.lock()) self->tickRow(i, dt, gen);
            },
            kRowSeconds, kRowTimer);
    }
}

void BuyBuff::tickRow(size_t index, float dt, unsigned generation) {
    if (generation != generation_ || index >= offers_.size()) return;
    auto list = content_ ? content_.find<engine::ListView>("ListView_buff") : nullptr;
    auto row = list ? list->getItem(static_cast<long>(index)) : nullptr;
    if (!row) return;
    Json& offer = offers_[index];
    // With buycd 2.0 and steps of 0.9 the row shows 2.0, 1.1 and 0.2; the next step gives -0.7,
    // which is clamped to 0 and enables the button.
    double wait = JsonRecord::getNumber(offer, "buycd") - dt;
    auto text = row->seekNodeByName("Text_wait");
    auto b = engine::nodeCast<engine::Button>(row->seekNodeByName("Button_buy"));
    if (wait <= 0) {
        wait = 0;
        if (text) text->setVisible(false);
        if (b) SpecialView::setEnabled(b, true);
    } else {
        if (text) {
            text->setVisible(true);
            CardUtil::setText(text, TextTemplate::format(StringRes::text("time_to_buy"), {StringTemp::toTime(wait)}));
        }
        if (b) SpecialView::setEnabled(b, false);
    }
    // Written back so that the next tick continues from here and buy() tests the same value.
    offer["buycd"] = wait;
}

void BuyBuff::buy(size_t index) {
    if (index >= offers_.size()) return;
    const Json& offer = offers_[index];
    if (JsonRecord::getNumber(offer, "buycd") > 0) return;
    const int64_t cost = JsonRecord::getInt(offer, "cost");
    auto player = PlayerData::getInstanse();
    // Without loaded player data the gold counts as 0, so an offer that costs anything ends in the
    // prompt. Gold equal to the cost is enough.
    const int64_t gold = player && player->hasBasicData() ? player->basic().gold : 0;
    if (gold < cost) {
        PromptView::goldUnenought(cost, gold);
        return;
    }
    std::weak_ptr<BuyBuff> weak = std::static_pointer_cast<BuyBuff>(shared_from_this());
    Connect::sendMsg(kAction, "buyBuff", Json{{"terrId", terrId_}, {"buffId", JsonRecord::getInt(offer, "id")}},
                     [weak](const Json& reply) {
                         if (auto p = PlayerData::getInstanse()) p->setBasicField("gold", JsonRecord::getInt(reply, "gold"));
                         // The gold is stored even when the shop has closed; the redraw needs the shop.
                         if (auto self = weak.lock()) self->setOffers(JsonRecord::field(reply, "buffShopVOs"));
                     });
}

void BuyBuff::closeShop() {
    ++generation_;
    // The parent must be read before removeFromParent() detaches the layer. A parent that is no
    // TroopsOpener is left as it is.
    if (auto opener = dynamic_cast<TroopsOpener*>(getParent())) opener->updateServer(0);
    removeFromParent();
}
