#include <algorithm>

#include "engine/Action.h"
#include "engine/Guard.h"
#include "engine/Node.h"

namespace engine {

void ActionManager::addAction(const std::shared_ptr<Action>& action, Node* target) {
    if (!action || !target) return;
    auto e = std::make_shared<Entry>();
    e->action = action;
    e->target = target->weak_from_this();
    e->targetRaw = target;
    entries_.push_back(e);
    runGuarded("action", [&] { action->startWithTarget(target); });
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : entries_) {
        if (e->alive && e->action.get() == action) {
            e->alive = false;
            e->action->stop();
        }
    }
    sweep();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    for (auto& e : entries_) {
        if (e->alive && e->targetRaw == target) {
            e->alive = false;
            e->action->stop();
        }
    }
    sweep();
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (auto& e : entries_) {
        if (e->alive && e->targetRaw == target && e->action->getTag() == tag) {
            e->alive = false;
            e->action->stop();
            break;
        }
    }
    sweep();
}

void ActionManager::removeAllActions() {
    for (auto& e : entries_) {
        if (e->alive) {
            e->alive = false;
            e->action->stop();
        }
    }
    sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (auto& e : entries_) {
        if (e->alive && e->targetRaw == target && e->action->getTag() == tag) return e->action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e->alive && e->targetRaw == target; }));
}

size_t ActionManager::actionCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->alive; }));
}

void ActionManager::update(float dt) {
    updating_ = true;
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<Entry> e = entries_[i];
        if (!e->alive) continue;
        auto target = e->target.lock();
        if (!target) {
            e->alive = false;
            continue;
        }
        if (!target->isRunning()) continue;
        runGuarded("action", [&] { e->action->step(dt); });
        // The step may have stopped it (a callback removing its node, say).
        if (e->alive && e->action->isDone()) {
            e->alive = false;
            e->action->stop();
        }
    }
    updating_ = false;
    sweep();
}

void ActionManager::sweep() {
    if (updating_) return;
    std::erase_if(entries_, [](const auto& e) { return !e->alive; });
}

}  // namespace engine
