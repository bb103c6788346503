#pragma once

#include <memory>
#include <string>

#include "app/data/AssistantData.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

namespace engine {
class ClippingNode;
}

// One assistant step over the city: a darkening mask (with a rectangular
// hole over the target for a hole step), the arrow, and the narrator panel or
// the text box. A touch ending on the target goes through to the control
// beneath and reports ("0", "0"); any touch ending elsewhere abandons the
// walkthrough.
class AssistantStepView : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/common/layer_arrow_animation.csb";
    static constexpr const char* kTapHint = "art/UI/effect/arrows;arrow;arrow";
    static constexpr int kZOrder = 20;

    static std::shared_ptr<AssistantStepView> open(const engine::NodePtr& parent,
                                                   const assistantstepdata::Row& record);
    void close();
    std::string typeName() const override { return "AssistantStepView"; }

    const engine::LayoutResult& layout() const { return layout_; }
    // The clipping node that cuts the hole; null for a narrator message.
    const std::shared_ptr<engine::ClippingNode>& clip() const { return clip_; }
    // The target rectangle in world space.
    engine::Rect targetRect() const;
    int stepId() const { return id_; }

private:
    AssistantStepView() = default;
    void init(const assistantstepdata::Row& record);
    bool inside(const engine::Vec2& world) const;

    engine::LayoutResult layout_;
    std::shared_ptr<engine::ClippingNode> clip_;
    engine::NodePtr target_;
    int id_ = 0;
};
