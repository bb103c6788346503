#pragma once

#include <cstddef>
#include <memory>

#include "engine/LayoutLoader.h"
#include "engine/Node.h"

namespace engine {
class ListView;
}

// What the formation editor's pop-up windows share: their place over the
// editor and the grid of cards of the pickers.
namespace PickerUtil {

inline constexpr int kColumns = 3;

// Loads the layout as the only child of the view, names the view and adds it
// to the editor so that it covers the design screen wherever the editor
// stands. False (logged) without an editor or with a missing layout.
bool mount(const engine::NodePtr& view, const char* name, const engine::NodePtr& editor,
           const engine::LayoutResult& layout);
// Appends card number `index` (from 0) to the list: a new list row begins
// every kColumns cards, each card centred in its column.
void addCard(const std::shared_ptr<engine::ListView>& list, const engine::NodePtr& card, size_t index);
// The template node taken out of its layout (null, logged, when missing).
engine::NodePtr takeTemplate(const engine::LayoutResult& layout, const char* name);

}  // namespace PickerUtil
