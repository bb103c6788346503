/*
 * Walks the engine's nodes recursively and copies their state into JSON. Hidden nodes are written
 * too, with visible set to false, so the dump can show nodes that a script's name search skips.
 */
#include "app/devtools/NodeTreeDump.h"

#include "app/AppBase.h"
#include "engine/Director.h"
#include "engine/Node.h"

namespace NodeTreeDump {

nlohmann::json node(const engine::Node& n) {
    nlohmann::json j;
    j["type"] = n.typeName();
    j["name"] = n.getName();
    j["tag"] = n.getTag();
    j["visible"] = n.isVisible();
    if (auto text = n.textContent()) {
        j["text"] = *text;
    } else {
        j["text"] = nullptr;
    }
    // A node's position is relative to its parent, so the parent does the conversion; a root
    // without one keeps its own position.
    engine::Vec2 world = n.getParent() ? n.getParent()->convertToWorldSpace(n.getPosition()) : n.getPosition();
    j["position"] = {{"x", world.x}, {"y", world.y}};
    j["size"] = {{"width", n.getContentSize().width}, {"height", n.getContentSize().height}};
    j["z"] = n.getLocalZOrder();
    auto children = nlohmann::json::array();
    for (const auto& c : n.getChildren()) children.push_back(node(*c));
    j["children"] = std::move(children);
    return j;
}

nlohmann::json tree() {
    auto& d = engine::Director::getInstance();
    auto running = d.getRunningScene();
    nlohmann::json j;
    j["scene"] = app ? app->sceneNameOf(running.get()) : std::string();
    // Without a running scene the key is still written, as null.
    j["root"] = running ? node(*running) : nlohmann::json(nullptr);
    auto note = d.getNotificationNode();
    j["notification"] = note ? node(*note) : nlohmann::json(nullptr);
    return j;
}

}  // namespace NodeTreeDump
