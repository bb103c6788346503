#pragma once

#include <memory>

#include "engine/Layer.h"

// The opening film, ending in the scripted first battle.
class FilmAnimationView : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/startup/ui_openscene_main.csb";
    static std::shared_ptr<FilmAnimationView> open(const engine::NodePtr& parent);
    void close();
    std::string typeName() const override { return "FilmAnimationView"; }

protected:
    FilmAnimationView() = default;
};
