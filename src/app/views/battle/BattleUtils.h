#pragma once

#include <functional>

#include "engine/Node.h"
#include "engine/Types.h"

// The arena's one call for the reply of its fight request.
namespace BattleUtils {

// With a report in `res`: replays it, `callback` running when the replay
// closes. Without: the result panel on `parent` and a victory toast, then
// `callback` at once.
void showResult(const engine::NodePtr& parent, const engine::Json& data, std::function<void()> callback = {});

}  // namespace BattleUtils
