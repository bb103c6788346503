#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"

class PanelTabLayer;

// What the building windows share.
namespace BuildingWindow {

// The building's name joined with its level ("LV" formatted with it).
std::string title(int64_t templateId, int64_t level);
// A requirement row ("ResNeedItem" content: icon, name, needed, owned, mark,
// more button) from the widget pool; before the pool is filled (a window
// opened early, a test) a copy of the row's layout.
engine::NodePtr requirementRow();
// A window whose one tab, "build", adds the page `make` gives when selected;
// selected once here, as its button is then disabled.
std::shared_ptr<PanelTabLayer> withBuildTab(const engine::NodePtr& scene, const std::string& title,
                                            std::function<engine::NodePtr()> make);

}  // namespace BuildingWindow
