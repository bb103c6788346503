#pragma once

#include <optional>

#include "engine/Node.h"

namespace engine {

// Shows its children only inside the stencil area (outside it when
// inverted). The stencil is a rectangle in this node's space, or a stencil
// node placed as if it were a child of this one (a DrawNode's shapes, another
// node's content box). Without a stencil nothing is clipped.
// Touches follow the same area: widgets below refuse points that are clipped.
class ClippingNode : public Node {
public:
    static std::shared_ptr<ClippingNode> create();
    static std::shared_ptr<ClippingNode> create(const Rect& stencilRect);
    static std::shared_ptr<ClippingNode> create(const NodePtr& stencil);
    std::string typeName() const override { return "ClippingNode"; }

    // A rectangle stencil replaces a stencil node and the other way round.
    void setStencilRect(const Rect& rect);
    const std::optional<Rect>& getStencilRect() const { return stencilRect_; }
    void setStencil(const NodePtr& stencil);
    const NodePtr& getStencil() const { return stencil_; }
    void clearStencil();
    bool hasStencil() const { return stencilRect_.has_value() || stencil_ != nullptr; }

    void setInverted(bool inverted) { inverted_ = inverted; }
    bool isInverted() const { return inverted_; }
    // Below 1, an image stencil (a Sprite, or an ImageView without nine
    // slices) clips to its pixels whose alpha is above this; touches follow
    // the same pixels on every backend. At 1 (the default) the stencil's box
    // clips. The stencil's world box is always the box.
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }
    float getAlphaThreshold() const { return alphaThreshold_; }

    // Box of the stencil area in world space (axis aligned); absent without a stencil.
    std::optional<Rect> getStencilWorldRect() const;
    // Whether a world point lies where the children are shown.
    bool isPointVisible(const Vec2& world) const;

protected:
    ClippingNode() = default;
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    bool stencilContains(const Vec2& world) const;
    std::optional<Rect> stencilRect_;
    NodePtr stencil_;
    bool inverted_ = false;
    float alphaThreshold_ = 1;
};

}  // namespace engine
