/*
 * Shows two pages of reward tiers with claim buttons, all drawn from one record fetched from the
 * server. create builds the page and sends the open request; the reply goes to apply, which stores
 * the record, binds the buttons and opens page 1. The two list builders read record_, and a
 * claim's reply writes the new state back into it, so a claimed tier is redrawn without another
 * open request. Button closures hold the window weakly and check that it is not closed before they
 * act on it.
 */
#include "app/views/activity/GeneralMobilization.h"

#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/util/JsonRecord.h"
#include "app/util/ScreenHooks.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/activity/ContinuousRecharge.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"

namespace {

using Json = engine::Json;
using JsonRecord::getInt;
using JsonRecord::getText;

// Name, "x" and count of each reward of kinds 1 to 6, with nothing between.
std::string rewardText(const Json& gift) {
    // Kinds outside 1 to 6 are skipped, so the text can be empty. Rewards titled A and B with
    // counts 5 and 2 give "Ax5Bx2".
    std::string out;
    if (!gift.is_array()) return out;
    for (const Json& r : gift) {
        const int64_t type = getInt(r, "type");
        if (type < 1 || type > 6) continue;
        ActUtils::Options only;
        only.onlyData = true;
        const Json info = ActUtils::initSignItem(nullptr, r, only);
        out += getText(info, "title") + "x" + std::to_string(getInt(info, "count"));
    }
    return out;
}

}  // namespace

std::shared_ptr<GeneralMobilization> GeneralMobilization::create() {
    std::shared_ptr<GeneralMobilization> window(new GeneralMobilization());
    // The request goes out only for a window that was built, and the window is returned without
    // waiting for the reply. Until apply runs, its tabs and buttons have no handler from this
    // class.
    if (!window->build()) return nullptr;
    EventWindow::send<GeneralMobilization>(window, "VipMobilizationAction", "open", nullptr,
                                           [](GeneralMobilization& w, const Json& reply) { w.apply(reply); });
    return window;
}

bool GeneralMobilization::build() {
    setName(kName);
    const gActivity::Row* act = gActivity::find(kActivityId);
    if (!initPanel(act ? act->name : "", EventWindow::kRemoveReload)) return false;
    page_ = engine::LayoutLoader::load(kLayout);
    if (!page_) {
        engine::logf("GeneralMobilization: no layout {}", kLayout);
        return false;
    }
    addChild(page_.root);
    // These three panels are templates for cloneRow and stay hidden themselves; the list builders
    // make each clone visible.
    for (const char* t : {"panel_row", "panel_head", "panel_end"}) CardUtil::setVisible(page_, t, false);
    return true;
}

void GeneralMobilization::apply(const Json& reply) {
    // The list builders and claim index record_ by key without checking its shape, so a reply that
    // is no object becomes an empty one, and each tier list that is no array becomes an empty
    // array.
    record_ = reply.is_object() ? reply : Json::object();
    for (const char* key : {"dailyRewards", "totalRewards"})
        if (!record_[key].is_array()) record_[key] = Json::array();
    CardUtil::setText(page_.find("text_time"), getText(record_, "startTime") + "～" + getText(record_, "endTime"));
    // The handlers sit on nodes below this window; a strong pointer in them would make the window
    // own itself and never be freed.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    DialogUtil::onTouchEnded(page_.find("btn_info"), [weak] {
        if (auto s = weak.lock()) DescriptView::open(s, StringTemp::Descript(StringRes::text("activity_descript_44")));
    });
    // Each call makes a handler with its own tab number, so both tab buttons share the same closed
    // check.
    auto onTab = [weak](int tab) {
        return [weak, tab] {
            auto s = std::static_pointer_cast<GeneralMobilization>(weak.lock());
            if (s && !EventWindow::isClosed(s.get())) s->setTab(tab);
        };
    };
    DialogUtil::onTouchEnded(page_.find("btn_tab_01"), onTab(1));
    DialogUtil::onTouchEnded(page_.find("btn_tab_02"), onTab(2));
    DialogUtil::onTouchEnded(page_.find("btn_recharge"), [weak] {
        auto s = std::static_pointer_cast<GeneralMobilization>(weak.lock());
        if (!s || EventWindow::isClosed(s.get())) return;
        RechargeEvent::openRecharge();
        // Closing comes last; s is a strong pointer and keeps the window alive until the handler
        // ends.
        EventWindow::close(s, EventWindow::kRemove);
    });
    freshInfo();
    setTab(1);
}

void GeneralMobilization::freshInfo() {
    if (auto b = page_.find<engine::Button>("btn_tab_01")) b->setTitleText(StringRes::text("activity_descript_45"));
    if (auto b = page_.find<engine::Button>("btn_tab_02")) b->setTitleText(StringRes::text("activity_descript_46"));
    if (auto b = page_.find<engine::Button>("btn_recharge")) b->setTitleText(StringRes::text("recharge"));
}

void GeneralMobilization::setTab(int tab) {
    // Any number but 2 means page 1. The chosen page's own button is disabled, so a tap can only
    // switch to the other page, and the page's list is rebuilt on each switch.
    tab_ = tab == 2 ? 2 : 1;
    if (auto b = page_.find<engine::Button>("btn_tab_01")) b->setEnabled(tab_ != 1);
    if (auto b = page_.find<engine::Button>("btn_tab_02")) b->setEnabled(tab_ != 2);
    CardUtil::setVisible(page_, "panel_desc_01", tab_ == 1);
    CardUtil::setVisible(page_, "panel_desc_02", tab_ == 2);
    if (tab_ == 1) {
        freshEveryDay();
    } else {
        freshAllDay();
    }
}

namespace {

// The claim button by state: 1 bright with the highlight and claiming;
// 0 and 2 grey without it; any other value as the layout has it.
void claimButton(const std::shared_ptr<engine::Button>& button, int64_t state, DialogUtil::Fn claim) {
    if (!button) return;
    if (state == 0 || state == 2) {
        RechargeEvent::setButton(button, false);
        RechargeEvent::setHighlight(button, false);
    } else if (state == 1) {
        RechargeEvent::setButton(button, true);
        RechargeEvent::setHighlight(button, true);
        button->setTitleText(StringRes::text("attach"));
        DialogUtil::onTouchEnded(button, std::move(claim));
        return;
    }
    // Each state other than 1 ends here with a handler that does nothing, so a tap on such a
    // button sends no claim.
    DialogUtil::onTouchEnded(button, [] {});
}

void fillReward(const engine::NodePtr& row, const Json& reward) {
    // With no node and onlyData set, initSignItem serves here just as the source of the icon,
    // title, count and description.
    ActUtils::Options only;
    only.onlyData = true;
    const Json info = ActUtils::initSignItem(nullptr, reward, only);
    CardUtil::changePic(row->seekNodeByName("icon_item"), getText(info, "icon"));
    // The count is joined to the name below, as in "Ax5", so this label is blanked.
    CardUtil::setText(row->seekNodeByName("num_desc"), "");
    CardUtil::setText(row->seekNodeByName("text_name"),
                      getText(info, "title") + "x" + std::to_string(getInt(info, "count")));
    CardUtil::setText(row->seekNodeByName("text_des"), getText(info, "des"));
}

}  // namespace

// The list is emptied and built anew, so calling this again after a claim adds no duplicate rows.
// If the list or the template is missing, only the gold figure is refreshed.
void GeneralMobilization::freshEveryDay() {
    CardUtil::setText(page_.find("text_num"), std::to_string(getInt(record_, "dailyGold")));
    auto list = page_.find<engine::ListView>("list_daily");
    auto tmpl = page_.find("panel_row");
    if (!list || !tmpl) return;
    list->removeAllItems();
    std::weak_ptr<engine::Node> weak = shared_from_this();
    const Json& tiers = record_["dailyRewards"];
    for (size_t i = 0; i < tiers.size(); ++i) {
        auto row = CardUtil::cloneRow(tmpl);
        // A failed clone ends the list here; the rows already added stay.
        if (!row) break;
        row->setVisible(true);
        CardUtil::setText(row->seekNodeByName("text_need"), std::to_string(getInt(tiers[i], "needGold")));
        const Json& gift = JsonRecord::field(tiers[i], "gift");
        // A daily row draws the first reward of its tier, while the toast after a claim goes
        // through the whole gift.
        if (gift.is_array() && !gift.empty()) fillReward(row, gift[0]);
        // The closure keeps the tier's position, not its id; claim reads the id from record_ at
        // the tap. This holds because a claim changes a tier's state but never the order of the
        // tiers.
        claimButton(std::dynamic_pointer_cast<engine::Button>(row->seekNodeByName("btn_get")),
                    getInt(tiers[i], "state"), [weak, i] {
                        auto s = std::static_pointer_cast<GeneralMobilization>(weak.lock());
                        if (s && !EventWindow::isClosed(s.get())) s->claim(true, i);
                    });
        list->pushBackCustomItem(row);
    }
}

// Each tier becomes a head, its reward rows and an end piece, all as separate list items: three
// rewards give 1 + 3 + 1 = 5 items, and an empty gift gives 3. All three templates must exist, or
// the list is left as it was.
void GeneralMobilization::freshAllDay() {
    CardUtil::setText(page_.find("text_num"), std::to_string(getInt(record_, "totalGold")));
    auto list = page_.find<engine::ListView>("list_total");
    auto rowT = page_.find("panel_row");
    auto headT = page_.find("panel_head");
    auto endT = page_.find("panel_end");
    if (!list || !rowT || !headT || !endT) return;
    list->removeAllItems();
    std::weak_ptr<engine::Node> weak = shared_from_this();
    const Json& tiers = record_["totalRewards"];
    for (size_t i = 0; i < tiers.size(); ++i) {
        auto head = CardUtil::cloneRow(headT);
        if (!head) break;
        head->setVisible(true);
        CardUtil::setText(head->seekNodeByName("text_need"), std::to_string(getInt(tiers[i], "needGold")));
        list->pushBackCustomItem(head);
        const Json& gift = JsonRecord::field(tiers[i], "gift");
        const size_t n = gift.is_array() ? gift.size() : 0;
        // A tier without rewards still gets one row to carry its button.
        for (size_t r = 0; r < std::max<size_t>(n, 1); ++r) {
            auto row = CardUtil::cloneRow(rowT);
            if (!row) break;
            row->setVisible(true);
            CardUtil::setText(row->seekNodeByName("text_need"), "");
            if (r < n) fillReward(row, gift[r]);
            auto button = std::dynamic_pointer_cast<engine::Button>(row->seekNodeByName("btn_get"));
            // The test is "at least", not "equal", so that an empty gift works too: with n = 3 the
            // last row is r = 2 (3 >= 3), and with n = 0 the single row r = 0 passes (1 >= 0).
            const bool last = r + 1 >= n;
            // One claim covers the whole tier, so the rows before the last hide their button and
            // get no handler.
            if (button) button->setVisible(last);
            if (last)
                claimButton(button, getInt(tiers[i], "state"), [weak, i] {
                    auto s = std::static_pointer_cast<GeneralMobilization>(weak.lock());
                    if (s && !EventWindow::isClosed(s.get())) s->claim(false, i);
                });
            list->pushBackCustomItem(row);
        }
        auto end = CardUtil::cloneRow(endT);
        if (end) {
            end->setVisible(true);
            list->pushBackCustomItem(end);
        }
    }
}

// Both pages claim through here; daily picks the array and index the tier in it. Nothing changes
// in record_ at the tap: the state is set only when the reply handler runs.
void GeneralMobilization::claim(bool daily, size_t index) {
    const char* key = daily ? "dailyRewards" : "totalRewards";
    if (index >= record_[key].size()) return;
    const int64_t id = getInt(record_[key][index], "id");
    auto self = std::static_pointer_cast<GeneralMobilization>(shared_from_this());
    // The reply handler gets the window as w and captures only plain values; key points to a
    // string literal, so it outlives this call.
    EventWindow::send<GeneralMobilization>(
        self, "VipMobilizationAction", "getGift", Json{{"id", id}},
        [daily, index, key](GeneralMobilization& w, const Json&) {
            Json& tiers = w.record_[key];
            // record_ is read afresh when the reply comes, so the index is checked a second time.
            if (index >= tiers.size() || !tiers[index].is_object()) return;
            // State 2 makes claimButton grey the button on the rebuild below, and its empty
            // handler prevents a second claim of the tier.
            tiers[index]["state"] = 2;
            if (daily) {
                w.freshEveryDay();
            } else {
                w.freshAllDay();
            }
            ScreenHooks::dialogs()->toast(StringRes::text("new_server_combat2") + " " +
                                          rewardText(JsonRecord::field(tiers[index], "gift")));
        });
}

// The arguments are ignored, since the window fetches its own record. If the build fails, nothing
// is shown.
void GeneralMobilization::enter(const engine::NodePtr& centre, const Json&) {
    if (auto window = create()) EventWindow::Window::show(centre, window, false);
}
