#pragma once

#include <memory>

#include "engine/Node.h"

// The node drawn above every scene and kept across scene changes; toasts are
// added to it. Set by MyApp::run.
extern std::shared_ptr<engine::Node> NotificationNode;

namespace notification {
// A plain node named "NotificationNode" covering the design size.
std::shared_ptr<engine::Node> create();
}  // namespace notification
