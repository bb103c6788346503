#pragma once

#include "engine/Node.h"

namespace engine {

// A full-screen container: the design size, anchored at its bottom left.
class Layer : public Node {
public:
    static std::shared_ptr<Layer> create();
    std::string typeName() const override { return "Layer"; }

protected:
    Layer();
    NodePtr createCloneInstance() const override;
};

// A layer filled with a colour: the node's colour and opacity.
class LayerColor : public Layer {
public:
    static std::shared_ptr<LayerColor> create();
    // The design size unless a size is given.
    static std::shared_ptr<LayerColor> create(const Color4B& color);
    static std::shared_ptr<LayerColor> create(const Color4B& color, float width, float height);
    std::string typeName() const override { return "LayerColor"; }

    // Colour and opacity at once.
    void setColor4B(const Color4B& c);
    Color4B getColor4B() const;
    void changeWidthAndHeight(float w, float h) { setContentSize({w, h}); }

protected:
    LayerColor() = default;
    NodePtr createCloneInstance() const override;
};

}  // namespace engine
