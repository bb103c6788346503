#include "app/unit/PlayerData.h"

#include <atomic>

#include "app/unit/PlayerDataTick.h"
#include "app/net/Connect.h"
#include "engine/Director.h"
#include "engine/Log.h"

namespace {

std::shared_ptr<PlayerData>& instance() {
    static std::shared_ptr<PlayerData> p;
    return p;
}

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

// Timer keys unique in the run: a released object never touches the entries
// of a later one, nor of a later director's scheduler.
std::string nextTimerKey(const char* what) {
    static std::atomic<uint64_t> serial{0};
    return std::string("PlayerData.") + what + "#" + std::to_string(++serial);
}

}  // namespace

// ---- lifecycle ---------------------------------------------------------------

std::shared_ptr<PlayerData> PlayerData::getInstanse() {
    auto& p = instance();
    if (!p) {
        p = std::shared_ptr<PlayerData>(new PlayerData());
        p->startTimers();
        // A push the state refuses reaches none of its handlers (no pop-up, no redraw).
        for (const auto& [name, check] : pushChecks()) Connect::expectBody(name, check);
    }
    return p;
}

void PlayerData::Relese() {
    auto& p = instance();
    if (!p) return;
    p->stopTimers();
    p.reset();
}

bool PlayerData::hasInstance() { return instance() != nullptr; }

PlayerData::~PlayerData() { stopTimers(); }

void PlayerData::startTimers() {
    stopTimers();
    tickScheduler = nextTimerKey("tick");
    hearScheduler = nextTimerKey("heart");
    engine::Scheduler::Options tick;
    tick.interval = kTickInterval;
    tick.key = tickScheduler;
    engine::Scheduler::Options heart;
    heart.interval = kHeartInterval;
    heart.key = hearScheduler;
    // The timers hold the object weakly: a released object is simply gone.
    std::weak_ptr<PlayerData> weak = std::static_pointer_cast<PlayerData>(shared_from_this());
    scheduler().schedule(
        [weak](float dt) {
            if (auto self = weak.lock()) self->onTick(dt);
        },
        tick);
    scheduler().schedule(
        [weak](float dt) {
            if (auto self = weak.lock()) self->onHeart(dt);
        },
        heart);
}

void PlayerData::stopTimers() {
    if (!tickScheduler.empty()) scheduler().unschedule(tickScheduler, nullptr);
    if (!hearScheduler.empty()) scheduler().unschedule(hearScheduler, nullptr);
    tickScheduler.clear();
    hearScheduler.clear();
}

void PlayerData::onTick(float dt) { PlayerDataTick::tick(*this, dt); }
void PlayerData::onHeart(float) { PlayerDataTick::heart(); }
