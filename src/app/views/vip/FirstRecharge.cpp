/*
 * Shows the four rewards of the first recharge and, when the player record says so, takes them
 * from the server. The key lookups turn a reward key into picture, name and count, and setAllItem
 * puts these on a panel; it is static, so the recharge list fills its own panel with it too.
 * create runs build, which loads the page, fills it and then acts on firstPay: 0 leaves the
 * recharge button usable, 1 requests the gift, and other values show it as taken. The reply leads
 * to showGift and to a change of the local record.
 */
#include "app/views/vip/FirstRecharge.h"

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gActivity.h"
#include "app/data/gItem.h"
#include "app/data/gUIeffect.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/RichDescript.h"
#include "app/views/activity/ItemDetail.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "app/views/public/ViewManager.h"
#include "app/views/vip/Recharge.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using engine::NodePtr;

// Keys run from 1 to kRewards and are also the number at the end of the slot names "icon_item_1"
// to "icon_item_4".
constexpr int kGoldKey = 1;
constexpr int kUnitKey = 4;
constexpr int kUnitId = 17;
constexpr int kUnitCount = 5;

// Keys 2 and 3: the items and their counts.
int itemOf(int key) { return key == 2 ? 33 : key == 3 ? 64 : 0; }
constexpr int kItemCount = 1;

// Key 1 gives 0, keys 2 and 3 give 1, key 4 gives 5. Any other key would also give 1, so getNum
// checks the key first.
int countOf(int key) { return key == kGoldKey ? 0 : key == kUnitKey ? kUnitCount : kItemCount; }

// The getters need this check because they treat whatever is neither gold nor an item as the unit:
// key 7 would otherwise return unit 17.
bool validKey(int key) { return key >= 1 && key <= FirstRecharge::kRewards; }

// The detail record of an item or unit reward; null for the bonus gold or a missing row.
Json detailOf(int key) {
    // itemOf returns 0 for the gold and the unit, so both skip this block.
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
        // The record has "titleColor" only when the unit row yields a colour; items never carry
        // it.
        if (auto c = Common::getUnitTitleColor(*row)) info["titleColor"] = {c->r, c->g, c->b};
        return info;
    }
    return Json();
}

}  // namespace

// The gold has a fixed picture, the others take theirs from the data tables. A missing row gives
// the empty text, just as a wrong key does.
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
    // Only key 4 gets this far, since keys 1 to 3 have returned above.
    const Tank::Row* row = Tank::get(kUnitId);
    return row ? StringRes::text(row->name) : std::string();
}

std::string FirstRecharge::getNum(int key) { return validKey(key) ? std::to_string(countOf(key)) : std::string(); }

void FirstRecharge::setAllItem(const engine::NodePtr& panel) {
    if (!panel) return;
    for (int key = 1; key <= kRewards; ++key) {
        auto slot = panel->seekNodeByName("icon_item_" + std::to_string(key));
        // A missing slot is logged and skipped; the other rewards are still filled.
        if (!slot) {
            engine::logf("FirstRecharge: the panel has no icon_item_{}", key);
            continue;
        }
        CardUtil::changePic(slot, getIcon(key));
        auto desc = slot->seekNodeByName("text_desc");
        // The gold shows its name without a count, because countOf would print "x0". It gets the
        // glow and no tap handler, as detailOf has no record for it.
        if (key == kGoldKey) {
            if (desc) CardUtil::setText(desc, getName(key));
            Animation::playAnimation2(slot, gUIeffect::effect(kGlowEffect), kGlowScale);
            continue;
        }
        if (desc) CardUtil::setText(desc, getName(key) + "x" + getNum(key));
        const Json info = detailOf(key);
        // With its table row missing, the slot keeps its picture and text but does not react to
        // taps.
        if (info.is_null()) continue;
        // The handler holds its own copy of the record, which outlives this loop. The parent is
        // looked up at the tap, so the pop-up goes on the scene of that moment.
        DialogUtil::addClickEvent(slot, [info] {
            engine::NodePtr parent = CityView::scene();
            if (!parent) parent = engine::Director::getInstance().getRunningScene();
            ItemDetail::show(parent, info);
        });
    }
}

// build uses shared_from_this, so the window must already belong to a shared pointer when it runs;
// it cannot move into the constructor. A failed build drops the window here.
std::shared_ptr<FirstRecharge> FirstRecharge::create() {
    std::shared_ptr<FirstRecharge> window(new FirstRecharge());
    if (!window->build()) return nullptr;
    return window;
}

std::shared_ptr<engine::Button> FirstRecharge::rechargeButton() const {
    return page_ ? page_.find<engine::Button>("btn_recharge") : nullptr;
}

// Both failure exits come before the gift request and before OpenView, so a window without its
// layout neither takes the gift nor gets registered as open.
bool FirstRecharge::build() {
    setName("FirstRecharge");
    const gActivity::Row* act = gActivity::find(kActivityId);
    if (!initPanel(act ? act->name : "", EventWindow::kRemove)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("FirstRecharge: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    setAllItem(page_.find("panel_first_recharge"));
    CardUtil::setText(page_.find("panel_first_recharge_info"), StringRes::text("tdes_9"));
    auto button = rechargeButton();
    if (button) button->setTitleText(StringRes::text("recharge"));
    DialogUtil::addClickEvent(button, [] {
        NodePtr city = CityView::scene();
        if (!city) city = engine::Director::getInstance().getRunningScene();
        if (city) Recharge::show(city);
    });
    auto pd = PlayerData::getInstanse();
    const Json& firstPay = pd ? JsonRecord::field(pd->basicData, "firstPay") : Json();
    // A missing player, a missing field or a value that is no number becomes -1, which ends in the
    // "taken" branch below and not in a request.
    const int64_t state = firstPay.is_number() ? JsonRecord::toInt(firstPay, -1) : -1;
    // Writing 2 to the local record after the reply makes the next opening go to the "taken"
    // branch instead of asking again. Until the reply comes the button stays as it is.
    if (state == 1) {
        EventWindow::send<FirstRecharge>(std::static_pointer_cast<FirstRecharge>(shared_from_this()), "GiftAction",
                                         "getFirstPayGift", Json(), [](FirstRecharge& self, const Json& reply) {
                                             showGift(JsonRecord::getInt(reply, "getGold"));
                                             if (auto p = PlayerData::getInstanse(); p && p->hasBasicData())
                                                 p->setBasicField("firstPay", 2);
                                             self.setTaken();
                                         });
    } else if (state != 0) {
        setTaken();
    }
    ViewManager::OpenView(shared_from_this());
    return true;
}

// Used both at opening and after the gift reply; without a button it does nothing.
void FirstRecharge::setTaken() {
    auto button = rechargeButton();
    if (!button) return;
    Common::setButtonEnabled(button, false);
    button->setTitleText(StringRes::text("already_attach"));
}

// Needs no window, only the gold amount, which comes from the server's reply while the other three
// rewards are fixed here.
void FirstRecharge::showGift(int64_t gold) {
    constexpr float kUnitHeight = 100;
    RichDescript d;
    d.interval = 5;
    // Adds one centred-picture-and-text row to d; for the unit the text reads "  ", the name and
    // "x5".
    auto line = [&d](RichRun picture, const std::string& name, const std::string& count) {
        RichLine l;
        l.gravity = 2;
        l.runs.push_back(std::move(picture));
        RichRun text;
        text.str = "  " + name + "x" + count;
        text.size = 24;
        l.runs.push_back(std::move(text));
        d.lines.push_back(std::move(l));
    };
    auto image = [](const std::string& path) {
        RichRun r;
        r.type = "image";
        r.str = path;
        return r;
    };
    line(image(getIcon(2)), getName(2), "1");
    line(image(getIcon(3)), getName(3), "1");
    RichRun unit;
    unit.type = "node";
    // The unit picture becomes a node so that it can be scaled to 100 high: one 200 high gets
    // scale 0.5. The height check avoids a division by zero.
    auto picture = engine::ImageView::create(getIcon(kUnitKey));
    if (picture && picture->getContentSize().height > 0)
        picture->setScale(kUnitHeight / picture->getContentSize().height);
    unit.node = picture;
    // If no image view could be made, the row falls back to a plain image run at its own size.
    line(picture ? std::move(unit) : image(getIcon(kUnitKey)), getName(kUnitKey), std::to_string(kUnitCount));
    line(image(kGoldIcon), StringRes::text("gold"), std::to_string(gold));
    NodePtr parent = CityView::scene();
    if (!parent) parent = engine::Director::getInstance().getRunningScene();
    if (parent) DescriptView::open(parent, d);
}
