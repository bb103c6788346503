#include "app/views/vip/FirstRecharge.h"

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/data/gUIeffect.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

using engine::Json;

constexpr int kGoldKey = 1;
constexpr int kUnitKey = 4;
constexpr int kUnitId = 17;
constexpr int kUnitCount = 5;

// Keys 2 and 3: the items and their counts.
int itemOf(int key) { return key == 2 ? 33 : key == 3 ? 64 : 0; }
constexpr int kItemCount = 1;

int countOf(int key) { return key == kGoldKey ? 0 : key == kUnitKey ? kUnitCount : kItemCount; }

bool validKey(int key) { return key >= 1 && key <= FirstRecharge::kRewards; }

// The detail record of an item or unit reward; null for the bonus gold or a missing row.
Json detailOf(int key) {
    if (const int id = itemOf(key)) {
        const gItem::Row* row = gItem::get(id);
        if (!row) return Json();
        return {{"icon", row->icon},
                {"title", StringRes::text(row->name)},
                {"des", StringRes::text(row->desc)},
                {"count", countOf(key)}};
    }
    if (key == kUnitKey) {
        const Tank::Row* row = Tank::get(kUnitId);
        if (!row) return Json();
        Json info{{"icon", row->icon},
                  {"title", StringRes::text(row->name)},
                  {"des", StringRes::format(row->dec, row->load)},
                  {"count", countOf(key)}};
        if (auto c = Common::getUnitTitleColor(*row)) info["titleColor"] = {c->r, c->g, c->b};
        return info;
    }
    return Json();
}

}  // namespace

std::string FirstRecharge::getIcon(int key) {
    if (!validKey(key)) return {};
    if (key == kGoldKey) return kGoldIcon;
    if (const int id = itemOf(key)) {
        const gItem::Row* row = gItem::get(id);
        return row ? row->icon : std::string();
    }
    const Tank::Row* row = Tank::get(kUnitId);
    return row ? row->icon : std::string();
}

std::string FirstRecharge::getName(int key) {
    if (!validKey(key)) return {};
    if (key == kGoldKey) return StringRes::text("double_gold");
    if (const int id = itemOf(key)) {
        const gItem::Row* row = gItem::get(id);
        return row ? StringRes::text(row->name) : std::string();
    }
    const Tank::Row* row = Tank::get(kUnitId);
    return row ? StringRes::text(row->name) : std::string();
}

std::string FirstRecharge::getNum(int key) { return validKey(key) ? std::to_string(countOf(key)) : std::string(); }

void FirstRecharge::setAllItem(const engine::NodePtr& panel) {
    if (!panel) return;
    for (int key = 1; key <= kRewards; ++key) {
        auto slot = panel->seekNodeByName("icon_item_" + std::to_string(key));
        if (!slot) {
            engine::logf("FirstRecharge: the panel has no icon_item_{}", key);
            continue;
        }
        CardUtil::changePic(slot, getIcon(key));
        auto desc = slot->seekNodeByName("text_desc");
        if (key == kGoldKey) {
            if (desc) CardUtil::setText(desc, getName(key));
            Animation::playAnimation2(slot, gUIeffect::effect(kGlowEffect), kGlowScale);
            continue;
        }
        if (desc) CardUtil::setText(desc, getName(key) + "x" + getNum(key));
        const Json info = detailOf(key);
        if (info.is_null()) continue;
        DialogUtil::addClickEvent(slot, [info] {
            engine::NodePtr parent = CityView::scene();
            if (!parent) parent = engine::Director::getInstance().getRunningScene();
            ItemDetail::show(parent, info);
        });
    }
}
