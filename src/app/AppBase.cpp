/*
 * Maps names to scene factories and hands the scenes they build to the Director, which does the
 * actual switching. Each entered scene is remembered with its name through a weak pointer, so the
 * record never keeps a scene alive. Name lookups compare the Director's running scene against that
 * record.
 */
#include "app/AppBase.h"

#include "engine/Director.h"
#include "engine/Log.h"

AppBase* app = nullptr;

AppBase::AppBase() { app = this; }

AppBase::~AppBase() {
    // A later instance may have taken over the global, and destroying this one must not clear it.
    if (app == this) app = nullptr;
}

void AppBase::registerScene(const std::string& name, SceneFactory factory) {
    // Registering an empty function removes the name, so stored factories are callable.
    if (!factory) {
        factories_.erase(name);
        return;
    }
    factories_[name] = std::move(factory);
}

bool AppBase::hasScene(std::string_view name) const { return factories_.find(name) != factories_.end(); }

std::vector<std::string> AppBase::sceneNames() const {
    std::vector<std::string> out;
    out.reserve(factories_.size());
    for (const auto& [name, f] : factories_) out.push_back(name);
    return out;
}

std::shared_ptr<engine::Scene> AppBase::enterScene(std::string_view name, const Json& args) {
    auto it = factories_.find(name);
    if (it == factories_.end()) {
        engine::logf("app: no scene named \"{}\"", name);
        return nullptr;
    }
    // Factories receive an array in every case: null becomes [], and a single value 5 becomes [5].
    Json list = args.is_array() ? args : (args.is_null() ? Json::array() : Json::array({args}));
    auto scene = it->second(list);
    if (!scene) {
        engine::logf("app: scene \"{}\" could not be made", name);
        return nullptr;
    }
    if (scene->getName().empty()) scene->setName(std::string(name));
    // Dropping dead entries on each entry keeps the list from growing with every scene change.
    std::erase_if(entered_, [](const Entered& e) { return e.scene.expired(); });
    entered_.push_back({scene, std::string(name)});
    engine::Director::getInstance().replaceScene(scene);
    return scene;
}

std::string AppBase::sceneNameOf(const engine::Scene* scene) const {
    if (!scene) return {};
    // Searches newest first, so a scene object entered twice reports its latest name.
    for (auto it = entered_.rbegin(); it != entered_.rend(); ++it) {
        auto s = it->scene.lock();
        if (s.get() == scene) return it->name;
    }
    return {};
}

std::string AppBase::runningSceneName() const {
    auto running = engine::Director::getInstance().getRunningScene();
    return sceneNameOf(running.get());
}

void AppBase::exit() {
    engine::log("app: exit");
    engine::Director::getInstance().end();
}
