/*
 * Runs the actions that animate a Node over time, and the containers and eases that combine them.
 * A step adds the frame's time to the elapsed time, turns that into progress from 0 to 1 and hands
 * it to update(), which sets the node from values captured in startWithTarget(); starting
 * therefore has to come first. Sequence, Spawn, Repeat and the eases drive their inner actions
 * through update(), while RepeatForever steps its inner action. Inner calls may run callbacks that
 * stop or restart the container itself, so the containers remember their run id and leave once it
 * no longer holds.
 */
#include "engine/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/Guard.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// NaN, infinite, negative and zero durations all become 0, which progress() treats as finished at
// the first step.
float sanitizeDuration(float d) { return std::isfinite(d) && d > 0 ? d : 0.0f; }

// Exact at both ends: t = 1 gives b itself, not a + (b - a).
float lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

// The test is written as !(v > 0) so that NaN also gives 0. Clamping comes before the cast because
// converting an out-of-range float to an integer is undefined. Values between round to the
// nearest: 127.5 gives 128.
uint8_t toChannel(float v) {
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<uint8_t>(std::lround(v));
}

// The four weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. At t = 0 only a counts,
// at t = 1 only d, so the curve passes through its end points but is merely pulled toward b and c.
float cubicBezier(float a, float b, float c, float d, float t) {
    float u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// Gives nullptr for a null action, and also when the clone turns out not to be a T.
template <typename T>
std::shared_ptr<T> cloneAs(const std::shared_ptr<T>& a) {
    return a ? std::dynamic_pointer_cast<T>(a->clone()) : nullptr;
}

// The container constructors dereference every action they are given, so nulls have to be gone
// before they run. The order of the rest is kept; who names the container in the log.
std::vector<FiniteTimeActionPtr> withoutNulls(std::vector<FiniteTimeActionPtr> actions, const char* who) {
    size_t before = actions.size();
    std::erase(actions, nullptr);
    if (actions.size() != before) logf("{}: {} empty action(s) left out", who, before - actions.size());
    return actions;
}

}  // namespace

// --- ActionInterval ---

ActionInterval::ActionInterval(float duration) { duration_ = sanitizeDuration(duration); }

// A new run id marks a restart, so an update() still on the stack from the previous run can tell
// that its state is no longer its own.
void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
    ++runId_;
}

// Stopping changes the run id too: an update() that triggered this through a callback sees the
// difference and leaves its loop.
void ActionInterval::stop() {
    ++runId_;
    FiniteTimeAction::stop();
}

// Until the first step nothing is done, not even an action of duration 0; otherwise it could be
// dropped before its update(1) ever ran.
bool ActionInterval::isDone() const { return !firstTick_ && elapsed_ + kActionTimeEpsilon >= duration_; }

void ActionInterval::step(float dt) {
    // A negative, NaN or infinite frame time counts as no time, so the clock cannot run backwards
    // or be spoiled for good.
    double d = std::isfinite(dt) && dt > 0 ? dt : 0.0;
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = d;
    } else {
        elapsed_ += d;
    }
    update(progress());
}

float ActionInterval::progress() const {
    if (duration_ <= 0 || elapsed_ + kActionTimeEpsilon >= duration_) return 1.0f;
    return std::clamp(static_cast<float>(elapsed_ / duration_), 0.0f, 1.0f);
}

// --- ActionInstant ---

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

// done_ is set before update() so that a callback which restarts this action keeps the false set
// by startWithTarget(). Sequence, Spawn and Repeat call update() directly and do not rely on
// done_.
void ActionInstant::step(float) {
    done_ = true;
    update(1.0f);
}

// --- moves ---

std::shared_ptr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    return std::shared_ptr<MoveBy>(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = previous_ = target->getPosition();
}

// Whatever else moved the node since the last update is added to the start point, so several
// relative moves can run together. Example on x: start 0, delta 100, at t = 0.5 the node is put at
// 50. Something shifts it to 60; at t = 0.6 the start becomes 10 and the node goes to 70.
void MoveBy::update(float t) {
    if (!target_) return;
    Vec2 now = target_->getPosition();
    start_ = start_ + (now - previous_);
    Vec2 p = start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

std::shared_ptr<Action> MoveBy::clone() const { return create(duration_, delta_); }

std::shared_ptr<FiniteTimeAction> MoveBy::reverse() const { return create(duration_, {-delta_.x, -delta_.y}); }

std::shared_ptr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    return std::shared_ptr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

// Sets an absolute point between start and end, so movement by others is overwritten at the next
// update, unlike in MoveBy. A t outside 0..1, as some eases produce, carries the node past the end
// points.
void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(start_, end_, t));
}

std::shared_ptr<Action> MoveTo::clone() const { return create(duration_, end_); }

// --- scales ---

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return std::shared_ptr<ScaleTo>(new ScaleTo(duration, sx, sy));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, endX_, t));
    target_->setScaleY(lerp(startY_, endY_, t));
}

std::shared_ptr<Action> ScaleTo::clone() const { return create(duration_, endX_, endY_); }

std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float fx, float fy) {
    return std::shared_ptr<ScaleBy>(new ScaleBy(duration, fx, fy));
}

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        startX_ = target->getScaleX();
        startY_ = target->getScaleY();
    }
}

// The factor applies to the scale found at the start, not to the current one, so it does not
// compound from frame to frame: start 2 and factor 3 give 4 halfway and 6 at the end.
void ScaleBy::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerp(startX_, startX_ * factorX_, t));
    target_->setScaleY(lerp(startY_, startY_ * factorY_, t));
}

std::shared_ptr<Action> ScaleBy::clone() const { return create(duration_, factorX_, factorY_); }

std::shared_ptr<FiniteTimeAction> ScaleBy::reverse() const {
    // A factor of 0 has no reciprocal. The nullptr spreads outward: a Sequence, Spawn, Repeat or
    // ease holding this action then has no reverse either.
    if (factorX_ == 0 || factorY_ == 0) return nullptr;
    return create(duration_, 1.0f / factorX_, 1.0f / factorY_);
}

// --- rotations ---

std::shared_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    return std::shared_ptr<RotateTo>(new RotateTo(duration, degrees));
}

// Picks the shorter way round. From 350 to 10 the difference is -340, which becomes +20, so the
// node turns through 360 instead of back through 180. fmod keeps both values within one turn, and
// a single correction of 360 is enough to bring diff_ into -180..180.
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    start_ = std::fmod(target->getRotation(), 360.0f);
    diff_ = std::fmod(end_ - start_, 360.0f);
    if (diff_ > 180) diff_ -= 360;
    if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
    // The last update sets end_ itself: in the example of 350 to 10 the sum would be 370, which
    // looks the same but leaves another number on the node.
    if (target_) target_->setRotation(t == 1.0f ? end_ : start_ + diff_ * t);
}

std::shared_ptr<Action> RotateTo::clone() const { return create(duration_, end_); }

std::shared_ptr<RotateBy> RotateBy::create(float duration, float degrees) {
    return std::shared_ptr<RotateBy>(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getRotation();
}

// The angle is not reduced to one turn, so a delta of 720 makes two full turns. The start angle is
// fixed for the run; rotation set by others meanwhile is overwritten.
void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

std::shared_ptr<Action> RotateBy::clone() const { return create(duration_, delta_); }

std::shared_ptr<FiniteTimeAction> RotateBy::reverse() const { return create(duration_, -delta_); }

// --- opacity and colour ---

std::shared_ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return std::shared_ptr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getOpacity();
}

// The interpolation runs in float, and toChannel() rounds and clamps it, so an ease that
// overshoots cannot wrap the opacity around.
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(toChannel(lerp(start_, end_, t)));
}

std::shared_ptr<Action> FadeTo::clone() const { return create(duration_, end_); }

std::shared_ptr<FadeIn> FadeIn::create(float duration) { return std::shared_ptr<FadeIn>(new FadeIn(duration)); }

std::shared_ptr<Action> FadeIn::clone() const { return create(duration_); }

// The opposite is a plain FadeOut; the opacity the node had before the fade is not remembered.
std::shared_ptr<FiniteTimeAction> FadeIn::reverse() const { return FadeOut::create(duration_); }

std::shared_ptr<FadeOut> FadeOut::create(float duration) { return std::shared_ptr<FadeOut>(new FadeOut(duration)); }

std::shared_ptr<Action> FadeOut::clone() const { return create(duration_); }

std::shared_ptr<FiniteTimeAction> FadeOut::reverse() const { return FadeIn::create(duration_); }

std::shared_ptr<TintTo> TintTo::create(float duration, const Color3B& color) {
    return std::shared_ptr<TintTo>(new TintTo(duration, color));
}

std::shared_ptr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B{r, g, b});
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor({toChannel(lerp(start_.r, end_.r, t)), toChannel(lerp(start_.g, end_.g, t)),
                       toChannel(lerp(start_.b, end_.b, t))});
}

std::shared_ptr<Action> TintTo::clone() const { return create(duration_, end_); }

std::shared_ptr<TintBy> TintBy::create(float duration, int16_t dr, int16_t dg, int16_t db) {
    return std::shared_ptr<TintBy>(new TintBy(duration, dr, dg, db));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getColor();
}

// The unclamped sum is built from the start colour each time and clipped only when set. A red of
// 200 with dr_ 100 gives 250 at t = 0.5 and 255, not 300, at the end; running the reverse from
// there leads to 155, not back to 200.
void TintBy::update(float t) {
    if (!target_) return;
    target_->setColor({toChannel(start_.r + dr_ * t), toChannel(start_.g + dg_ * t), toChannel(start_.b + db_ * t)});
}

std::shared_ptr<Action> TintBy::clone() const { return create(duration_, dr_, dg_, db_); }

std::shared_ptr<FiniteTimeAction> TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts back.
    return create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_), static_cast<int16_t>(-db_));
}

// --- Bezier paths ---

std::shared_ptr<BezierBy> BezierBy::create(float duration, const BezierConfig& config) {
    return std::shared_ptr<BezierBy>(new BezierBy(duration, config));
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = previous_ = target->getPosition();
}

// The curve is computed as an offset from the start, beginning at 0, with control points and end
// relative to it. As in MoveBy, shifts made by others since the last update move the start point
// along.
void BezierBy::update(float t) {
    if (!target_) return;
    const auto& c = config_;
    Vec2 offset{cubicBezier(0, c.control1.x, c.control2.x, c.end.x, t),
                cubicBezier(0, c.control1.y, c.control2.y, c.end.y, t)};
    Vec2 now = target_->getPosition();
    start_ = start_ + (now - previous_);
    Vec2 p = start_ + offset;
    target_->setPosition(p);
    previous_ = p;
}

std::shared_ptr<Action> BezierBy::clone() const { return create(duration_, config_); }

std::shared_ptr<FiniteTimeAction> BezierBy::reverse() const {
    // The same curve walked back from its end, relative to that end.
    BezierConfig r;
    // With control1 (20, 50), control2 (80, 50) and end (100, 0), the reverse gets control1 (-20,
    // 50), control2 (-80, 50) and end (-100, 0). The control points trade places because the path
    // meets them in the other order.
    r.control1 = config_.control2 - config_.end;
    r.control2 = config_.control1 - config_.end;
    r.end = Vec2{} - config_.end;
    return create(duration_, r);
}

std::shared_ptr<BezierTo> BezierTo::create(float duration, const BezierConfig& config) {
    return std::shared_ptr<BezierTo>(new BezierTo(duration, config));
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

// The control points and the end are absolute positions here, and only the first point comes from
// the node. Movement by others is overwritten.
void BezierTo::update(float t) {
    if (!target_) return;
    if (t == 1.0f) {
        target_->setPosition(config_.end);
        return;
    }
    const auto& c = config_;
    target_->setPosition({cubicBezier(start_.x, c.control1.x, c.control2.x, c.end.x, t),
                          cubicBezier(start_.y, c.control1.y, c.control2.y, c.end.y, t)});
}

std::shared_ptr<Action> BezierTo::clone() const { return create(duration_, config_); }

// --- shakes ---

namespace {
// Any fixed non-zero seed: the generator below never leaves zero.
constexpr uint32_t kShakeSeed = 0x9E3779B9u;

// The sign is dropped because the offsets go both ways anyway; NaN and infinity mean no shake on
// that axis.
float sanitizeStrength(float s) { return std::isfinite(s) ? std::fabs(s) : 0.0f; }
}  // namespace

Shake::Shake(float duration, float strengthX, float strengthY)
    : ActionInterval(duration), strengthX_(sanitizeStrength(strengthX)), strengthY_(sanitizeStrength(strengthY)) {}

std::shared_ptr<Shake> Shake::create(float duration, float strengthX, float strengthY) {
    return std::shared_ptr<Shake>(new Shake(duration, strengthX, strengthY));
}

void Shake::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Reseeding at every start makes each run draw the same numbers in the same order.
    state_ = kShakeSeed;
    if (target) start_ = previous_ = target->getPosition();
}

float Shake::nextUnit() {
    // xorshift32: the same numbers on every platform, unlike the standard
    // library's distributions.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The upper 24 bits, 0 to 16777215, are divided by 2^23 and shifted to lie from -1 up to just
    // below 1. A float holds 24 bits exactly, so rounding cannot push the result to 1. A shifted
    // value of 8388608 gives 0.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
}

// previous_ includes the last shake offset, so now - previous_ is purely what others did to the
// node, and start_ follows that without collecting the shake itself. Each update before the end
// draws two new numbers, so the path depends on how many updates there are.
void Shake::update(float t) {
    if (!target_) return;
    Vec2 now = target_->getPosition();
    start_ = start_ + (now - previous_);
    Vec2 p = start_;
    // At the end no offset is added, which puts the node back on its resting point.
    if (t < 1.0f) {
        float dx = nextUnit() * strengthX_;
        float dy = nextUnit() * strengthY_;
        p = {start_.x + dx, start_.y + dy};
    }
    target_->setPosition(p);
    previous_ = p;
}

std::shared_ptr<Action> Shake::clone() const { return create(duration_, strengthX_, strengthY_); }

std::shared_ptr<FiniteTimeAction> Shake::reverse() const { return create(duration_, strengthX_, strengthY_); }

// --- waiting ---

std::shared_ptr<DelayTime> DelayTime::create(float duration) {
    return std::shared_ptr<DelayTime>(new DelayTime(duration));
}

std::shared_ptr<Action> DelayTime::clone() const { return create(duration_); }

std::shared_ptr<FiniteTimeAction> DelayTime::reverse() const { return create(duration_); }

// --- instants ---

std::shared_ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return std::shared_ptr<CallFunc>(new CallFunc(std::move(fn)));
}

// The call goes through runGuarded, which keeps a failing callback from breaking the containers'
// loops above it.
void CallFunc::update(float) {
    if (!fn_) return;
    // The callback may drop the last other owner of this action (stopping a
    // node whose sequence holds it, say): keep it, and its function, alive.
    auto self = weak_from_this().lock();
    runGuarded("CallFunc", [this] { fn_(); });
}

// The function object is copied: values it captured are duplicated, while things captured by
// pointer or reference are shared with the original.
std::shared_ptr<Action> CallFunc::clone() const { return create(fn_); }

// A callback has no opposite, so it is called again when the surrounding sequence runs backwards.
std::shared_ptr<FiniteTimeAction> CallFunc::reverse() const { return create(fn_); }

std::shared_ptr<Show> Show::create() { return std::make_shared<Show>(); }

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

std::shared_ptr<Action> Show::clone() const { return create(); }

std::shared_ptr<FiniteTimeAction> Show::reverse() const { return Hide::create(); }

std::shared_ptr<Hide> Hide::create() { return std::make_shared<Hide>(); }

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

std::shared_ptr<Action> Hide::clone() const { return create(); }

std::shared_ptr<FiniteTimeAction> Hide::reverse() const { return Show::create(); }

std::shared_ptr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    return std::shared_ptr<RemoveSelf>(new RemoveSelf(cleanup));
}

void RemoveSelf::update(float) {
    // With clean-up the removal stops this action: target_ is cleared under us.
    if (Node* node = target_) node->removeFromParent(cleanup_);
}

std::shared_ptr<Action> RemoveSelf::clone() const { return create(cleanup_); }

// Removal cannot be undone from here; the reverse removes the node as well.
std::shared_ptr<FiniteTimeAction> RemoveSelf::reverse() const { return create(cleanup_); }

std::shared_ptr<Place> Place::create(const Vec2& position) { return std::shared_ptr<Place>(new Place(position)); }

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

std::shared_ptr<Action> Place::clone() const { return create(position_); }

// --- Sequence ---

Sequence::Sequence(std::vector<FiniteTimeActionPtr> actions) : actions_(std::move(actions)) {
    // ends_ holds the time at which each action finishes, counted from the start of the sequence:
    // durations 1, 0.5 and 2 give 1, 1.5 and 3.5. The sum is kept in double so that long lists
    // lose less to rounding.
    double end = 0;
    ends_.reserve(actions_.size());
    for (const auto& a : actions_) {
        end += a->getDuration();
        ends_.push_back(end);
    }
    duration_ = static_cast<float>(end);
}

std::shared_ptr<Sequence> Sequence::create(std::vector<FiniteTimeActionPtr> actions) {
    return std::shared_ptr<Sequence>(new Sequence(withoutNulls(std::move(actions), "Sequence")));
}

void Sequence::startWithTarget(Node* target) {
    // On a restart in mid-run the current action has to be stopped while current_ still points at
    // it.
    if (currentRunning_) actions_[static_cast<size_t>(current_)]->stop();
    ActionInterval::startWithTarget(target);
    // No action is started yet. Each one starts in update() when its turn comes, so it captures
    // the node as the actions before it left it.
    current_ = -1;
    currentRunning_ = false;
}

void Sequence::stop() {
    if (currentRunning_) {
        // Cleared before the inner stop(), so that a nested stop() of this sequence does not stop
        // the same action twice.
        currentRunning_ = false;
        actions_[static_cast<size_t>(current_)]->stop();
    }
    ActionInterval::stop();
}

// Turns progress back into seconds and works through all actions that fall due, so a long frame
// may finish several. With durations 1, 0.5 and 2, t = 0.4 is 1.4 seconds: the first action gets
// its final update and is stopped, the second starts and gets (1.4 - 1) / 0.5 = 0.8. current_ only
// moves forward, so an ease that swings back does not replay finished actions.
void Sequence::update(float t) {
    if (!target_) return;
    const uint32_t run = runId();
    const double now = static_cast<double>(t) * duration_;
    const int count = static_cast<int>(actions_.size());
    for (;;) {
        if (!currentRunning_) {
            int next = current_ + 1;
            // Also the way out for an empty sequence, and for updates that arrive after the last
            // action has finished.
            if (next >= count) return;
            current_ = next;
            currentRunning_ = true;
            actions_[static_cast<size_t>(next)]->startWithTarget(target_);
            if (!stillRunning(run)) return;
        }
        const auto& a = actions_[static_cast<size_t>(current_)];
        const double end = ends_[static_cast<size_t>(current_)];
        // An action of no duration ends at the same time as the one before it, so a CallFunc after
        // a move fires in the same update that completes the move. The epsilon keeps rounding in
        // now from delaying an end by a frame.
        if (now + kActionTimeEpsilon >= end) {
            a->update(1.0f);
            // A callback or RemoveSelf in it may have stopped this sequence.
            if (!stillRunning(run)) return;
            currentRunning_ = false;
            a->stop();
            continue;
        }
        const double d = a->getDuration();
        // The action began at end - d. The clamp holds it at its own start if an outer ease takes
        // the time back before that point.
        a->update(std::clamp(static_cast<float>((now - (end - d)) / d), 0.0f, 1.0f));
        return;
    }
}

// Follows one more pointer per level of depth: 0 fetches the arrays, 1 or more reads them and goes
// on into the action. ActionManager asks with 0, 1 and then 2 as the action's turn comes closer,
// so the arrays read at depth 1 have been requested before. These are hints with no effect on
// results.
void Sequence::prefetch(int depth) const {
    if (depth <= 0) {
        __builtin_prefetch(actions_.data());
        __builtin_prefetch(ends_.data());
        return;
    }
    // The action the next step runs.
    const size_t at = static_cast<size_t>(currentRunning_ ? current_ : current_ + 1);
    if (at < actions_.size()) prefetchInner(actions_[at].get(), depth - 1);
}

std::shared_ptr<Action> Sequence::clone() const {
    std::vector<FiniteTimeActionPtr> copies;
    copies.reserve(actions_.size());
    // Inner actions are copied, not shared: each keeps its own target, start values and clock,
    // which two runs would overwrite for each other.
    for (const auto& a : actions_) copies.push_back(cloneAs(a));
    return create(std::move(copies));
}

// Reverses every action and their order. If one has no reverse the whole sequence has none, rather
// than a version with a gap.
std::shared_ptr<FiniteTimeAction> Sequence::reverse() const {
    std::vector<FiniteTimeActionPtr> reversed;
    reversed.reserve(actions_.size());
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        auto r = (*it)->reverse();
        if (!r) return nullptr;
        reversed.push_back(std::move(r));
    }
    return create(std::move(reversed));
}

// --- Spawn ---

Spawn::Spawn(std::vector<FiniteTimeActionPtr> actions) : actions_(std::move(actions)) {
    // Lasts as long as the longest action; an empty list gives 0.
    float longest = 0;
    for (const auto& a : actions_) longest = std::max(longest, a->getDuration());
    duration_ = longest;
    running_.assign(actions_.size(), false);
}

std::shared_ptr<Spawn> Spawn::create(std::vector<FiniteTimeActionPtr> actions) {
    return std::shared_ptr<Spawn>(new Spawn(withoutNulls(std::move(actions), "Spawn")));
}

void Spawn::startWithTarget(Node* target) {
    // Actions still running from an earlier run are stopped first. running_ marks those that are
    // owed a stop(), so finished ones are not stopped again.
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (running_[i]) actions_[i]->stop();
        running_[i] = false;
    }
    ActionInterval::startWithTarget(target);
    // All actions start together and see the node in the same state, in contrast to Sequence.
    for (size_t i = 0; i < actions_.size(); ++i) {
        actions_[i]->startWithTarget(target);
        running_[i] = true;
    }
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (running_[i]) {
            running_[i] = false;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

// Each action gets its own share of the common time. With actions of 1 and 3 seconds, t = 0.25 is
// 0.75 seconds and gives them 0.75 and 0.25. At t = 0.5 the first receives its final 1.0 and is
// stopped, and from then on it is skipped while the second goes on.
void Spawn::update(float t) {
    if (!target_) return;
    const uint32_t run = runId();
    const double now = static_cast<double>(t) * duration_;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (!running_[i]) continue;
        const auto& a = actions_[i];
        const double d = a->getDuration();
        const bool ends = now + kActionTimeEpsilon >= d;
        a->update(ends ? 1.0f : static_cast<float>(now / d));
        // A callback in the action may have stopped or restarted this spawn; going on would update
        // actions that belong to another run.
        if (!stillRunning(run)) return;
        if (ends) {
            running_[i] = false;
            a->stop();
        }
    }
}

std::shared_ptr<Action> Spawn::clone() const {
    std::vector<FiniteTimeActionPtr> copies;
    copies.reserve(actions_.size());
    for (const auto& a : actions_) copies.push_back(cloneAs(a));
    return create(std::move(copies));
}

std::shared_ptr<FiniteTimeAction> Spawn::reverse() const {
    // Played backwards a shorter action ends with the longest: it waits first.
    std::vector<FiniteTimeActionPtr> reversed;
    reversed.reserve(actions_.size());
    for (const auto& a : actions_) {
        auto r = a->reverse();
        if (!r) return nullptr;
        // A 1 second action beside one of 3 seconds gets a delay of 2 seconds in front. The
        // longest needs none and is used as it is.
        float wait = duration_ - a->getDuration();
        if (wait > 0) r = Sequence::create(DelayTime::create(wait), r);
        reversed.push_back(std::move(r));
    }
    return create(std::move(reversed));
}

// --- Repeat ---

Repeat::Repeat(FiniteTimeActionPtr action, unsigned times) : inner_(std::move(action)), times_(times) {
    // Requires a non-null action, which create() checks before constructing.
    duration_ = inner_->getDuration() * static_cast<float>(times_);
}

std::shared_ptr<Repeat> Repeat::create(const FiniteTimeActionPtr& action, unsigned times) {
    if (!action) {
        log("Repeat: no action given");
        return nullptr;
    }
    return std::shared_ptr<Repeat>(new Repeat(action, times));
}

void Repeat::startWithTarget(Node* target) {
    if (innerRunning_) inner_->stop();
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    // With times 0 the inner action is not started, and the duration of 0 ends the repeat at its
    // first step.
    innerRunning_ = times_ > 0;
    if (innerRunning_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_) return;
    const uint32_t run = runId();
    const double d = inner_->getDuration();
    const double now = static_cast<double>(t) * duration_;
    // Completes every round that has fallen due, then sets the position within the current one.
    // With rounds of 0.5 seconds, four times, t = 0.6 is 1.2 seconds: two rounds are finished and
    // the third gets (1.2 - 1) / 0.5 = 0.4. When the inner action takes no time, all rounds run in
    // this one update, and times_ bounds the loop.
    while (innerRunning_ && now + kActionTimeEpsilon >= (completed_ + 1) * d) {
        inner_->update(1.0f);
        if (!stillRunning(run)) return;
        innerRunning_ = false;
        inner_->stop();
        // Each round is a full stop and start, so relative actions continue from where the last
        // round left the node.
        if (++completed_ < times_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
            if (!stillRunning(run)) return;
        }
    }
    if (innerRunning_ && d > 0) inner_->update(std::clamp(static_cast<float>((now - completed_ * d) / d), 0.0f, 1.0f));
}

std::shared_ptr<Action> Repeat::clone() const { return create(cloneAs(inner_), times_); }

std::shared_ptr<FiniteTimeAction> Repeat::reverse() const {
    auto r = inner_->reverse();
    return r ? create(r, times_) : nullptr;
}

// --- RepeatForever ---

std::shared_ptr<RepeatForever> RepeatForever::create(const std::shared_ptr<ActionInterval>& action) {
    if (!action) {
        log("RepeatForever: no action given");
        return nullptr;
    }
    return std::shared_ptr<RepeatForever>(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // This class keeps a run id of its own, for the same check that the timed containers make.
    ++runId_;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    ++runId_;
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    const uint32_t run = runId_;
    // The target alone is not enough: a callback that stops and restarts this action leaves a
    // target set, but with a different run id.
    auto stopped = [&] { return target_ == nullptr || runId_ != run; };
    inner_->step(dt);
    if (stopped() || !inner_->isDone()) return;
    // Start again, carrying the time past the end into the next run.
    const double d = inner_->getDuration();
    // With a 1 second action at 0.95 and a step of 0.1, the 0.05 left over goes into the next run,
    // so the rhythm does not drift. max() covers an end reached slightly early through the
    // epsilon. After a long stall whole missed runs are skipped: 2.3 seconds left over become 0.3.
    double carry = d > 0 ? std::max(0.0, static_cast<double>(inner_->getElapsed()) - d) : 0.0;
    if (d > 0 && carry > d) carry = std::fmod(carry, d);
    inner_->stop();
    inner_->startWithTarget(target_);
    if (stopped()) return;
    // A run that takes no time waits for the next frame, not to loop here.
    if (d > 0) inner_->step(static_cast<float>(carry));
}

std::shared_ptr<Action> RepeatForever::clone() const { return create(cloneAs(inner_)); }

std::shared_ptr<RepeatForever> RepeatForever::reverse() const {
    // Gives nullptr when the inner action has no reverse, or one that is not an ActionInterval and
    // so could not be stepped and timed here.
    auto r = std::dynamic_pointer_cast<ActionInterval>(inner_->reverse());
    return r ? create(r) : nullptr;
}

// --- eases ---

ActionEase::ActionEase(std::shared_ptr<ActionInterval> inner) : inner_(std::move(inner)) {
    duration_ = inner_->getDuration();
}

void ActionEase::startWithTarget(Node* target) {
    // The inner action is started for its captured values only; its own clock stays at 0, since
    // update() below feeds it progress directly.
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    inner_->stop();
    ActionInterval::stop();
}

// The curve bends progress, not duration. Between the ends ease() may leave 0..1, as the back and
// elastic curves do, so inner actions can receive a t below 0 or above 1.
void ActionEase::update(float t) {
    if (!target_) return;
    // Both ends exact, whatever rounding the curve does.
    inner_->update(t <= 0 ? 0.0f : t >= 1 ? 1.0f : ease(t));
}

std::shared_ptr<ActionInterval> ActionEase::reversedInner() const {
    return std::dynamic_pointer_cast<ActionInterval>(inner_->reverse());
}

std::shared_ptr<ActionInterval> ActionEase::clonedInner() const { return cloneAs(inner_); }

namespace {

// The same ease on the reversed inner action, nullptr when that has none.
template <typename E, typename... Args>
std::shared_ptr<FiniteTimeAction> reverseEase(const std::shared_ptr<ActionInterval>& reversedInner, Args... args) {
    if (!reversedInner) return nullptr;
    return E::create(reversedInner, args...);
}

// Four arcs of the same parabola, as 7.5625 is 2.75 squared. The first rises to 1 at t = 1 / 2.75;
// the others dip to 0.75, 0.9375 and 0.984375 at their middles and return to 1 at their edges, so
// the pieces join without a jump.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

constexpr float kBackOvershoot = 1.70158f;

}  // namespace

// create(action) and clone() of an ease without parameters.
#define TANK_EASE_CREATE(Name)                                                          \
    std::shared_ptr<Name> Name::create(const std::shared_ptr<ActionInterval>& action) { \
        if (!action) {                                                                  \
            log(#Name ": no action given");                                             \
            return nullptr;                                                             \
        }                                                                               \
        return std::shared_ptr<Name>(new Name(action));                                 \
    }                                                                                   \
    std::shared_ptr<Action> Name::clone() const { return create(clonedInner()); }

std::shared_ptr<EaseIn> EaseIn::create(const std::shared_ptr<ActionInterval>& action, float rate) {
    if (!action) {
        log("EaseIn: no action given");
        return nullptr;
    }
    return std::shared_ptr<EaseIn>(new EaseIn(action, rate));
}
// With rate 2, t = 0.5 gives 0.25: a slow start. A rate of 1 is linear.
float EaseIn::ease(float t) const { return std::pow(t, rate_); }
std::shared_ptr<Action> EaseIn::clone() const { return create(clonedInner(), rate_); }
std::shared_ptr<FiniteTimeAction> EaseIn::reverse() const {
    // The reciprocal rate turns a slow start into a fast one: rate 2 becomes 0.5, and t = 0.25
    // then gives 0.5. A rate of 0 falls back to linear instead of dividing by it.
    return reverseEase<EaseIn>(reversedInner(), rate_ != 0 ? 1.0f / rate_ : 1.0f);
}

std::shared_ptr<EaseOut> EaseOut::create(const std::shared_ptr<ActionInterval>& action, float rate) {
    if (!action) {
        log("EaseOut: no action given");
        return nullptr;
    }
    return std::shared_ptr<EaseOut>(new EaseOut(action, rate));
}
// The inverse curve of EaseIn at the same rate: with rate 2, t = 0.25 gives 0.5.
float EaseOut::ease(float t) const { return rate_ != 0 ? std::pow(t, 1.0f / rate_) : t; }
std::shared_ptr<Action> EaseOut::clone() const { return create(clonedInner(), rate_); }
std::shared_ptr<FiniteTimeAction> EaseOut::reverse() const {
    return reverseEase<EaseOut>(reversedInner(), rate_ != 0 ? 1.0f / rate_ : 1.0f);
}

std::shared_ptr<EaseInOut> EaseInOut::create(const std::shared_ptr<ActionInterval>& action, float rate) {
    if (!action) {
        log("EaseInOut: no action given");
        return nullptr;
    }
    return std::shared_ptr<EaseInOut>(new EaseInOut(action, rate));
}
// An ease-in squeezed into the first half and its mirror image in the second. With rate 2, t =
// 0.25 gives 0.125 and t = 0.75 gives 0.875. The curve is symmetric about the middle, so reverse()
// keeps the rate.
float EaseInOut::ease(float t) const {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate_);
    return 1.0f - 0.5f * std::pow(2 - t, rate_);
}
std::shared_ptr<Action> EaseInOut::clone() const { return create(clonedInner(), rate_); }
std::shared_ptr<FiniteTimeAction> EaseInOut::reverse() const { return reverseEase<EaseInOut>(reversedInner(), rate_); }

TANK_EASE_CREATE(EaseSineIn)
float EaseSineIn::ease(float t) const { return 1.0f - std::cos(t * kPi / 2); }
// In and Out are mirror images, Out(t) = 1 - In(1 - t), so playing one backwards calls for the
// other. The back, exponential and bounce pairs follow the same pattern.
std::shared_ptr<FiniteTimeAction> EaseSineIn::reverse() const { return reverseEase<EaseSineOut>(reversedInner()); }

TANK_EASE_CREATE(EaseSineOut)
float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2); }
std::shared_ptr<FiniteTimeAction> EaseSineOut::reverse() const { return reverseEase<EaseSineIn>(reversedInner()); }

TANK_EASE_CREATE(EaseSineInOut)
float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1.0f); }
std::shared_ptr<FiniteTimeAction> EaseSineInOut::reverse() const { return reverseEase<EaseSineInOut>(reversedInner()); }

TANK_EASE_CREATE(EaseBackIn)
float EaseBackIn::ease(float t) const { return t * t * ((kBackOvershoot + 1) * t - kBackOvershoot); }
std::shared_ptr<FiniteTimeAction> EaseBackIn::reverse() const { return reverseEase<EaseBackOut>(reversedInner()); }

TANK_EASE_CREATE(EaseBackOut)
float EaseBackOut::ease(float t) const {
    // Moves t to -1..0, where the EaseBackIn polynomial with one sign turned gives its mirror
    // image, passing above 1 before it settles.
    t -= 1;
    return t * t * ((kBackOvershoot + 1) * t + kBackOvershoot) + 1;
}
std::shared_ptr<FiniteTimeAction> EaseBackOut::reverse() const { return reverseEase<EaseBackIn>(reversedInner()); }

// At t = 0 the power alone would give 2^-10, about 0.001, hence the explicit 0. EaseExponentialOut
// has the same gap at t = 1.
TANK_EASE_CREATE(EaseExponentialIn)
float EaseExponentialIn::ease(float t) const { return t <= 0 ? 0.0f : std::pow(2.0f, 10 * (t - 1)); }
std::shared_ptr<FiniteTimeAction> EaseExponentialIn::reverse() const {
    return reverseEase<EaseExponentialOut>(reversedInner());
}

TANK_EASE_CREATE(EaseExponentialOut)
float EaseExponentialOut::ease(float t) const { return t >= 1 ? 1.0f : 1.0f - std::pow(2.0f, -10 * t); }
std::shared_ptr<FiniteTimeAction> EaseExponentialOut::reverse() const {
    return reverseEase<EaseExponentialIn>(reversedInner());
}

TANK_EASE_CREATE(EaseBounceIn)
float EaseBounceIn::ease(float t) const { return 1.0f - bounceOut(1.0f - t); }
std::shared_ptr<FiniteTimeAction> EaseBounceIn::reverse() const { return reverseEase<EaseBounceOut>(reversedInner()); }

TANK_EASE_CREATE(EaseBounceOut)
float EaseBounceOut::ease(float t) const { return bounceOut(t); }
std::shared_ptr<FiniteTimeAction> EaseBounceOut::reverse() const { return reverseEase<EaseBounceIn>(reversedInner()); }

#undef TANK_EASE_CREATE

std::shared_ptr<EaseElasticIn> EaseElasticIn::create(const std::shared_ptr<ActionInterval>& action, float period) {
    if (!action) {
        log("EaseElasticIn: no action given");
        return nullptr;
    }
    // ease() divides by the period, so zero, negative and NaN values are replaced by 0.3.
    return std::shared_ptr<EaseElasticIn>(new EaseElasticIn(action, period > 0 ? period : 0.3f));
}
float EaseElasticIn::ease(float t) const {
    if (t <= 0 || t >= 1) return t;
    // A quarter period of shift puts the sine at its extreme when t reaches 1, so the growing
    // swing arrives at exactly the end value.
    float s = period_ / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period_);
}
std::shared_ptr<Action> EaseElasticIn::clone() const { return create(clonedInner(), period_); }
std::shared_ptr<FiniteTimeAction> EaseElasticIn::reverse() const {
    return reverseEase<EaseElasticOut>(reversedInner(), period_);
}

std::shared_ptr<EaseElasticOut> EaseElasticOut::create(const std::shared_ptr<ActionInterval>& action, float period) {
    if (!action) {
        log("EaseElasticOut: no action given");
        return nullptr;
    }
    return std::shared_ptr<EaseElasticOut>(new EaseElasticOut(action, period > 0 ? period : 0.3f));
}
float EaseElasticOut::ease(float t) const {
    if (t <= 0 || t >= 1) return t;
    // Here the shift makes the sine -1 at t = 0, so the curve starts at 0 and then swings around 1
    // ever more weakly.
    float s = period_ / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period_) + 1;
}
std::shared_ptr<Action> EaseElasticOut::clone() const { return create(clonedInner(), period_); }
std::shared_ptr<FiniteTimeAction> EaseElasticOut::reverse() const {
    // The period goes along, so the reversed ease swings at the same pace.
    return reverseEase<EaseElasticIn>(reversedInner(), period_);
}

}  // namespace engine
