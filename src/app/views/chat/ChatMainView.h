#pragma once

#include <memory>

#include "engine/Node.h"

// The chat window while one exists; the main city's full clean-up forgets it.
extern std::shared_ptr<engine::Node> gChatMainView;
