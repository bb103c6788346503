#pragma once

#include <functional>
#include <memory>

class WorldScene;

// The assistant's step hooks: run when a step starts, before its scroll and
// overlay (29 opens the chat window, 30 the leaderboards).
namespace AssistantSpecial {

using Hook = std::function<void(const std::shared_ptr<WorldScene>& city)>;

// The hook of a step; empty when it has none.
Hook get(int stepId);

}  // namespace AssistantSpecial
