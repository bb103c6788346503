/*
 * Runs a chain of walkthrough steps over the main city, with all progress in one static state.
 * `handle` prepares a step and lays its overlay after a spell of blocked input; `complete` matches
 * an event against that step, ends it and calls `handle` for the next. A token ties each delayed
 * overlay to the call that asked for it.
 */
#include "app/views/guide/AssistantGuide.h"

#include "app/data/AssistantData.h"
#include "app/scenes/WorldScene.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/util/RegisterCleanUp.h"
#include "app/views/guide/AssistantSpecial.h"
#include "app/views/guide/AssistantStepView.h"
#include "app/views/guide/AssistantView.h"
#include "app/views/guide/NoviceGuide.h"
#include "engine/Log.h"

namespace {

struct State {
    std::optional<int> curId;
    bool running = false;
    std::shared_ptr<AssistantStepView> stepView;
    // Bumped by every step started and by `over`: a step whose block ends
    // after either is not laid.
    unsigned pending = 0;
};

State& st() {
    static State s;
    return s;
}

}  // namespace

void AssistantGuide::load() { RegisterCleanUp::register_(&AssistantGuide::over, false, "AssistantGuide"); }

void AssistantGuide::start() {
    auto city = WorldScene::current();
    if (!city) {
        engine::log("AssistantGuide: no city to open the assistant on");
        return;
    }
    st().running = true;
    AssistantView::open(city, "", AssistantView::kTopics);
}

void AssistantGuide::handle(int id) {
    const auto* row = assistantstepdata::get(id);
    if (!row) {
        engine::logf("AssistantGuide: no step {}", id);
        return;
    }
    auto city = WorldScene::current();
    if (!city) {
        engine::log("AssistantGuide: no city for the step");
        return;
    }
    // The hook runs before the scroll and the block, so it meets the city as the last step left
    // it.
    if (auto hook = AssistantSpecial::get(id)) hook(city);
    if (row->hasMove) city->moveMainCity(kMoveSeconds, {row->mianmove.x, row->mianmove.y});
    city->resetBottomList();
    // If step 3 takes token 1 and step 4 takes token 2 before the block ends, the callback of step
    // 3 finds 2 and gives up.
    const unsigned token = ++st().pending;
    std::weak_ptr<engine::Node> weakCity = city;
    NodeTranslator::showInterceptView(
        kBlockSeconds,
        [id, token, weakCity] {
            auto& s = st();
            auto c = weakCity.lock();
            if (s.pending != token || !c) return;
            const auto* r = assistantstepdata::get(id);
            if (!r) return;
            // Until this point a step begun from `complete` has no current id, so events during
            // the block match nothing.
            s.curId = id;
            s.stepView = AssistantStepView::open(c, *r);
        },
        city);
}

void AssistantGuide::complete(const std::string& action, const std::string& method) {
    auto& s = st();
    // While the novice guide runs the assistant hears nothing.
    if (!s.running || NoviceGuide::getState().value_or(false)) return;
    const auto* row = s.curId ? assistantstepdata::get(*s.curId) : nullptr;
    if (!row || action != row->actionName || method != row->msgname) return;
    // A `next` of 0 or less ends the chain, though the running flag stays set.
    const int next = row->next;
    endStep();
    if (next > 0) handle(next);
}

void AssistantGuide::endStep() {
    auto& s = st();
    s.curId.reset();
    // The pointer leaves the state before `close`, so code run by the closing finds no overlay
    // there.
    if (auto view = std::move(s.stepView)) view->close();
    s.stepView.reset();
}

void AssistantGuide::over() {
    auto& s = st();
    s.running = false;
    s.curId.reset();
    s.stepView.reset();
    ++s.pending;
}

bool AssistantGuide::isRunning() { return st().running; }

std::optional<int> AssistantGuide::curId() { return st().curId; }

std::shared_ptr<AssistantStepView> AssistantGuide::stepView() { return st().stepView; }
