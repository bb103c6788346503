#pragma once

#include <memory>

#include "app/AppBase.h"
#include "engine/Scene.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// The first scene the client shows. For now a status text ("Text_status",
// "Starting") and a button ("Button_start") that sets the status to "Started".
class UpdateScene : public engine::Scene {
public:
    // args: the argument list of app->enterScene (the start-up passes [true]).
    static std::shared_ptr<UpdateScene> create(const Json& args);

    std::shared_ptr<engine::Text> status() const { return status_; }
    std::shared_ptr<engine::Button> startButton() const { return start_; }

protected:
    UpdateScene() = default;

private:
    void build();
    std::shared_ptr<engine::Text> status_;
    std::shared_ptr<engine::Button> start_;
};
