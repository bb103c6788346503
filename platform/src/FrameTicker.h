#pragma once

#include <functional>
#include <memory>

#include "engine/Scheduler.h"

namespace platform::detail {

// Keeps one global entry on the director's scheduler, run every frame, for as
// long as it is started. The entry holds only a token: when the director is
// reset (and its scheduler with it) the token goes and the next start()
// schedules afresh on the current scheduler; a ticker that is destroyed or
// stopped while its entry is still queued is never called again.
class FrameTicker {
public:
    explicit FrameTicker(std::function<void()> tick) : tick_(std::move(tick)) {}
    ~FrameTicker() { stop(); }
    FrameTicker(const FrameTicker&) = delete;
    FrameTicker& operator=(const FrameTicker&) = delete;

    void start();
    void stop();
    // True while an entry of this ticker is on a live scheduler.
    bool running() const { return active_ && !token_.expired(); }

private:
    struct Token {
        FrameTicker* owner;
    };
    std::function<void()> tick_;
    std::weak_ptr<Token> token_;
    engine::Scheduler* scheduler_ = nullptr;
    engine::Scheduler::Id id_ = 0;
    bool active_ = false;
};

}  // namespace platform::detail
