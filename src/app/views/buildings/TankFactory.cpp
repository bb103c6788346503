/*
 * Runs the production window of the two tank factories and the refit workshop, which differ in the
 * request names, texts and cost columns that modeOf and unitCost choose. Tab 1 is the building
 * page, tab 2 the unit list with order panels, tab 3 the running jobs. The unit lists are built
 * once and lent to one window at a time, so a window takes its list on first showing tab 2 and
 * gives it back on closing. Jobs live in the player state under the building's key; server replies
 * change them there and the rows are redrawn from them.
 */
#include "app/views/buildings/TankFactory.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/Tank.h"
#include "app/data/gBuilding.h"
#include "app/data/gItem.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/util/Common.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/KeptOnce.h"
#include "app/util/MyAudio.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/preLoad.h"
#include "app/views/kit/showShader.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/buildings/BuildView.h"
#include "app/views/buildings/BuildingWindow.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/TankInfoPanel.h"
#include "app/views/kit/CommonWidgets.h"
#include "engine/Actions.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ImageView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/Slider.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using WidgetPtr = std::shared_ptr<engine::Widget>;

// onExit stops the redraw timer by this same key.
constexpr const char* kRedrawKey = "TankFactoryRedraw";

// Built together; either is null when its layout did not load.
struct Lists {
    // One list serves both tank factories; the refit workshop has its own.
    std::unique_ptr<TankFactory::ProduceList> factories;
    std::unique_ptr<TankFactory::ProduceList> refit;
};

// One row: the unit's icon, its name in its quality colour and an owned count of 0.
void addRow(const std::shared_ptr<engine::ListView>& list, const Tank::Row& unit) {
    auto row = engine::nodeCast<engine::Widget>(preLoad::getPanel("buildtank"));
    if (!row) return;
    list->pushBackCustomItem(row);
    // The tag is the row's only record of its unit; refreshProduce, onSelect's helpers and the
    // order panel look the unit up by it.
    row->setTag(unit.id);
    if (auto icon = engine::nodeCast<engine::ImageView>(row->seekNodeByName("icon_tank"))) {
        icon->loadTexture(unit.icon);
    }
    if (auto title = engine::nodeCast<engine::Text>(row->seekNodeByName("text_title"))) {
        title->setString(StringRes::text(unit.name));
        Common::setUnitTitleColor(title, unit);
    }
    if (auto info = engine::nodeCast<engine::Text>(row->seekNodeByName("text_info"))) {
        // The real count is written by refreshProduce when a window shows the list, as the list is
        // built without reference to a player.
        info->setString(StringRes::format("cur_num", 0));
    }
}

// Gives null when the layout or its list view is missing. Null entries among the units are
// skipped.
std::unique_ptr<TankFactory::ProduceList> buildList(const std::vector<const Tank::Row*>& units) {
    auto out = std::make_unique<TankFactory::ProduceList>();
    out->layout = engine::LayoutLoader::load(TankFactory::kTabLayout);
    if (!out->layout) return nullptr;
    out->list = out->layout.find<engine::ListView>("listview");
    if (!out->list) return nullptr;
    for (const auto* unit : units) {
        if (unit) addRow(out->list, *unit);
    }
    return out;
}

// What differs between the factories and the refit workshop.
struct Mode {
    const char* action;
    const char* orderMethod;  // also the text key of tab 2 and of the order button
    const char* emptyText;
    const char* doneText;
};

// Every building other than the refit workshop gets the tank factory's names; create has refused
// other buildings before this matters.
Mode modeOf(int64_t buildingId) {
    if (buildingId == BuildingId::RefitWorkshop) {
        return {"ReformFactoryAction", "reform", "no_reform_tank", "reform_complt"};
    }
    return {"TankFactoryAction", "produce", "no_produce_tank", "produce_complt"};
}

// The cost of one unit in iron ore, oil, lead and titanium.
std::array<long long, 4> unitCost(const Tank::Row& u, bool refit) {
    if (refit) return {u.reformFerrum, u.reformOil, u.reformLead, u.reformTitanium};
    return {u.needFerrum, u.needOil, u.needLead, u.needTitanium};
}

// Ids come from rows' tags and from the server, so the range is tested before narrowing to int.
// Null stands for no such unit, and callers test for it.
const Tank::Row* unitRow(long long id) {
    return id > 0 && id <= INT_MAX ? Tank::get(static_cast<int>(id)) : nullptr;
}

std::string unitName(long long id) {
    const Tank::Row* u = unitRow(id);
    return u ? StringRes::text(u->name) : std::string();
}

void setText(const engine::NodePtr& node, std::string_view text) {
    if (auto t = engine::nodeCast<engine::Text>(node)) t->setString(text);
}

void show(const engine::NodePtr& node, bool visible) {
    if (node) node->setVisible(visible);
}

engine::NodePtr child(const engine::NodePtr& root, std::string_view name) {
    return root ? root->seekNodeByName(name) : nullptr;
}

// A copy of the `content` node of a layout, loaded once.
WidgetPtr contentOf(const char* layout) {
    auto loaded = engine::LayoutLoader::load(layout);
    auto content = loaded ? loaded.find("content") : nullptr;
    if (!content) return nullptr;
    return engine::nodeCast<engine::Widget>(content->clone());
}

// A child of a tab page's root: its rows have nodes of the same names.
engine::NodePtr pageChild(const engine::LayoutResult& page, const char* name) {
    return page.root ? page.root->getChildByName(name) : nullptr;
}

// Unit rows and the panels of open rows stand in the same list view; the tag is what tells them
// apart.
bool isPanel(const WidgetPtr& w) {
    return w && (w->getTag() == TankFactory::kUnitPanelTag || w->getTag() == TankFactory::kOrderPanelTag);
}

PlayerState& player() { return *PlayerData::getInstanse(); }

}  // namespace

// ---- the shared lists ---------------------------------------------------------------

void TankFactory::preload() {
    // Later calls find the lists already kept, so the rows are made once and reused by each
    // window.
    keptOf<Lists>().loadOnce([] {
        if (Tank::rows().empty())
            engine::log("TankFactory: the unit table is empty; the production lists have no rows");
        auto lists = std::make_unique<Lists>();
        lists->factories = buildList(Tank::factoryList());
        lists->refit = buildList(Tank::refitList());
        return lists;
    });
}

const TankFactory::ProduceList* TankFactory::getPrePro(int buildingId) {
    preload();
    // Null while the lists are being built.
    const auto* lists = keptOf<Lists>().get();
    if (!lists) return nullptr;
    return buildingId == BuildingId::RefitWorkshop ? lists->refit.get() : lists->factories.get();
}

void TankFactory::resetForTests() { keptOf<Lists>().reset(); }

// The higher level of the two tank factories. refreshProduce uses it to unlock refits, so levels 3
// and 7 open what needs 7.
int64_t TankFactory::getMaxFactoryLv() {
    const PlayerState& s = player();
    return std::max(PlayerDataBuild::getBaseBuildLv(s, BuildingId::TankFactory),
                    PlayerDataBuild::getBaseBuildLv(s, BuildingId::SecondTankFactory));
}

// ---- the window ---------------------------------------------------------------------

std::shared_ptr<PanelTabLayer> TankFactory::create(const engine::NodePtr& parent, const BaseBuildVO& record) {
    const int64_t id = record.templateId;
    // Refused before any window is made, so callers must expect null.
    if (id != BuildingId::TankFactory && id != BuildingId::SecondTankFactory && id != BuildingId::RefitWorkshop) {
        engine::logf("TankFactory: building {} makes no units; no window", id);
        return nullptr;
    }
    const Mode mode = modeOf(id);
    auto window = PanelTabLayer::create<TankFactory>(
        parent, {BuildingWindow::title(id, record.buildLv),
                 std::vector<std::string>{StringRes::text("build"), StringRes::text(mode.orderMethod),
                                          StringRes::text("producing")}});
    // Set before init, because init selects tab 1 and showTab hands the scene to the building
    // page.
    window->scene_ = parent;
    window->init(record);
    return window;
}

void TankFactory::init(const BaseBuildVO& record) {
    setName("TankFactory");
    // Copied before the tab handlers run, since they read the building id and level from it.
    record_ = record;
    std::weak_ptr<TankFactory> weak = std::static_pointer_cast<TankFactory>(shared_from_this());
    // The handlers hold the window weakly, because the window keeps them itself.
    for (int i = 1; i <= 3; ++i) {
        registerTabEvent(i, [weak, i] {
            if (auto self = weak.lock()) self->showTab(i);
        });
    }
    setTabSelect(1);
    const Mode mode = modeOf(record_.templateId);
    // A building at level 0 has no queue to ask for.
    if (record_.buildLv > 0) {
        Connect::sendMsg(
            mode.action, "getProduceQueue", Json{{"buildId", record_.templateId}},
            [weak](const Json& reply) {
                // With the window gone the reply is dropped whole, the job list included; the next
                // window asks again.
                auto self = weak.lock();
                if (!self) return;
                self->jobs() = JsonRecord::readList<ProducingTankVO>(JsonRecord::field(reply, "list"));
                self->readItems(reply);
                // Has no effect while tab 3 has not been shown, as there is no job list yet;
                // showJobs fills the rows from the same jobs later.
                self->rebuildJobs();
            },
            false);
    }
    jobs().clear();
    // The timer redraws what the player state holds and does no counting itself. It does no work
    // while another tab is shown.
    schedule(
        [weak](float) {
            if (auto self = weak.lock(); self && self->shownTab_ == 3) self->redrawJobs();
        },
        kRedrawSeconds, kRedrawKey);
    NoviceGuide::complete("TankFactory", "0", ptr());
}

void TankFactory::onExit() {
    unschedule(kRedrawKey);
    PanelTabLayer::onExit();
}

// The jobs belong to the player state, not to the window, so they outlast it and a const method
// can hand out a changeable list. Looking up a building for the first time adds an empty list
// under its key.
std::vector<ProducingTankVO>& TankFactory::jobs() const {
    return player().producingTank["key" + std::to_string(record_.templateId)];
}

// Reads the level from the player state instead of the copied record, so a building finished while
// the window is open counts at once.
bool TankFactory::canProduce() const { return PlayerDataBuild::getBaseBuildLv(player(), record_.templateId) >= 1; }

// Null until tab 2 has been shown with its list loaded.
std::shared_ptr<engine::ListView> TankFactory::orderList() const { return orders_ ? orders_->list : nullptr; }

// Null until tab 3 has been shown.
std::shared_ptr<engine::ListView> TankFactory::jobList() const {
    return jobsPage_ ? jobsPage_.find<engine::ListView>("listview") : nullptr;
}

// Replaces the owned item counts with those in the reply's text, written as id:count pairs with
// commas between them. "12:5,13:0" gives 5 of item 12 and 0 of item 13. A reply without that text
// changes nothing.
void TankFactory::readItems(const Json& reply) {
    const Json& text = JsonRecord::field(reply, "needItems");
    if (!text.is_string()) return;  // the counts known stay
    ownItems_.clear();
    for (const auto& pair : StringTemp::Split(text.get<std::string>(), ",")) {
        const auto parts = StringTemp::Split(pair, ":");
        if (parts.size() != 2) continue;
        const auto id = StringTemp::toNumber(parts[0]);
        const auto count = StringTemp::toNumber(parts[1]);
        // A pair that isn't numeric is logged and skipped, so one bad pair doesn't cost the
        // others.
        if (!id || !count || !id->is_number_integer() || !count->is_number()) {
            engine::logf("TankFactory: item count \"{}\" skipped", pair);
            continue;
        }
        const long long key = id->get<long long>();
        if (key <= 0 || key > INT_MAX) continue;
        // If an id comes twice, the later count wins. A fractional count loses its fraction: 5.9
        // becomes 5.
        ownItems_[static_cast<int>(key)] = static_cast<long long>(count->get<double>());
    }
}

// ---- tabs ---------------------------------------------------------------------------

void TankFactory::showTab(int index) {
    // Ordering and jobs need a built building. The refusal sends the player back to tab 1 and
    // leaves before shownTab_ takes the refused index.
    if (index != 1 && !canProduce()) {
        PromptView::type1(StringRes::text("notice"), StringRes::text("build_notice3"), StringRes::text("ok"));
        setTabSelect(1);
        return;
    }
    shownTab_ = index;
    // Made on the first showing and from then on just hidden and shown.
    if (index == 1 && !buildPage_) {
        buildPage_ = BuildView::create(scene_.lock(), record_);
        addChild(buildPage_);
    }
    if (index == 2) showOrders();
    if (index == 3) showJobs();
    show(buildPage_, index == 1);
    // orders_ stays set after the list has been given back, and the shared list may by then stand
    // in another window. holdsList_ keeps this window from changing its visibility there.
    if (orders_ && holdsList_) show(orders_->layout.root, index == 2);
    show(jobsPage_.root, index == 3);
}

void TankFactory::showOrders() {
    if (!holdsList_) {
        // If the list is missing, orders_ goes back to null, and the next selection of the tab
        // tries again.
        orders_ = getPrePro(static_cast<int>(record_.templateId));
        if (!orders_ || !orders_->list) {
            engine::log("TankFactory: no order list to show");
            orders_ = nullptr;
            return;
        }
        // The list stands in one window at a time: take it from any other.
        orders_->layout.root->removeFromParent();
        addChild(orders_->layout.root);
        holdsList_ = true;
        std::weak_ptr<TankFactory> weak = std::static_pointer_cast<TankFactory>(shared_from_this());
        // Closing must return the list, or it would leave with its panels open and its listener
        // still set.
        registerCloseEvent([weak](const engine::NodePtr&) {
            if (auto self = weak.lock()) self->giveListBack();
        });
        orders_->list->addEventListener([weak](engine::ListView* list, engine::ListView::EventType e) {
            // Acts at the end of a tap and ignores the list's other events.
            if (e != engine::ListView::EventType::ON_SELECTED_ITEM_END) return;
            auto self = weak.lock();
            if (!self || !list) return;
            self->onSelect(list->getItem(list->getCurSelectedIndex()));
        });
        // The list uses the same layout as the job page, whose empty-list text and button have no
        // use here.
        show(pageChild(orders_->layout, "text_info"), false);
        show(pageChild(orders_->layout, "btn_ok"), false);
    }
    // Runs on each selection of the tab, so counts, locks and open order panels follow what
    // changed meanwhile.
    refreshProduce();
}

void TankFactory::showJobs() {
    // The page is built once. A failed load leaves it empty, so the next selection tries again.
    if (jobsPage_) return;
    jobsPage_ = engine::LayoutLoader::load(kTabLayout);
    if (!jobsPage_) return;
    addChild(jobsPage_.root);
    setText(pageChild(jobsPage_, "text_info"), StringRes::text(modeOf(record_.templateId).emptyText));
    std::weak_ptr<TankFactory> weak = std::static_pointer_cast<TankFactory>(shared_from_this());
    if (auto ok = engine::nodeCast<engine::Button>(pageChild(jobsPage_, "btn_ok"))) {
        ok->setTitleText(StringRes::text(modeOf(record_.templateId).orderMethod));
        ok->addClickEventListener([weak](engine::Widget*) {
            MyAudio::playButtonEffect();
            // The empty job page leads to the order tab; setTabSelect goes through showTab and its
            // level check.
            if (auto self = weak.lock()) self->setTabSelect(2);
        });
    }
    rebuildJobs();
}

// Every open panel leaves the shared list and every row is closed again, so
// that the next window finds the list closed; the list itself stays.
void TankFactory::giveListBack() {
    if (!holdsList_ || !orders_ || !orders_->list) return;
    auto list = orders_->list;
    // Runs backwards because a removal shifts the items after it. With panels at 3 and 4, removing
    // 4 first leaves 3 in place.
    for (long i = static_cast<long>(list->getItemCount()) - 1; i >= 0; --i) {
        auto item = list->getItem(i);
        if (isPanel(item)) {
            list->removeItem(i);
        } else if (auto check = engine::nodeCast<engine::CheckBox>(child(item, "check_detail"))) {
            check->setSelected(false);
        }
    }
    // An empty listener takes the place of this window's, so a tap on the lent list no longer
    // comes here.
    list->addEventListener({});
    list->jumpToTop();
    orders_->layout.root->removeFromParent();
    holdsList_ = false;
}

// ---- the order list -----------------------------------------------------------------

int TankFactory::checkMaxProduce(int unitId) const {
    // A set override wins before any cost is looked at.
    if (maxOverride_) return *maxOverride_;
    const Tank::Row* u = unitRow(unitId);
    if (!u) return 0;
    const BasicData b = PlayerData::getInstanse()->basic();
    const std::array<long long, 4> owned = {b.ferrum, b.oil, b.lead, b.titanium};
    const auto cost = unitCost(*u, isRefit());
    // Starts at the cap, and each need can lower it. With 1000 iron ore at 300 a unit and 500 oil
    // at 100, the limits are 3 and 5, so the batch is at most 3.
    long long most = kMaxBatch;
    for (size_t i = 0; i < 4; ++i) {
        // A cost of 0 sets no limit and must not be divided by. A negative stock counts as 0.
        if (cost[i] > 0) most = std::min(most, std::max(0LL, owned[i]) / cost[i]);
    }
    for (const auto& need : u->needItems) {
        if (need.count <= 0) continue;
        const auto it = ownItems_.find(need.itemId);
        // An item missing from the counts is taken as none owned, which brings the batch to 0 when
        // the unit needs it.
        const long long have = it == ownItems_.end() ? 0 : it->second;
        most = std::min(most, std::max(0LL, have) / need.count);
    }
    // Each refit uses up one source unit, so their number is a limit too.
    if (isRefit()) most = std::min(most, PlayerDataBuild::getUnitCountById(player(), u->reformNeed));
    return static_cast<int>(std::clamp(most, 0LL, static_cast<long long>(kMaxBatch)));
}

void TankFactory::refreshProduce() {
    auto list = orderList();
    if (!list || !holdsList_) return;
    const int64_t level = PlayerDataBuild::getBaseBuildLv(player(), record_.templateId);
    // Refits unlock by the better tank factory, not by the workshop's own level; a factory's units
    // unlock by the level of that factory.
    const int64_t unlockAt = isRefit() ? getMaxFactoryLv() : level;
    std::map<long long, long long> owned;
    // The stock can hold several records of one unit, so they are added up: 5 and 3 are shown as
    // 8.
    for (const auto& t : player().tanks) owned[t.baseId] += t.num;
    const auto& items = list->getItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& row = items[i];
        if (isPanel(row)) continue;
        const Tank::Row* u = unitRow(row->getTag());
        if (!u) continue;
        const auto count = owned.find(u->id);
        setText(child(row, "text_info"), StringRes::format("cur_num", count == owned.end() ? 0 : count->second));
        // A unit needing level 5 is open at level 5 and locked at 4.
        const bool locked = u->unlocklevel > unlockAt;
        show(child(row, "text_need"), locked);
        // More than display: onSelect treats a row whose time is hidden as locked.
        show(child(row, "text_time"), !locked);
        show(child(row, "check_detail"), !locked);
        if (locked) {
            setText(child(row, "text_need"), StringRes::format("need_tankfactory", u->unlocklevel));
        } else {
            setText(child(row, "text_time"),
                    StringTemp::toTime(static_cast<double>(
                        Buildings::getTankNeedTime(record_.buildLv, u->id, record_.templateId))));
        }
    }
    // Each order panel is set up again for the row two places above it.
    for (size_t i = 2; i < items.size(); ++i) {
        if (items[i]->getTag() == kOrderPanelTag) setupOrderPanel(items[i], items[i - 2]->getTag());
    }
}

void TankFactory::onSelect(const WidgetPtr& row) {
    // Taps are dropped while a row is opening or closing, so the list isn't changed twice at once,
    // and a tap on a panel isn't one on a row.
    if (!row || animating_ || isPanel(row)) return;
    auto time = child(row, "text_time");
    if (!time || !time->isVisible()) return;  // a locked unit
    auto check = engine::nodeCast<engine::CheckBox>(child(row, "check_detail"));
    // The check box is the record of whether a row is open; insertPanels and closeRow set it when
    // their work is done.
    if (check && check->isSelected()) {
        closeRow(row);
    } else {
        openRow(row);
    }
}

void TankFactory::openRow(const WidgetPtr& row) {
    auto list = orderList();
    if (!list) return;
    // A guided opening takes no time, so the delayed step below comes without the slide.
    const float seconds = guided_ ? 0.0f : kSlideSeconds;
    animating_ = true;
    // The row slides to the top of the visible list; the panels go in below it.
    const float rowTop = row->getPositionY() + row->getContentSize().height;
    const float viewHeight = list->getContentSize().height;
    list->getInnerContainer()->stopAllActions();
    // With a view 600 high and a row top at 900, the content moves to -300 and the row touches the
    // top edge. A row top at 400 would give 200, which is cut to 0.
    list->getInnerContainer()->runAction(engine::MoveTo::create(
        seconds, {list->getInnerContainerPosition().x, std::min(0.0f, viewHeight - rowTop)}));
    std::weak_ptr<TankFactory> weak = std::static_pointer_cast<TankFactory>(shared_from_this());
    std::weak_ptr<engine::Widget> weakRow = row;
    scheduleOnce(
        [weak, weakRow](float) {
            auto self = weak.lock();
            auto r = weakRow.lock();
            if (!self) return;
            // Cleared before the row is tested, so a row that has gone can't leave the list deaf
            // to taps.
            self->animating_ = false;
            if (r) self->insertPanels(r);
        },
        seconds, "TankFactoryOpen" + std::to_string(row->getTag()));
}

void TankFactory::insertPanels(const WidgetPtr& row) {
    auto list = orderList();
    const Tank::Row* u = unitRow(row->getTag());
    if (!list || !u) return;
    // The index is looked up now, after the slide, because the list may have changed since the
    // tap. A row no longer listed gives a negative index.
    const long at = list->getIndex(row);
    if (at < 0) return;
    auto unitPanel = contentOf(kUnitPanelLayout);
    auto orderPanel = contentOf(kOrderPanelLayout);
    if (!unitPanel || !orderPanel) {
        engine::log("TankFactory: the unit or order panel layout is missing; the row stays closed");
        return;
    }
    // Tagged before going into the list, as refreshProduce and giveListBack know panels by these
    // tags.
    unitPanel->setTag(kUnitPanelTag);
    orderPanel->setTag(kOrderPanelTag);
    if (auto icon = engine::nodeCast<engine::ImageView>(child(unitPanel, "Image_1"))) icon->loadTexture(u->icon);
    setText(child(unitPanel, "textLife"), TableFile::shortNumber(u->hp));
    setText(child(unitPanel, "textAttack"), TableFile::shortNumber(u->atk));
    if (auto kind = engine::nodeCast<engine::ImageView>(child(unitPanel, "Image_4"))) {
        kind->loadTexture(Tank::attackTypeIcon(u->type));
    }
    setText(child(unitPanel, "textAttackType"), StringRes::text(Tank::attackTypeKey(u->type)));
    std::weak_ptr<TankFactory> weak = std::static_pointer_cast<TankFactory>(shared_from_this());
    const int unitId = u->id;
    if (auto detail = engine::nodeCast<engine::Button>(child(unitPanel, "btnDetail"))) {
        detail->addClickEventListener([weak, unitId](engine::Widget*) {
            MyAudio::playButtonEffect();
            auto self = weak.lock();
            if (auto scene = self ? self->scene_.lock() : nullptr) TankInfoPanel::show(scene, unitId);
        });
    }
    list->insertCustomItem(unitPanel, at + 1);
    list->insertCustomItem(orderPanel, at + 2);
    // Called with both panels in place, since it finds the order panel's unit two places above and
    // fills the panel from it.
    refreshProduce();
    // The new positions and inner height are needed by the sums below.
    list->doLayout();
    // The slide's end was reckoned without the panels.
    list->getInnerContainer()->stopAllActions();
    // The row stays at the top.
    const float rowTop = row->getPositionY() + row->getContentSize().height;
    // The lowest allowed offset shows the end of the list at the bottom of the view: a view of 600
    // over content of 1500 gives -900. A row top at 1400 asks for -800, which is within the range.
    const float lowest = list->getContentSize().height - list->getInnerContainerSize().height;
    list->setInnerContainerPosition(
        {list->getInnerContainerPosition().x, std::clamp(list->getContentSize().height - rowTop, lowest, 0.0f)});
    // Set last, so that a row whose panels could not be made still counts as closed.
    if (auto check = engine::nodeCast<engine::CheckBox>(child(row, "check_detail"))) check->setSelected(true);
    if (guided_) {
        // The flag covers one opening; the next tap slides as usual.
        guided_ = false;
        list->scrollToTop(0.01f, false);
    }
}

void TankFactory::closeRow(const WidgetPtr& row) {
    auto list = orderList();
    if (!list) return;
    const long at = list->getIndex(row);
    auto unitPanel = list->getItem(at + 1);
    auto orderPanel = list->getItem(at + 2);
    // The panels vanish at once and leave the list after the delay.
    show(unitPanel, false);
    show(orderPanel, false);
    animating_ = true;
    std::weak_ptr<TankFactory> weak = std::static_pointer_cast<TankFactory>(shared_from_this());
    std::weak_ptr<engine::Widget> weakRow = row;
    scheduleOnce(
        [weak, weakRow](float) {
            auto self = weak.lock();
            if (!self) return;
            self->animating_ = false;
            auto r = weakRow.lock();
            auto l = self->orderList();
            if (!r || !l) return;
            // Both panels below the row go, whatever moved meanwhile.
            for (int k = 0; k < 2; ++k) {
                const long i = l->getIndex(r);
                auto next = l->getItem(i + 1);
                // The index is taken anew for each removal, and the item below the row goes only
                // if it is a panel, so the next unit's row can't be removed by mistake.
                if (isPanel(next)) l->removeItem(i + 1);
            }
            // The chosen batch is forgotten; opening the row again starts from the largest one.
            self->batch_.erase(r->getTag());
            if (auto check = engine::nodeCast<engine::CheckBox>(child(r, "check_detail"))) check->setSelected(false);
        },
        guided_ ? 0.0f : kSlideSeconds, "TankFactoryClose" + std::to_string(row->getTag()));
}

// Once set, checkMaxProduce returns this number for any unit, whatever its cost.
void TankFactory::setMaxProduceNum(int n) { maxOverride_ = std::clamp(n, 0, kMaxBatch); }

// Opens the item at a 0-based index without the slide. The index counts list items, so the panels
// of open rows count too, and the list exists only after tab 2 has been shown. On an open row it
// acts as a tap does and closes it.
void TankFactory::expandIndex(int index) {
    auto list = orderList();
    if (!list || index < 0 || index >= static_cast<int>(list->getItemCount())) {
        engine::logf("TankFactory: no row {} to open", index);
        return;
    }
    guided_ = true;
    onSelect(list->getItem(index));
}

// ---- the order panel ----------------------------------------------------------------

void TankFactory::setupOrderPanel(const WidgetPtr& panel, int unitId) {
    const Tank::Row* u = unitRow(unitId);
    if (!panel || !u) return;
    const int most = checkMaxProduce(unitId);
    // With nothing affordable the panel still shows the needs of one unit, so the player sees what
    // is short.
    const int shown = std::max(1, most);
    auto slider = engine::nodeCast<engine::Slider>(child(panel, "slider"));
    auto less = engine::nodeCast<engine::Button>(child(panel, "btn_less"));
    auto more = engine::nodeCast<engine::Button>(child(panel, "btn_more"));
    auto ok = engine::nodeCast<engine::Button>(child(panel, "btn_ok"));
    if (slider) slider->setPercent(100);
    // With a largest batch of 0 there is nothing to choose or order, so the controls are off.
    for (const auto& w : std::initializer_list<WidgetPtr>{slider, less, more, ok}) Common::setButtonEnabled(w, most > 0);
    if (ok) {
        showShader::buttonToGray(ok);
        ok->setTitleText(StringRes::text(modeOf(record_.templateId).orderMethod));
    }

    // The needs: iron ore, oil, lead, titanium, the items, the refit's source unit.
    struct Need {
        std::string icon, name;
        long long owned, perUnit;
        float iconScale = 1.0f;
    };
    const BasicData b = PlayerData::getInstanse()->basic();
    const auto cost = unitCost(*u, isRefit());
    // The first four needs are listed even at a cost of 0, in the order unitCost returns them.
    std::vector<Need> needs = {
        {ResIconCfg::path("ferrum"), StringRes::text("iron_ore"), b.ferrum, cost[0]},
        {ResIconCfg::path("oil"), StringRes::text("oil"), b.oil, cost[1]},
        {ResIconCfg::path("lead"), StringRes::text("vanadium"), b.lead, cost[2]},
        {ResIconCfg::path("titanium"), StringRes::text("titanium"), b.titanium, cost[3]},
    };
    for (const auto& need : u->needItems) {
        const gItem::Row* item = gItem::get(need.itemId);
        const auto it = ownItems_.find(need.itemId);
        needs.push_back({item ? item->icon : std::string(), item ? StringRes::text(item->name) : std::string(),
                         it == ownItems_.end() ? 0 : it->second, need.count});
    }
    if (isRefit()) {
        const Tank::Row* source = unitRow(u->reformNeed);
        // One source unit goes into each refit, and its picture is drawn at half size.
        needs.push_back({source ? source->icon : std::string(), source ? StringRes::text(source->name) : std::string(),
                         PlayerDataBuild::getUnitCountById(player(), u->reformNeed), 1, 0.5f});
    }
    auto list = engine::nodeCast<engine::ListView>(child(panel, "listview"));
    if (list) {
        // The panel may be set up again by refreshProduce, so the old needs go first.
        list->removeAllItems();
        for (const auto& n : needs) {
            auto row = engine::nodeCast<engine::Widget>(BuildingWindow::requirementRow());
            if (!row) break;
            list->pushBackCustomItem(row);
            // The tag holds the need of one unit; showBatch multiplies it by the batch. It is cut
            // to the int range because a tag is an int.
            row->setTag(static_cast<int>(std::clamp<long long>(n.perUnit, 0, INT_MAX)));
            if (auto icon = engine::nodeCast<engine::ImageView>(child(row, "Image_1"))) {
                icon->loadTexture(n.icon);
                icon->setScale(n.iconScale);
            }
            setText(child(row, "category"), n.name);
            setText(child(row, "own"), StringTemp::toNumText(static_cast<double>(n.owned)));
            show(child(row, "more"), false);
            // Judged at the shown batch. With 200 owned and 300 a unit, a batch of 1 is short. The
            // marks aren't redrawn when the batch changes.
            const bool shortOf = n.perUnit * shown > n.owned;
            if (auto mark = engine::nodeCast<engine::ImageView>(child(row, "Image_8"))) {
                mark->loadTexture(shortOf ? kIconShort : kIconMet);
            }
        }
    }
    std::weak_ptr<TankFactory> weak = std::static_pointer_cast<TankFactory>(shared_from_this());
    std::weak_ptr<engine::Widget> weakPanel = panel;
    // Holds the largest batch, 0 included; the order button raises it to at least 1.
    batch_[unitId] = most;
    // Wraps a step, which turns the present batch into a wanted one, as a listener. It captures
    // window and panel weakly, because the panel's own buttons keep the listener.
    auto change = [weak, weakPanel, unitId](auto fn) {
        return [weak, weakPanel, unitId, fn](auto&&...) {
            auto self = weak.lock();
            auto p = weakPanel.lock();
            if (!self || !p) return;
            // Worked out again at each change, since the stock may have moved since the panel was
            // set up. If nothing can be made any more, the change is dropped.
            const int most = self->checkMaxProduce(unitId);
            if (most <= 0) return;
            // Less at 1 stays at 1, and more at the largest batch stays there.
            const int n = std::clamp(fn(self->batch_[unitId], most, p), 1, most);
            self->batch_[unitId] = n;
            // The buttons bring the slider along: 3 of 7 puts it at 43. When the slider itself
            // made the change it is left where the player holds it.
            if (auto s = engine::nodeCast<engine::Slider>(child(p, "slider")); s && !fn.movesSlider) {
                s->setPercent(static_cast<int>(std::lround(100.0 * n / most)));
            }
            self->showBatch(p, unitId, n);
        };
    };
    struct Less {
        bool movesSlider = false;
        int operator()(int n, int, const WidgetPtr&) const { return n - 1; }
    };
    struct More {
        bool movesSlider = false;
        int operator()(int n, int, const WidgetPtr&) const { return n + 1; }
    };
    struct FromSlider {
        bool movesSlider = true;
        int operator()(int, int most, const WidgetPtr& p) const {
            auto s = engine::nodeCast<engine::Slider>(child(p, "slider"));
            // Rounded down: 50 percent of 7 is 3.5 and gives 3. At 0 percent the result is 0,
            // which the caller raises to 1.
            return static_cast<int>(std::floor((s ? s->getPercent() : 100) / 100.0 * most));
        }
    };
    if (less) {
        less->addClickEventListener([f = change(Less{})](engine::Widget* w) {
            MyAudio::playButtonEffect();
            f(w);
        });
    }
    if (more) {
        more->addClickEventListener([f = change(More{})](engine::Widget* w) {
            MyAudio::playButtonEffect();
            f(w);
        });
    }
    if (slider) {
        slider->addEventListener([f = change(FromSlider{})](engine::Slider* s, engine::Slider::EventType e) {
            if (e == engine::Slider::EventType::ON_PERCENTAGE_CHANGED) f(s);
        });
    }
    if (ok) {
        ok->addClickEventListener([weak, unitId](engine::Widget*) {
            MyAudio::playButtonEffect();
            // The batch is read at the tap, so the order takes the last choice.
            if (auto self = weak.lock()) self->order(unitId, std::max(1, self->batch_[unitId]));
        });
    }
    // Comes after the needs are listed, because showBatch writes the required amounts into their
    // rows.
    showBatch(panel, unitId, shown);
    // showBatch has just written 1 here; the amounts of one unit stay, but the number itself says
    // 0.
    if (most <= 0) setText(child(panel, "num_tank"), "0");
}

// Writes what depends on the batch: its number, its total time and each need. At 90 s a unit and a
// batch of 4 the time is 360 s. The need is multiplied as a double, so a large tag can't overflow
// an int.
void TankFactory::showBatch(const WidgetPtr& panel, int unitId, int n) {
    const int64_t one = Buildings::getTankNeedTime(record_.buildLv, unitId, record_.templateId);
    setText(child(panel, "num_tank"), std::to_string(n));
    setText(child(panel, "text_time"), StringTemp::toTime(static_cast<double>(one) * n));
    auto list = engine::nodeCast<engine::ListView>(child(panel, "listview"));
    if (!list) return;
    for (const auto& row : list->getItems()) {
        setText(child(row, "require"), StringTemp::toNumText(static_cast<double>(row->getTag()) * n));
    }
}

void TankFactory::order(int unitId, int n) {
    const Mode mode = modeOf(record_.templateId);
    std::weak_ptr<TankFactory> weak = std::static_pointer_cast<TankFactory>(shared_from_this());
    // Captured beside the weak window, so the reply can find the building's job list after the
    // window has closed.
    const int64_t building = record_.templateId;
    Connect::sendMsg(
        mode.action, mode.orderMethod, Json{{"buildId", building}, {"baseId", unitId}, {"num", n}},
        [weak, building](const Json& reply) {
            const int64_t state = JsonRecord::getInt(reply, "state");
            auto self = weak.lock();
            auto& list = player().producingTank["key" + std::to_string(building)];
            // State 1 means the order was taken: the new job joins the end of the list, and the
            // window, if still there, moves to tab 3.
            if (state == 1) {
                if (self) self->readItems(reply);
                if (const Json& info = JsonRecord::field(reply, "info"); info.is_object()) player().applyPlayerInfo(info);
                // The one job is wrapped in an array so that the list reader can be used for it.
                const auto job = JsonRecord::readList<ProducingTankVO>(Json::array({JsonRecord::field(reply, "produce")}));
                list.insert(list.end(), job.begin(), job.end());
                if (self) {
                    // Needed before the tab change, because showJobs does nothing when its page
                    // already exists.
                    self->rebuildJobs();
                    self->setTabSelect(3);
                }
                return;
            }
            if (state != 2 || !self) return;
            // Every queue busy: offer to finish the first job with time left.
            const auto it = std::find_if(list.begin(), list.end(), [](const auto& j) { return j.remainTime > 0; });
            if (it == list.end()) return;
            // A copy, since the list may change before the player answers the dialog.
            const ProducingTankVO job = *it;
            ManyDialogInfo::more_produce_queues(job.remainTime, "queueNum",
                                                PlayerData::getInstanse()->basic().produceFreeGold,
                                                [weak, job] {
                                                    if (auto s = weak.lock()) s->speedUp(job);
                                                });
        });
}

// ---- the jobs -----------------------------------------------------------------------

void TankFactory::rebuildJobs() {
    auto list = jobList();
    if (!list) return;
    list->removeAllItems();
    for (const auto& job : jobs()) {
        // Finished jobs get no row, so row k shows the k-th job with time left, which redrawJobs
        // relies on.
        if (job.remainTime <= 0) continue;
        auto row = contentOf(kJobLayout);
        if (!row) break;
        if (auto speed = engine::nodeCast<engine::Button>(child(row, "btn_speed"))) showShader::buttonToGray(speed);
        list->pushBackCustomItem(row);
        fillJob(row, job);
    }
    const bool empty = list->getItemCount() == 0;
    show(pageChild(jobsPage_, "text_info"), empty);
    show(pageChild(jobsPage_, "btn_ok"), empty);
}

// Fills the existing rows again instead of making new ones. When the first of three jobs ends, the
// first two rows take the second and third job, and the last row is removed. More jobs than rows
// calls for a full rebuild.
void TankFactory::redrawJobs() {
    auto list = jobList();
    if (!list) return;
    size_t k = 0;
    for (const auto& job : jobs()) {
        if (job.remainTime <= 0) continue;
        if (k >= list->getItemCount()) {
            rebuildJobs();
            return;
        }
        fillJob(list->getItem(static_cast<long>(k)), job);
        ++k;
    }
    while (list->getItemCount() > k) list->removeLastItem();
    const bool empty = k == 0;
    show(pageChild(jobsPage_, "text_info"), empty);
    show(pageChild(jobsPage_, "btn_ok"), empty);
}

void TankFactory::fillJob(const WidgetPtr& row, const ProducingTankVO& job) {
    const Tank::Row* u = unitRow(job.baseId);
    setText(child(row, "text_title"), unitName(job.baseId) + "*" + std::to_string(job.num));
    if (auto icon = engine::nodeCast<engine::ImageView>(child(row, "icon_item")); icon && u) icon->loadTexture(u->icon);
    // A total of 1 s would divide by 0: such a job shows full as soon as it runs.
    const double span = job.totalTime - 1;
    const double progress =
        span > 0 ? (job.totalTime - job.remainTime) / span * 100.0 : (job.remainTime <= job.totalTime ? 100.0 : -1.0);
    const BasicData b = PlayerData::getInstanse()->basic();
    long long price = Common::getSpendByTime(job.remainTime);
    // A price up to the player's free limit costs nothing: with a limit of 5, a price of 5 becomes
    // 0 and 6 stays 6.
    if (price <= b.produceFreeGold) price = 0;
    auto coin = child(row, "Text_coin");
    setText(coin, std::to_string(price));
    if (auto t = engine::nodeCast<engine::Text>(coin)) {
        const auto& c = price > b.gold ? CommonColor::Red : CommonColor::White;
        t->setTextColor(engine::Color4B(c.r, c.g, c.b, 255));
    }
    auto bar = engine::nodeCast<engine::LoadingBar>(child(row, "progress"));
    auto speed = engine::nodeCast<engine::Button>(child(row, "btn_speed"));
    // More time left than the job's own total gives a negative progress, which marks a job still
    // waiting for its turn. It shows no price and can't be sped up.
    const bool waiting = progress < 0;
    if (bar) bar->setPercent(waiting || !std::isfinite(progress) ? 0.0f : static_cast<float>(std::clamp(progress, 0.0, 100.0)));
    setText(child(row, "text_time"), waiting ? StringRes::text("waiting") : StringTemp::toTime(job.remainTime));
    Common::setButtonEnabled(speed, !waiting);
    show(coin, !waiting);
    show(child(row, "Sprite_coin"), !waiting);
    std::weak_ptr<TankFactory> weak = std::static_pointer_cast<TankFactory>(shared_from_this());
    const int64_t jobId = job.id;
    // Finds the job by its id at the moment of the tap, because the time left has changed since
    // the row was filled and the job may be gone. Without it the tap does nothing.
    auto current = [weak, jobId]() -> std::optional<ProducingTankVO> {
        auto self = weak.lock();
        if (!self) return std::nullopt;
        for (const auto& j : self->jobs()) {
            if (j.id == jobId) return j;
        }
        return std::nullopt;
    };
    if (speed) {
        speed->addClickEventListener([weak, current](engine::Widget*) {
            MyAudio::playButtonEffect();
            auto self = weak.lock();
            if (auto j = current(); self && j) {
                // The price is worked out again from the time now left, so it can have dropped to
                // free since the last redraw.
                long long p = Common::getSpendByTime(j->remainTime);
                if (p <= PlayerData::getInstanse()->basic().produceFreeGold) p = 0;
                if (p > 0) {
                    // A priced speed-up asks first, while a free one is sent at once. The dialog
                    // keeps its own copy of the job.
                    DialogUtil::speedUp(j->remainTime, [weak, job = *j] {
                        if (auto s = weak.lock()) s->speedUp(job);
                    });
                } else {
                    self->speedUp(*j);
                }
            }
        });
    }
    if (auto cancel = engine::nodeCast<engine::Button>(child(row, "btn_cancel"))) {
        cancel->addClickEventListener([weak, current](engine::Widget*) {
            MyAudio::playButtonEffect();
            auto j = current();
            if (!j) return;
            // The job is copied for the dialog, which may be answered after the rows were redrawn.
            DialogUtil::cancel([weak, job = *j] {
                if (auto s = weak.lock()) s->cancelJob(job);
            });
        });
    }
}

void TankFactory::speedUp(const ProducingTankVO& job) {
    const Mode mode = modeOf(record_.templateId);
    std::weak_ptr<TankFactory> weak = std::static_pointer_cast<TankFactory>(shared_from_this());
    const int64_t building = record_.templateId;
    Connect::sendMsg(
        mode.action, "speedUp", Json{{"buildId", building}, {"id", job.id}},
        [weak, building, baseId = job.baseId, done = mode.doneText](const Json& reply) {
            // The reply's list replaces the whole queue, so the finished job needs no separate
            // removal.
            player().producingTank["key" + std::to_string(building)] =
                JsonRecord::readList<ProducingTankVO>(JsonRecord::field(JsonRecord::field(reply, "produces"), "list"));
            if (const Json& info = JsonRecord::field(reply, "info"); info.is_object()) player().applyPlayerInfo(info);
            // The stock is replaced only when the reply carries one, so a reply without it leaves
            // the units alone.
            if (const Json& troops = JsonRecord::field(reply, "troops"); troops.is_array()) {
                player().tanks = JsonRecord::readList<TankVO>(troops);
            }
            if (auto self = weak.lock()) self->rebuildJobs();
            // The notice is shown even if the window has closed.
            FlyWordPrompt::prompt(StringRes::format(done, unitName(baseId)));
        },
        false);
}

void TankFactory::cancelJob(const ProducingTankVO& job) {
    const Mode mode = modeOf(record_.templateId);
    std::weak_ptr<TankFactory> weak = std::static_pointer_cast<TankFactory>(shared_from_this());
    const int64_t building = record_.templateId;
    Connect::sendMsg(
        mode.action, "cancel", Json{{"buildId", building}, {"id", job.id}},
        [weak, building](const Json& reply) {
            auto self = weak.lock();
            // The item counts belong to the window, so they are read only while it lives; the
            // player record and the queue below are updated either way.
            if (self) self->readItems(reply);
            if (const Json& info = JsonRecord::field(reply, "info"); info.is_object()) player().applyPlayerInfo(info);
            player().producingTank["key" + std::to_string(building)] =
                JsonRecord::readList<ProducingTankVO>(JsonRecord::field(JsonRecord::field(reply, "produces"), "list"));
            if (self) self->rebuildJobs();
        },
        false);
}
