#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

// Timers of the frame loop. An entry either belongs to a node (it waits while
// the node is not in the running scene and goes with the node's clean-up) or is
// global. Callbacks get the real time elapsed since their last run (or since
// they were scheduled). An entry never runs in the frame that scheduled it.
class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    using Id = uint64_t;
    static constexpr unsigned kForever = std::numeric_limits<unsigned>::max();

    struct Options {
        float interval = 0;         // 0: every frame
        unsigned times = kForever;  // how many runs in all
        float delay = 0;            // wait before the first run (the interval when 0)
        std::string key;            // a name to unschedule by (per target)
        bool paused = false;        // global entries only
    };

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Global entries: not tied to a node.
    Id scheduleGlobal(Callback fn, float interval, bool paused = false);
    Id scheduleGlobalOnce(Callback fn, float delay);
    Id schedule(Callback fn, const Options& options, const std::shared_ptr<Node>& target = nullptr);

    void unschedule(Id id);
    void unschedule(const std::string& key, const Node* target);
    void unscheduleAllForTarget(const Node* target);
    void unscheduleAll();
    void setPaused(Id id, bool paused);
    bool isScheduled(Id id) const;
    bool isScheduled(const std::string& key, const Node* target) const;
    size_t entryCount() const;

    // Marks the start of a frame; entries made from now on wait for the next one.
    void beginFrame() { ++frame_; }
    void update(double dt);

private:
    struct Entry {
        Id id;
        Callback fn;
        std::weak_ptr<Node> target;
        const Node* targetRaw = nullptr;
        double interval;
        double delay;
        unsigned remaining;
        std::string key;
        bool paused;
        uint64_t createdFrame;
        double elapsed = 0;
        double sinceLast = 0;
        bool started = false;  // has run at least once
        bool alive = true;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    // Entries held a node, by node: a node without timers is passed over at once.
    std::unordered_map<const Node*, size_t> perTarget_;
    Id next_ = 1;
    uint64_t frame_ = 0;
    bool updating_ = false;
    void sweep();
};

}  // namespace engine
