/*
 * Plays frame-based animations on a scene node, firing events tied to frames and reporting the end
 * of a pass. Animation data is registered by name in a shared manager, and a node looks it up
 * there or is handed it directly. play() copies the chosen animation and starts a scheduler timer;
 * each tick goes through step(), which turns elapsed time into a frame count and walks the frames
 * up to it. Callbacks may restart or stop playback during that walk, so generation_ tells step()
 * that its run is over.
 */
#include "engine/Armature.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Guard.h"
#include "engine/Log.h"

namespace engine {

namespace {
// In frames, not seconds: a time sum that rounding leaves at 2.9995 frames still counts as frame
// 3.
constexpr double kFrameEpsilon = 1e-3;
constexpr long long kMaxStepFrames = 100000;
}  // namespace

// --- data ---

void ArmatureData::addAnimation(ArmatureAnimation a) {
    // step() divides by the frame count, so it must be at least 1.
    a.frames = std::max(1, a.frames);
    if (!(a.frameRate > 0) || !std::isfinite(a.frameRate)) a.frameRate = 60;
    // Stable, so events on the same frame fire in the order they were given.
    std::stable_sort(a.events.begin(), a.events.end(),
                     [](const ArmatureFrameEvent& x, const ArmatureFrameEvent& y) { return x.frame < y.frame; });
    for (auto& existing : animations_) {
        if (existing.name == a.name) {
            existing = std::move(a);
            return;
        }
    }
    animations_.push_back(std::move(a));
}

// The result points into animations_, so a later addAnimation can change or move what it refers
// to; play() takes a copy for that reason.
const ArmatureAnimation* ArmatureData::findAnimation(std::string_view name) const {
    for (const auto& a : animations_) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

std::vector<std::string> ArmatureData::animationNames() const {
    std::vector<std::string> out;
    out.reserve(animations_.size());
    for (const auto& a : animations_) out.push_back(a.name);
    return out;
}

ArmatureDataManager& ArmatureDataManager::getInstance() {
    static ArmatureDataManager m;
    return m;
}

void ArmatureDataManager::add(std::shared_ptr<const ArmatureDataSource> data) {
    if (!data) return;
    data_[data->armatureName()] = std::move(data);
}

void ArmatureDataManager::remove(std::string_view name) {
    auto it = data_.find(name);
    if (it != data_.end()) data_.erase(it);
}

std::shared_ptr<const ArmatureDataSource> ArmatureDataManager::find(std::string_view name) const {
    auto it = data_.find(name);
    return it == data_.end() ? nullptr : it->second;
}

void ArmatureDataManager::clear() { data_.clear(); }

// --- node ---

std::shared_ptr<Armature> Armature::create(std::shared_ptr<const ArmatureDataSource> data) {
    auto a = std::shared_ptr<Armature>(new Armature());
    a->setData(std::move(data));
    return a;
}

void Armature::setData(std::shared_ptr<const ArmatureDataSource> data) {
    // The name must be read before data is moved from. Null data clears data_ but leaves the old
    // name.
    if (data) armatureName_ = data->armatureName();
    data_ = std::move(data);
}

std::shared_ptr<Armature> Armature::create(const std::string& armatureName) {
    auto data = ArmatureDataManager::getInstance().find(armatureName);
    if (!data) logf("Armature: no armature data named \"{}\"", armatureName);
    auto a = create(data);
    // A failed lookup still gives a node, which keeps the requested name for play() to log.
    a->armatureName_ = armatureName;
    return a;
}

bool Armature::hasAnimation(std::string_view name) const { return data_ && data_->findAnimation(name); }

bool Armature::play(std::string_view animation, bool loop) {
    const ArmatureAnimation* a = data_ ? data_->findAnimation(animation) : nullptr;
    if (!a) {
        logf("Armature \"{}\": no animation named \"{}\"", armatureName_, animation);
        return false;
    }
    ++generation_;
    anim_ = std::make_shared<const ArmatureAnimation>(*a);
    current_ = a->name;
    loop_ = loop;
    playing_ = true;
    paused_ = false;
    time_ = 0;
    reached_ = -1;  // frame 0's events come with the first step
    frame_ = 0;
    // A restart from inside a callback keeps the timer that is already running, so ticks are not
    // doubled.
    if (!(timer_ && Director::getInstance().getScheduler().isScheduled(timer_))) {
        timer_ = schedule([this](float dt) { tick(dt); }, 0);
    }
    return true;
}

void Armature::stopTimer() {
    if (timer_) {
        Director::getInstance().getScheduler().unschedule(timer_);
        timer_ = 0;
    }
}

void Armature::stop() {
    ++generation_;
    playing_ = false;
    paused_ = false;
    stopTimer();
}

void Armature::pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    stopTimer();
}

// time_ and reached_ are left alone, so playback goes on where pause() left it. After stop() this
// does nothing, as paused_ is cleared.
void Armature::resume() {
    if (!paused_ || !anim_) return;
    paused_ = false;
    playing_ = true;
    timer_ = schedule([this](float dt) { tick(dt); }, 0);
}

void Armature::cleanup() {
    playing_ = false;
    paused_ = false;
    timer_ = 0;  // Node::cleanup drops the node's timers
    Node::cleanup();
}

void Armature::tick(float dt) {
    if (!playing_ || !anim_) return;
    // Keep the node alive through callbacks that remove it.
    NodePtr self = shared_from_this();
    step(dt);
    onStep();
}

void Armature::step(float dt) {
    const auto hold = anim_;  // callbacks may start another animation
    const ArmatureAnimation& a = *hold;
    const long long n = a.frames;
    time_ += static_cast<double>(dt) * speed_;
    long long target = static_cast<long long>(std::floor(time_ * a.frameRate + kFrameEpsilon));
    if (!loop_) target = std::min(target, n);
    // After a huge jump, skip whole passes so the position within the pass is kept. With n = 60,
    // reached_ = -1 and target = 200000, it adds 199920, leaving 81 frames to walk; skipped passes
    // fire no events or completions.
    if (target - reached_ > kMaxStepFrames) reached_ += (target - reached_ - n) / n * n;
    const uint64_t gen = generation_;
    const std::string name = a.name;
    auto fire = [&](int frame) {
        if (!frameEvent_) return true;
        for (const auto& e : a.events) {
            if (e.frame != frame) continue;
            // Call a copy, since the callback may replace frameEvent_ while it runs.
            auto cb = frameEvent_;
            runGuarded("armature frame event", [&] { cb(*this, e.name, name, frame); });
            if (gen != generation_) return false;
        }
        return true;
    };
    while (reached_ < target) {
        ++reached_;
        long long pos = reached_ % n;
        // Frame n closes one pass and, when looping, is also frame 0 of the next, so both frames'
        // events fire on this count.
        if (pos == 0 && reached_ > 0) {
            // The end of a pass.
            frame_ = static_cast<int>(n);
            if (!fire(static_cast<int>(n))) return;
            if (!loop_) {
                // Stopped before the completion callback, so a play() made there schedules a fresh
                // timer that nothing here cancels.
                playing_ = false;
                stopTimer();
            }
            if (completion_) {
                auto cb = completion_;
                runGuarded("armature completion", [&] { cb(*this, name); });
            }
            if (gen != generation_ || !playing_) return;
        }
        frame_ = static_cast<int>(pos);
        if (!fire(frame_)) return;
    }
}

NodePtr Armature::createCloneInstance() const { return std::shared_ptr<Armature>(new Armature()); }

// Playback state and callbacks are not copied, so a clone starts idle.
void Armature::copyPropertiesTo(Node& target) const {
    Node::copyPropertiesTo(target);
    if (auto* t = dynamic_cast<Armature*>(&target)) {
        t->data_ = data_;
        t->armatureName_ = armatureName_;
        t->speed_ = speed_;
    }
}

}  // namespace engine
