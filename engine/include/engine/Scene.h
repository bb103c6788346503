#pragma once

#include "engine/Node.h"

namespace engine {

// The root of a screen: its size is the design size, its origin bottom left.
class Scene : public Node {
public:
    static std::shared_ptr<Scene> create();
    std::string typeName() const override { return "Scene"; }

protected:
    Scene();
    NodePtr createCloneInstance() const override;
};

}  // namespace engine
