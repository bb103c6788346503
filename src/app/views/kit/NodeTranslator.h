#pragma once

#include <functional>
#include <memory>

#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"

namespace engine {
class Action;
class Scene;
class Widget;
}  // namespace engine

// Z-order of the touch blocker: above dialogs (900) and the wait layer (1000).
inline constexpr int ZORDER_InterceptView = 99999;

// Canned node transitions with fixed timings, all linear. The window, dialog
// and press transitions and the short flash put a full-screen touch blocker
// on the running scene for as long as they run; each blocker goes by its own
// timed action, independent of the node animated. When the node leaves the
// scene its actions stop and the end callback never runs.
namespace NodeTranslator {

using Callback = std::function<void()>;

// Name of the blocker widgets.
inline constexpr const char* kInterceptViewName = "InterceptView";
// The untimed blocker of a deferred slide never stays longer than this,
// whatever happens to the reply that should start the slide.
inline constexpr float kDeferredSlideMaxWait = 12.0f;

// Dialog pop-in: scale to 1.1 in 0.15 s, then to 1.0 in 0.1 s; blocks 0.25 s.
void transZoomOut(const engine::NodePtr& node, Callback callback = {});
// Dialog pop-out: scale to 1.1 in 0.1 s, then to 0.8 in 0.1 s; blocks 0.2 s.
void transZoomIn(const engine::NodePtr& node, Callback callback = {});
// Window slide-in: lowered at once by the visible height, then up by it in 0.3 s; blocks 0.3 s.
void transUp(const engine::NodePtr& node, Callback callback = {});
// Window slide-out: down by the visible height in 0.3 s (not moved back); blocks 0.3 s.
void transDown(const engine::NodePtr& node, Callback callback = {});
// Prepares a slide-in that waits for the window's data: lowers the node and
// blocks touches until transUpBegin's slide ends, the node leaves the scene,
// or kDeferredSlideMaxWait has passed.
void transUpBefore(const engine::NodePtr& node);
// Starts a prepared slide (once): up by the visible height in 0.3 s, then the
// prepared blocker goes and the callback runs. A node not prepared, or whose
// slide has started already, is left alone and the callback never runs.
void transUpBegin(const engine::NodePtr& node, Callback callback = {});
// Press effect: scale to 0.9 in 0.12 s, then to 1.0 in 0.1 s; blocks 0.22 s.
void btnEffect(const engine::NodePtr& node, Callback callback = {});
// A won reward flying from its slot: placed at `from`, scale to 0.8 in 0.2 s,
// then to 1.0 while moving to `to` in 0.2 s.
void transMove(const engine::NodePtr& node, const engine::Vec2& from, const engine::Vec2& to, Callback callback = {});
void transMoveBy(const engine::NodePtr& node, float seconds, const engine::Vec2& offset, Callback callback);
// Fades in (opening) or out in 0.5 s.
void transAlphaOnce(const engine::NodePtr& node, bool opening, Callback callback = {});
// Endless pulse: tint to 155 grey and back, 0.6 s each way.
void transAlpha(const engine::NodePtr& node);
// Endless tint to (247, 102, 12) and back, 0.5 s each way; the running action, to stop it.
engine::Action* transColorLoop(const engine::NodePtr& node);
// Endless bob by 30 units along the angle (radians; 0 is straight up, pi/2 to
// the right) and back, 0.4 s each way.
void transUpAndDown(const engine::NodePtr& node, float angle);
// One flash (white, down to 50 grey and back, 0.4 s), frame by frame; blocks
// 0.4 s; ends white, then the callback. A node gone meanwhile ends it silently.
void changeColor(const engine::NodePtr& node, Callback callback = {});
// Six flashes in a row (about 2.4 s), no blocker; ends white, then the callback.
void bigchangeColor(const engine::NodePtr& node, Callback callback = {});

// A touch blocker on the scene (the running one by default) for the time
// given, then the callback. The blocker goes with its scene, callback unrun.
std::shared_ptr<engine::Widget> showInterceptView(float seconds, Callback callback = {},
                                                  const std::shared_ptr<engine::Scene>& scene = nullptr);
// A one-shot delayed call on the global scheduler: runs once, on the first
// frame at which the delay has passed, never in the calling frame.
engine::Scheduler::Id deltaDo(float seconds, Callback callback = {});
// As deltaDo, doing nothing when the owner is gone or has left the scene by then.
engine::Scheduler::Id deltaDo(float seconds, Callback callback, std::weak_ptr<engine::Node> owner);

// The blockers standing on a scene (tests, scripts).
size_t interceptViewCount(const engine::NodePtr& scene);

}  // namespace NodeTranslator
