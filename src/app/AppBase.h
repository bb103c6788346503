#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Scene.h"
#include "engine/Types.h"

using Json = nlohmann::json;

// The application base: a registry of scene factories by name, entering a
// scene by name, and ending the program. Creating one makes it the global
// `app`; destroying it clears `app` again.
class AppBase {
public:
    // Builds a new scene from the argument list given to enterScene (a JSON
    // array, empty when none); nullptr when it cannot.
    using SceneFactory = std::function<std::shared_ptr<engine::Scene>(const Json& args)>;

    AppBase();
    virtual ~AppBase();
    AppBase(const AppBase&) = delete;
    AppBase& operator=(const AppBase&) = delete;

    // A second registration of a name replaces the first.
    void registerScene(const std::string& name, SceneFactory factory);
    bool hasScene(std::string_view name) const;
    // Registered names, sorted.
    std::vector<std::string> sceneNames() const;

    // Builds the scene registered under the name with the arguments and makes it
    // replace the running scene (from the next frame on). An unknown name, or a
    // factory that makes nothing, is logged and changes nothing. Returns the
    // new scene.
    std::shared_ptr<engine::Scene> enterScene(std::string_view name, const Json& args = Json::array());

    // The name under which the running scene was entered; empty when the
    // running scene was not entered through enterScene.
    std::string runningSceneName() const;
    // The name a scene was entered under; empty when unknown.
    std::string sceneNameOf(const engine::Scene* scene) const;

    // Ends the program: the frame loop stops after the current frame.
    void exit();

private:
    std::map<std::string, SceneFactory, std::less<>> factories_;
    struct Entered {
        std::weak_ptr<engine::Scene> scene;
        std::string name;
    };
    std::vector<Entered> entered_;
};

// The application object, set while one exists.
extern AppBase* app;
