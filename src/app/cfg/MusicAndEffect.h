#pragma once

#include <array>
#include <string_view>

// The sound files the shared code plays.
namespace MusicAndEffect {

inline constexpr std::string_view bgMusic = "res/music/background_music.mp3";
inline constexpr std::string_view btnEffect = "res/sound/Button.mp3";
inline constexpr std::string_view warningEffect = "res/sound/background_Warning.mp3";
inline constexpr std::string_view pvpBattleStartEffect = "res/sound/bldg_PK.mp3";
inline constexpr std::string_view pveBattleStartEffect = "res/sound/Fight_VS.mp3";
inline constexpr std::string_view starEffect = "res/sound/star.mp3";
inline constexpr std::string_view unitDead = "res/sound/Tank_Dead.mp3";
inline constexpr std::string_view jetHit = "res/sound/Tank_Dead.mp3";
inline constexpr std::string_view levelup = "res/sound/levelup.mp3";

// The login scene's music.
inline constexpr std::string_view loginMusic = "music/login.mp3";

// Preloaded at start-up when effects are on, so the first shots of a battle
// replay play without a load delay: the two battle starts, the fire and hit
// sounds of the four unit kinds, the star and the destruction.
inline constexpr std::array<std::string_view, 12> preloadedEffects{
    "res/sound/bldg_PK.mp3",       "res/sound/Fight_VS.mp3",
    "res/sound/Fire_huo_jian.mp3", "res/sound/Fire_jian_ji_che.mp3",
    "res/sound/Fire_Tank.mp3",     "res/sound/Fire_zi_xing_huo_pao.mp3",
    "res/sound/Hit_huo_jian.mp3",  "res/sound/Hit_jian_ji_che.mp3",
    "res/sound/Hit_Tank.mp3",      "res/sound/Hit_zi_xing_huo_pao.mp3",
    "res/sound/star.mp3",          "res/sound/Tank_Dead.mp3",
};

}  // namespace MusicAndEffect
