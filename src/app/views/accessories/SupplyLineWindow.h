#pragma once

#include <memory>

#include "app/views/accessories/SupplyLineView.h"
#include "app/views/troops/TroopsOpener.h"
#include "engine/Node.h"

// The supply-line window node (its layout is SupplyLineView's). Only its
// refresh after a fight exists yet, and it only logs.
class SupplyLineWindow : public engine::Node, public TroopsOpener {
public:
    static std::shared_ptr<SupplyLineWindow> create() {
        return std::shared_ptr<SupplyLineWindow>(new SupplyLineWindow());
    }
    std::string typeName() const override { return "SupplyLineView"; }
    void updateFromServer() override;

private:
    SupplyLineWindow() = default;
};
