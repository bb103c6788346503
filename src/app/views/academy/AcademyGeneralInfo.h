#pragma once

#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Types.h"

// The biography popup of a general: name in the colour of the given quality,
// nationality, biography, quality frame and portrait. A tap on the mask pops
// the panel once more and removes the popup. It holds no state.
namespace AcademyGeneralInfo {

inline constexpr const char* kName = "AcademyGeneralInfo";
inline constexpr const char* kLayout = "csd/academy/manage/layer_academy_general_info.csb";

// Adds the popup for {id: the general's table row, que: 1..5} to the parent
// and pops its panel in. An unknown id opens nothing (logged). Gives the
// popup's layout (empty when nothing opened).
engine::LayoutResult show(const engine::NodePtr& parent, const engine::Json& record);

}  // namespace AcademyGeneralInfo
