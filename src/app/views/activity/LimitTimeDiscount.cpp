#include "app/views/activity/LimitTimeDiscount.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/util/JsonRecord.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/activity/ShopEventKit.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {
using engine::Json;
}

std::shared_ptr<LimitTimeDiscount> LimitTimeDiscount::create() {
    std::shared_ptr<LimitTimeDiscount> view(new LimitTimeDiscount());
    if (!view->build()) return nullptr;
    return view;
}

bool LimitTimeDiscount::build() {
    setName("LimitTimeDiscount");
    if (!initPanel(ShopEventKit::activityName(activityId_), EventWindow::kRemoveReload)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("LimitTimeDiscount: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    rowTemplate_ = page_.find("panel_row");
    if (rowTemplate_) rowTemplate_->setVisible(false);
    return true;
}

void LimitTimeDiscount::setActivityId(int64_t id) {
    activityId_ = id;
    if (title()) title()->setString(ShopEventKit::activityName(id));
    EventWindow::send<LimitTimeDiscount>(
        std::static_pointer_cast<LimitTimeDiscount>(shared_from_this()), "ActivityDiscountAction",
        "openActivityDiscount", Json{{"type", id}}, [](LimitTimeDiscount& self, const Json& reply) {
            self.record_ = reply.is_object() ? reply : Json::object();
            Json& offers = self.record_["discountVOs"];
            if (!offers.is_array()) offers = Json::array();
            std::stable_sort(offers.begin(), offers.end(), [](const Json& a, const Json& b) {
                return JsonRecord::getInt(a, "id") < JsonRecord::getInt(b, "id");
            });
            self.freshInfo();
        });
}

std::string LimitTimeDiscount::rateText(double rate) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14g", rate * 100);
    return std::string(buf) + "%";
}

void LimitTimeDiscount::freshInfo() {
    CardUtil::setText(page_, "text_time",
                      JsonRecord::getText(record_, "beginTime") + "～" + JsonRecord::getText(record_, "endTime"));
    auto list = page_.find<engine::ListView>("listview_discount");
    if (!list || !rowTemplate_) return;
    list->removeAllItems();
    const Json& offers = JsonRecord::field(record_, "discountVOs");
    if (!offers.is_array()) return;
    std::weak_ptr<LimitTimeDiscount> weak = std::static_pointer_cast<LimitTimeDiscount>(shared_from_this());
    for (size_t i = 0; i < offers.size(); ++i) {
        const Json& offer = offers[i];
        auto row = CardUtil::cloneRow(rowTemplate_);
        if (!row) break;
        row->setVisible(true);
        const gItem::Row* item = ShopEventKit::item(JsonRecord::field(offer, "templateId"));
        CardUtil::setText(row->seekNodeByName("text_name"), item ? StringRes::text(item->name) : std::string());
        auto icon = row->seekNodeByName("icon_item");
        CardUtil::changePic(icon, item ? item->icon : std::string());
        if (item) {
            const Json info{{"icon", item->icon},
                            {"title", StringRes::text(item->name)},
                            {"des", StringRes::text(item->desc)},
                            {"count", 1}};
            DialogUtil::addClickEvent(icon, [info] {
                if (auto city = CityView::scene()) ItemDetail::show(city, info);
            });
        }
        CardUtil::setText(row->seekNodeByName("text_price_label"), StringRes::text("discount_price_old"));
        CardUtil::setText(row->seekNodeByName("text_discount_label"), StringRes::text("discount_price_new"));
        if (auto b = engine::nodeCast<engine::Button>(row->seekNodeByName("btn_buy")))
            b->setTitleText(StringRes::text("buy"));
        CardUtil::setText(row->seekNodeByName("text_price"), ShopEventKit::numText(offer, "price"));
        CardUtil::setText(row->seekNodeByName("text_discount_price"), ShopEventKit::numText(offer, "discountPrice"));
        CardUtil::setText(row->seekNodeByName("text_rate"),
                          rateText(JsonRecord::toNumber(JsonRecord::field(offer, "dicount"))));
        CardUtil::setText(row->seekNodeByName("text_count"),
                          ShopEventKit::numText(offer, "buyCount") + "/" + ShopEventKit::numText(offer, "maxCount"));
        DialogUtil::addClickEvent(row->seekNodeByName("btn_buy"), [weak, i] {
            if (auto self = weak.lock()) self->buy(i);
        });
        list->pushBackCustomItem(row);
    }
    list->refreshView();
}

void LimitTimeDiscount::buy(size_t index) {
    const Json& offers = JsonRecord::field(record_, "discountVOs");
    if (!offers.is_array() || index >= offers.size()) return;
    const Json templateId = JsonRecord::field(offers[index], "templateId");
    auto self = std::static_pointer_cast<LimitTimeDiscount>(shared_from_this());
    EventWindow::withGold(JsonRecord::getInt(offers[index], "discountPrice"), [self, index, templateId] {
        EventWindow::send<LimitTimeDiscount>(
            self, "ActivityDiscountAction", "buyActivityDiscount",
            Json{{"type", self->activityId_}, {"templateId", templateId}},
            [index, templateId](LimitTimeDiscount& view, const Json& reply) {
                ShopEventKit::takeGold(reply);
                Json& offers = view.record_["discountVOs"];
                const Json& count = JsonRecord::field(reply, "buyCount");
                if (offers.is_array() && index < offers.size() && count.is_number()) offers[index]["buyCount"] = count;
                view.freshInfo();
                FlyWordPrompt::prompt(StringRes::text("buy_over") + ":" + ShopEventKit::itemName(templateId) + "x1");
            });
    });
}
