/*
 * Attaches a pop-up's layout to its node and that node to a parent, and later animates it away; a
 * failed mount adds nothing to either.
 */
#include "app/views/armygroup/ArmyGroupPopup.h"

#include "app/views/kit/NodeTranslator.h"
#include "engine/Log.h"

namespace ArmyGroupPopup {

namespace {
// Above the window's own layout.
constexpr int kZOrder = 10;
}  // namespace

bool mount(const engine::NodePtr& node, engine::LayoutResult& layout, const char* path, const engine::NodePtr& parent) {
    if (!parent) {
        engine::logf("{}: no parent to open on", node->getName());
        return false;
    }
    layout = engine::LayoutLoader::load(path);
    if (!layout) {
        engine::logf("{}: no layout {}; nothing opens", node->getName(), path);
        return false;
    }
    node->addChild(layout.root);
    parent->addChild(node, kZOrder);
    // Maps the world origin into the parent's space: an unscaled, unrotated parent whose origin
    // lies at (100, 50) gives (-100, -50).
    node->setPosition(parent->convertToNodeSpace({0, 0}));
    return true;
}

void popOut(const engine::NodePtr& node, const engine::NodePtr& panel) {
    std::weak_ptr<engine::Node> weak = node;
    NodeTranslator::transZoomIn(panel, [weak] {
        if (auto n = weak.lock()) n->removeFromParent();
    });
}

}  // namespace ArmyGroupPopup
