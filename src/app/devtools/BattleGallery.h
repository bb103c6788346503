#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/Scene.h"

class AppBase;

// A dev-only scene that replays a fixture battle report of
// tests/fixtures/battle/ over a plain background, and again each time the
// replay ends, so the replay can be watched and shot in the window.
// Registered under "BattleGallery"; its argument is the report's name
// ("full" when none): `tankclient --scene BattleGallery --report guide`.
namespace BattleGallery {

inline constexpr const char* kSceneName = "BattleGallery";
inline constexpr const char* kDefaultReport = "full";
// The pause between the end of one replay and the next.
inline constexpr float kReplayPause = 1.0f;

std::shared_ptr<engine::Scene> create(const std::string& report);
void registerScene(AppBase& app);
// The fixture file of a report name: found beside the bundle's source tree
// or under the working folder; empty for a name that is not a plain word
// (letters, digits, "_" and "-") or has no file.
std::string reportPath(std::string_view name);

}  // namespace BattleGallery
