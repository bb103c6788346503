#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Scene.h"

class AppBase;

// A dev-only scene with one button per kind of shared dialog, toast and
// flash, so that each can be opened from a script ("tap gallery_type2") and
// looked at in the window. Registered under the name "DialogGallery".
namespace DialogGallery {

inline constexpr const char* kSceneName = "DialogGallery";

std::shared_ptr<engine::Scene> create();
void registerScene(AppBase& app);
// The names of the gallery's buttons, in order.
std::vector<std::string> buttonNames();

}  // namespace DialogGallery
