/*
 * Runs timed callbacks, in the order they were added, as update receives the frame time.
 * Cancelling only marks an entry as not alive; sweep erases it, at once or, during an update, when
 * that update ends. perTarget_ counts the entries of each target, so a node without timers is
 * dismissed without a search. Targets are held weakly and their entries end with them.
 */
#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Guard.h"
#include "engine/Node.h"

namespace engine {

namespace {
// Frame steps are sums of 1/30 s; allow for the rounding of those sums.
constexpr double kEpsilon = 1e-7;
}  // namespace

Scheduler::Id Scheduler::scheduleGlobal(Callback fn, float interval, bool paused) {
    Options o;
    o.interval = interval;
    o.paused = paused;
    return schedule(std::move(fn), o);
}

Scheduler::Id Scheduler::scheduleGlobalOnce(Callback fn, float delay) {
    Options o;
    o.delay = delay;
    // The entry runs once, so the interval matters only when the delay is 0, and then it is 0 too.
    o.interval = delay;
    o.times = 1;
    return schedule(std::move(fn), o);
}

Scheduler::Id Scheduler::schedule(Callback fn, const Options& o, const std::shared_ptr<Node>& target) {
    // A key is unique per target, so a new timer replaces the old one. Entries without a target
    // may share a key.
    if (target && !o.key.empty()) unschedule(o.key, target.get());
    auto e = std::make_shared<Entry>();
    e->id = next_++;
    e->fn = std::move(fn);
    e->target = target;
    e->targetRaw = target.get();
    e->interval = std::max(0.0f, o.interval);
    e->delay = std::max(0.0f, o.delay);
    // Zero times counts as once; update would otherwise count down past zero.
    e->remaining = o.times == 0 ? 1 : o.times;
    e->key = o.key;
    e->paused = o.paused;
    e->createdFrame = frame_;
    if (e->targetRaw) ++perTarget_[e->targetRaw];
    entries_.push_back(std::move(e));
    // The local pointer has been moved from, so the id is read from the list.
    return entries_.back()->id;
}

void Scheduler::unschedule(Id id) {
    for (auto& e : entries_) {
        if (e->id == id) e->alive = false;
    }
    sweep();
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    if (target && !perTarget_.contains(target)) return;
    for (auto& e : entries_) {
        if (e->targetRaw == target && e->key == key) e->alive = false;
    }
    sweep();
}

// The pointer is only compared, never followed, so the node may already be on its way out.
void Scheduler::unscheduleAllForTarget(const Node* target) {
    if (!target || !perTarget_.contains(target)) return;
    for (auto& e : entries_) {
        if (e->targetRaw == target) e->alive = false;
    }
    sweep();
}

void Scheduler::unscheduleAll() {
    for (auto& e : entries_) e->alive = false;
    sweep();
}

void Scheduler::setPaused(Id id, bool paused) {
    for (auto& e : entries_) {
        if (e->id == id) e->paused = paused;
    }
}

bool Scheduler::isScheduled(Id id) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->alive && e->id == id; });
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    // An entry of a dead node is no one's: a new node may have its address.
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->alive && e->targetRaw == target && e->key == key && !(target && e->target.expired());
    });
}

size_t Scheduler::entryCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->alive; }));
}

void Scheduler::update(double dt) {
    updating_ = true;
    // Entries added by callbacks land after `count` and wait for the next frame.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy of the pointer, because a callback may add entries and make the vector move its
        // storage.
        std::shared_ptr<Entry> e = entries_[i];
        if (!e->alive || e->createdFrame == frame_) continue;
        if (e->targetRaw) {
            auto target = e->target.lock();
            if (!target) {
                e->alive = false;
                continue;
            }
            // Time does not build up while the target is not running, so there is no burst when it
            // resumes.
            if (!target->isRunning()) continue;
        } else if (e->paused) {
            continue;
        }
        e->elapsed += dt;
        e->sinceLast += dt;
        // The delay applies to the first run only; without one, the first run waits a full
        // interval.
        double due = (!e->started && e->delay > 0) ? e->delay : e->interval;
        if (e->elapsed + kEpsilon < due) continue;
        // Keep the phase: a 0.8 s timer on 1/30 s frames stays on its beat.
        e->elapsed = (due > 0) ? std::max(0.0, e->elapsed - due) : 0.0;
        // A frame of 1.7 would leave 1.2, more than another interval. The callback runs once, gets
        // 1.7 as its time, and the count restarts at 0.
        if (due > 0 && e->elapsed >= due) e->elapsed = 0;  // no backlog after a long frame
        double delta = e->sinceLast;
        e->sinceLast = 0;
        e->started = true;
        // Counted before the call, so during its last run the entry is already reported as not
        // scheduled.
        if (e->remaining != kForever && --e->remaining == 0) e->alive = false;
        Callback fn = e->fn;
        runGuarded("scheduler", [&] { fn(static_cast<float>(delta)); });
    }
    updating_ = false;
    sweep();
}

void Scheduler::sweep() {
    // The loop in update goes by index, and erasing now would shift the entries under it.
    if (updating_) return;
    std::erase_if(entries_, [this](const auto& e) {
        if (e->alive) return false;
        if (e->targetRaw) {
            auto it = perTarget_.find(e->targetRaw);
            // Lowered once per erased entry to match the count in schedule; at zero the target is
            // forgotten.
            if (it != perTarget_.end() && --it->second == 0) perTarget_.erase(it);
        }
        return true;
    });
}

}  // namespace engine
