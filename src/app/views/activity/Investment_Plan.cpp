/*
 * Runs a two-tab window: the first tab shows the gold invested against the tiers, the second the
 * rebates to claim day by day. create() stores the activity id, builds the page and asks for the
 * record; the tabs are set up when the reply arrives, and ViewPage() then draws the chosen one
 * from record_. Recharging leads to a new query that refreshes the first tab, and a claim patches
 * one rebate and redraws the second. Requests take the activity id from a shared static value, so
 * create() has to set it before the first of them.
 */
#include "app/views/activity/Investment_Plan.h"

#include "app/cfg/StringRes.h"
#include "app/data/gActivity.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/util/ScreenHooks.h"
#include "app/util/StringTemp.h"
#include "app/views/activity/ContinuousRecharge.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/EventWindow.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/DescriptView.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"

namespace {
using Json = engine::Json;
using JsonRecord::getInt;

// One id for the whole program, not one per window. It outlives the window, and the latest
// create() decides what activityId() returns and what requests carry as "aType".
int64_t& moduleId() {
    static int64_t id = 0;
    return id;
}

// Returns a reference, so the fallback has to be static: a local empty array would be gone before
// the caller could loop over it. A reference into the record holds until that list is replaced, so
// callers should not keep it across a reply.
const Json& listOf(const Json& record, const char* key) {
    static const Json empty = Json::array();
    const Json& v = JsonRecord::field(record, key);
    return v.is_array() ? v : empty;
}

using Handle = EventWindow::Handle<Investment_Plan>;
}  // namespace

int64_t Investment_Plan::activityId() { return moduleId(); }

std::shared_ptr<Investment_Plan> Investment_Plan::create(const engine::NodePtr& hub, const std::string& time,
                                                         int64_t id) {
    // Set before anything is sent, as the open request below and those in requery() and claim()
    // read it.
    moduleId() = id;
    const gActivity::Row* act = gActivity::find(id);
    // The two titles are in tab order: the first belongs to tab 1, the second to tab 2. An id
    // without a table row gives an empty window title.
    auto window = PanelTabLayer::create<Investment_Plan>(
        hub, Data{act ? act->name : std::string(),
                  std::vector<std::string>{StringRes::text("activitydes_41"), StringRes::text("investplan005")}});
    window->setName(kName);
    window->build(time);
    EventWindow::send<Investment_Plan>(window, "InvestmentPlanAction", "open", Json{{"aType", moduleId()}},
                                       [](Investment_Plan& w, const Json& reply) {
                                           w.record_ = reply.is_object() ? reply : Json::object();
                                           // The tabs get their listeners once the record is
                                           // there, so a tap can't draw a page from an empty one.
                                           // They are registered before tab 1 is selected, so that
                                           // the selection can reach ViewPage().
                                           w.initTabs();
                                           w.setTabSelect(1);
                                       });
    return window;
}

void Investment_Plan::build(const std::string& time) {
    time_ = time;
    record_ = Json::object();
    content_ = engine::LayoutLoader::load(kLayout);
    if (!content_) {
        engine::logf("Investment_Plan: no layout {}", kLayout);
        // The window stays in use without its layout and create() still sends the open request,
        // but the buttons below are not wired.
        return;
    }
    addChild(content_.root);
    // The first two are templates that freshInfo() and freshRank() clone, so they stay hidden. The
    // second tab's panel is hidden so that the two pages don't overlap before the first
    // ViewPage().
    CardUtil::setVisible(content_, "panel_tier", false);
    CardUtil::setVisible(content_, "panel_rebate", false);
    CardUtil::setVisible(content_, "panel_tab_02", false);
    // Both buttons belong to the window's tree, so their listeners hold it weakly; a strong
    // pointer would keep window and buttons alive through each other.
    std::weak_ptr<Investment_Plan> weak = std::static_pointer_cast<Investment_Plan>(shared_from_this());
    DialogUtil::onTouchEnded(content_.find("btn_recharge"), [weak] {
        if (auto s = Handle(weak.lock()).lock()) s->recharge();
    });
    DialogUtil::onTouchEnded(content_.find("btn_info"), [weak] {
        if (auto s = Handle(weak.lock()).lock())
            DescriptView::open(s, StringTemp::Descript(StringRes::text("investplan003")));
    });
}

void Investment_Plan::initTabs() {
    std::weak_ptr<Investment_Plan> weak = std::static_pointer_cast<Investment_Plan>(shared_from_this());
    for (int tab : {1, 2}) {
        registerTabEvent(tab, [weak, tab] {
            if (auto s = Handle(weak.lock()).lock()) s->ViewPage(tab);
        });
    }
}

void Investment_Plan::ViewPage(int tab) {
    // Any tab but 2 counts as page 1, so page_ holds nothing except 1 or 2.
    page_ = tab == 2 ? 2 : 1;
    CardUtil::setVisible(content_, "panel_tab_01", page_ == 1);
    CardUtil::setVisible(content_, "panel_tab_02", page_ == 2);
    if (page_ == 1) {
        freshInfo();
    } else {
        // activityType 0 is the phase in which recharge() still works. Opening the rebates then
        // brings up a notice, and the list is drawn all the same.
        if (getInt(record_, "activityType") == 0) ScreenHooks::dialogs()->toast(StringRes::text("investplan004"));
        freshRank();
    }
}

void Investment_Plan::freshInfo() {
    CardUtil::setText(content_.find("text_time"), time_);
    CardUtil::setText(content_.find("text_desc"), StringRes::text("investplan001"));
    const int64_t invested = getInt(record_, "investGold");
    CardUtil::setText(content_.find("text_invest"), std::to_string(invested));
    const Json& tiers = listOf(record_, "investInfos");
    // Without tiers (or a first tier of no gold) the bar stays empty.
    const double need = tiers.empty() ? 0.0 : static_cast<double>(getInt(tiers[0], "needGold"));
    // The bar is measured against the first tier alone: with 250 invested and a first tier of
    // 1000, percentOf() gets 250 and 1000, whatever the later tiers ask for.
    if (auto bar = content_.find<engine::LoadingBar>("bar_invest"))
        bar->setPercent(RechargeEvent::percentOf(static_cast<double>(invested), need));
    auto list = content_.find<engine::ListView>("list_tier");
    auto tmpl = content_.find("panel_tier");
    if (list && tmpl) {
        // Emptied first because freshInfo() runs again on a tab change and after a requery, and
        // the rows would otherwise pile up.
        list->removeAllItems();
        for (const Json& tier : tiers) {
            auto row = CardUtil::cloneRow(tmpl);
            if (!row) break;
            row->setVisible(true);
            CardUtil::setText(row->seekNodeByName("text_need"), std::to_string(getInt(tier, "needGold")));
            CardUtil::setText(row->seekNodeByName("text_rebate"), std::to_string(getInt(tier, "rebateGold")));
            list->pushBackCustomItem(row);
        }
    }
    auto button = content_.find<engine::Button>("btn_recharge");
    if (button) button->setTitleText(StringRes::text("recharge"));
    // Uses the same test as recharge(), so the look of the button and what a tap does agree.
    RechargeEvent::setButton(button, getInt(record_, "activityType") == 0);
}

// Rebuilds the rebate rows from record_, both when the second tab is opened and after a claim.
void Investment_Plan::freshRank() {
    auto list = content_.find<engine::ListView>("list_rebate");
    auto tmpl = content_.find("panel_rebate");
    if (!list || !tmpl) return;
    list->removeAllItems();
    const Json& rows = listOf(record_, "rebates");
    std::weak_ptr<Investment_Plan> weak = std::static_pointer_cast<Investment_Plan>(shared_from_this());
    for (size_t i = 0; i < rows.size(); ++i) {
        auto row = CardUtil::cloneRow(tmpl);
        if (!row) break;
        row->setVisible(true);
        CardUtil::setText(row->seekNodeByName("text_day"), StringRes::format("investplan002", getInt(rows[i], "day")));
        CardUtil::setText(row->seekNodeByName("text_gold"),
                          std::to_string(getInt(rows[i], "rebateGold")) + StringRes::text("gold"));
        if (auto button = std::dynamic_pointer_cast<engine::Button>(row->seekNodeByName("btn_get"))) {
            const int64_t state = getInt(rows[i], "state");
            // A row starts with a listener that does nothing, which is what it keeps when its
            // state is outside 0 to 2.
            DialogUtil::onTouchEnded(button, [] {});
            if (state >= 0 && state <= 2) {
                // State 1 can be claimed, 2 has been claimed, and 0 shows the "attach" title on a
                // disabled button.
                RechargeEvent::setButton(button, state == 1);
                button->setTitleText(StringRes::text(state == 2 ? "already_attach" : "attach"));
                // The button is held weakly: a listener holding its own button would keep the row alive.
                std::weak_ptr<engine::Button> weakButton = button;
                DialogUtil::onTouchEnded(button, [weak, i, weakButton] {
                    auto s = Handle(weak.lock()).lock();
                    auto b = weakButton.lock();
                    // Rows in states 0 and 2 get this listener too, so the button's enabled flag
                    // is what holds back their claims. The lock on the button fails if its row has
                    // since been destroyed.
                    if (s && b && b->isEnabled()) s->claim(i);
                });
            }
        }
        list->pushBackCustomItem(row);
    }
}

void Investment_Plan::recharge() {
    // Tested again here, as the record may have changed since the button was last drawn.
    if (getInt(record_, "activityType") != 0) return;
    std::weak_ptr<Investment_Plan> weak = std::static_pointer_cast<Investment_Plan>(shared_from_this());
    // The listener holds the window weakly: once it has closed, the recharge
    // window's exit sends nothing.
    RechargeEvent::openRecharge([weak] {
        if (auto s = Handle(weak.lock()).lock()) s->requery();
    });
}

// Asks for the record again without registering the tabs or changing the selection, so the player
// stays on the tab they were on. The second tab picks up the new record the next time it is drawn.
void Investment_Plan::requery() {
    auto self = std::static_pointer_cast<Investment_Plan>(shared_from_this());
    EventWindow::send<Investment_Plan>(self, "InvestmentPlanAction", "open", Json{{"aType", moduleId()}},
                                       [](Investment_Plan& w, const Json& reply) {
                                           w.record_ = reply.is_object() ? reply : Json::object();
                                           w.freshInfo();
                                       });
}

void Investment_Plan::claim(size_t index) {
    const Json& rows = listOf(record_, "rebates");
    // Covers a missing list as well, since listOf() then gives an empty one and no index fits.
    if (index >= rows.size()) return;
    // The server identifies a rebate by its day, so that is sent; the index serves to find the row
    // again when the reply comes.
    const int64_t day = getInt(rows[index], "day");
    auto self = std::static_pointer_cast<Investment_Plan>(shared_from_this());
    EventWindow::send<Investment_Plan>(
        self, "InvestmentPlanAction", "getRebate", Json{{"aType", moduleId()}, {"day", day}},
        [index](Investment_Plan& w, const Json& reply) {
            // A reply whose state isn't 1 leaves the row, the gold and the screen as they were.
            if (getInt(reply, "state") != 1) return;
            Json& list = w.record_["rebates"];
            // Checked anew because a requery may have replaced record_ while the claim was on its
            // way, perhaps with a shorter list.
            if (!list.is_array() || index >= list.size() || !list[index].is_object()) return;
            // 2 is the claimed state, so the redraw at the end disables this row's button without
            // another query.
            list[index]["state"] = 2;
            RechargeEvent::setGold(getInt(reply, "gold"));
            // The toast shows this row's rebate, while setGold() above takes the separate "gold"
            // figure of the reply.
            ScreenHooks::dialogs()->toast(StringRes::text("exchange_get_reward") + StringRes::text("gold") + ":" +
                                          std::to_string(getInt(list[index], "rebateGold")));
            w.freshRank();
        });
}

void Investment_Plan::close() {
    // Marked closed before the base class closes the window, so code that checks for a closed
    // window during or after that step already finds the mark.
    EventWindow::markClosed(shared_from_this());
    PanelTabLayer::close();
}

void Investment_Plan::enter(const engine::NodePtr& centre, const Json& args) {
    if (!centre) return;
    // Argument 1 is the period text and argument 2 the activity id. The centre serves both as the
    // hub passed to create() and as the parent of the new window.
    centre->addChild(create(centre, RechargeEvent::argText(args, 1), RechargeEvent::argInt(args, 2)));
}
