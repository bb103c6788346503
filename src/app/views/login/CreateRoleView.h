#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Layer.h"

// The role pop-up: a portrait (1 male, 2 female) and a name.
class CreateRoleView : public engine::Layer {
public:
    static constexpr const char* kLayout = "res/csd/CreateRoleLayer.csb";
    // Told (name, portrait, the pop-up) when a name passes the checks; the
    // caller removes the pop-up once it no longer needs it.
    using CallBack = std::function<void(const std::string& name, int portrait, std::shared_ptr<CreateRoleView> view)>;

    static std::shared_ptr<CreateRoleView> open(const engine::NodePtr& scene, CallBack callback);
    std::string typeName() const override { return "CreateRoleView"; }

protected:
    CreateRoleView() = default;
};
