#pragma once

#include "engine/Node.h"
#include "engine/Types.h"

// The item detail pop-up: a reward's picture, title, amount and description
// over a mask. The record: `icon`, `title`, `des`, `count`, and optionally
// `titleColor` ([r, g, b]), `bg` (a frame behind the picture), `origional`
// (the picture at its own size), `iconScale` and `extra` (one more line).
namespace ItemDetail {

inline constexpr const char* kLayout = "csd/common/layer_popout_item_desc.csb";
inline constexpr const char* kName = "ItemDetail";
inline constexpr int kZOrder = 201;

// Adds the pop-up to the parent above its other children with the opening
// pulse; a tap on the mask once that has ended pulses again and removes it.
void show(const engine::NodePtr& parent, const engine::Json& info);

}  // namespace ItemDetail
