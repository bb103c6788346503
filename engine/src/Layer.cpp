/*
 * Creates layers that start at the Director's visible size with their anchor at the lower left
 * corner, and a coloured variant. The colour is kept as the node's colour and opacity instead of
 * separately.
 */
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

Layer::Layer() {
    setAnchorPoint({0, 0});
    // Taken once, at construction; a later change of the visible size is not followed here.
    setContentSize(Director::getInstance().getVisibleSize());
}

std::shared_ptr<Layer> Layer::create() { return std::shared_ptr<Layer>(new Layer()); }

NodePtr Layer::createCloneInstance() const { return create(); }

std::shared_ptr<LayerColor> LayerColor::create() { return std::shared_ptr<LayerColor>(new LayerColor()); }

std::shared_ptr<LayerColor> LayerColor::create(const Color4B& color) {
    auto l = create();
    l->setColor4B(color);
    return l;
}

std::shared_ptr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    auto l = create(color);
    l->setContentSize({width, height});
    return l;
}

// Splits the value: {255, 0, 0, 128} sets the colour to {255, 0, 0} and the opacity to 128.
// getColor4B() joins them again.
void LayerColor::setColor4B(const Color4B& c) {
    setColor({c.r, c.g, c.b});
    setOpacity(c.a);
}

Color4B LayerColor::getColor4B() const {
    const Color3B& c = getColor();
    return {c.r, c.g, c.b, getOpacity()};
}

NodePtr LayerColor::createCloneInstance() const { return create(); }

}  // namespace engine
