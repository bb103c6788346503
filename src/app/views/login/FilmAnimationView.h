#pragma once

#include <memory>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

// The opening film. Its layout's timeline plays once; at the last frame the
// film goes and the scripted first battle comes over the running scene with
// its opening caption; tapping the caption away starts the battle.
class FilmAnimationView : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/startup/ui_openscene_main.csb";
    static constexpr const char* kName = "FilmAnimationView";
    static std::shared_ptr<FilmAnimationView> open(const engine::NodePtr& parent);
    void close();
    std::string typeName() const override { return "FilmAnimationView"; }
    const engine::LayoutResult& content() const { return content_; }

protected:
    FilmAnimationView() = default;

private:
    void onFilmEnd();

    engine::LayoutResult content_;
    bool ended_ = false;
};
