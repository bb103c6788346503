#pragma once

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

// The node tree as JSON, for scripts and tests.
namespace NodeTreeDump {

// One node and its subtree: type, name, tag, visible, text (null when the
// node shows none), position (world coordinates of the node's position),
// size (content size), z (local z-order), children (in draw order).
nlohmann::json node(const engine::Node& node);

// The whole picture: {"scene": the name the running scene was entered under
// ("UpdateScene", "LoginScene", "WorldScene"; empty when it was not entered by
// name), "root": the running scene's tree or null, "notification": the
// notification node's tree or null}.
nlohmann::json tree();

}  // namespace NodeTreeDump
