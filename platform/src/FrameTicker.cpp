#include "FrameTicker.h"

#include "engine/Director.h"

namespace platform::detail {

void FrameTicker::start() {
    if (running()) return;
    auto token = std::make_shared<Token>(Token{this});
    auto& scheduler = engine::Director::getInstance().getScheduler();
    id_ = scheduler.scheduleGlobal(
        [token](float) {
            if (!token->owner) return;
            // A copy: the tick may destroy the ticker's owner.
            auto tick = token->owner->tick_;
            tick();
        },
        0);
    scheduler_ = &scheduler;
    token_ = token;
    active_ = true;
}

void FrameTicker::stop() {
    // A live token means its entry, and so the scheduler that holds it, still exist.
    if (auto token = token_.lock()) {
        token->owner = nullptr;
        scheduler_->unschedule(id_);
    }
    token_.reset();
    scheduler_ = nullptr;
    id_ = 0;
    active_ = false;
}

}  // namespace platform::detail
