/*
 * Shows boxes sold for gold, one per tab, with their contents, price and remaining purchases.
 * build loads the layout and requests the boxes; fill keeps the reply in data_, titles the tabs
 * and selects the first. selectTab draws the chosen box and ties the buy button to it. buy sends
 * the box's type after a gold check, writes the new remaining count into data_ and calls selectTab
 * to redraw. Tabs count from 1 while the gifts array counts from 0, and box does that conversion
 * for reading.
 */
#include "app/views/activity/PrivilegeActivity.h"

#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/data/gItem.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Log.h"

namespace {

using engine::Json;
using engine::NodePtr;

// The range is tested before the cast to int, as narrowing could turn a bad id into a valid one:
// 4294967297 would typically become 1. Ids outside the range give null, which callers must handle.
const gItem::Row* itemOf(const Json& box) {
    const int64_t id = JsonRecord::getInt(box, "itemId");
    return id > 0 && id <= INT32_MAX ? gItem::get(static_cast<int>(id)) : nullptr;
}

std::string itemName(const Json& box) {
    const gItem::Row* row = itemOf(box);
    return row ? StringRes::text(row->name) : std::string();
}

// Gives 0 while there is no player or no basic data, so the level label then reads VIP:0.
int64_t playerField(const char* key) {
    auto pd = PlayerData::getInstanse();
    return pd && pd->hasBasicData() ? JsonRecord::getInt(pd->basicData, key) : 0;
}

}  // namespace

std::shared_ptr<PrivilegeActivity> PrivilegeActivity::create() {
    std::shared_ptr<PrivilegeActivity> view(new PrivilegeActivity());
    if (!view->build()) return nullptr;
    return view;
}

bool PrivilegeActivity::build() {
    setName("PrivilegeActivity");
    const gActivity::Row* act = gActivity::find(kActivityId);
    if (!initPanel(act ? act->name : "", EventWindow::kRemoveReload)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("PrivilegeActivity: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    EventWindow::send<PrivilegeActivity>(std::static_pointer_cast<PrivilegeActivity>(shared_from_this()),
                                         "VipBoxAction", "open", Json(),
                                         [](PrivilegeActivity& self, const Json& reply) { self.fill(reply); });
    return true;
}

void PrivilegeActivity::fill(const Json& reply) {
    // Must come before the loop and selectTab, which both read data_ through box. A reply that is
    // not an object becomes an empty one, leaving every box null and the tab titles empty.
    data_ = reply.is_object() ? reply : Json::object();
    auto line = page_.find("panel_line");
    CardUtil::setText(line ? line->seekNodeByName("text_time") : nullptr,
                      JsonRecord::getText(data_, "startTime") + "～" + JsonRecord::getText(data_, "endTime"));
    // Held weakly because the buttons belong to this view. shared_from_this yields a Node pointer
    // here, so handlers that need the class cast it back; casting an expired, null lock stays null
    // and the if skips it.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    DialogUtil::addClickEvent(page_.find("btn_info"), [weak] {
        if (auto self = weak.lock())
            DescriptView::open(self, StringTemp::Descript(StringRes::text("activity_descript_47")));
    });
    auto dialog = page_.find("panel_dialog");
    CardUtil::setText(dialog ? dialog->seekNodeByName("text_desc") : nullptr, StringRes::text("activity_descript_46"));
    for (int n = 1; n <= kTabs; ++n) {
        auto tab = page_.find<engine::Button>("btn_tab_" + std::to_string(n));
        if (!tab) continue;
        const Json* b = box(n);
        tab->setTitleText(b ? itemName(*b) : std::string());
        DialogUtil::addClickEvent(tab, [weak, n] {
            if (auto self = std::static_pointer_cast<PrivilegeActivity>(weak.lock())) self->selectTab(n);
        });
    }
    selectTab(1);
}

// Returns null when the tab has no box: with two gifts, tab 2 reads gifts[1] and tab 3 gives null.
// The pointer leads into data_, so don't keep it across a change of data_ or into a callback;
// fetch it again as buy does.
const Json* PrivilegeActivity::box(int tab) const {
    const Json& gifts = JsonRecord::field(data_, "gifts");
    if (!gifts.is_array() || tab < 1 || static_cast<size_t>(tab) > gifts.size()) return nullptr;
    const Json& b = gifts[static_cast<size_t>(tab - 1)];
    return b.is_object() ? &b : nullptr;
}

void PrivilegeActivity::selectTab(int tab) {
    if (tab < 1 || tab > kTabs) return;
    tab_ = tab;
    for (int n = 1; n <= kTabs; ++n) {
        if (auto b = page_.find<engine::Button>("btn_tab_" + std::to_string(n))) {
            // The selected tab's button is disabled, so a tap can't select it again; buy still
            // redraws the same tab because it calls selectTab directly.
            b->setBright(n != tab);
            b->setEnabled(n != tab);
        }
    }
    auto panel = page_.find("panel_bg");
    const Json* b = box(tab);
    if (!panel || !b) return;  // a reply with fewer boxes: the tab shows nothing
    const gItem::Row* item = itemOf(*b);
    CardUtil::changePic(panel->seekNodeByName("icon_box"), item ? item->icon : std::string());
    CardUtil::setText(panel->seekNodeByName("text_desc"), item ? StringRes::text(item->desc) : std::string());
    // One icon a reward as far as the layout has icons; the icons past the box's rewards are hidden.
    const Json& gifts = JsonRecord::field(*b, "gifts");
    const size_t count = gifts.is_array() ? gifts.size() : 0;
    // The loop has no upper bound and stops at the first missing icon, so the layout must number
    // its icons from icon_1 without a gap. With 3 rewards and 5 icons, icon_4 and icon_5 are
    // hidden; with 5 rewards and 3 icons, the last two rewards are not drawn.
    for (size_t k = 0;; ++k) {
        auto icon = engine::nodeCast<engine::ImageView>(panel->seekNodeByName("icon_" + std::to_string(k + 1)));
        if (!icon) break;
        icon->setVisible(k < count);
        if (k < count) ActUtils::initSignItem(icon, gifts[k]);
    }
    CardUtil::setText(panel->seekNodeByName("text_num"), "VIP:" + std::to_string(playerField("vipLv")));
    CardUtil::setText(panel->seekNodeByName("text_need"), std::to_string(JsonRecord::getInt(*b, "cost")));
    CardUtil::setText(panel->seekNodeByName("text_buy_num"), std::to_string(JsonRecord::getInt(*b, "remain")));
    std::weak_ptr<engine::Node> weak = shared_from_this();
    auto buyButton = panel->seekNodeByName("btn_buy");
    if (auto b2 = engine::nodeCast<engine::Button>(buyButton)) b2->setTitleText(StringRes::text("buy"));
    // The tab is captured by value, so the button buys the box that was drawn when it was wired.
    DialogUtil::addClickEvent(buyButton, [weak, tab] {
        if (auto self = std::static_pointer_cast<PrivilegeActivity>(weak.lock())) self->buy(tab);
    });
}

void PrivilegeActivity::buy(int tab) {
    const Json* b = box(tab);
    if (!b) return;
    // Copied rather than referenced, since the callbacks run later and data_ may have changed by
    // then.
    const Json type = JsonRecord::field(*b, "type");
    const int64_t cost = JsonRecord::getInt(*b, "cost");
    auto self = std::static_pointer_cast<PrivilegeActivity>(shared_from_this());
    EventWindow::withGold(cost, [self, type, tab] {
        EventWindow::send<PrivilegeActivity>(
            self, "VipBoxAction", "buyVipBox", Json{{"type", type}}, [tab](PrivilegeActivity& view, const Json& reply) {
                // The reply's gold is the server's count after the purchase.
                const Json& gold = JsonRecord::field(reply, "gold");
                if (auto pd = PlayerData::getInstanse(); pd && pd->hasBasicData() && gold.is_number())
                    pd->setBasicField("gold", JsonRecord::toInt(gold, 0));
                const Json& remain = JsonRecord::field(reply, "remain");
                Json& gifts = view.data_["gifts"];
                // The upper bound is tested again because this runs on a later reply; the lower
                // one holds because box(tab) accepted the tab before sending. A purchase on tab 2
                // updates gifts[1], and a reply without a numeric remain leaves the old count.
                if (remain.is_number() && gifts.is_array() && static_cast<size_t>(tab) <= gifts.size())
                    gifts[static_cast<size_t>(tab - 1)]["remain"] = JsonRecord::toInt(remain, 0);
                // Comes after the new count is stored so that the redraw shows it. It also brings
                // the bought tab back if another was selected in the meantime.
                view.selectTab(tab);
                const Json* bought = view.box(tab);
                FlyWordPrompt::prompt(StringRes::format("exchange_success", bought ? itemName(*bought) : ""));
            });
    });
}
