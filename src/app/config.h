#pragma once

#include <string_view>

// The fixed configuration of the client, read once at start-up; nothing changes it later.
namespace config {

// Debug output level of the platform layer: 0 none, 1 less, 2 verbose.
inline constexpr int DEBUG = 0;
// No frame-rate figures on screen.
inline constexpr bool DEBUG_FPS = false;
// No memory report every 10 s.
inline constexpr bool DEBUG_MEM = false;
// The platform layer's deprecated functions are not loaded.
inline constexpr bool LOAD_DEPRECATED_API = false;
// The platform layer's short-hand node methods are loaded.
inline constexpr bool LOAD_SHORTCODES_API = true;
inline constexpr std::string_view CONFIG_SCREEN_ORIENTATION = "portrait";
// Design size in points: layouts and code place nodes against it.
inline constexpr int CONFIG_SCREEN_WIDTH = 640;
inline constexpr int CONFIG_SCREEN_HEIGHT = 1136;
// The content is scaled to fill the whole screen.
inline constexpr std::string_view CONFIG_SCREEN_AUTOSCALE = "FILL_ALL";

// Initialises the engine with the table above: the design resolution.
void apply();

}  // namespace config
