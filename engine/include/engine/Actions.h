#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Action.h"
#include "engine/Types.h"

namespace engine {

// The action library: interval actions (moves, scales, fades...), instants,
// sequences and spawns, repeats and eases. Every action is made with a static
// create(...) and owned by a shared pointer; clone() gives a fresh copy that
// has not run, reverse() the opposite action or nullptr where there is none
// (the "To" actions: they know the end, not the start).
//
// Timing: a running action is stepped once a frame with the frame's time.
// Its first step counts only the time since it was started (none when it was
// started earlier in the same frame), so an action started at time T applies
// its end state in the first frame at or after T + duration. Progress is
// linear unless an ease wraps the action.
//
// An action stops without finishing when its node is cleaned up (removed
// with clean-up, or its scene replaced): the rest of a sequence, the end of a
// move and every later callback are dropped.

// Seconds an action may fall short of its duration and still count as ended:
// frame times are sums of rounded fractions of a second.
inline constexpr double kActionTimeEpsilon = 1e-5;

// An action that runs for a duration and shows progress t in [0, 1].
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override;
    // The first step counts its dt from the start; later steps add theirs.
    void step(float dt) override;
    float getElapsed() const { return static_cast<float>(elapsed_); }
    bool isFirstTick() const { return firstTick_; }

protected:
    ActionInterval() = default;
    explicit ActionInterval(float duration);
    // Progress from the time elapsed: 0 to 1, 1 once within the epsilon.
    float progress() const;
    // Bumped at each start and stop: a composite compares it before and after
    // a child runs, to learn that the child's callback stopped (or restarted) it.
    uint32_t runId() const { return runId_; }
    bool stillRunning(uint32_t run) const { return target_ != nullptr && runId_ == run; }

    double elapsed_ = 0;
    bool firstTick_ = true;

private:
    uint32_t runId_ = 0;
};

// An action that takes no time: it acts at its first step, then is done.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

protected:
    ActionInstant() = default;
    bool done_ = false;
};

// --- moves ---

class MoveBy : public ActionInterval {
public:
    static std::shared_ptr<MoveBy> create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}
    Vec2 delta_;
    Vec2 start_;
    // Where this action last put the node: moves made by others in between
    // are kept (two MoveBy on one node add up).
    Vec2 previous_;
};

class MoveTo : public ActionInterval {
public:
    static std::shared_ptr<MoveTo> create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;

protected:
    MoveTo(float duration, const Vec2& end) : ActionInterval(duration), end_(end) {}
    Vec2 end_;
    Vec2 start_;
};

// --- scales ---

class ScaleTo : public ActionInterval {
public:
    static std::shared_ptr<ScaleTo> create(float duration, float scale);
    static std::shared_ptr<ScaleTo> create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;

protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), endX_(sx), endY_(sy) {}
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

class ScaleBy : public ActionInterval {
public:
    static std::shared_ptr<ScaleBy> create(float duration, float factor);
    static std::shared_ptr<ScaleBy> create(float duration, float factorX, float factorY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    ScaleBy(float duration, float fx, float fy) : ActionInterval(duration), factorX_(fx), factorY_(fy) {}
    float factorX_, factorY_;
    float startX_ = 1, startY_ = 1;
};

// --- rotations (degrees, clockwise) ---

// Turns the short way round to the angle given and ends on it exactly.
class RotateTo : public ActionInterval {
public:
    static std::shared_ptr<RotateTo> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;

protected:
    RotateTo(float duration, float deg) : ActionInterval(duration), end_(deg) {}
    float end_;
    float start_ = 0;
    float diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static std::shared_ptr<RotateBy> create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    RotateBy(float duration, float deg) : ActionInterval(duration), delta_(deg) {}
    float delta_;
    float start_ = 0;
};

// --- opacity and colour ---

class FadeTo : public ActionInterval {
public:
    static std::shared_ptr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    uint8_t end_;
    uint8_t start_ = 255;
};

// To full opacity from the present one; reversed, a FadeOut.
class FadeIn : public FadeTo {
public:
    static std::shared_ptr<FadeIn> create(float duration);
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// To transparent from the present opacity; reversed, a FadeIn.
class FadeOut : public FadeTo {
public:
    static std::shared_ptr<FadeOut> create(float duration);
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

class TintTo : public ActionInterval {
public:
    static std::shared_ptr<TintTo> create(float duration, const Color3B& color);
    static std::shared_ptr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;

protected:
    TintTo(float duration, const Color3B& c) : ActionInterval(duration), end_(c) {}
    Color3B end_;
    Color3B start_;
};

// Adds signed amounts to each channel (kept within 0..255).
class TintBy : public ActionInterval {
public:
    static std::shared_ptr<TintBy> create(float duration, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    TintBy(float duration, int16_t dr, int16_t dg, int16_t db) : ActionInterval(duration), dr_(dr), dg_(dg), db_(db) {}
    int16_t dr_, dg_, db_;
    Color3B start_;
};

// --- cubic Bezier paths ---

struct BezierConfig {
    Vec2 control1;
    Vec2 control2;
    Vec2 end;
};

// Points relative to the start; like MoveBy, moves made by others are kept.
class BezierBy : public ActionInterval {
public:
    static std::shared_ptr<BezierBy> create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    BezierBy(float duration, const BezierConfig& c) : ActionInterval(duration), config_(c) {}
    BezierConfig config_;
    Vec2 start_;
    Vec2 previous_;
};

// Points in the parent's space; ends on `end` exactly.
class BezierTo : public ActionInterval {
public:
    static std::shared_ptr<BezierTo> create(float duration, const BezierConfig& config);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;

protected:
    BezierTo(float duration, const BezierConfig& c) : ActionInterval(duration), config_(c) {}
    BezierConfig config_;
    Vec2 start_;
};

// --- shakes ---

// Jolts the node to a new offset within +-strength on each axis at every
// step, around where it stood when started, and puts it back there at the
// end. The offsets come from a small generator seeded afresh at each start,
// so every run (and every clone) moves the node the same way. Like MoveBy,
// moves made by others in between are kept, so shakes may overlap. Stopped
// early, it leaves the node where the last step put it.
class Shake : public ActionInterval {
public:
    static std::shared_ptr<Shake> create(float duration, float strengthX, float strengthY);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;
    // A shake is its own reverse.
    std::shared_ptr<FiniteTimeAction> reverse() const override;
    float getStrengthX() const { return strengthX_; }
    float getStrengthY() const { return strengthY_; }

protected:
    Shake(float duration, float strengthX, float strengthY);
    // The next draw of the generator, in [-1, 1).
    float nextUnit();
    float strengthX_, strengthY_;
    uint32_t state_ = 0;
    Vec2 start_;
    Vec2 previous_;
};

// --- waiting ---

class DelayTime : public ActionInterval {
public:
    static std::shared_ptr<DelayTime> create(float duration);
    void update(float) override {}
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

// --- instants ---

// Runs a function once; an exception from it is reported and swallowed.
class CallFunc : public ActionInstant {
public:
    static std::shared_ptr<CallFunc> create(std::function<void()> fn);
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    std::function<void()> fn_;
};

class Show : public ActionInstant {
public:
    static std::shared_ptr<Show> create();
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;
};

class Hide : public ActionInstant {
public:
    static std::shared_ptr<Hide> create();
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;
};

// Removes the node from its parent (with clean-up unless told otherwise).
// With clean-up the action that holds it stops with the node.
class RemoveSelf : public ActionInstant {
public:
    static std::shared_ptr<RemoveSelf> create(bool cleanup = true);
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}
    bool cleanup_;
};

class Place : public ActionInstant {
public:
    static std::shared_ptr<Place> create(const Vec2& position);
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;

protected:
    explicit Place(const Vec2& p) : position_(p) {}
    Vec2 position_;
};

// --- composites ---

using FiniteTimeActionPtr = std::shared_ptr<FiniteTimeAction>;

// Runs its actions one after the other (any number, nested freely). Several
// instants in a row all run in the same step. Progress only moves forward.
// An action's prefetch through the one it wraps.
inline void prefetchInner(const Action* inner, int depth) {
    if (!inner) return;
    if (depth <= 0) {
        __builtin_prefetch(inner);
    } else {
        inner->prefetch(depth - 1);
    }
}

class Sequence : public ActionInterval {
public:
    // Null entries are left out with a log line.
    static std::shared_ptr<Sequence> create(std::vector<FiniteTimeActionPtr> actions);
    template <typename... Ts>
    requires(std::convertible_to<Ts, FiniteTimeActionPtr>&&...) static std::shared_ptr<Sequence> create(
        Ts&&... actions) {
        return create(std::vector<FiniteTimeActionPtr>{FiniteTimeActionPtr(std::forward<Ts>(actions))...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;
    size_t size() const { return actions_.size(); }
    void prefetch(int depth) const override;

protected:
    explicit Sequence(std::vector<FiniteTimeActionPtr> actions);
    std::vector<FiniteTimeActionPtr> actions_;
    std::vector<double> ends_;  // time at which each action ends
    int current_ = -1;          // the action started last
    bool currentRunning_ = false;
};

// Runs its actions together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    static std::shared_ptr<Spawn> create(std::vector<FiniteTimeActionPtr> actions);
    template <typename... Ts>
    requires(std::convertible_to<Ts, FiniteTimeActionPtr>&&...) static std::shared_ptr<Spawn> create(Ts&&... actions) {
        return create(std::vector<FiniteTimeActionPtr>{FiniteTimeActionPtr(std::forward<Ts>(actions))...});
    }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    explicit Spawn(std::vector<FiniteTimeActionPtr> actions);
    std::vector<FiniteTimeActionPtr> actions_;
    std::vector<bool> running_;
};

// Runs an action n times in a row.
class Repeat : public ActionInterval {
public:
    static std::shared_ptr<Repeat> create(const FiniteTimeActionPtr& action, unsigned times);
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;
    unsigned getTimes() const { return times_; }
    void prefetch(int depth) const override { prefetchInner(inner_.get(), depth); }

protected:
    Repeat(FiniteTimeActionPtr action, unsigned times);
    FiniteTimeActionPtr inner_;
    unsigned times_;
    unsigned completed_ = 0;
    bool innerRunning_ = false;
};

// Runs an interval action again and again, keeping its beat: time past the
// end of one run counts towards the next. Never done; stop it by hand or
// with its node.
class RepeatForever : public Action {
public:
    static std::shared_ptr<RepeatForever> create(const std::shared_ptr<ActionInterval>& action);
    void startWithTarget(Node* target) override;
    void stop() override;
    bool isDone() const override { return false; }
    void step(float dt) override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<RepeatForever> reverse() const;
    const std::shared_ptr<ActionInterval>& getInnerAction() const { return inner_; }
    void prefetch(int depth) const override { prefetchInner(inner_.get(), depth); }

protected:
    explicit RepeatForever(std::shared_ptr<ActionInterval> action) : inner_(std::move(action)) {}
    std::shared_ptr<ActionInterval> inner_;
    uint32_t runId_ = 0;
};

// --- eases: wrap an interval action and bend its progress ---

class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    const std::shared_ptr<ActionInterval>& getInnerAction() const { return inner_; }
    // The progress curve: ease(0) = 0, ease(1) = 1; may leave [0, 1] between.
    virtual float ease(float t) const = 0;
    void prefetch(int depth) const override { prefetchInner(inner_.get(), depth); }

protected:
    explicit ActionEase(std::shared_ptr<ActionInterval> inner);
    // The inner action reversed, as an interval (nullptr when it has none).
    std::shared_ptr<ActionInterval> reversedInner() const;
    // A copy of the inner action that has not run.
    std::shared_ptr<ActionInterval> clonedInner() const;
    std::shared_ptr<ActionInterval> inner_;
};

// t^rate
class EaseIn : public ActionEase {
public:
    static std::shared_ptr<EaseIn> create(const std::shared_ptr<ActionInterval>& action, float rate);
    float ease(float t) const override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    EaseIn(std::shared_ptr<ActionInterval> a, float rate) : ActionEase(std::move(a)), rate_(rate) {}
    float rate_;
};

// t^(1/rate)
class EaseOut : public ActionEase {
public:
    static std::shared_ptr<EaseOut> create(const std::shared_ptr<ActionInterval>& action, float rate);
    float ease(float t) const override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    EaseOut(std::shared_ptr<ActionInterval> a, float rate) : ActionEase(std::move(a)), rate_(rate) {}
    float rate_;
};

class EaseInOut : public ActionEase {
public:
    static std::shared_ptr<EaseInOut> create(const std::shared_ptr<ActionInterval>& action, float rate);
    float ease(float t) const override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    EaseInOut(std::shared_ptr<ActionInterval> a, float rate) : ActionEase(std::move(a)), rate_(rate) {}
    float rate_;
};

// Declares an ease without parameters: create(action), clone(), reverse().
#define TANK_DECLARE_EASE(Name)                                                             \
    class Name : public ActionEase {                                                        \
    public:                                                                                 \
        static std::shared_ptr<Name> create(const std::shared_ptr<ActionInterval>& action); \
        float ease(float t) const override;                                                 \
        std::shared_ptr<Action> clone() const override;                                     \
        std::shared_ptr<FiniteTimeAction> reverse() const override;                         \
                                                                                            \
    protected:                                                                              \
        explicit Name(std::shared_ptr<ActionInterval> a) : ActionEase(std::move(a)) {}      \
    };

TANK_DECLARE_EASE(EaseSineIn)
TANK_DECLARE_EASE(EaseSineOut)
TANK_DECLARE_EASE(EaseSineInOut)
TANK_DECLARE_EASE(EaseBackIn)   // pulls back a little before going
TANK_DECLARE_EASE(EaseBackOut)  // overshoots a little, then settles
TANK_DECLARE_EASE(EaseExponentialIn)
TANK_DECLARE_EASE(EaseExponentialOut)
TANK_DECLARE_EASE(EaseBounceIn)
TANK_DECLARE_EASE(EaseBounceOut)

#undef TANK_DECLARE_EASE

// A spring: overshoots and swings around the end, settling on it. The period
// is in units of the action's progress (0.3 by default).
class EaseElasticIn : public ActionEase {
public:
    static std::shared_ptr<EaseElasticIn> create(const std::shared_ptr<ActionInterval>& action, float period = 0.3f);
    float ease(float t) const override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    EaseElasticIn(std::shared_ptr<ActionInterval> a, float period) : ActionEase(std::move(a)), period_(period) {}
    float period_;
};

class EaseElasticOut : public ActionEase {
public:
    static std::shared_ptr<EaseElasticOut> create(const std::shared_ptr<ActionInterval>& action, float period = 0.3f);
    float ease(float t) const override;
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;

protected:
    EaseElasticOut(std::shared_ptr<ActionInterval> a, float period) : ActionEase(std::move(a)), period_(period) {}
    float period_;
};

}  // namespace engine
