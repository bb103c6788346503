#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

// Base of every action. An action runs on one target node; the action manager
// steps it each frame while the target is in the running scene.
class Action : public std::enable_shared_from_this<Action> {
public:
    virtual ~Action() = default;

    virtual void startWithTarget(Node* target) { target_ = target; }
    // Called when the action ends or is stopped.
    virtual void stop() { target_ = nullptr; }
    virtual bool isDone() const { return true; }
    // dt: seconds since the last step.
    virtual void step(float dt) = 0;
    // t: progress from 0 to 1.
    virtual void update(float t) { (void)t; }
    virtual std::shared_ptr<Action> clone() const = 0;
    // Fetches ahead what the next step reads, `depth` pointers away from
    // this object (0: what it points at), so that the action manager can
    // have an action's parts in the cache by the time it steps it.
    virtual void prefetch(int depth) const { (void)depth; }

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    int tag_ = -1;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    virtual std::shared_ptr<FiniteTimeAction> reverse() const { return nullptr; }

protected:
    float duration_ = 0;
};

// Runs every action of the running scene (and of the notification node).
// Actions of a node not in the running scene wait; a node's clean-up removes
// its actions without finishing them, so their end callbacks never run.
// An action's first step gets the time since it was added: the whole frame
// when it was added between frames, none when added earlier in the frame.
class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(const std::shared_ptr<Action>& action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t actionCount() const;

    // Marks the start of a frame (before input and timers run).
    void beginFrame() { ++frame_; }
    void update(float dt);

private:
    struct Entry {
        std::shared_ptr<Action> action;
        std::weak_ptr<Node> target;
        const Node* targetRaw;
        uint64_t createdFrame = 0;
        bool alive = true;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    // The same entries by target, in the order added: a node's clean-up
    // looks at its own actions only, not at every action running.
    std::unordered_map<const Node*, std::vector<std::shared_ptr<Entry>>> byTarget_;
    // Entries stopped since the last sweep.
    size_t dead_ = 0;
    uint64_t frame_ = 0;
    // Depth of loops over entries_: entries are erased only outside them.
    int busy_ = 0;
    // A live entry for this target (a dead node's address may be reused).
    static bool isFor(const Entry& e, const Node* target) {
        return e.alive && e.targetRaw == target && !e.target.expired();
    }
    void stopEntry(Entry& e);
    void markDead(Entry& e);
    // The target's entries (a copy: stopping one may add or remove others).
    std::vector<std::shared_ptr<Entry>> entriesOf(const Node* target) const;
    void sweep();
};

}  // namespace engine
