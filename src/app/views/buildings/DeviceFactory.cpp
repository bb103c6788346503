/*
 * Runs the workshop window: one tab orders items from recipe rows that open into an order panel,
 * the other lists the running jobs. The jobs live in the player state, not in the window, so
 * replies are stored there even after the window has closed, and the window is redrawn from that
 * state. A timer counts the jobs down, stores them back and asks the server for new owned counts
 * when some finish. A row's batch is bounded by what the player can pay for, and an order that is
 * accepted adds its job and moves to the job tab.
 */
#include "app/views/buildings/DeviceFactory.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/views/kit/ViewGlobals.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/gBuilding.h"
#include "app/data/gItem.h"
#include "app/data/gItemcreat.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/util/StringTemp.h"
#include "app/views/kit/showShader.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/buildings/BuildingWindow.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/ExpandListView.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ImageView.h"
#include "engine/Layout.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/Slider.h"

namespace {

using engine::Json;
using WidgetPtr = std::shared_ptr<engine::Widget>;

// schedule in init and unschedule in onExit must use the same key, or the countdown would not be
// stopped.
constexpr const char* kTimerKey = "DeviceFactoryCountdown";
// Rows of an open recipe's needs list: crystal, then honour medals.
constexpr size_t kNeedRows = 2;
// The order panel's background and the corners kept when it is stretched.
constexpr const char* kOrderBackground = "res/pic/device_workshop/panel_order.png";
// The corners take this much from both sides, so fitNeeds stretches only an image wider and higher
// than twice the cap, 40, which leaves a middle part to stretch.
constexpr float kBackgroundCap = 20;

PlayerData& player() { return *PlayerData::getInstanse(); }

engine::NodePtr child(const engine::NodePtr& root, std::string_view name) {
    return root ? root->seekNodeByName(name) : nullptr;
}

void setText(const engine::NodePtr& root, std::string_view name, std::string_view text) {
    CardUtil::setText(child(root, name), text);
}

// Accepts null, so callers can pass the result of a lookup or a page that was not loaded yet.
void show(const engine::NodePtr& node, bool visible) {
    if (node) node->setVisible(visible);
}

template <typename T>
std::shared_ptr<T> childAs(const engine::NodePtr& root, std::string_view name) {
    return engine::nodeCast<T>(child(root, name));
}

// The `content` node of a layout, as the template rows are copied from.
engine::NodePtr contentOf(const char* layout) {
    auto loaded = engine::LayoutLoader::load(layout);
    return loaded ? loaded.find("content") : nullptr;
}

// The gItem row of an id the server or a table names; null (logged once a
// call) for one the catalogue lacks.
const gItem::Row* itemRow(int64_t id) {
    // The range is checked before the cast to int, since a larger id could wrap onto a valid one:
    // 4294967297 would become 1.
    const gItem::Row* row = id > 0 && id <= std::numeric_limits<int>::max() ? gItem::get(static_cast<int>(id)) : nullptr;
    if (!row) engine::logf("DeviceFactory: item {} is not in the item table", id);
    return row;
}

std::string itemName(int64_t id) {
    const gItem::Row* row = itemRow(id);
    return row ? StringRes::text(row->name) : std::string();
}

std::string shortNumber(int64_t value) { return StringTemp::toNumText(static_cast<double>(value)); }

// Seconds of one item of a recipe: the table's time at level 0.
int64_t oneItemSeconds(const gItemcreat::Row& recipe) { return Buildings::getNeedTime(0, recipe.time); }

// Returns copies read from the JSON; a change to them reaches the player state only through
// setJobs.
std::vector<ProducingTankVO> jobsOf(const Json& list) { return JsonRecord::readList<ProducingTankVO>(list); }

// The order panel is laid out for the unit factories' longer needs list: the
// list is cut to its rows here and the panel shortened by as much, on the
// workshop's own background stretched to the new size.
void fitNeeds(const WidgetPtr& order, float rowsHeight) {
    auto list = childAs<engine::ListView>(order, "listview");
    if (!list) return;
    const engine::Size old = list->getContentSize();
    const float cut = old.height - rowsHeight;
    // Rows as high as the list or higher leave the layout as it is; the panel is shortened, never
    // enlarged.
    if (cut <= 0) return;
    // The list's top edge before the cut, whatever its anchor: at y 50, height 200 and anchor 0.5
    // it is 50 + 100 = 150. It is taken before the resize, since the loop below compares the other
    // widgets with the old edge.
    const float top = list->getPositionY() + old.height * (1 - list->getAnchorPoint().y);
    list->setContentSize({old.width, rowsHeight});
    // Keeps the bottom edge where it was, so the whole cut comes off the top. With anchor 0 the
    // position stays, with anchor 1 it drops by the full cut.
    list->setPositionY(list->getPositionY() - cut * list->getAnchorPoint().y);
    auto bg = childAs<engine::ImageView>(order, "bg");
    for (const auto& c : order->getChildren()) {
        // What stood at or above the old top edge moves down with it; widgets beside or below the
        // list keep their place. The background is left out because it is resized at the end.
        if (c != list && c != bg && c->getPositionY() >= top) c->setPositionY(c->getPositionY() - cut);
    }
    const engine::Size size = order->getContentSize();
    order->setContentSize({size.width, std::max(0.0f, size.height - cut)});
    if (!bg) return;
    bg->loadTexture(kOrderBackground);
    const engine::Size image = bg->getVirtualRendererSize();
    if (image.width > 2 * kBackgroundCap && image.height > 2 * kBackgroundCap) {
        bg->setScale9Enabled(true);
        bg->setCapInsets(engine::Rect(kBackgroundCap, kBackgroundCap, image.width - 2 * kBackgroundCap,
                                      image.height - 2 * kBackgroundCap));
    }
    // Set before the size, so that the background takes the panel's size instead of the texture's
    // own.
    bg->ignoreContentAdaptWithSize(false);
    bg->setContentSize(order->getContentSize());
}

}  // namespace

// ---- the jobs in the player state ------------------------------------------------------

std::vector<ProducingTankVO> DeviceFactory::jobs() { return jobsOf(player().producingProps); }

// Replaces the whole list in the player state, so callers pass the complete list, finished jobs
// included if they are to stay.
void DeviceFactory::setJobs(const std::vector<ProducingTankVO>& list) {
    player().producingProps = JsonRecord::writeList(list);
}

// ---- the window -------------------------------------------------------------------------

std::shared_ptr<PanelTabLayer> DeviceFactory::create(const engine::NodePtr& parent, const BaseBuildVO& record) {
    if (record.templateId != BuildingId::DeviceWorkshop) {
        engine::logf("DeviceFactory: building {} is no device workshop; no window", record.templateId);
        // Buildings::showWindow does nothing with a null window, so a wrong record opens no
        // window.
        return nullptr;
    }
    const gBuilding::Row* building = gBuilding::get(BuildingId::DeviceWorkshop);
    // The name formatted with the level: it shows the level only if its text has a place for it.
    const std::string title = building ? StringRes::format(building->name, record.buildLv) : std::string();
    auto window = PanelTabLayer::create<DeviceFactory>(
        parent,
        {title, std::vector<std::string>{StringRes::text("create_device"), StringRes::text("producing")}});
    // The setup is separate from construction because init uses shared_from_this, which needs the
    // object to be owned by a shared pointer already.
    window->init(record);
    return window;
}

void DeviceFactory::init(const BaseBuildVO& record) {
    record_ = record;
    setName("DeviceFactory");
    std::weak_ptr<DeviceFactory> weak = std::static_pointer_cast<DeviceFactory>(shared_from_this());
    for (int i = 1; i <= 2; ++i) {
        // Both handlers are in place before setTabSelect picks the first tab; showTab builds the
        // page when its tab is first chosen. They hold the window weakly, as the window holds
        // them.
        registerTabEvent(i, [weak, i] {
            if (auto self = weak.lock()) self->showTab(i);
        });
    }
    setTabSelect(1);
    Connect::sendMsg(kAction, "getProduceQueue", Json{{"buildId", record_.templateId}}, [weak](const Json& reply) {
        // Stored before the window is looked at: the queue belongs to the player state and stays
        // valid when the window was closed before the reply came.
        setJobs(jobsOf(JsonRecord::field(reply, "list")));
        if (auto self = weak.lock()) self->redrawJobs();
    });
    // The recipe rows are already made with a count of 0 at this point; the reply rewrites them
    // through writeCounts.
    getItemsCount();
    schedule(
        [weak](float dt) {
            if (auto self = weak.lock()) self->countDown(dt);
        },
        kTimerSeconds, kTimerKey);
    ViewManager::OpenView(shared_from_this());
}

void DeviceFactory::onExit() {
    unschedule(kTimerKey);
    PanelTabLayer::onExit();
}

std::shared_ptr<engine::ListView> DeviceFactory::recipeList() const {
    return recipePage_ ? recipePage_.find<engine::ListView>("listview") : nullptr;
}

std::shared_ptr<engine::ListView> DeviceFactory::jobList() const {
    return jobPage_ ? jobPage_.find<engine::ListView>("listview") : nullptr;
}

// The pointer leads into rows_, so it must not be kept past a change of that vector. That is why
// the panel's handlers keep the item id and look the row up at each event.
DeviceFactory::Row* DeviceFactory::rowOf(int itemId) {
    auto it = std::find_if(rows_.begin(), rows_.end(), [itemId](const Row& r) { return r.itemId == itemId; });
    return it == rows_.end() ? nullptr : &*it;
}

const DeviceFactory::Row* DeviceFactory::rowOf(int itemId) const {
    return const_cast<DeviceFactory*>(this)->rowOf(itemId);
}

std::vector<int> DeviceFactory::recipeIds() const {
    std::vector<int> ids;
    for (const auto& r : rows_) ids.push_back(r.itemId);
    return ids;
}

int DeviceFactory::batchOf(int itemId) const {
    const Row* row = rowOf(itemId);
    // -1 tells an item without a row from a row whose batch is 0 because the player cannot pay for
    // one.
    return row ? row->batch : -1;
}

WidgetPtr DeviceFactory::panelOf(int itemId) const {
    const Row* row = rowOf(itemId);
    return row ? row->panel.lock() : nullptr;
}

// ---- owned counts and the batch maximum ------------------------------------------------

int64_t DeviceFactory::getMaxNum(int itemId) const {
    // An item without a recipe has a maximum of 0, which resetBatch turns into a batch of 0 and
    // disabled controls.
    const gItemcreat::Row* recipe = gItemcreat::get(itemId);
    if (!recipe) return 0;
    const BasicData b = player().basic();
    return gItemcreat::maxBatch(*recipe, b.crystal, b.medal);
}

int64_t DeviceFactory::getPropCount(int itemId) const {
    auto it = props_.find(itemId);
    // An item the last reply did not name counts as 0 owned.
    return it == props_.end() ? 0 : it->second;
}

void DeviceFactory::getItemsCount() {
    std::weak_ptr<DeviceFactory> weak = std::static_pointer_cast<DeviceFactory>(shared_from_this());
    Connect::sendMsg(kAction, "getItemsNum", Json::object(), [weak](const Json& reply) {
        auto self = weak.lock();
        if (!self) return;
        if (!reply.is_array()) engine::log("DeviceFactory: the owned counts are no list; every count is 0");
        // Emptied first, so an item that is gone from the new reply drops to 0 instead of keeping
        // its old count.
        self->props_.clear();
        for (const auto& entry : reply.is_array() ? reply : Json::array()) {
            const auto id = JsonRecord::toIntIfAny(JsonRecord::field(entry, "templateId"));
            // One bad entry is logged and passed over; the counts after it are still read. The
            // upper bound protects the cast to the int key below.
            if (!id || *id <= 0 || *id > std::numeric_limits<int>::max()) {
                engine::logf("DeviceFactory: owned count {} skipped", JsonRecord::dump(entry));
                continue;
            }
            self->props_[static_cast<int>(*id)] = JsonRecord::getInt(entry, "count");
        }
        self->writeCounts();
    });
}

// ---- tabs -----------------------------------------------------------------------------

void DeviceFactory::showTab(int index) {
    // Set before anything is drawn: writeCounts and redrawJobs return at once unless their own tab
    // is the one noted here.
    shownTab_ = index;
    if (index == 1) makeRecipes();
    if (index == 2) makeJobPage();
    show(recipePage_.root, index == 1);
    show(jobPage_.root, index == 2);
    // The counts and jobs are written at each switch, because replies and timer steps that came
    // while the other tab showed changed the data but not the widgets.
    if (index == 1) writeCounts();
    if (index == 2) redrawJobs();
}

void DeviceFactory::makeRecipes() {
    if (recipePage_) return;  // once a window: a VIP level gained meanwhile shows in the next one
    recipePage_ = engine::LayoutLoader::load(kTabLayout);
    if (!recipePage_) return;
    addChild(recipePage_.root);
    // The job page uses the same layout and needs these two for its empty notice; the recipe page
    // has no use for them.
    show(recipePage_.find("text_info"), false);
    show(recipePage_.find("btn_ok"), false);
    recipeTemplate_ = contentOf(kRecipeLayout);
    itemPanelTemplate_ = contentOf(kItemPanelLayout);
    orderPanelTemplate_ = contentOf(kOrderPanelLayout);
    auto list = recipeList();
    // The page stays without rows in this case, and expand_ stays null, which expandIndex checks
    // for.
    if (!list || !recipeTemplate_) return;
    std::weak_ptr<DeviceFactory> weak = std::static_pointer_cast<DeviceFactory>(shared_from_this());
    expand_ = ExpandListView::create(list, [weak](ExpandListView&, const WidgetPtr& row, long index, int type) {
        if (auto self = weak.lock()) self->onRow(row, index, type);
    });
    for (int id : gItemcreat::listed(player().basic().vipLv)) {
        auto widget = CardUtil::cloneRow(recipeTemplate_);
        if (!widget) return;
        // onRow gets just the widget and finds the recipe row through this tag.
        widget->setTag(id);
        const gItem::Row* item = itemRow(id);
        if (item) CardUtil::changePic(child(widget, "icon_tank"), item->icon);
        setText(widget, "text_title", item ? StringRes::text(item->name) : std::string());
        setText(widget, "text_info", StringRes::format("cur_num", 0));
        setText(widget, "text_time", StringTemp::toTime(static_cast<double>(oneItemSeconds(*gItemcreat::get(id)))));
        show(child(widget, "text_need"), false);
        if (auto check = childAs<engine::CheckBox>(widget, "check_detail")) check->setSelected(false);
        expand_->pushExpandItem(widget);
        // Pushed in the same order as the list widgets, so recipeIds follows the order on screen.
        // The batch of 0 holds until writeCounts sets it, which showTab calls right after the rows
        // are made.
        rows_.push_back({id, 0, widget, {}});
    }
}

void DeviceFactory::makeJobPage() {
    if (jobPage_) return;
    jobPage_ = engine::LayoutLoader::load(kTabLayout);
    if (!jobPage_) return;
    addChild(jobPage_.root);
    // The notice for an empty queue, with a button leading back to the recipes; redrawJobs shows
    // or hides both.
    CardUtil::setText(jobPage_, "text_info", StringRes::text("no_produce_prop"));
    if (auto ok = jobPage_.find<engine::Button>("btn_ok")) {
        ok->setTitleText(StringRes::text("create_device"));
        std::weak_ptr<DeviceFactory> weak = std::static_pointer_cast<DeviceFactory>(shared_from_this());
        DialogUtil::addClickEvent(ok, [weak] {
            if (auto self = weak.lock()) self->setTabSelect(1);
        });
    }
}

// Each row's owned count, and its batch back to 1 (0 when it cannot pay for one).
void DeviceFactory::writeCounts() {
    // A reply that arrives while the job tab shows is kept in props_ and written when showTab
    // returns to this tab.
    if (shownTab_ != 1) return;
    for (auto& row : rows_) {
        setText(row.widget.lock(), "text_info", StringRes::format("cur_num", getPropCount(row.itemId)));
        resetBatch(row);
    }
}

void DeviceFactory::expandIndex(int index) {
    if (expand_) expand_->selectItem(index);
}

// ---- an open row ------------------------------------------------------------------------

void DeviceFactory::onRow(const WidgetPtr& widget, long index, int type) {
    Row* row = widget ? rowOf(widget->getTag()) : nullptr;
    if (!row) return;
    auto check = childAs<engine::CheckBox>(widget, "check_detail");
    if (type == ExpandListView_Type_Close) {
        if (check) check->setSelected(false);
        // From here on setBatch and resetBatch change the number alone and touch no widgets.
        row->panel.reset();
        return;
    }
    if (check) check->setSelected(true);
    auto panel = makePanel(*row);
    if (!panel) return;
    // The row must know its panel before resetBatch, which writes through it. The row holds it
    // weakly; the local pointer keeps it alive until it has been put into the list.
    row->panel = panel;
    resetBatch(*row);
    // The panel goes directly below the row: opening the row at index 2 puts it at index 3.
    expand_->insertExpandContent(panel, index + 1);
    if (auto slider = childAs<engine::Slider>(panel, "slider")) slider->setPercent(0);
}

// The item panel above the order panel, in one row of the list.
WidgetPtr DeviceFactory::makePanel(Row& row) {
    const gItemcreat::Row* recipe = gItemcreat::get(row.itemId);
    auto order = orderPanelTemplate_ ? CardUtil::cloneRow(orderPanelTemplate_) : nullptr;
    // Without a recipe or an order panel the row opens to nothing; a missing item panel only
    // leaves out the description above.
    if (!recipe || !order) return nullptr;
    auto item = itemPanelTemplate_ ? CardUtil::cloneRow(itemPanelTemplate_) : nullptr;

    auto needs = childAs<engine::ListView>(order, "listview");
    float rowsHeight = 0;
    for (size_t i = 0; needs && i < kNeedRows; ++i) {
        auto need = engine::nodeCast<engine::Widget>(BuildingWindow::requirementRow());
        // A list with fewer rows than kNeedRows is left unfilled by writeNeeds, which checks the
        // count.
        if (!need) break;
        const bool crystal = i == 0;
        CardUtil::changePic(child(need, "Image_1"), ResIconCfg::path(crystal ? "crystal" : "honor"));
        setText(need, "category", StringRes::text(crystal ? "crystal" : "Item_Name_42"));
        show(child(need, "more"), false);
        needs->pushBackCustomItem(need);
        // The margin lies between rows, so the first one adds none: two rows of 40 with a margin
        // of 5 give 40 + 45 = 85.
        rowsHeight += need->getContentSize().height + (i > 0 ? needs->getItemsMargin() : 0);
    }
    // Has to run before the order panel's height is read below, since it shortens the panel.
    fitNeeds(order, rowsHeight);

    const gItem::Row* info = itemRow(row.itemId);
    if (item && info) {
        CardUtil::changePic(child(item, "icon"), info->icon);
        setText(item, "text_info", StringRes::text(info->desc));
    }

    auto panel = engine::Layout::create();
    // The order panel sits at the bottom and the item panel starts at its height: with 300 and 120
    // the whole is 420 high and the item panel is placed at y 300.
    const float below = order->getContentSize().height;
    const float above = item ? item->getContentSize().height : 0;
    panel->setContentSize({order->getContentSize().width, below + above});
    order->setAnchorPoint({0, 0});
    order->setPosition({0, 0});
    panel->addChild(order);
    if (item) {
        item->setAnchorPoint({0, 0});
        item->setPosition({0, below});
        panel->addChild(item);
    }

    std::weak_ptr<DeviceFactory> weak = std::static_pointer_cast<DeviceFactory>(shared_from_this());
    const int id = row.itemId;
    // The batch from a control: the maximum is read again at every event.
    auto change = [weak, id](auto next, bool fromSlider) {
        auto self = weak.lock();
        Row* r = self ? self->rowOf(id) : nullptr;
        auto p = r ? r->panel.lock() : nullptr;
        if (!p) return;
        // The player's crystal and medals can change while the row is open, so a maximum kept from
        // the opening could be out of date.
        const int64_t most = self->getMaxNum(id);
        // std::clamp needs a lower bound no greater than the upper one, so a maximum of 0 must not
        // reach it.
        if (most <= 0) return;
        // With a maximum of 5, more at 5 asks for 6 and stays at 5; less at 1 asks for 0 and stays
        // at 1.
        const int n = static_cast<int>(std::clamp<int64_t>(next(r->batch, most, p), 1, most));
        // The slider follows the buttons only. Moved by the player it stays where it was put: at
        // 50 percent of a maximum of 3 the batch is 1, and writing that back would pull the slider
        // to 33.
        if (!fromSlider) {
            if (auto s = childAs<engine::Slider>(p, "slider")) {
                s->setPercent(static_cast<int>(std::lround(100.0 * n / static_cast<double>(most))));
            }
        }
        self->setBatch(*r, n);
    };
    if (auto less = childAs<engine::Button>(order, "btn_less")) {
        showShader::buttonToGray(less);
        DialogUtil::addClickEvent(less, [change] {
            // Widened to 64 bits before the step, as the clamp works on 64-bit values and the
            // result is narrowed only after it.
            change([](int n, int64_t, const WidgetPtr&) { return static_cast<int64_t>(n) - 1; }, false);
        });
    }
    if (auto more = childAs<engine::Button>(order, "btn_more")) {
        showShader::buttonToGray(more);
        DialogUtil::addClickEvent(more, [change] {
            change([](int n, int64_t, const WidgetPtr&) { return static_cast<int64_t>(n) + 1; }, false);
        });
    }
    if (auto slider = childAs<engine::Slider>(order, "slider")) {
        slider->addEventListener([change](engine::Slider*, engine::Slider::EventType e) {
            if (e != engine::Slider::EventType::ON_PERCENTAGE_CHANGED) return;
            change(
                [](int, int64_t most, const WidgetPtr& p) {
                    auto s = childAs<engine::Slider>(p, "slider");
                    const double percent = s ? s->getPercent() : 0;
                    // Rounded down, so the maximum is reached at 100 percent: with a maximum of
                    // 40, 50 percent gives 20. One percent gives 0.4, so 0, which the clamp in
                    // change raises to 1.
                    return static_cast<int64_t>(std::floor(percent / 100.0 * static_cast<double>(most)));
                },
                true);
        });
    }
    if (auto ok = childAs<engine::Button>(order, "btn_ok")) {
        ok->setTitleText(StringRes::text("produce"));
        showShader::buttonToGray(ok);
        DialogUtil::addClickEvent(ok, [weak, id] {
            auto self = weak.lock();
            const Row* r = self ? self->rowOf(id) : nullptr;
            // A batch of 0 means the player cannot pay for one item, so nothing is sent. The
            // number is read at the tap, not when the panel was made.
            if (r && r->batch >= 1) self->order(id, r->batch);
        });
    }
    return panel;
}

// Batch 1, or 0 when the maximum is 0; an open row shows it with its needs,
// and its controls follow: disabled at 0, enabled with the slider at 0 percent at 1.
void DeviceFactory::resetBatch(Row& row) {
    row.batch = getMaxNum(row.itemId) > 0 ? 1 : 0;
    auto panel = row.panel.lock();
    if (!panel) return;
    // Goes through setBatch even for 0, so the time and needs of one item are shown beside the
    // disabled controls.
    setBatch(row, row.batch);
    const bool enabled = row.batch > 0;
    for (const char* name : {"btn_less", "btn_more", "slider", "btn_ok"}) {
        Common::setButtonEnabled(childAs<engine::Widget>(panel, name), enabled);
    }
    if (auto slider = childAs<engine::Slider>(panel, "slider"); slider && enabled) slider->setPercent(0);
}

void DeviceFactory::setBatch(Row& row, int n) {
    // Stored before the panel is looked at, so the number holds for a closed row too. The caller
    // keeps n in range; here it is not checked against the maximum.
    row.batch = n;
    auto panel = row.panel.lock();
    const gItemcreat::Row* recipe = gItemcreat::get(row.itemId);
    if (!panel || !recipe) return;
    setText(panel, "num_tank", std::to_string(n));
    // With a batch of 0 the time and the needs are those of one item.
    const int64_t items = std::max(1, n);
    setText(panel, "text_time", StringTemp::toTime(static_cast<double>(oneItemSeconds(*recipe) * items)));
    writeNeeds(row);
}

void DeviceFactory::writeNeeds(const Row& row) {
    auto panel = row.panel.lock();
    const gItemcreat::Row* recipe = gItemcreat::get(row.itemId);
    auto needs = panel ? childAs<engine::ListView>(panel, "listview") : nullptr;
    if (!needs || !recipe || needs->getItemCount() < kNeedRows) return;
    const BasicData b = player().basic();
    // A batch of 0 is priced as one item, so the player sees what is lacking. The 64-bit type also
    // makes the products below 64-bit.
    const int64_t n = std::max(1, row.batch);
    struct Need {
        int64_t owned, required;
        bool shortened;
    };
    // The order must match the rows makePanel adds, crystal first and medals second, as the two
    // are paired by index.
    const Need list[kNeedRows] = {{b.crystal, recipe->crystal * n, true}, {b.medal, recipe->medal * n, false}};
    for (size_t i = 0; i < kNeedRows; ++i) {
        auto need = needs->getItem(static_cast<long>(i));
        const Need& v = list[i];
        setText(need, "own", v.shortened ? shortNumber(v.owned) : std::to_string(v.owned));
        setText(need, "require", v.shortened ? shortNumber(v.required) : std::to_string(v.required));
        // Owning exactly the required amount is enough: with 500 crystal an item and a batch of 3,
        // 1500 owned gets the check and 1499 does not.
        CardUtil::changePic(child(need, "Image_8"), v.required > v.owned ? ICON_FALT : ICON_CHECK);
    }
}

// ---- ordering ---------------------------------------------------------------------------

void DeviceFactory::order(int itemId, int n) {
    std::weak_ptr<DeviceFactory> weak = std::static_pointer_cast<DeviceFactory>(shared_from_this());
    Connect::sendMsg(kAction, "produce", Json{{"buildId", record_.templateId}, {"baseId", itemId}, {"num", n}},
                     [weak](const Json& reply) {
                         const int64_t state = JsonRecord::getInt(reply, "state");
                         auto self = weak.lock();
                         // State 2 is the full queue and 1 an accepted order; with another state
                         // nothing is changed and nothing is shown.
                         if (state == 2) {
                             if (self) self->queueFull();
                             return;
                         }
                         if (state != 1) return;
                         if (const Json& info = JsonRecord::field(reply, "info"); info.is_object()) {
                             player().applyPlayerInfo(info);
                         }
                         // Read when the reply arrives, not when the order was sent, so the
                         // seconds counted down in between are not undone.
                         auto list = jobs();
                         const Json& job = JsonRecord::field(reply, "produce");
                         if (job.is_object()) {
                             list.push_back(JsonRecord::read<ProducingTankVO>(job));
                         } else {
                             engine::log("DeviceFactory: the order reply has no job");
                         }
                         setJobs(list);
                         // The player state is up to date by now; what follows concerns the open
                         // window alone.
                         if (!self) return;
                         self->redrawJobs();
                         self->setTabSelect(2);
                     });
}

// Every production queue busy: the dialog offers to finish the first job with time left.
void DeviceFactory::queueFull() {
    const auto list = jobs();
    // Finished jobs remain in the list with 0 seconds left, so the first entry need not be one
    // that can be sped up.
    auto it = std::find_if(list.begin(), list.end(), [](const auto& j) { return j.remainTime > 0; });
    if (it == list.end()) return;
    std::weak_ptr<DeviceFactory> weak = std::static_pointer_cast<DeviceFactory>(shared_from_this());
    // Device production has no free allowance: the dialog always prices it.
    ManyDialogInfo::more_produce_queues(it->remainTime, "queueNum", 0, [weak, job = *it] {
        // The lambda holds its own copy of the job, since the list it came from is gone by the
        // time the dialog is answered.
        if (auto self = weak.lock()) self->speedUp(job);
    });
}

// ---- the jobs ---------------------------------------------------------------------------

void DeviceFactory::speedUp(const ProducingTankVO& job) {
    std::weak_ptr<DeviceFactory> weak = std::static_pointer_cast<DeviceFactory>(shared_from_this());
    Connect::sendMsg(kAction, "speedUp", Json{{"buildId", record_.templateId}, {"id", job.id}},
                     [weak, baseId = job.baseId](const Json& reply) {
                         // The server's list replaces the local one as a whole, so the countdown
                         // goes on from the server's times.
                         setJobs(jobsOf(JsonRecord::field(JsonRecord::field(reply, "produces"), "list")));
                         if (const Json& info = JsonRecord::field(reply, "info"); info.is_object()) {
                             player().applyPlayerInfo(info);
                         }
                         // The finished item changes the owned counts, so they are asked for
                         // again. The job rows follow at the next countDown, which ends in
                         // redrawJobs.
                         if (auto self = weak.lock()) self->getItemsCount();
                         FlyWordPrompt::prompt(StringRes::format("produce_complt", itemName(baseId)));
                     });
}

void DeviceFactory::cancelJob(const ProducingTankVO& job) {
    std::weak_ptr<DeviceFactory> weak = std::static_pointer_cast<DeviceFactory>(shared_from_this());
    Connect::sendMsg(kAction, "cancel", Json{{"buildId", record_.templateId}, {"id", job.id}},
                     [weak](const Json& reply) {
                         if (const Json& info = JsonRecord::field(reply, "info"); info.is_object()) {
                             player().applyPlayerInfo(info);
                         }
                         setJobs(jobsOf(JsonRecord::field(JsonRecord::field(reply, "produces"), "list")));
                         // The shorter list is drawn at once; the owned counts are not asked for,
                         // as a cancelled job adds no item.
                         if (auto self = weak.lock()) self->redrawJobs();
                     });
}

void DeviceFactory::countDown(double seconds) {
    auto list = jobs();
    std::vector<int64_t> done;
    for (auto& job : list) {
        // Jobs already at 0 are passed over, so a finished job is announced once and not at each
        // later step.
        if (job.remainTime <= 0) continue;
        job.remainTime -= seconds;
        if (job.remainTime <= 0) {
            // Held at 0 instead of going negative: 0.4 s left and a step of 1 s would give -0.6.
            job.remainTime = 0;
            done.push_back(job.baseId);
        }
    }
    setJobs(list);
    // One request covers all the jobs that ended in this step, while each of them gets its own
    // prompt below.
    if (!done.empty()) getItemsCount();
    for (int64_t baseId : done) FlyWordPrompt::prompt(StringRes::format("produce_complt", itemName(baseId)));
    redrawJobs();
}

// Draws the unfinished jobs into the existing rows, adding a row when they run out and removing
// the surplus at the end. With three rows and two jobs left, rows 0 and 1 are filled again and the
// third is removed. Rows are reused, so a row does not belong to one job for good; shownJobs_
// tells which job each row shows now.
void DeviceFactory::redrawJobs() {
    auto list = jobList();
    if (shownTab_ != 2 || !list) return;
    shownJobs_.clear();
    for (const auto& job : jobs()) {
        if (job.remainTime <= 0) continue;
        const size_t k = shownJobs_.size();
        if (k >= list->getItemCount()) {
            auto widget = makeJobRow();
            // Stopping before the id is noted keeps shownJobs_ as long as the rows that exist, so
            // the indexes still match.
            if (!widget) break;
            list->pushBackCustomItem(widget);
        }
        shownJobs_.push_back(job.id);
        fillJob(list->getItem(static_cast<long>(k)), job);
    }
    while (list->getItemCount() > shownJobs_.size()) list->removeLastItem();
    show(jobPage_.find("text_info"), shownJobs_.empty());
    show(jobPage_.find("btn_ok"), shownJobs_.empty());
}

std::optional<ProducingTankVO> DeviceFactory::jobAt(const engine::Widget* widget) const {
    auto list = jobList();
    const long index = list && widget ? list->getIndex(widget) : -1;
    if (index < 0 || static_cast<size_t>(index) >= shownJobs_.size()) return std::nullopt;
    for (const auto& job : jobs()) {
        // Matched by id, because the row index counts unfinished jobs only: when the first job is
        // done, row 0 shows the second one. Reading the player state again also gives the time
        // left now.
        if (job.id == shownJobs_[static_cast<size_t>(index)]) return job;
    }
    return std::nullopt;
}

// A job row, its buttons acting on the job the row shows at the tap.
WidgetPtr DeviceFactory::makeJobRow() {
    // Loaded when the first row is needed and kept for the later ones; after a failed load the
    // next call tries again.
    if (!jobTemplate_) jobTemplate_ = contentOf(kJobLayout);
    auto widget = jobTemplate_ ? CardUtil::cloneRow(jobTemplate_) : nullptr;
    if (!widget) return nullptr;
    std::weak_ptr<DeviceFactory> weak = std::static_pointer_cast<DeviceFactory>(shared_from_this());
    // The button handlers below belong to this row, so a strong pointer in them would keep the row
    // alive through itself.
    std::weak_ptr<engine::Widget> weakRow = widget;
    auto jobOfRow = [weak, weakRow]() -> std::optional<ProducingTankVO> {
        auto self = weak.lock();
        auto row = weakRow.lock();
        return self && row ? self->jobAt(row.get()) : std::nullopt;
    };
    if (auto speed = childAs<engine::Button>(widget, "btn_speed")) {
        showShader::buttonToGray(speed);
        DialogUtil::addClickEvent(speed, [weak, jobOfRow] {
            auto job = jobOfRow();
            // The job may have run out between the last redraw and the tap.
            if (!job || job->remainTime <= 0) return;
            // The dialog keeps the job chosen at the tap, because the row may show another one by
            // the time the player confirms.
            DialogUtil::speedUp(job->remainTime, [weak, j = *job] {
                if (auto self = weak.lock()) self->speedUp(j);
            });
        });
    }
    if (auto cancel = childAs<engine::Button>(widget, "btn_cancel")) {
        DialogUtil::addClickEvent(cancel, [weak, jobOfRow] {
            auto job = jobOfRow();
            // No check of the time left here, unlike above: a job that is still waiting can be
            // cancelled too.
            if (!job) return;
            DialogUtil::cancel([weak, j = *job] {
                if (auto self = weak.lock()) self->cancelJob(j);
            });
        });
    }
    return widget;
}

void DeviceFactory::fillJob(const WidgetPtr& widget, const ProducingTankVO& job) {
    const gItem::Row* item = itemRow(job.baseId);
    // The name and the number ordered, as in "name*5"; an item the table lacks leaves "*5".
    setText(widget, "text_title", (item ? StringRes::text(item->name) : std::string()) + "*" + std::to_string(job.num));
    if (item) CardUtil::changePic(child(widget, "icon_item"), item->icon);
    show(child(widget, "Text_coin"), false);
    show(child(widget, "Sprite_coin"), false);
    // (total - left) / (total - 1): a total of 1 s or less would divide by 0
    // or less, so such a job shows full as soon as it runs.
    const double span = job.totalTime - 1;
    // With a total of 61 s the span is 60: 61 s left gives 0 percent, 31 s gives 50 and 1 s gives
    // 100. More time left than the total, such as 90 of 61, gives a negative value, which marks a
    // job that has not started.
    const double progress = span > 0 ? (job.totalTime - job.remainTime) / span * 100.0
                                     : (job.remainTime > job.totalTime ? -1.0 : 100.0);
    // Written as a negation so that a value that is not a number would also count as waiting.
    const bool waiting = !(progress >= 0);
    if (auto bar = childAs<engine::LoadingBar>(widget, "progress")) {
        // In the last second the value passes 100, as 0.5 s left of 61 gives about 100.8, so it is
        // capped.
        bar->setPercent(waiting ? 0.0f : static_cast<float>(std::min(progress, 100.0)));
    }
    setText(widget, "text_time", waiting ? StringRes::text("waiting") : StringTemp::toTime(job.remainTime));
    // Set both ways at each fill, since a reused row may have shown a waiting job before and a
    // running one now.
    Common::setButtonEnabled(childAs<engine::Button>(widget, "btn_speed"), !waiting);
}
