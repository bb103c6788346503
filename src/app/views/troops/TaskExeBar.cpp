/*
 * Shows the player's marches as rows that count down, with records, rows and row timers all keyed
 * by troopId. A fetched reply goes to takeList, which replaces the records, and on to updataViews,
 * which clones and draws the rows. Each unfinished row then has a one-second schedule that
 * advances its record in ListData_; the detail pop-up only reads that record. serverSetInfo
 * changes or drops a single march between fetches. Schedules are stopped before the records and
 * rows they use are dropped, and handlers hold the bar weakly.
 */
#include "app/views/troops/TaskExeBar.h"

#include <cmath>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/gStrongpoint.h"
#include "app/views/kit/CityView.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/util/StringTemp.h"
#include "app/views/troops/MarchActions.h"
#include "app/views/troops/TroopsInfoView.h"
#include "engine/CheckBox.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Widget.h"

namespace {

using engine::Json;
using engine::NodePtr;

// What a row of each march state shows: its button, icon template and bar.
struct ItemCfg {
    // These are node names. The button and bar are looked up inside the row, while the icon is
    // looked up in the panel's background and cloned from there.
    const char* button;
    const char* icon;  // null: by the gathered resource
    const char* bar;
};

// States count from 1 and the table from 0, so state 3 reads kCfg[2]. Other values give null,
// which callers must handle.
const ItemCfg* itemCfg(int64_t state) {
    static const ItemCfg kCfg[] = {
        {"btn_go", "icon_attack", "progressbar_01"},      // 1 marching
        {"btn_return", nullptr, "progressbar_01"},        // 2 gathering
        {"btn_go", "icon_return", "progressbar_02"},      // 3 returning
        {"btn_return", "icon_flag", "progressbar_01"},    // 4 standing by
        {"btn_return", "icon_flag", "progressbar_01"},    // 5 defending a garrison
        {"btn_go", "icon_attack", "progressbar_01"},      // 6 marching to a garrison
        {"btn_go", "icon_return", "progressbar_02"},      // 7 returning from a garrison
        {"btn_return", "icon_return", "progressbar_01"},  // 8 holding a strongpoint
    };
    return state >= 1 && state <= 8 ? &kCfg[state - 1] : nullptr;
}

// Resource 3 gives kIcons[2], "icon_oil". Outside 1 to 5 the result is null and the row gets no
// icon.
const char* typeIcon(int64_t resType) {
    static const char* kIcons[] = {"icon_crystal", "icon_copper", "icon_oil", "icon_iron", "icon_ore"};
    return resType >= 1 && resType <= 5 ? kIcons[resType - 1] : nullptr;
}

// Passes null through, so lookups can be nested. The three helpers below skip null as well, which
// lets a layout lack a node without stopping the drawing.
NodePtr child(const NodePtr& node, const char* name) { return node ? node->seekNodeByName(name) : nullptr; }

void show(const NodePtr& node, bool on) {
    if (node) node->setVisible(on);
}

void setText(const NodePtr& node, const std::string& text) {
    if (auto t = engine::nodeCast<engine::Text>(node)) t->setString(text);
}

void setPercent(const NodePtr& node, double percent) {
    if (auto bar = engine::nodeCast<engine::LoadingBar>(node)) bar->setPercent(static_cast<float>(percent));
}

// The row's caption: the strongpoint's name, `collecting`, or "(x,y)".
std::string getNameNew(const WorldTroopInfo& march) {
    if (march.type == MarchState::kStrongpoint) {
        // The range is checked before the cast to int, since a larger id would be narrowed to a
        // different one. An id without a row in the table gives an empty caption.
        const auto* row = march.sId > 0 && march.sId <= INT32_MAX ? gStrongpoint::get(static_cast<int>(march.sId)) : nullptr;
        return row ? row->name : std::string();
    }
    if (march.type == MarchState::kGathering) return StringRes::text("collecting");
    return "(" + std::to_string(march.x) + "," + std::to_string(march.y) + ")";
}

// One second of a row: advances the record by `elapsed` seconds (rounded)
// and redraws the time text and the bar; true once there is nothing more to
// count.
bool stepRow(WorldTroopInfo& march, const NodePtr& row, double elapsed) {
    const ItemCfg* cfg = itemCfg(march.type);
    // An unknown state counts as finished, so its countdown stops.
    if (!cfg) return true;
    const MarchStep step = march.step(elapsed);
    setPercent(child(row, cfg->bar), step.percent);
    NodePtr time = child(row, "text_tiem");
    if (MarchState::countsTime(march.type)) {
        // A time below zero is shown as zero.
        setText(time, StringTemp::toTime(std::max(0.0, march.time)));
    } else if (march.type == MarchState::kGathering) {
        setText(time, StringTemp::toTime(march.gatherSecondsLeft()));
        // The finished text takes the caption's place and the time is hidden; drawRow shows the
        // time again on its next full redraw.
        if (step.finished) {
            setText(child(row, "text_desc"), StringRes::text("collectfinished"));
            show(time, false);
        }
    } else {
        const char* text = march.type == MarchState::kStandingBy  ? "standingby"
                           : march.type == MarchState::kDefending ? "defending"
                                                                  : "occpuy";
        setText(time, StringRes::text(text));
    }
    return step.finished;
}

}  // namespace

std::shared_ptr<TaskExeBar> TaskExeBar::create(const engine::NodePtr& panel) {
    auto bar = std::shared_ptr<TaskExeBar>(new TaskExeBar(panel));
    // Kept out of the constructor because shared_from_this works only once a shared_ptr owns the
    // bar.
    bar->wire();
    return bar;
}

TaskExeBar::TaskExeBar(engine::NodePtr panel) : panel_(std::move(panel)) {
    if (!panel_) return;
    bg_ = panel_->seekNodeByName("panel_bg");
    closedPosition_ = panel_->getPosition();
    // The width of the background is the distance of the slide. With a closed x of -300 and a
    // width of 300, the open x is 0.
    slide_ = bg_ ? bg_->getContentSize().width : 0;
    if (auto list = engine::nodeCast<engine::ListView>(child(bg_, "listview_bg"))) list->removeAllItems();
    // The model row and the icons below stay in the layout as hidden templates; updataViews and
    // drawRow clone them and make the copies visible.
    show(child(bg_, "panel_item_bg"), false);
    setText(child(bg_, "text_title"), StringRes::text("troop_bar_title"));
    for (const char* icon : {"icon_attack", "icon_return", "icon_flag", "icon_crystal", "icon_copper", "icon_oil",
                             "icon_iron", "icon_ore"}) {
        show(child(bg_, icon), false);
    }
}

TaskExeBar::~TaskExeBar() { stopAll(); }

void TaskExeBar::wire() {
    auto toggle = child(panel_, "btn_up");
    if (!toggle) {
        if (panel_) engine::log("TaskExeBar: the panel has no btn_up; the bar cannot open");
        return;
    }
    // The bar owns the panel, and the panel's toggle owns this handler, so a strong pointer here
    // would keep both alive forever.
    std::weak_ptr<TaskExeBar> weak = shared_from_this();
    if (auto box = engine::nodeCast<engine::CheckBox>(toggle)) {
        box->setSelected(false);
        box->setTouchEnabled(true);
        // After the box's own flip, so the bar decides what it shows.
        box->addEventListener([weak](engine::CheckBox*, engine::CheckBox::EventType) {
            MyAudio::playButtonEffect();
            if (auto self = weak.lock()) self->onToggle();
        });
        return;
    }
    DialogUtil::addClickEvent(toggle, [weak] {
        if (auto self = weak.lock()) self->onToggle();
    });
}

engine::Vec2 TaskExeBar::openPosition() const { return {closedPosition_.x + slide_, closedPosition_.y}; }

engine::NodePtr TaskExeBar::rowOf(int64_t troopId) const {
    auto it = Items_.find(troopId);
    return it == Items_.end() ? nullptr : it->second;
}

// An open bar folds at once, but a closed one only sends a request here. It slides out when the
// reply arrives, and only if that holds a march.
void TaskExeBar::onToggle() {
    auto box = engine::nodeCast<engine::CheckBox>(child(panel_, "btn_up"));
    if (moving_) {
        // A tap while sliding changes nothing; the box shows the state again.
        if (box) box->setSelected(open_);
        return;
    }
    if (open_) {
        // Cleared before the slide starts, so march changes that arrive during it are already
        // ignored.
        open_ = false;
        if (box) box->setSelected(false);
        stopAll();
        ListData_.clear();
        Items_.clear();
        std::weak_ptr<TaskExeBar> weak = shared_from_this();
        // The row nodes leave the list view only when the slide ends, so the panel does not empty
        // in sight of the player. Their records and timers are gone by then.
        slideTo(closedPosition_, [weak] {
            auto self = weak.lock();
            if (!self) return;
            if (auto list = engine::nodeCast<engine::ListView>(child(self->bg_, "listview_bg"))) list->removeAllItems();
        });
        return;
    }
    // Undoes the box's own flip; it is set again once a reply with marches opens the bar.
    if (box) box->setSelected(false);
    fetch(false, true);
}

void TaskExeBar::slideTo(const engine::Vec2& target, std::function<void()> then) {
    // Blocks the toggle until the end callback clears it.
    moving_ = true;
    const engine::Vec2 from = panel_->getPosition();
    std::weak_ptr<TaskExeBar> weak = shared_from_this();
    // The move takes an offset, so the target is turned into a distance from where the panel
    // stands now: from x -300 to x 0 is 300.
    NodeTranslator::transMoveBy(panel_, kSlideSeconds, {target.x - from.x, target.y - from.y}, [weak, then] {
        auto self = weak.lock();
        if (!self) return;
        self->moving_ = false;
        if (then) then();
    });
}

void TaskExeBar::fetch(bool needOpen, bool viaToggle) {
    std::weak_ptr<TaskExeBar> weak = shared_from_this();
    Connect::sendMsg("WorldAction", "getWorldTroopsInfo", Json(), [weak, needOpen, viaToggle](const Json& reply) {
        auto self = weak.lock();
        if (!self || !self->panel_) return;
        // Must come before takeList. An empty list makes takeList hide the bar again, whereas
        // opening afterwards would leave an empty panel on show.
        if (needOpen) self->setBarOpen();
        self->takeList(reply);
        // With no marches takeList has already closed and hidden the bar, so there is nothing to
        // slide out.
        if (!viaToggle || self->ListData_.empty()) return;
        // The toggle's opening slides out from where the bar stands.
        self->open_ = true;
        if (auto box = engine::nodeCast<engine::CheckBox>(child(self->panel_, "btn_up"))) box->setSelected(true);
        self->panel_->setVisible(true);
        self->slideTo(self->openPosition(), {});
    });
}

void TaskExeBar::serverUpdateAll(bool needOpen) {
    if (!open_ && !needOpen) return;
    fetch(needOpen, false);
}

void TaskExeBar::takeList(const Json& reply) {
    // Stops every countdown before the records and rows are replaced, including those of marches
    // the new list no longer has.
    stopAll();
    Items_.clear();
    // The reply is the list itself.
    ListData_.reset(reply);
    updataViews();
}

void TaskExeBar::updataViews() {
    auto list = engine::nodeCast<engine::ListView>(child(bg_, "listview_bg"));
    auto model = engine::nodeCast<engine::Widget>(child(bg_, "panel_item_bg"));
    if (list) list->removeAllItems();
    if (list && model) {
        for (const auto& [id, march] : ListData_.all()) {
            auto row = engine::nodeCast<engine::Widget>(model->clone());
            // A row that cannot be cloned is left out of Items_, so the panel's height does not
            // count it.
            if (!row) continue;
            row->setVisible(true);
            list->pushBackCustomItem(row);
            // Stored before drawRow, which finds the row by its id through rowOf.
            Items_[id] = row;
            drawRow(id);
        }
    }
    updateViewContentSize();
}

// Draws a whole row from its record, both for a new row and after a change. As the state may
// differ from the one drawn before, it first drops the old timer and icon and hides both bars and
// both buttons.
void TaskExeBar::drawRow(int64_t troopId) {
    auto row = rowOf(troopId);
    WorldTroopInfo* march = ListData_.find(troopId);
    if (!row || !march) return;
    // A second schedule beside the old one would advance the record twice a second, and the old id
    // would be overwritten in timeSchs_ and could no longer be stopped.
    stopRow(troopId);
    const ItemCfg* cfg = itemCfg(march->type);
    std::weak_ptr<TaskExeBar> weak = shared_from_this();
    DialogUtil::addClickEvent(child(row, "panel_progressbar_bg"), [weak, troopId] {
        if (auto self = weak.lock()) self->checkDetail(troopId);
    });
    if (auto holder = child(row, "node_item")) {
        holder->removeAllChildren();
        // Only gathering has no icon of its own: with resource 2 it shows "icon_copper".
        const char* iconName = cfg ? (cfg->icon ? cfg->icon : typeIcon(march->resType)) : nullptr;
        if (auto icon = iconName ? child(bg_, iconName) : nullptr) {
            auto copy = icon->clone();
            copy->setPosition(0, 0);
            copy->setVisible(true);
            holder->addChild(copy);
        }
    }
    for (const char* name : {"progressbar_01", "progressbar_02", "btn_go", "btn_return"}) show(child(row, name), false);
    setText(child(row, "text_desc"), getNameNew(*march));
    if (!cfg) {
        engine::logf("TaskExeBar: march {} is in unknown state {}; its row shows no bar", troopId, march->type);
        return;
    }
    show(child(row, cfg->bar), true);
    // Shown before stepRow, which hides it again for a finished gathering.
    show(child(row, "text_tiem"), true);
    // A step of 0 seconds draws the present state without waiting for the first tick. A march that
    // has nothing left to count gets no schedule.
    if (!stepRow(*march, row, 0)) {
        timeSchs_[troopId] = panel_->schedule(
            [weak, troopId](float dt) {
                auto self = weak.lock();
                if (!self) return;
                // Record and row are looked up on each tick rather than captured, since either may
                // have been dropped or replaced. A missing one ends the countdown, as does the
                // last step.
                WorldTroopInfo* live = self->ListData_.find(troopId);
                auto r = self->rowOf(troopId);
                if (!live || !r || stepRow(*live, r, dt)) self->stopRow(troopId);
            },
            1.0f);
    }
    auto button = child(row, cfg->button);
    show(button, true);
    // The handler gets the id and a lookup, not the record, so a tap works on what the bar holds
    // at that moment.
    DialogUtil::addClickEvent(button, MarchActions::getPromptFunc(troopId, lookup()));
}

// The result points into ListData_, so use it at once and do not keep it across a change of the
// list. The weak pointer lets handlers outlive the bar and get null.
MarchActions::Lookup TaskExeBar::lookup() {
    std::weak_ptr<TaskExeBar> weak = shared_from_this();
    return [weak](int64_t id) -> const WorldTroopInfo* {
        auto self = weak.lock();
        return self ? self->ListData_.find(id) : nullptr;
    };
}

void TaskExeBar::updateViewContentSize() {
    const size_t n = Items_.size();
    // Without rows the bar closes and hides, also when serverSetInfo has just removed the last
    // march.
    if (n == 0) {
        setInVisible();
        return;
    }
    auto list = engine::nodeCast<engine::ListView>(child(bg_, "listview_bg"));
    auto model = child(bg_, "panel_item_bg");
    if (!list || !model) return;
    const float h = model->getContentSize().height + list->getItemsMargin();
    const float rows = static_cast<float>(n);
    // One row height more than the list, to make room for the title. With a row of 70 and a margin
    // of 10, h is 80; three rows give a background of 320, a list of 240, a title at 288 and the
    // list at 260.
    bg_->setContentSize({bg_->getContentSize().width, h * (rows + 1)});
    list->setContentSize({list->getContentSize().width, h * rows});
    if (auto title = child(bg_, "panel_title_bg")) title->setPositionY(h * (rows + 0.6f));
    if (auto text = child(bg_, "text_title")) text->setPositionY(h * (rows + 0.56f));
    list->setPositionY(h * (rows + 0.25f));
}

void TaskExeBar::serverSetInfo(const Json& info, bool remove) {
    // A folded bar drops the change altogether, for its pop-up too; the next opening fetches the
    // list anew.
    if (!open_) return;
    const int64_t id = JsonRecord::getInt(info, "troopId");
    if (rowOf(id)) {
        stopRow(id);
        if (remove) {
            if (auto list = engine::nodeCast<engine::ListView>(child(bg_, "listview_bg"))) {
                const auto& items = list->getItems();
                // removeItem wants an index, so the row is searched by its node. The loop ends
                // right after the removal, which changes the items it walks over.
                for (size_t i = 0; i < items.size(); ++i) {
                    if (items[i] == Items_[id]) {
                        list->removeItem(static_cast<long>(i));
                        break;
                    }
                }
            }
            ListData_.remove(id);
            Items_.erase(id);
            updateViewContentSize();
        } else if (WorldTroopInfo* held = ListData_.find(id); held && info.is_object()) {
            // The change may be partial, so it is merged into the held record; the full redraw
            // then covers a new state as well.
            held->merge(info);
            drawRow(id);
        }
    }
    // Comes after the record has been updated, because drawDetail reads it from ListData_.
    if (popup_ && popupTroopId_ == id) {
        // drawDetail may start a new schedule and overwrite this id, so the old one is stopped
        // first. It is 0 already if removing the last row ran stopAll.
        if (timeSchsDetail_ != 0) popup_->unschedule(timeSchsDetail_), timeSchsDetail_ = 0;
        if (remove) {
            removeDetail();
        } else {
            drawDetail();
        }
    }
}

void TaskExeBar::setVis(bool vis) {
    if (!vis) {
        setInVisible();
    } else if (panel_) {
        panel_->setVisible(true);
    }
}

void TaskExeBar::setInVisible() {
    if (!panel_) return;
    // Hidden rows need no countdown: changes are ignored while closed and
    // the next opening rebuilds the rows from a fresh list.
    stopAll();
    panel_->stopAllActions();
    // Normally the end callback of a slide clears this. A slide cut short must not leave it set,
    // or the toggle would stay blocked.
    moving_ = false;
    panel_->setPosition(closedPosition_);
    open_ = false;
    if (auto box = engine::nodeCast<engine::CheckBox>(child(panel_, "btn_up"))) box->setSelected(false);
    panel_->setVisible(false);
}

// Opens without loading anything; in fetch, takeList fills the rows right afterwards.
void TaskExeBar::setBarOpen() {
    if (!panel_) return;
    panel_->stopAllActions();
    moving_ = false;
    panel_->setPosition(openPosition());
    open_ = true;
    if (auto box = engine::nodeCast<engine::CheckBox>(child(panel_, "btn_up"))) box->setSelected(true);
    panel_->setVisible(true);
}

// An id without a countdown is ignored, so callers need not check first.
void TaskExeBar::stopRow(int64_t troopId) {
    auto it = timeSchs_.find(troopId);
    if (it == timeSchs_.end()) return;
    if (panel_) panel_->unschedule(it->second);
    timeSchs_.erase(it);
}

void TaskExeBar::stopAll() {
    if (panel_) {
        for (const auto& [id, sch] : timeSchs_) panel_->unschedule(sch);
    }
    timeSchs_.clear();
    // The pop-up's schedule runs on the pop-up's node, not on the panel, and an id of 0 means none
    // is running.
    if (popup_ && timeSchsDetail_ != 0) popup_->unschedule(timeSchsDetail_);
    timeSchsDetail_ = 0;
}

void TaskExeBar::checkDetail(int64_t troopId) {
    auto city = gWorldScene.lock();
    if (!city || !ListData_.find(troopId)) return;
    // Only one pop-up is open at a time; the old one goes without its closing animation.
    removeDetail();
    auto layout = engine::LayoutLoader::load(kPopupLayout);
    if (!layout) return;
    popup_ = layout.root;
    popupTroopId_ = troopId;
    // The pop-up hangs on the world scene rather than the panel, so hiding the panel does not hide
    // it.
    city->addChild(popup_);
    std::weak_ptr<TaskExeBar> weak = shared_from_this();
    DialogUtil::addClickEvent(popup_->seekNodeByName("btn_close"), [weak] {
        if (auto self = weak.lock()) self->closeDetail();
    });
    if (auto mask = popup_->seekNodeByName("panel_mask")) NodeTranslator::transZoomOut(child(mask, "panel_bg"));
    drawDetail();
}

// The pop-up stays in place until the animation ends, and removeDetail then drops it. That call
// does nothing if the pop-up is already gone by then.
void TaskExeBar::closeDetail() {
    if (!popup_) return;
    auto mask = popup_->seekNodeByName("panel_mask");
    std::weak_ptr<TaskExeBar> weak = shared_from_this();
    NodeTranslator::transZoomIn(child(mask, "panel_bg"), [weak] {
        if (auto self = weak.lock()) self->removeDetail();
    });
}

void TaskExeBar::removeDetail() {
    if (!popup_) return;
    // Must run before popup_ is reset, as the schedule can only be stopped through that node.
    if (timeSchsDetail_ != 0) popup_->unschedule(timeSchsDetail_);
    timeSchsDetail_ = 0;
    popup_->removeFromParent();
    popup_.reset();
    popupTroopId_ = 0;
}

// Draws the pop-up from the held record and starts a redraw each second while the march is
// unfinished. Any earlier schedule must be stopped before the call, since its id is overwritten
// here.
void TaskExeBar::drawDetail() {
    auto row = popup_ ? popup_->seekNodeByName("Image_mission") : nullptr;
    const WorldTroopInfo* march = ListData_.find(popupTroopId_);
    if (!row || !march) return;
    const int64_t troopId = popupTroopId_;
    MarchActions::drawRowLook(row, *march);
    MarchActions::drawRowStep(row, march->look());
    // Holds a copy of the lookup instead of the bar, and opens the info view on the record as it
    // is when tapped.
    DialogUtil::addClickEvent(row->seekNodeByName("Button_prompt"), [lookup = lookup(), troopId] {
        auto city = gWorldScene.lock();
        if (const WorldTroopInfo* live = lookup(troopId); city && live) TroopsInfoView::open(city, *live);
    });
    DialogUtil::addClickEvent(row->seekNodeByName("Button_goback"), MarchActions::getPromptFunc(troopId, lookup()));
    if (march->look().finished) return;
    // Only redraws: the bar's row countdown advances the record.
    std::weak_ptr<TaskExeBar> weak = shared_from_this();
    timeSchsDetail_ = popup_->schedule(
        [weak](float) {
            auto self = weak.lock();
            if (!self || !self->popup_) return;
            // Read through popupTroopId_ on each tick, so changes merged into the record show up
            // here.
            const WorldTroopInfo* live = self->ListData_.find(self->popupTroopId_);
            auto r = self->popup_->seekNodeByName("Image_mission");
            const MarchStep look = live ? live->look() : MarchStep{};
            if (live) MarchActions::drawRowStep(r, look);
            // The schedule stops itself on the last step; setting the id to 0 tells the other
            // methods that nothing is left to stop.
            if (look.finished) {
                self->popup_->unschedule(self->timeSchsDetail_);
                self->timeSchsDetail_ = 0;
            }
        },
        1.0f);
}
