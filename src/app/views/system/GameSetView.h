#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "engine/Node.h"

// The game settings: the window of on/off rows for the switches of
// GameSetCfg, and the device switches themselves, booleans in the key-value
// store each with a handler that stores the value and applies it.
namespace GameSetView {

inline constexpr const char* kLayout = "csd/GameSetLayer.csb";
inline constexpr const char* kWindowName = "GameSetView";

// The rows of the settings list kept on the device, in list order.
inline constexpr std::array<std::string_view, 5> kDeviceSwitches{"gamenotice", "mainlinenotice", "musiccontrol",
                                                                 "effectcontrol", "buildingname"};

// Stores the switch and applies it: music resumes or pauses, effects are
// preloaded when turned on; the others are only stored. An unknown key is
// logged and ignored.
void setSwitch(std::string_view key, bool on);

// Re-applies the device switches (each time the login scene is created):
// with no account stored yet every switch is turned on, otherwise each
// stored value is applied again through its handler. Installs the
// foreground handler too.
void defaultSet();

// Builds the settings window, fills its rows and adds it to the parent (the
// system menu). Null without a parent or a layout (logged).
engine::NodePtr open(const engine::NodePtr& parent);
// Forgets the row template and removes the window from the parent.
void close(const engine::NodePtr& parent);
// Rebuilds the rows of the window on screen from the store and the player record.
void update();
// The state a switch shows: the stored boolean, or for a server switch its
// player-record field equal to 1.
bool isOn(std::string_view key);
// Flips a row's switch as its tap does: stores or sends it and applies it.
void toggle(std::string_view key);

// Installs the foreground handler: coming back to the foreground pauses the
// music again while the music switch is off. Installing again replaces it.
void load();

}  // namespace GameSetView
