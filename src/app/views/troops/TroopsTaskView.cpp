/*
 * Lists the player's marches as rows that count down and fills the badge of its tab. The march
 * book holds the records, and two maps keyed by troopId hold the row and the running countdown of
 * a march. A server reply replaces the whole book and redraws the list, while a single change
 * touches one row. A tick steps the record itself and then redraws the row from it, so buttons
 * that look the march up at the tap see current values.
 */
#include "app/views/troops/TroopsTaskView.h"

#include "app/cfg/StringRes.h"
#include "app/views/kit/CityView.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/troops/MarchActions.h"
#include "app/views/troops/PickerUtil.h"
#include "app/views/troops/TroopsInfoView.h"
#include "app/views/troops/TroopsView.h"
#include "engine/ListView.h"
#include "engine/Log.h"

using engine::Json;

namespace {

constexpr const char* kList = "Image_mission/ListView_have";
constexpr const char* kEmpty = "Image_mission/Button_empty";

}  // namespace

std::shared_ptr<TroopsTaskView> TroopsTaskView::create(const std::shared_ptr<PanelTabLayer>& window,
                                                       const Json& marches) {
    // The constructor is private, so make_shared can't be used here. The view must be owned by a
    // shared_ptr before build runs, because build calls shared_from_this.
    std::shared_ptr<TroopsTaskView> view(new TroopsTaskView());
    view->setName("TroopsTaskView");
    view->build(window, marches);
    view->updateFromServer();
    return view;
}

// Window and records are stored before the layout check, so a view whose layout failed to load
// still keeps the badge right when the reply comes.
void TroopsTaskView::build(const std::shared_ptr<PanelTabLayer>& window, const Json& marches) {
    window_ = window;
    ListData_.reset(marches);
    ListCount_ = static_cast<int>(ListData_.size());
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) return;
    addChild(layout_.root);
    rowTemplate_ = PickerUtil::takeTemplate(layout_, "Image_mission/ListView_have/Image_mission");
    CardUtil::setText(layout_.find("Image_mission/Button_empty/Text_empty"), StringRes::text("march_none"));
    // The handler is stored on a button inside this view, so holding the view strongly would form
    // a cycle and keep it alive.
    std::weak_ptr<TroopsTaskView> weak = std::static_pointer_cast<TroopsTaskView>(shared_from_this());
    DialogUtil::addClickEvent(layout_.find(kEmpty), [weak] {
        if (auto self = weak.lock()) self->toWorldMap();
    });
    // Needs rowTemplate_ set above, since no row is drawn without it.
    updateExcuteTask();
}

void TroopsTaskView::updateFromServer() {
    std::weak_ptr<TroopsTaskView> weak = std::static_pointer_cast<TroopsTaskView>(shared_from_this());
    Connect::sendMsg("WorldAction", "getWorldTroopsInfo", Json(), [weak](const Json& reply) {
        auto self = weak.lock();
        if (!self) return;
        // Stops the old countdowns before the book is replaced. updateExcuteTask starts new ones
        // for the marches in the reply.
        self->endTimeScheduler();
        self->ListData_.reset(reply);
        self->ListCount_ = static_cast<int>(self->ListData_.size());
        self->updateExcuteTask();
        self->updateWarningCount(self->ListCount_);
    });
}

engine::NodePtr TroopsTaskView::item(int64_t troopId) const {
    auto it = Items_.find(troopId);
    return it == Items_.end() ? nullptr : it->second;
}

// Shows either the list or the empty button, by ListCount_. Callers refresh that count from the
// book first.
void TroopsTaskView::updateBtn() {
    if (auto empty = layout_.find(kEmpty)) empty->setVisible(ListCount_ == 0);
    if (auto list = layout_.find(kList)) list->setVisible(ListCount_ > 0);
}

// Rebuilds all rows from the book. The rows in Items_ are dropped together with those in the list,
// so no id points at a removed row.
void TroopsTaskView::updateExcuteTask() {
    updateBtn();
    auto list = layout_.find<engine::ListView>(kList);
    if (!list) return;
    list->removeAllItems();
    Items_.clear();
    if (ListCount_ == 0 || !rowTemplate_) return;
    for (const auto& [troopId, march] : ListData_.all()) {
        auto row = CardUtil::cloneRow(rowTemplate_);
        if (!row) return;
        list->pushBackCustomItem(row);
        // Registered before the row is filled, because updateExcuteTaskItem finds its row through
        // this map.
        Items_[troopId] = row;
        updateExcuteTaskItem(troopId);
    }
}

// Fills a new row and also redraws an existing one after a merge. Clicks are bound again and the
// countdown restarts from the record's present state.
void TroopsTaskView::updateExcuteTaskItem(int64_t troopId) {
    auto row = item(troopId);
    const WorldTroopInfo* march = ListData_.find(troopId);
    if (!row || !march) return;
    MarchActions::drawRowLook(row, *march);
    startTimeSch(troopId);
    std::weak_ptr<TroopsTaskView> weak = std::static_pointer_cast<TroopsTaskView>(shared_from_this());
    // The buttons keep the id and look the march up at the tap.
    MarchActions::Lookup lookup = [weak](int64_t id) -> const WorldTroopInfo* {
        auto self = weak.lock();
        return self ? self->ListData_.find(id) : nullptr;
    };
    DialogUtil::addClickEvent(row->seekNodeByName("Button_prompt"), [weak, lookup, troopId] {
        auto self = weak.lock();
        if (const WorldTroopInfo* live = lookup(troopId); self && live) TroopsInfoView::open(self, *live);
    });
    DialogUtil::addClickEvent(row->seekNodeByName("Button_goback"), MarchActions::getPromptFunc(troopId, lookup));
}

// Draws the row at once with a step of 0 seconds, so it doesn't stay blank until the first tick. A
// march already finished gets no timer.
void TroopsTaskView::startTimeSch(int64_t troopId) {
    // One countdown per march: overwriting the map entry would lose the old timer's id, and it
    // could no longer be stopped.
    endTimeInfo(troopId);
    WorldTroopInfo* march = ListData_.find(troopId);
    if (!march) return;
    const MarchStep first = march->step(0);
    MarchActions::drawRowStep(item(troopId), first);
    if (first.finished) return;
    std::weak_ptr<TroopsTaskView> weak = std::static_pointer_cast<TroopsTaskView>(shared_from_this());
    timeSchs_[troopId] = schedule(
        [weak, troopId](float dt) {
            auto self = weak.lock();
            if (!self) return;
            WorldTroopInfo* live = self->ListData_.find(troopId);
            if (!live) {
                self->endTimeInfo(troopId);
                return;
            }
            // The record itself counts, so the price and the detail read live values.
            const MarchStep s = live->step(dt);
            MarchActions::drawRowStep(self->item(troopId), s);
            // The finishing step is drawn before the timer stops. Row and record stay until the
            // server removes the march or a new list arrives.
            if (s.finished) self->endTimeInfo(troopId);
        },
        kTickSeconds, "march_" + std::to_string(troopId));
}

void TroopsTaskView::endTimeInfo(int64_t troopId) {
    auto it = timeSchs_.find(troopId);
    if (it == timeSchs_.end()) return;
    unschedule(it->second);
    timeSchs_.erase(it);
}

// Unschedules in one pass and clears the map afterwards, so the map isn't changed while it is
// walked.
void TroopsTaskView::endTimeScheduler() {
    for (const auto& [troopId, id] : timeSchs_) unschedule(id);
    timeSchs_.clear();
}

// Changes a row only when the id is readable and both its row and its record exist. Removing the
// last of the marches brings ListCount_ to 0, which hides the list and shows the empty button.
void TroopsTaskView::serverSetInfo(const Json& info, bool remove) {
    const auto troopId = JsonRecord::toIntIfAny(JsonRecord::field(info, "troopId"));
    auto row = troopId ? item(*troopId) : nullptr;
    if (row && ListData_.find(*troopId)) {
        // Stopped for both cases: a removed march must not tick on, and an updated one gets a
        // fresh countdown from updateExcuteTaskItem.
        endTimeInfo(*troopId);
        if (remove) {
            if (auto list = layout_.find<engine::ListView>(kList)) {
                // A negative index means the row is not in the list; the map and the book are
                // cleaned up all the same.
                const long index = list->getIndex(engine::nodeCast<engine::Widget>(row));
                if (index >= 0) list->removeItem(index);
            }
            Items_.erase(*troopId);
            ListData_.remove(*troopId);
            ListCount_ = static_cast<int>(ListData_.size());
            updateBtn();
            // The units come home: the editor counts them again when shown.
            if (auto troops = std::dynamic_pointer_cast<TroopsView>(window_.lock())) troops->CanUpdate1 = true;
        } else {
            // The change may carry just some fields, so it is merged into the held record and the
            // row is redrawn from the result.
            ListData_.find(*troopId)->merge(info);
            updateExcuteTaskItem(*troopId);
        }
    }
    updateWarningCount();
}

void TroopsTaskView::updateWarningCount(std::optional<int> count) {
    if (auto window = window_.lock()) window->setWarningCount(kTab, count.value_or(static_cast<int>(ListData_.size())));
}

// Without the template, a reply that arrives after closing draws no rows.
void TroopsTaskView::destroy() { rowTemplate_.reset(); }

// The countdowns are stopped when the list leaves the scene, not in destroy.
void TroopsTaskView::onExit() {
    endTimeScheduler();
    engine::Node::onExit();
}

// Closes the troops window at once (its close handler runs, so it no longer
// counts as open) and shows the world map.
void TroopsTaskView::toWorldMap() {
    auto keep = shared_from_this();  // the window held the last reference to this list
    if (auto window = window_.lock()) {
        if (auto troops = std::dynamic_pointer_cast<TroopsView>(window)) troops->closeCallBack(troops->parent());
        window->removeFromParent();
    }
    // The window is closed by now, whether or not there is a city to leave.
    if (CityView::city()) {
        CityView::toField();
    } else {
        engine::log("TroopsTaskView: no main city to show the world map on");
    }
}
