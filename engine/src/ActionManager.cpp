#include <algorithm>
#include <cstring>

#include "engine/Action.h"
#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {
// Where a weak pointer's count lies, read by lock(): the second word of the
// pointer in the standard libraries in use. Only ever prefetched, which
// cannot fault: a library laid out otherwise loses the gain, nothing else.
const void* controlBlockOf(const std::weak_ptr<Node>& p) {
    static_assert(sizeof(p) == 2 * sizeof(void*));
    const void* words[2];
    std::memcpy(words, static_cast<const void*>(&p), sizeof(words));
    return words[1];
}
}  // namespace

// Every loop below walks entries_ by index and copies the entry it works on:
// an action's stop() or step() may add or remove actions.

void ActionManager::addAction(const std::shared_ptr<Action>& action, Node* target) {
    if (!action || !target) return;
    for (const auto& e : entries_) {
        if (e->alive && e->action == action && !e->target.expired()) {
            log("ActionManager: the action is already running; run a clone of it instead");
            return;
        }
    }
    auto e = std::make_shared<Entry>();
    e->action = action;
    e->target = target->weak_from_this();
    e->targetRaw = target;
    e->createdFrame = frame_;
    entries_.push_back(e);
    byTarget_[target].push_back(e);
    runGuarded("action", [&] { action->startWithTarget(target); });
}

void ActionManager::markDead(Entry& e) {
    if (!e.alive) return;
    e.alive = false;
    ++dead_;
}

std::vector<std::shared_ptr<ActionManager::Entry>> ActionManager::entriesOf(const Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return {};
    return it->second;
}

void ActionManager::stopEntry(Entry& e) {
    markDead(e);
    std::shared_ptr<Action> keep = e.action;
    runGuarded("action stop", [&] { keep->stop(); });
}

void ActionManager::removeAction(Action* action) {
    ++busy_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        std::shared_ptr<Entry> e = entries_[i];
        if (e->alive && e->action.get() == action) stopEntry(*e);
    }
    --busy_;
    sweep();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (!byTarget_.contains(target)) return;
    ++busy_;
    for (const auto& e : entriesOf(target)) {
        if (isFor(*e, target)) stopEntry(*e);
    }
    --busy_;
    sweep();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (!byTarget_.contains(target)) return;
    ++busy_;
    for (const auto& e : entriesOf(target)) {
        if (isFor(*e, target) && e->action->getTag() == tag) {
            stopEntry(*e);
            break;
        }
    }
    --busy_;
    sweep();
}

void ActionManager::removeAllActions() {
    ++busy_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        std::shared_ptr<Entry> e = entries_[i];
        if (e->alive) stopEntry(*e);
    }
    --busy_;
    sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return nullptr;
    for (const auto& e : it->second) {
        if (isFor(*e, target) && e->action->getTag() == tag) return e->action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return 0;
    return static_cast<size_t>(
        std::count_if(it->second.begin(), it->second.end(), [&](const auto& e) { return isFor(*e, target); }));
}

size_t ActionManager::actionCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const auto& e) { return e->alive && !e->target.expired(); }));
}

void ActionManager::update(float dt) {
    ++busy_;
    // Actions added by the steps below wait for the next frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        // Entries, actions and nodes lie all over the heap: what the next
        // steps read is fetched while this one runs.
        if (i + 8 < count) __builtin_prefetch(entries_[i + 8].get());
        if (i + 4 < count) {
            const Entry& ahead = *entries_[i + 4];
            __builtin_prefetch(ahead.targetRaw);
            __builtin_prefetch(ahead.action.get());
            __builtin_prefetch(controlBlockOf(ahead.target));
        }
        // Then an action's parts, a pointer further each step closer.
        for (size_t k = 1; k <= 3 && i + k < count; ++k) entries_[i + k]->action->prefetch(static_cast<int>(3 - k));
        // Entries are erased only by a sweep outside the loop: the pointer
        // holds while the steps add or stop others.
        Entry* e = entries_[i].get();
        if (!e->alive) continue;
        auto target = e->target.lock();
        if (!target) {
            markDead(*e);
            continue;
        }
        if (!target->isRunning()) continue;
        const float stepDt = e->createdFrame == frame_ ? 0.0f : dt;
        if (!runGuarded("action", [&] { e->action->step(stepDt); })) {
            // It would throw again every frame: drop it.
            if (e->alive) stopEntry(*e);
            continue;
        }
        // The step may have stopped it (a callback removing its node, say).
        if (e->alive && e->action->isDone()) stopEntry(*e);
    }
    --busy_;
    sweep();
}

void ActionManager::sweep() {
    if (busy_ > 0 || dead_ == 0) return;
    dead_ = 0;
    std::erase_if(entries_, [this](const auto& e) {
        if (e->alive) return false;
        auto it = byTarget_.find(e->targetRaw);
        if (it != byTarget_.end()) {
            std::erase(it->second, e);
            if (it->second.empty()) byTarget_.erase(it);
        }
        return true;
    });
}

}  // namespace engine
