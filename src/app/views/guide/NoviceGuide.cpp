#include "app/views/guide/NoviceGuide.h"

#include "app/cfg/StringRes.h"
#include "app/scenes/BattleScene.h"
#include "app/unit/PlayerData.h"
#include "app/util/NodeTranslator.h"
#include "app/util/RegisterCleanUp.h"
#include "app/views/guide/FirstBattleView.h"
#include "app/views/login/FilmAnimationView.h"
#include "engine/Director.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace {

struct GuideState {
    std::optional<bool> running;
    int step = 0;
    std::vector<std::pair<std::string, NoviceGuide::Hook>> endHooks;
    NoviceGuide::Listener listener;
};

GuideState& st() {
    static GuideState s;
    return s;
}

}  // namespace

void NoviceGuide::load() {
    RegisterCleanUp::register_([] { NoviceGuide::clearState(); }, false, "NoviceGuide:clearState");
    addGuideEndHook("NoviceGuide", [] {});
}

void NoviceGuide::complete(const std::string& action, const std::string& method, const engine::Json& obj) {
    // No step runs yet: every pair goes on to the listener.
    if (auto l = st().listener) l(action, method, obj);
}

std::optional<bool> NoviceGuide::getState() { return st().running; }

void NoviceGuide::clearState() { st().running.reset(); }

void NoviceGuide::addGuideEndHook(std::string name, Hook hook) {
    st().endHooks.emplace_back(std::move(name), std::move(hook));
}

std::vector<std::string> NoviceGuide::guideEndHookNames() {
    std::vector<std::string> out;
    for (const auto& h : st().endHooks) out.push_back(h.first);
    return out;
}

void NoviceGuide::runGuideEndHooks() {
    const auto hooks = st().endHooks;
    for (const auto& h : hooks) {
        if (h.second) engine::runGuarded("NoviceGuide", h.second);
    }
}

void NoviceGuide::setCompleteListener(Listener listener) { st().listener = std::move(listener); }

void NoviceGuide::reset() {
    st().endHooks.clear();
    st().listener = nullptr;
    st().running.reset();
    st().step = 0;
}

int NoviceGuide::currentStep() { return st().step; }

namespace {

// Shows a step of the guide. Only the opening film exists so far; the other
// steps come with the guide screens.
void showStep(int step, const std::shared_ptr<engine::Node>& scene) {
    st().step = step;
    if (step == NoviceGuide::kFilmStep) {
        FilmAnimationView::open(scene);
        return;
    }
    engine::logf("NoviceGuide: step {} is shown by the guide screens", step);
}

std::shared_ptr<BattleScene> battleLayer() {
    auto scene = engine::Director::getInstance().getRunningScene();
    return scene ? std::dynamic_pointer_cast<BattleScene>(scene->getChildByName(BattleScene::kName)) : nullptr;
}

void afterFirstBattle() {
    if (auto battle = battleLayer()) battle->popScene();
    NodeTranslator::showInterceptView(NoviceGuide::kBattleEndBlock, [] {
        // The first battle is the film's step; the guide goes on past it.
        // Nothing is recorded to the server until the guide screens do so.
        if (st().step <= NoviceGuide::kFilmStep) st().step = NoviceGuide::kFilmStep + 1;
        engine::logf("NoviceGuide: the first battle is over; step {} is next", st().step);
    });
}

}  // namespace

void NoviceGuide::start(const std::shared_ptr<engine::Node>& scene) {
    if (!PlayerData::hasInstance() || !PlayerData::getInstanse()->hasBasicData()) {
        engine::log("NoviceGuide: no player record; the guide does not start");
        return;
    }
    const int64_t guide = PlayerData::getInstanse()->basic().guide;
    if (guide >= kGuideOver) {
        runGuideEndHooks();
        return;
    }
    if (st().running.value_or(false)) {
        engine::log("NoviceGuide: the guide already runs");
        return;
    }
    st().running = true;
    showStep(guide <= 0 ? kFilmStep : static_cast<int>(guide), scene);
}

void NoviceGuide::firstBattleEnd(bool skipped) {
    auto battle = battleLayer();
    if (skipped || !battle) {
        afterFirstBattle();
        return;
    }
    FirstBattleView::open(battle, StringRes::text("first_battle_end"), [] { afterFirstBattle(); });
}

void NoviceGuide::reStartNext() {
    if (!st().running.value_or(false)) return;
    showStep(kAfterBattleStep, engine::Director::getInstance().getRunningScene());
}
