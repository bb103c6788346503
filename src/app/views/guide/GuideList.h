#pragma once

#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

// The feature guide list: one-line hints, each with a go button that opens
// the screen where the hint can be followed (by the list's own jump codes).
class GuideList : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/guide/ui_guide_main.csb";

    // Builds the list from the rows shown now, adds it to the parent (the
    // city) and slides it up.
    static std::shared_ptr<GuideList> show(const engine::NodePtr& parent);
    // Slides the list down, then removes it.
    void close();
    // Runs a jump code on the list's parent; 9 removes the list at once,
    // the others close it with its slide.
    void jump(int code);

    std::string typeName() const override { return "GuideList"; }
    const engine::LayoutResult& layout() const { return layout_; }

private:
    GuideList() = default;
    void init();

    engine::LayoutResult layout_;
    std::weak_ptr<engine::Node> parent_;
    bool closing_ = false;
};
