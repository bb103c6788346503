#pragma once

// Set while a battle replay is shown over the running scene, false otherwise.
// The texture purge and the territory war's periodic refresh skip their work
// while it is set.
extern bool IS_BATTLING;

// The battle constants.
namespace BattleCfg {

// Defines the module's globals as loading the module does: IS_BATTLING false.
void load();

}  // namespace BattleCfg
