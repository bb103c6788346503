#pragma once

#include <memory>

#include "app/views/public/SpecialView.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class Widget;
}

// The pop-up that shows a rich text over a dimmed screen; a tap on its back
// panel closes it.
class DescriptView : public engine::LayerColor {
public:
    static constexpr const char* kLayout = "csd/public/DescriptLayer.csb";

    // The descript's own interval wins over the argument. Adds the view to the
    // parent and gives it back (null without a parent).
    static std::shared_ptr<DescriptView> open(const engine::NodePtr& parent, const RichDescript& descript,
                                              float interval = 0);

    std::string typeName() const override { return "DescriptView"; }
    // Lays the text out in the text panel and fits the background around it.
    void update();
    // Pops out, then leaves its parent.
    void close();

    float interval() const { return interval_; }
    const engine::LayoutResult& layout() const { return layout_; }

private:
    DescriptView() = default;
    void init(const engine::NodePtr& parent, const RichDescript& descript, float interval);

    engine::LayoutResult layout_;
    std::shared_ptr<engine::Widget> back_;
    engine::NodePtr rich_;
    engine::NodePtr image_;
    engine::Size richSize_;
    engine::Size imageSize_;
    RichDescript descript_;
    float interval_ = 0;
    std::weak_ptr<engine::Node> parent_;
    bool closing_ = false;
};
