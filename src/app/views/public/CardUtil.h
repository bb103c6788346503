#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/Widget.h"

// What the pop-up cards and reward dialogs share: filling nodes found by
// name (a missing node is logged with the layout's path, never a crash), and
// the card's pop-in and pop-out.
namespace CardUtil {

// Sets the text of a Text, Label, Button or TextField node.
void setText(const engine::NodePtr& node, std::string_view text);
void setText(const engine::LayoutResult& layout, std::string_view name, std::string_view text);
// Shows an image on an ImageView, Sprite or Button (its normal image).
void changePic(const engine::NodePtr& node, const std::string& image);
void setVisible(const engine::LayoutResult& layout, std::string_view name, bool visible);
// Colours a text node (a Text's text colour, any other node's colour).
void setTextColor(const engine::NodePtr& node, const engine::Color3B& color);
// Places a layer so that it stands in the middle of the design screen.
void layerCenter(const engine::NodePtr& layer);

// A copy of a template row (a widget) to put in a list; null when it is not a widget.
std::shared_ptr<engine::Widget> cloneRow(const engine::NodePtr& row);

// The card's pop-in (NodeTranslator::transZoomOut). Closing plays the same
// pop (or, for the reward dialogs, the pop-out transZoomIn), then removes the
// root and runs the function. Closing twice does nothing the second time.
class Pop {
public:
    Pop(engine::NodePtr root, engine::NodePtr panel) : root_(root), panel_(panel) {}
    void popIn();
    void close(std::function<void()> after = {}, bool popOut = false);
    bool closing() const { return *closing_; }

private:
    std::weak_ptr<engine::Node> root_;
    std::weak_ptr<engine::Node> panel_;
    std::shared_ptr<bool> closing_ = std::make_shared<bool>(false);
};

// A card that closes on a tap anywhere on it: centred, its panel (default
// "Image_bg") popped in. The caller adds the layout's root.
std::shared_ptr<Pop> tapToCloseCard(const engine::LayoutResult& layout, const std::string& panel = "Image_bg");

}  // namespace CardUtil
