#pragma once

#include <array>
#include <functional>

// A developer tool of the world map: a fixed sequence of header taps within
// 10 s starts a loop that searches near the own base, attacks the first
// point inside a level window with formation preset 2 and speeds the march
// up (each speed-up confirmed with its gold price). It starts only when the
// developer setting "hiddenAttackMode" of "config/devtools.json" is on; one
// run at a time; closing its pop-up or leaving the world map stops it.
namespace FieldHidden {

inline constexpr double kTapWindow = 10.0;
// Header buttons: 1 locate, 2 favourites, 3 info.
inline constexpr std::array<int, 10> kSequence{2, 2, 1, 1, 3, 2, 2, 1, 1, 2};
inline constexpr const char* kSettingsFile = "config/devtools.json";
inline constexpr const char* kSettingKey = "hiddenAttackMode";

// The developer setting, read once from the bundle's config (off when the
// file or the key is missing or not a flag).
bool enabled();
// Overrides the setting (tests, developer builds).
void setEnabled(bool on);

// Records a header tap (k: 1, 2 or 3) on the engine clock; the matching
// sequence starts a run when the setting is on and none runs.
void caidanKey(int k);
// Starts one run: a pop-up on the world scene, then the first cycle.
// Nothing when the setting is off, a run is going, or both bounds of the
// level window lie beyond 2..60 at once.
void caidan1();
// Ends the run, if any: its pending replies and timer do nothing more and
// its pop-up closes.
void stop();
bool running();

// The level window of the targets, both bounds included; the header's
// coordinate search writes it.
void setLevelWindow(int levelMin, int levelMax);
int caidan1Levelmin();
int caidan1Levelmax();

// Offsets of the search spot around the base: a whole number lo..hi.
using RandomInt = std::function<int(int lo, int hi)>;
void setRandom(RandomInt random);

// Clears the kept taps, the run, the level window and the overrides (tests).
void reset();

}  // namespace FieldHidden
