#pragma once

#include "engine/Node.h"
#include "engine/Types.h"

// The record window of the featured-general recruit.
namespace AcademyGeneralCollectionRecord {
inline constexpr const char* kLayout =
    "res/csd/mainmap_left/activity_announcement/activity/general_part_collection/layer_general_part_info.csb";
// Opens the window on the parent with the rows, or toasts text_world00035 when there are none.
engine::NodePtr show(const engine::NodePtr& parent, const engine::Json& rows);
}  // namespace AcademyGeneralCollectionRecord
