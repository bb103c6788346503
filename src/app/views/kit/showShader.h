#pragma once

#include <cstddef>
#include <memory>

#include "engine/Node.h"

namespace engine {
class Button;
}

// Greys nodes out and back: locked buildings and stages, unavailable items,
// disabled buttons, the defeat panel. The grey program is the backends'
// desaturated drawing of a node (Node::setGrey), the normal program their
// default drawing. Each node keeps a mark of the program it carries, so asking
// again for the program it has changes nothing: the main city greys and
// ungreys its plots on every redraw.
namespace showShader {

// Puts the grey program on the node unless it carries it already.
void toGray(const engine::NodePtr& node);
// Puts the normal program on the node unless it carries it already; a node
// never shaded gets it on its first call.
void toNormal(const engine::NodePtr& node);
// The same on the node and then, depth first, on every descendant in child order.
void AlltoGray(const engine::NodePtr& node);
void AlltoNormal(const engine::NodePtr& node);
// Prepares the grey disabled look (Button::setDisabledLookGrey): the image a
// not-bright button shows is drawn grey; the button stays bright, so it looks
// unchanged until callers disable it. Once per button.
void buttonToGray(const std::shared_ptr<engine::Button>& button);

// The marks: the node carries the grey (normal) program.
bool isshowShaderGray(const engine::Node& node);
bool isshowShaderNormal(const engine::Node& node);
// Whether buttonToGray has prepared the button's disabled look.
bool isDisabledLookGray(const engine::Button& button);
// How many programs have been put on nodes in this process.
size_t programsMade();

}  // namespace showShader
