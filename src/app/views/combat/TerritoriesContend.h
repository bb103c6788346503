#pragma once

#include <memory>

#include "app/views/troops/TroopsOpener.h"
#include "engine/Node.h"

// The territory view. Only its re-poll exists yet, and it only logs.
class TerritoriesContend : public engine::Node, public TroopsOpener {
public:
    static std::shared_ptr<TerritoriesContend> create() {
        return std::shared_ptr<TerritoriesContend>(new TerritoriesContend());
    }
    std::string typeName() const override { return "TerritoriesContend"; }
    void updateServer(double dt) override;

private:
    TerritoriesContend() = default;
};
