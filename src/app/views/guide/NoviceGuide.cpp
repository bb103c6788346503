#include "app/views/guide/NoviceGuide.h"

#include "app/util/RegisterCleanUp.h"
#include "engine/Guard.h"

namespace {

struct GuideState {
    std::optional<bool> running;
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
}

void NoviceGuide::start(const std::shared_ptr<engine::Node>&) {}

void NoviceGuide::firstBattleEnd(bool) {}
