/*
 * Shows one pack sold for gold and handles its purchase. The view is made with its time text and
 * activity id, puts up the frame and page, and sends the open request. The reply becomes `state_`,
 * from which the whole page is painted. A purchase checks the player's gold against the price in
 * `state_`, merges the new prices from its reply into `state_` and paints again. The prices on the
 * page and the price checked thus come from the same record.
 */
#include "app/views/activity/RedEnvelopes.h"

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/util/JsonRecord.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/activity/ShopEventKit.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// Fills a content slot: picture, name (in the colour when given) and a tap
// that opens the detail pop-up with the record; an empty record hides it.
void fillSlot(const engine::NodePtr& slot, const Json& record) {
    if (!slot) return;
    const bool shown = record.is_object() && !record.empty();
    slot->setVisible(shown);
    if (!shown) return;
    CardUtil::changePic(slot, JsonRecord::getText(record, "icon"));
    auto name = engine::nodeCast<engine::Text>(slot->seekNodeByName("text_name"));
    CardUtil::setText(name, JsonRecord::getText(record, "title"));
    const Json& colour = JsonRecord::field(record, "titleColor");
    // Only a list of exactly three numbers recolours the name; otherwise the text keeps the colour
    // it has. The casts keep the low eight bits, so components must lie in 0 to 255: 256 would
    // turn into 0.
    if (name && colour.is_array() && colour.size() == 3)
        CardUtil::setTextColor(name, {static_cast<uint8_t>(JsonRecord::toInt(colour[0])),
                                      static_cast<uint8_t>(JsonRecord::toInt(colour[1])),
                                      static_cast<uint8_t>(JsonRecord::toInt(colour[2]))});
    // The handler holds its own copy of the record, because the caller's is a local that is gone
    // by the time of a tap. The scene is looked up at the tap, so without one nothing opens.
    DialogUtil::addClickEvent(slot, [record] {
        if (auto city = CityView::scene()) ItemDetail::show(city, record);
    });
}

}  // namespace

// Both fields are set before `build`, which reads the activity id for the title and the request.
// `build` also calls `shared_from_this`, so it can run only once a shared pointer owns the view,
// not from the constructor.
std::shared_ptr<RedEnvelopes> RedEnvelopes::create(const std::string& time, int64_t activityId) {
    std::shared_ptr<RedEnvelopes> view(new RedEnvelopes());
    view->time_ = time;
    view->activityId_ = activityId;
    if (!view->build()) return nullptr;
    return view;
}

bool RedEnvelopes::build() {
    setName("RedEnvelopes");
    if (!initPanel(ShopEventKit::activityName(activityId_), EventWindow::kRemove)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("RedEnvelopes: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    // Sent last, so a view that failed to get its frame or layout asks for nothing. A reply that
    // is not an object is stored as an empty one: the page is still painted, with "0" for the
    // prices and no pack name.
    EventWindow::send<RedEnvelopes>(std::static_pointer_cast<RedEnvelopes>(shared_from_this()),
                                    "ActivityRedpacketAction", "openActivityRedpacket", Json{{"type", activityId_}},
                                    [](RedEnvelopes& self, const Json& reply) {
                                        self.state_ = reply.is_object() ? reply : Json::object();
                                        self.freshInfo();
                                    });
    return true;
}

// Runs on the open reply and again after each purchase, so it must paint everything from `state_`
// and `time_` without relying on what the page showed before.
void RedEnvelopes::freshInfo() {
    CardUtil::setText(page_, "text_time", time_);
    // The handlers sit on nodes inside this view. A shared pointer in them would make the view own
    // itself and never be freed.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    DialogUtil::addClickEvent(page_.find("btn_info"), [weak] {
        if (auto self = weak.lock()) ShopEventKit::openHelp(self, "activity_descript_18");
    });
    CardUtil::setText(page_, "text_desc", StringRes::text("activity_descript_16"));
    const gItem::Row* pack = ShopEventKit::item(JsonRecord::field(state_, "templateId"));
    CardUtil::setText(page_, "text_pack_name", pack ? StringRes::text(pack->name) : std::string());
    CardUtil::setText(page_, "text_pack_desc", pack ? StringRes::text(pack->desc) : std::string());

    // Slot 1 the unit, slots 2 on the other contents; an unknown id leaves its slot empty.
    Json unit;
    const auto tankId = JsonRecord::toIntIfAny(JsonRecord::field(state_, "tankId"));
    // The range is checked before the cast, since an id beyond 32 bits would be cut down to
    // another number and could name a different unit.
    if (tankId && *tankId > 0 && *tankId <= INT32_MAX && Tank::get(static_cast<int>(*tankId)))
        unit = ActUtils::describe(
            Json{{"type", 2}, {"baseId", *tankId}, {"num", JsonRecord::getInt(state_, "tankcount")}});
    fillSlot(page_.find("icon_1"), unit);
    const Json& others = JsonRecord::field(state_, "itemsType30s");
    // The list counts from 0 and the slots from 1, with slot 1 taken: k = 1 puts entry 0 in
    // `icon_2`, k = 4 puts entry 3 in `icon_5`. Further entries are ignored, and a shorter list
    // leaves the record empty, which hides the slot.
    for (int k = 1; k < kSlots; ++k) {
        Json record;
        if (others.is_array() && static_cast<size_t>(k) <= others.size()) {
            const Json& e = others[static_cast<size_t>(k - 1)];
            if (ShopEventKit::item(JsonRecord::field(e, "id")))
                record = ActUtils::describe(
                    Json{{"type", 1}, {"baseId", JsonRecord::field(e, "id")}, {"num", JsonRecord::getInt(e, "count")}});
        }
        fillSlot(page_.find("icon_" + std::to_string(k + 1)), record);
    }
    CardUtil::setText(page_, "text_price_label", StringRes::text("redpacket_price"));
    CardUtil::setText(page_, "text_dgold_label", StringRes::text("redpacket_dgold"));
    CardUtil::setText(page_, "text_discount_label", StringRes::text("redpacket_now"));
    if (auto b = page_.find<engine::Button>("btn_buy")) b->setTitleText(StringRes::text("buy"));
    CardUtil::setText(page_, "text_price", ShopEventKit::numText(state_, "price"));
    CardUtil::setText(page_, "text_dgold", ShopEventKit::numText(state_, "dgold"));
    CardUtil::setText(page_, "text_discount", ShopEventKit::numText(state_, "discountprice"));
    DialogUtil::addClickEvent(page_.find("btn_buy"), [weak] {
        if (auto self = std::static_pointer_cast<RedEnvelopes>(weak.lock())) self->buy();
    });
}

void RedEnvelopes::buy() {
    // `state_` is null until the open reply arrives, so an earlier tap has no price to check and
    // does nothing.
    if (!state_.is_object()) return;
    auto self = std::static_pointer_cast<RedEnvelopes>(shared_from_this());
    EventWindow::withGold(JsonRecord::getInt(state_, "discountprice"), [self] {
        EventWindow::send<RedEnvelopes>(
            self, "ActivityRedpacketAction", "buyActivityRedpacket", Json{{"type", self->activityId_}},
            [](RedEnvelopes& view, const Json& reply) {
                ShopEventKit::takeGold(reply);
                // Only prices present in the reply replace the old ones. `templateId` is not
                // touched, so the repaint and the prompt below still name the same pack.
                for (const char* key : {"price", "dgold", "discountprice"}) {
                    const Json& v = JsonRecord::field(reply, key);
                    if (!v.is_null()) view.state_[key] = v;
                }
                view.freshInfo();
                FlyWordPrompt::prompt(StringRes::text("buy_over") + ":" +
                                      ShopEventKit::itemName(JsonRecord::field(view.state_, "templateId")) + "x1");
            });
    });
}
