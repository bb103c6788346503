#pragma once

#include <memory>

#include "app/views/troops/TroopsOpener.h"
#include "engine/Node.h"

// The army-group dungeon chapter view. Only its refresh after a fight exists
// yet, and it only logs.
class ArmyGroupFBDetail : public engine::Node, public TroopsOpener {
public:
    static std::shared_ptr<ArmyGroupFBDetail> create() {
        return std::shared_ptr<ArmyGroupFBDetail>(new ArmyGroupFBDetail());
    }
    std::string typeName() const override { return "ArmyGroupFBDetail"; }
    void updateFromServer() override;

private:
    ArmyGroupFBDetail() = default;
};
