#pragma once

#include <array>
#include <string_view>

// The settings' device switches: booleans in the key-value store, each with
// a handler that stores the value and applies it. (The settings window that
// shows them as on/off rows is built on top of these.)
namespace GameSetView {

// The rows of the settings list kept on the device, in list order.
inline constexpr std::array<std::string_view, 5> kDeviceSwitches{"gamenotice", "mainlinenotice", "musiccontrol",
                                                                 "effectcontrol", "buildingname"};

// Stores the switch and applies it: music resumes or pauses, effects are
// preloaded when turned on; the others are only stored. An unknown key is
// logged and ignored.
void setSwitch(std::string_view key, bool on);

// Re-applies the device switches (each time the login scene is created):
// with no account stored yet every switch is turned on, otherwise each
// stored value is applied again through its handler.
void defaultSet();

// Installs the foreground handler: coming back to the foreground pauses the
// music again while the music switch is off. Installing again replaces it.
void load();

}  // namespace GameSetView
