#pragma once

#include "app/views/kit/NodeTranslator.h"  // ZORDER_InterceptView
#include "engine/Node.h"
#include "engine/Widget.h"

// The globals the views share.

// The texture kind passed with every image a view loads by file path.
inline constexpr engine::TextureResType ResType = engine::TextureResType::LOCAL;
// State icons of a requirement not met (a cost above what the player holds) and met.
inline constexpr const char* ICON_FALT = "res/pic/common/icon/function/icon_falt.png";
inline constexpr const char* ICON_CHECK = "res/pic/common/icon/function/icon_check.png";
// The energy cap: energy shows as the value "/" 50 and its bars fill by energy / 50.
inline constexpr int gMaxEnergy = 50;
// The sheet of small widget templates ("Image_1" to "Image_12") that views
// clone; loaded by the include list and kept for the whole process. Null before.
extern engine::NodePtr gLittleUi;
inline constexpr const char* kLittleUiLayout = "res/csd/public/LittleUi.csb";
// Loads gLittleUi (a sheet that does not load is logged and leaves it null).
void loadLittleUi();
