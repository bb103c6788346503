/*
 * Opens the troops window for an open type, builds its three tabs and spreads march changes to the
 * views that show them. open asks the server for the troops and builds the window from the reply,
 * and build makes that window the current one. March changes reach the observer, the city and the
 * field bar first, then the current window if there is one.
 */
#include "app/views/troops/TroopsView.h"

#include <algorithm>
#include <functional>
#include <map>

#include "app/cfg/StringRes.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/unit/WorldTroopInfo.h"
#include "app/net/Connect.h"
#include "app/unit/PlayerPushes.h"
#include "app/util/JsonRecord.h"
#include "app/util/RegisterCleanUp.h"
#include "app/views/Field/Field.h"
#include "app/views/troops/TaskExeBar.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsTabs.h"
#include "engine/Log.h"

using engine::Json;

namespace {

// The window built last. It is weak because the scene owns the window, so it empties by itself
// when the window goes.
std::weak_ptr<TroopsView> View;
TroopsView::ChangeObserver changeObserver;

// The window title and the first tab's title of an open type.
std::pair<const char*, const char*> titlesOf(int type) {
    // The first text is the window's title, the second the first tab's. Defence and garrison have
    // their own; the remaining types share the battle title.
    if (type == TroopsView::kOpenDefence) return {"defense_forces", "troops_set"};
    if (type == TroopsSetView::kGarrison) return {"defwords_6", "troops_battle"};
    return {"battle", "troops_set"};
}

}  // namespace

const std::vector<std::string>& TroopsView::marchPushes() { return PlayerPushes::marchPushes(); }

void TroopsView::initData() {
    // A new session: the window of the last one hears none of its marches.
    View.reset();
}

// Returns false for a name that is not a march push, and the body is then not looked at.
bool TroopsView::handlePush(const std::string& name, const Json& body) {
    const auto& names = marchPushes();
    if (std::find(names.begin(), names.end(), name) == names.end()) return false;
    return PlayerPushes::handle(name, body);
}

// Holds a single observer: a new one replaces the last, and an empty one turns the reports off.
void TroopsView::setChangeObserver(ChangeObserver observer) { changeObserver = std::move(observer); }

void TroopsView::load() { RegisterCleanUp::register_(&TroopsView::initData, false, "TroopsView"); }

std::shared_ptr<TroopsView> TroopsView::current() { return View.lock(); }

// Types 1 to 8 are accepted except 5, the arena, whose editor sits in another window. The window
// appears only after the server's reply.
void TroopsView::open(const engine::NodePtr& scene, int openType, const Json& data, std::optional<int> tab) {
    if (openType < 1 || openType > 8 || openType == TroopsSetView::kArena) {
        engine::logf("TroopsView: open type {} does not open the troops window", openType);
        return;
    }
    // The scene is held weakly so that a pending request doesn't keep it alive.
    std::weak_ptr<engine::Node> weakScene = scene;
    Connect::sendMsg("TroopAction", "getTroopInfo", Json(), [weakScene, openType, data, tab](const Json& reply) {
        auto on = weakScene.lock();
        if (!on) {
            engine::log("TroopsView: the scene left before the troops came; no window");
            return;
        }
        Json openData = reply.is_object() ? reply : Json::object();
        // Only the defence type starts from the stored defence line-up.
        if (openType != kOpenDefence) openData.erase("defTroops");
        openData["type"] = openType;
        // The position is copied to the top level, and the whole data also goes in as the mission.
        // For type 2, data {pos: P} gives type 2, pos P and mission {pos: P}.
        if (const Json& p = JsonRecord::field(data, "pos"); data.is_object() && !p.is_null()) openData["pos"] = p;
        if (!data.is_null()) openData["mission"] = data;
        const auto [title, firstTab] = titlesOf(openType);
        auto window = PanelTabLayer::create<TroopsView>(
            on, {StringRes::text(title), std::vector<std::string>{StringRes::text(firstTab), StringRes::text("excute_task"),
                                                                  StringRes::text("repair_tank")}});
        window->build(on, openType, openData, tab.value_or(kTabSet));
    });
}

// The three contents are made before the tab handlers are registered, because selectLabel works on
// them. The handlers hold the window weakly, as the window itself stores them.
void TroopsView::build(const engine::NodePtr& on, int openType, const Json& openData, int tab) {
    setName("TroopsView");
    openType_ = openType;
    scene_ = on;
    auto self = std::static_pointer_cast<TroopsView>(shared_from_this());
    editor_ = TroopsSetView::create(self, &openData);
    task_ = TroopsTaskView::create(self);
    repair_ = TroopsRepairView::create(self, JsonRecord::field(openData, "repairs"));
    for (const auto& content : Labels()) addChild(content);
    std::weak_ptr<TroopsView> weak = self;
    for (int i = 1; i <= 3; ++i) {
        registerTabEvent(i, [weak, i] {
            if (auto w = weak.lock()) w->selectLabel(i);
        });
    }
    registerCloseEvent([weak](const engine::NodePtr& parent) {
        if (auto w = weak.lock()) w->closeCallBack(parent);
    });
    // Replaces an older window that may still be open; from here march changes go to this one.
    View = self;
    // A tab outside 1 to 3, such as 0 or 4, falls back to the editor.
    setTabSelect(tab >= 1 && tab <= 3 ? tab : kTabSet);
    if (tab == kTabSet) editor_->promptLimitCount();
    on->addChild(self);
}

// In tab order, so tab n is at index n - 1.
std::array<engine::NodePtr, 3> TroopsView::Labels() const { return {editor_, task_, repair_}; }

// Shows one content and refreshes it where needed. The march list needs no redraw here, since it
// follows the changes passed to it.
void TroopsView::selectLabel(int flag) {
    const auto contents = Labels();
    for (int i = 1; i <= 3; ++i) {
        if (contents[static_cast<size_t>(i - 1)]) contents[static_cast<size_t>(i - 1)]->setVisible(i == flag);
    }
    if (flag == kTabSet && editor_) {
        // Set when a march was removed. The units are counted before the redraw, so that the slots
        // are drawn from the new numbers.
        if (CanUpdate1) editor_->initCanBattleData();
        editor_->updateSetTroops();
    }
    if (flag == kTabRepair && repair_) repair_->updateRepairTank();
}

void TroopsView::closeCallBack(const engine::NodePtr&) {
    // A second window may have opened meanwhile (a refused world request
    // leaves one open while the queue dialog opens another): only the
    // window the reference points at clears it.
    if (View.lock().get() == this) View.reset();
    // Runs for an older window too, even when the reference points at another one.
    if (editor_) editor_->destroy();
    if (task_) task_->destroy();
    if (repair_) repair_->destroy();
}

// Sends nothing without a window, and looks it up again in the reply, as it may have closed or
// been replaced meanwhile.
void TroopsView::resetRepairData() {
    if (!current()) return;
    Connect::sendMsg(
        "TroopAction", "getTroopInfo", Json(),
        [](const Json& reply) {
            if (auto w = current(); w && w->repair_) w->repair_->resetRepairData(JsonRecord::field(reply, "repairs"));
        },
        false);
}

void TroopsView::serverSetTask(const Json& data, std::optional<int64_t> repairCount, bool remove) {
    if (changeObserver) changeObserver(data, repairCount, remove);
    CityView::reloadBase(false);
    if (auto field = gField.lock()) {
        if (auto bar = field->taskExeBar()) bar->serverSetInfo(data, remove);
    }
    auto w = current();
    if (!w) return;
    // Without a count the repair badge keeps its number.
    if (repairCount) w->setWarningCount(kTabRepair, static_cast<int>(*repairCount));
    resetRepairData();
    if (w->task_) w->task_->serverSetInfo(data, remove);
}
