#pragma once

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

// The plain windows opened from the player information window (rank pages,
// merit ranking, ennoblement): the large panel background with a title and a
// close button that only removes the window, and a content layout on it.
namespace PlainWindow {

inline constexpr const char* kBackground = "res/csd/public/PanelBgLarge.csb";

// Adds the background and the content layout to the layer; the content's
// layout result (no root, logged, when it does not load).
engine::LayoutResult build(const std::shared_ptr<engine::Layer>& layer, const char* titleKey,
                           const char* contentLayout);

}  // namespace PlainWindow
