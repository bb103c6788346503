#pragma once

#include <memory>

#include "app/AppBase.h"
#include "engine/Scene.h"

// The scene between the update scene and the main city.
class LoginScene : public engine::Scene {
public:
    // args: [autoLogin]; absent or false means no automatic login.
    static std::shared_ptr<LoginScene> create(const Json& args);

protected:
    LoginScene() = default;
};
