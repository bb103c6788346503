/*
 * Shows a gift window with two offers: a way to the parts factory and one item sold for gold.
 * create builds the window and sends the open request; the reply fills data_, from which freshInfo
 * writes the texts and wires the buttons. A purchase passes a gold check, sends a second request,
 * updates the count in data_ and runs freshInfo again, so data_ links the replies to the display.
 */
#include "app/views/activity/PartUpgrade.h"

#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/unit/Buildings.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/util/JsonRecord.h"
#include "app/views/accessories/AccessoryView.h"
#include "app/views/activity/ShopEventKit.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/Log.h"

namespace {
using engine::Json;

// A null parent gives null, so lookups can be nested, as in under(under(bg, "panel_bg"),
// "text_info"), without a test at each level.
engine::NodePtr under(const engine::NodePtr& parent, const char* name) {
    return parent ? parent->seekNodeByName(name) : nullptr;
}
}  // namespace

std::shared_ptr<PartUpgrade> PartUpgrade::create(const std::string& time) {
    std::shared_ptr<PartUpgrade> view(new PartUpgrade());
    view->time_ = time;
    // build calls shared_from_this, so the view must already be owned by a shared_ptr here; the
    // constructor could not do this work.
    if (!view->build()) return nullptr;
    return view;
}

bool PartUpgrade::build() {
    setName("PartUpgrade");
    if (!initPanel(ShopEventKit::activityName(kActivityId), EventWindow::kRemove)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("PartUpgrade: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    EventWindow::send<PartUpgrade>(std::static_pointer_cast<PartUpgrade>(shared_from_this()), "ActivityPartsGiftAction",
                                   "openActivityPartsGift", Json(), [](PartUpgrade& self, const Json& reply) {
                                       self.data_ = reply.is_object() ? reply : Json::object();
                                       // The reply replaces data_ as a whole, so the time given to
                                       // create is put back in afterwards; freshInfo reads it from
                                       // data_.
                                       self.data_["time"] = self.time_;
                                       self.freshInfo();
                                   });
    return true;
}

void PartUpgrade::freshInfo() {
    auto bg = page_.find("panel_upgrade_bg");
    if (!bg) return;
    CardUtil::setText(under(bg, "text_time"), JsonRecord::getText(data_, "time"));
    CardUtil::setText(under(under(bg, "panel_bg"), "text_info"), StringRes::text("text_world00015"));
    // The handlers are kept by buttons inside this view, so a strong pointer in them would form a
    // cycle and keep the view alive.
    std::weak_ptr<PartUpgrade> weak = std::static_pointer_cast<PartUpgrade>(shared_from_this());
    DialogUtil::addClickEvent(under(bg, "btn_info"), [weak] {
        if (auto self = weak.lock()) ShopEventKit::openHelp(self, "text_world00019");
    });
    auto first = under(bg, "panel_item_01");
    CardUtil::setText(under(first, "text_desc"), StringRes::text("text_world00017"));
    if (auto b = engine::nodeCast<engine::Button>(under(first, "btn_go"))) b->setTitleText(StringRes::text("part_go"));
    DialogUtil::addClickEvent(under(first, "btn_go"), [weak] {
        if (auto self = weak.lock()) self->goFactory();
    });
    auto second = under(bg, "panel_item_02");
    // An id without an item row gives null, and the name, description and icon are then set to
    // empty strings.
    const gItem::Row* item = ShopEventKit::item(JsonRecord::field(data_, "templateId"));
    CardUtil::setText(under(second, "text_name"), item ? StringRes::text(item->name) : std::string());
    CardUtil::setText(under(second, "text_desc"), item ? StringRes::text(item->desc) : std::string());
    CardUtil::changePic(under(second, "icon_item"), item ? item->icon : std::string());
    // With a count of 1 the label reads (1/3). The count is display only: buy does not compare it
    // with kMaxPurchases.
    CardUtil::setText(under(second, "num_desc"),
                      "(" + ShopEventKit::numText(data_, "cryBuyCount") + "/" + std::to_string(kMaxPurchases) + ")");
    CardUtil::setText(under(under(second, "icon_coin_02"), "num_info"), ShopEventKit::numText(data_, "costGold"));
    if (auto b = engine::nodeCast<engine::Button>(under(second, "btn_buy"))) b->setTitleText(StringRes::text("buy"));
    DialogUtil::addClickEvent(under(second, "btn_buy"), [weak] {
        if (auto self = weak.lock()) self->buy();
    });
}

// Does nothing until the open reply has made data_ an object. The request is sent from withGold's
// callback, so the price check comes first.
void PartUpgrade::buy() {
    if (!data_.is_object()) return;
    auto self = std::static_pointer_cast<PartUpgrade>(shared_from_this());
    EventWindow::withGold(JsonRecord::getInt(data_, "costGold"), [self] {
        EventWindow::send<PartUpgrade>(
            self, "ActivityPartsGiftAction", "buyPartsCry", Json(), [](PartUpgrade& view, const Json& reply) {
                ShopEventKit::takeGold(reply);
                // The count comes under either spelling; without it the label keeps its value.
                for (const char* key : {"cryBuyCount", "cryBuyCoun"}) {
                    const Json& n = JsonRecord::field(reply, key);
                    if (n.is_number()) {
                        // Stored under cryBuyCount whichever key matched, because that is the key
                        // freshInfo reads. A reply with cryBuyCoun 2 therefore shows (2/3).
                        view.data_["cryBuyCount"] = n;
                        break;
                    }
                }
                view.freshInfo();
                FlyWordPrompt::prompt(
                    StringRes::format("buy_success", ShopEventKit::itemName(JsonRecord::field(reply, "templateId"))));
            });
    });
}

void PartUpgrade::goFactory() {
    auto pd = PlayerData::getInstanse();
    // A missing player counts as a factory that can't be entered; the null test must stay first,
    // since the second half dereferences pd.
    if (!pd || !Buildings::isCanEnter(PlayerDataBuild::getBaseBuildData(*pd, kPartsFactory))) {
        FlyWordPrompt::prompt(StringRes::text("accessories_descript1"));
        return;
    }
    // The callback captures nothing of this view and looks up the city when it runs, so it does
    // not depend on the window still existing.
    EventWindow::removeHubThenGo(shared_from_this(), [] {
        if (auto city = CityView::scene()) AccessoryView::open(city);
    });
}
