/*
 * Drives the new player's guide as a chain of steps, moved forward by events that other code
 * reports. start() picks the saved step, handle() shows it, and complete() compares each report
 * with the action and message the step waits for; a match saves progress and goes through next()
 * back to handle(). All of this shares one GuideState, whose curId and state decide what a report
 * means. While the guide is not running, reports go to the assistant and the listener instead.
 */
#include "app/views/guide/NoviceGuide.h"

#include <deque>
#include <tuple>
#include <utility>

#include "app/cfg/StringRes.h"
#include "app/data/NoviceGuideCfg.h"
#include "app/scenes/BattleScene.h"
#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/util/RegisterCleanUp.h"
#include "app/views/guide/AssistantGuide.h"
#include "app/views/guide/FirstBattleView.h"
#include "app/views/guide/NoviceGuideView.h"
#include "app/views/guide/SpecailGuideCfg.h"
#include "app/views/login/FilmAnimationView.h"
#include "engine/Director.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

using engine::Json;

// A report held by value, so that it can wait in the queue after the caller's strings are gone.
struct Event {
    std::string action;
    std::string method;
    engine::NodePtr obj;
};

// The running flag has three conditions: unset before a start or after clearState(), true while
// the guide runs, and false once it has ended.
struct GuideState {
    std::optional<int> curId;
    std::optional<bool> state;
    std::vector<std::pair<std::string, NoviceGuide::Callback>> funcs;
    NoviceGuide::Listener listener;
    // Events reported while one is being handled wait here.
    std::deque<Event> queued;
    bool handling = false;
};

GuideState& st() {
    static GuideState s;
    return s;
}

// Unset counts as not running.
bool running() { return st().state.value_or(false); }

int savedGuide() {
    // No player data reads as 0, the same as a player with no progress saved.
    if (!PlayerData::hasInstance() || !PlayerData::getInstanse()->hasBasicData()) return 0;
    return static_cast<int>(PlayerData::getInstanse()->basic().guide);
}

void handleOne(const Event& e) {
    if (!running()) {
        AssistantGuide::complete(e.action, e.method);
        if (auto l = st().listener) l(e.action, e.method);
        return;
    }
    const auto* row = st().curId ? NoviceGuideCfg::get(*st().curId) : nullptr;
    // A report that does not match the current step is dropped, not kept for a later step.
    if (!row || e.action != row->actionName || e.method != row->msgname) return;
    engine::logf("NoviceGuide: step {} done ({}, {})", row->id, e.action, e.method);
    NoviceGuide::savePos(row->savePos);
    const int next = row->next;
    // With no atEnd hook, next() runs inside this call, so curId may already be the following step
    // when the old overlay is closed below. With a hook, the guide moves on only when the hook
    // calls the function it is given.
    NoviceGuide::handleSpecial(true, e.obj, [next] { NoviceGuide::next(next); });
    NoviceGuideView::close();
}

}  // namespace

void NoviceGuide::load() {
    RegisterCleanUp::register_([] { NoviceGuide::clearState(); }, false, "NoviceGuide:clearState");
}

void NoviceGuide::complete(const std::string& action, const std::string& method, const engine::NodePtr& obj) {
    auto& s = st();
    s.queued.push_back({action, method, obj});
    // A report made from inside a handler is only queued; the outer loop takes it up after the
    // current one. Reports are thus handled in order and never nested.
    if (s.handling) return;
    s.handling = true;
    while (!s.queued.empty()) {
        // The event is moved out before the pop, since handling it may add more to the queue.
        Event e = std::move(s.queued.front());
        s.queued.pop_front();
        engine::runGuarded("NoviceGuide", [&] { handleOne(e); });
    }
    s.handling = false;
}

void NoviceGuide::next(int id) {
    st().curId = id;
    handle();
}

void NoviceGuide::handle() {
    // No step has been chosen yet, so there is nothing to show.
    if (!st().curId) return;
    const int id = *st().curId;
    if (id == kEndStep) {
        endGuide();
        return;
    }
    const auto* row = NoviceGuideCfg::get(id);
    if (!row) {
        // curId stays on the unknown step and the guide still counts as running, so reports go on
        // being dropped until something changes the step.
        engine::logf("NoviceGuide: no step {}; the guide waits", id);
        return;
    }
    handleSpecial();
    // Copied because the callback may run after this function has returned.
    const Json ui = row->ui;
    NodeTranslator::showInterceptView(kStepBlock, [id, ui] {
        // Skipped or moved on meanwhile: this step's overlay is not wanted.
        if (!running() || st().curId != id) return;
        NoviceGuideView::open(ui);
    });
}

// Runs the extra work of the current step. Without isEnd it calls the before hook and ignores obj
// and callback; with it, the callback goes to the atEnd hook, or runs at once if there is none.
void NoviceGuide::handleSpecial(std::optional<bool> isEnd, const engine::NodePtr& obj, Callback callback) {
    const auto* hook = st().curId ? SpecailGuideCfg::get(*st().curId) : nullptr;
    if (!isEnd.value_or(false)) {
        if (hook && hook->before) hook->before();
        return;
    }
    if (hook && hook->atEnd) {
        // The hook always gets a callable function, so it need not test for an empty one.
        hook->atEnd(obj, callback ? std::move(callback) : Callback([] {}));
    } else if (callback) {
        callback();
    }
}

int NoviceGuide::getSavePos() {
    const int guide = savedGuide();
    return guide == 0 ? FirstId : guide;
}

void NoviceGuide::savePos(int pos) {
    // A step with 0 here has no save point, and the earlier progress stands.
    if (pos == 0) return;
    // The local record is updated along with the message to the server, so canStart() and
    // getSavePos() see the new value without waiting for a reply.
    if (PlayerData::hasInstance()) PlayerData::getInstanse()->setBasicField("guide", pos);
    Connect::sendMsg(kRecordAction, kRecordMethod, Json{{"guide", pos}}, nullptr, false);
}

bool NoviceGuide::canStart() { return savedGuide() < kGuideOver && !running(); }

std::optional<bool> NoviceGuide::getState() { return st().state; }

std::optional<int> NoviceGuide::curId() { return st().curId; }

bool NoviceGuide::isEndId() { return st().curId == EndId; }

void NoviceGuide::registerGuideEnd(std::string name, Callback callback) {
    // Names are not checked for duplicates: registering twice makes the callback run twice.
    st().funcs.emplace_back(std::move(name), std::move(callback));
}

std::vector<std::string> NoviceGuide::guideEndNames() {
    std::vector<std::string> out;
    for (const auto& f : st().funcs) out.push_back(f.first);
    return out;
}

void NoviceGuide::handleAfterGuideEnd() {
    if (running()) return;
    // The list is copied so that a callback can register another without disturbing this loop.
    // Nothing is removed afterwards, so the same callbacks run again at the next call.
    const auto funcs = st().funcs;
    for (const auto& f : funcs) {
        if (f.second) engine::runGuarded("NoviceGuide", f.second);
    }
}

void NoviceGuide::start(const std::shared_ptr<engine::Node>& scene) {
    if (!PlayerData::hasInstance() || !PlayerData::getInstanse()->hasBasicData()) {
        engine::log("NoviceGuide: no player record; the guide does not start");
        return;
    }
    if (!canStart()) {
        // Callers waiting for the end of the guide are served at once if it is already over. If it
        // is running, the call returns without running them.
        handleAfterGuideEnd();
        return;
    }
    st().curId = getSavePos();
    st().state = true;
    engine::logf("NoviceGuide: starts at step {}", *st().curId);
    if (st().curId == FirstId) {
        // A player at the first step sees the film first; handle() is not called from here, and
        // curId already points to that step.
        FilmAnimationView::open(scene);
    } else {
        handle();
    }
}

void NoviceGuide::endGuide() {
    // Must come before handleAfterGuideEnd(), which does nothing while the guide is running.
    st().state = false;
    NoviceGuideView::destroy();
    handleAfterGuideEnd();
    // Arriving through handle() means curId is already kEndStep and nothing is saved here; ending
    // from any other step records the guide as finished.
    if (st().curId != kEndStep) savePos(kEndStep);
}

void NoviceGuide::reStartNext() {
    if (running()) next(kAfterBattleStep);
}

void NoviceGuide::firstBattleEnd(bool skip) {
    auto scene = engine::Director::getInstance().getRunningScene();
    // The battle is held weakly because the caption may stay open for a long time, and goOn() must
    // cope with the battle being gone by then.
    std::weak_ptr<BattleScene> battle =
        scene ? std::dynamic_pointer_cast<BattleScene>(scene->getChildByName(BattleScene::kName)) : nullptr;
    auto goOn = [battle] {
        if (auto b = battle.lock()) b->popScene();
        // Continues with whatever step curId holds; the battle itself does not advance it.
        NodeTranslator::showInterceptView(kBattleEndBlock, [] { NoviceGuide::handle(); });
    };
    auto layer = battle.lock();
    // Without a battle there is no place for the closing caption, so the guide goes on directly.
    if (skip || !layer) {
        goOn();
        return;
    }
    FirstBattleView::open(layer, StringRes::text("first_battle_end"), goOn);
}

// Only the running flag is cleared; the step, the end callbacks and the listener stay.
void NoviceGuide::clearState() { st().state.reset(); }

void NoviceGuide::setCompleteListener(Listener listener) { st().listener = std::move(listener); }

void NoviceGuide::reset() {
    NoviceGuideView::destroy();
    // Unlike clearState(), this also drops the step, the registered callbacks, the listener and
    // any queued reports.
    st() = GuideState{};
}
