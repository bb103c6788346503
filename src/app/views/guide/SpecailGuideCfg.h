#pragma once

#include <functional>

#include "engine/Node.h"

// The novice guide's step hooks: `before` runs just before a step's overlay
// is laid, `atEnd` when the step ended, with the object that reported the
// ending event (or null) and the continuation to the next step, which it
// must call exactly once, possibly later. They only adjust windows.
namespace SpecailGuideCfg {

struct Hook {
    std::function<void()> before;
    std::function<void(const engine::NodePtr& obj, std::function<void()> next)> atEnd;
};

// The hooks of a step; null for a step without any.
const Hook* get(int step);

// Delays of the hooks, in seconds.
inline constexpr float kFactoryCloseBlock = 2.0f;
inline constexpr float kMissionRemoveDelay = 0.01f;
inline constexpr float kRowOpenDelay = 0.2f;

}  // namespace SpecailGuideCfg
