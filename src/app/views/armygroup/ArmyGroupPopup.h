#pragma once

#include <memory>

#include "engine/Node.h"
#include "engine/LayoutLoader.h"

// What the army group's pop-ups share: loaded into their own node, placed
// over the whole screen inside the parent, and popped out before removal.
namespace ArmyGroupPopup {

// Loads the layout at path into `layout`, adds its root to `node` and `node`
// to the parent (placed at the parent's position negated, so it covers the
// screen); false, logged, when there is no parent or no layout.
bool mount(const engine::NodePtr& node, engine::LayoutResult& layout, const char* path, const engine::NodePtr& parent);
// Pops the panel out and removes the node once that ends.
void popOut(const engine::NodePtr& node, const engine::NodePtr& panel);

}  // namespace ArmyGroupPopup
