/*
 * Keeps a list of icons with the positions they had when added, and moves the visible ones onto
 * the earliest of those positions. An icon must stand at its intended place when it is added, and
 * a visibility change made outside setVisible needs a call to update.
 */
#include "app/views/activity/TopbarUtils.h"

#include <vector>

#include "engine/Log.h"

namespace {

// The slot belongs to the place in the list, not to the icon: another icon may stand on it.
struct Icon {
    std::weak_ptr<engine::Node> node;
    engine::Vec2 slot;
};

std::vector<Icon>& icons() {
    static std::vector<Icon> list;
    return list;
}

}  // namespace

void TopbarUtils::addIcon(const engine::NodePtr& node) {
    if (!node) {
        engine::log("TopbarUtils: no node to register; the row is unchanged");
        return;
    }
    for (const auto& icon : icons()) {
        if (icon.node.lock() == node) {
            engine::logf("TopbarUtils: {} is registered already", node->getName());
            return;
        }
    }
    icons().push_back({node, node->getPosition()});
}

void TopbarUtils::update() {
    auto& list = icons();
    size_t next = 0;
    for (const auto& icon : list) {
        auto node = icon.node.lock();
        if (!node || !node->isVisible()) continue;
        // With three icons and the second hidden, the third moves to list[1].slot. next never
        // passes the loop's own index, so it stays in range.
        node->setPosition(list[next++].slot);
    }
}

void TopbarUtils::setVisible(const engine::NodePtr& node, bool visible) {
    if (node) {
        node->setVisible(visible);
    } else {
        engine::log("TopbarUtils: no node to show or hide");
    }
    update();
}

void TopbarUtils::clear() { icons().clear(); }

size_t TopbarUtils::iconCount() { return icons().size(); }
