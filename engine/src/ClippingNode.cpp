/*
 * ClippingNode holds a clipping shape, either a rectangle in its own space or a stencil node, and
 * answers geometric questions about it. Setting one form drops the other. Points are taken from
 * world space into this node's space, then into the stencil's, and inversion is applied last, in
 * the visibility test.
 */
#include "engine/ClippingNode.h"

#include <algorithm>

#include "engine/AlphaMask.h"
#include "engine/DrawNode.h"
#include "engine/ImageAlpha.h"
#include "engine/ImageView.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

namespace engine {

std::shared_ptr<ClippingNode> ClippingNode::create() { return std::shared_ptr<ClippingNode>(new ClippingNode()); }

std::shared_ptr<ClippingNode> ClippingNode::create(const Rect& stencilRect) {
    auto c = create();
    c->setStencilRect(stencilRect);
    return c;
}

std::shared_ptr<ClippingNode> ClippingNode::create(const NodePtr& stencil) {
    auto c = create();
    c->setStencil(stencil);
    return c;
}

void ClippingNode::setStencilRect(const Rect& rect) {
    stencilRect_ = rect;
    stencil_.reset();
}

// Passing null removes the stencil node but leaves a stencil rectangle in place; clearStencil
// drops both.
void ClippingNode::setStencil(const NodePtr& stencil) {
    stencil_ = stencil;
    if (stencil) stencilRect_.reset();
}

void ClippingNode::clearStencil() {
    stencil_.reset();
    stencilRect_.reset();
}

// Returns the axis-aligned world box of the shape, or nothing when there is no stencil. Inversion
// is not reflected in it.
std::optional<Rect> ClippingNode::getStencilWorldRect() const {
    Affine world = nodeToWorldTransform();
    if (stencilRect_) return world.applyToBox(*stencilRect_);
    if (!stencil_) return std::nullopt;
    Rect local(0, 0, stencil_->getContentSize().width, stencil_->getContentSize().height);
    if (auto* draw = dynamic_cast<DrawNode*>(stencil_.get())) {
        auto b = draw->getShapesBounds();
        // A stencil with nothing drawn still counts as a stencil, so it yields a zero-sized box at
        // this node's origin instead of no value.
        if (!b) return Rect(world.apply({0, 0}).x, world.apply({0, 0}).y, 0, 0);
        local = *b;
    }
    return (world * stencil_->nodeToParentTransform()).applyToBox(local);
}

// Without a stencil rectangle this dereferences stencil_, so callers must check that a stencil
// exists first, as isPointVisible does.
bool ClippingNode::stencilContains(const Vec2& world) const {
    Vec2 p = convertToNodeSpace(world);
    if (stencilRect_) return stencilRect_->containsPoint(p);
    Vec2 s = stencil_->nodeToParentTransform().inverse().apply(p);
    if (auto* draw = dynamic_cast<DrawNode*>(stencil_.get())) return draw->containsPoint(s);
    const Size& cs = stencil_->getContentSize();
    if (!(s.x >= 0 && s.y >= 0 && s.x <= cs.width && s.y <= cs.height)) return false;
    // Below a threshold of 1 the window clips by an image stencil's pixels: so do touches.
    if (alphaThreshold_ >= 1) return true;
    const TextureHandle* image = nullptr;
    std::optional<Rect> rect;
    bool flipX = false, flipY = false;
    if (auto* sprite = dynamic_cast<const Sprite*>(stencil_.get())) {
        image = &sprite->getTextureHandle();
        rect = sprite->getTextureRect();
        flipX = sprite->isFlippedX(), flipY = sprite->isFlippedY();
    } else if (auto* view = dynamic_cast<const ImageView*>(stencil_.get()); view && !view->isScale9Enabled()) {
        image = &view->getImage();
        rect = view->getTextureRect();
        flipX = view->isFlippedX(), flipY = view->isFlippedY();
    }
    if (!image || image->empty() || !image->texture()) return true;
    // A texture rectangle without positive width and height is treated as not given.
    if (rect && (rect->size.width <= 0 || rect->size.height <= 0)) rect.reset();
    auto alpha = ImageAlpha::of(image->texture()->fullPath);
    return !alpha || alpha->passes(s, cs, rect, flipX, flipY, AlphaMask::thresholdByte(alphaThreshold_));
}

bool ClippingNode::isPointVisible(const Vec2& world) const {
    if (!hasStencil()) return true;
    // Inversion swaps the answer: a point inside the shape is visible normally and hidden when
    // inverted_ is set.
    return stencilContains(world) != inverted_;
}

NodePtr ClippingNode::createCloneInstance() const { return create(); }

void ClippingNode::copyPropertiesTo(Node& target) const {
    Node::copyPropertiesTo(target);
    auto& t = static_cast<ClippingNode&>(target);
    t.stencilRect_ = stencilRect_;
    // The stencil is cloned so that the two clipping nodes don't share one stencil node.
    t.stencil_ = stencil_ ? stencil_->clone() : nullptr;
    t.inverted_ = inverted_;
    t.alphaThreshold_ = alphaThreshold_;
}

}  // namespace engine
