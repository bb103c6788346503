/*
 * Builds the overlay node without registering it: the global stays null until a caller stores the
 * result there.
 */
#include "app/NotificationNode.h"

#include "engine/Director.h"

std::shared_ptr<engine::Node> NotificationNode;

namespace notification {

std::shared_ptr<engine::Node> create() {
    auto node = engine::Node::create();
    node->setName("NotificationNode");
    node->setContentSize(engine::Director::getInstance().getVisibleSize());
    return node;
}

}  // namespace notification
