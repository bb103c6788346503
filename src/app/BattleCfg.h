#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/Types.h"

// Set while a battle replay is shown over the running scene, false otherwise.
// The texture purge and the territory war's periodic refresh skip their work
// while it is set.
extern bool IS_BATTLING;

// The kinds of battle (a fight reply's and a report's `type`).
enum class BattleType {
    PveMission = 1,     // campaign stage
    SupplyMission = 2,  // supply line; its drops are parts
    GuildMission = 3,   // army-group dungeon
    JJC = 4,            // arena
    WORLDPVP = 5,       // world resource point, against a player
    WORLDPVE = 6,       // world map, against a camp
    CITYPVP = 7,        // a main city attacked or defended
    TerritoryWar = 8,   // territory-war strongpoint
};

// The battle constants: times in seconds, distances in design pixels of the
// 640 x 1136 screen (x right, y up). The ground runs along the slope 2:1.
namespace BattleCfg {

// Defines the module's globals as loading the module does: IS_BATTLING false.
void load();

inline constexpr float B_SPEED_X = 100;
inline constexpr float B_SPEED_Y = 50;
inline constexpr float B_TIME_DEAD_RM = 8;
inline constexpr float B_BULLET_TIME = 0.5f;
inline constexpr float B_SHAKE_TIME = 0.75f;
inline constexpr float B_SHAKE_X = 8;
inline constexpr float B_SHAKE_Y = 8;
inline constexpr float B_RECOIL_TIME = 0.15f;
inline constexpr float B_RECOIL_X = 14;
inline constexpr float B_RECOIL_Y = 7;
inline constexpr float B_TIME_PERFIRE = 0.35f;
inline constexpr float B_TIME_PERFIRE_ROCKET = 0.15f;
inline constexpr float B_TIME_FIRETOHIT = 0.15f;
inline constexpr float B_TIME_HITTOFIRE = 0.8f;
inline constexpr float B_TIME_PERROUND = 0.8f;
inline constexpr float B_TIME_INPOS = 1.1f;
inline constexpr float B_TIME_PERFLY = 0.4f;
inline constexpr float B_TIME_ONFLY = 1;
inline constexpr float B_ONFIRE_TIME = 0.5f;
inline constexpr const char* B_JET_ANI = "res/art/UI/map/jet/jet1;jet1;jet1";
inline constexpr const char* B_JET_HIT = "res/art/tankdie;tankdie;one_play";
inline constexpr const char* B_JET_HOLE = "res/art/effect/hole_on_ground;hole;hole";
inline constexpr std::array<const char*, 2> B_TOP_MAPS = {"res/pic/battle/map/map01/map2.png",
                                                          "res/pic/battle/map/map02/map2.png"};
inline constexpr std::array<const char*, 2> B_BOTTOM_MAPS = {"res/pic/battle/map/map01/map1.png",
                                                             "res/pic/battle/map/map02/map1.png"};
// ceil(1024 / sqrt(5)): the vertical offset between the two copies of a ground image.
inline constexpr float B_DIS_PERLEN = 458;
inline constexpr float B_DIS_XLEN = 2 * B_DIS_PERLEN - 1;

// The unit kinds (`type` of a Tank row).
inline constexpr int kKindTank = 1;
inline constexpr int kKindAntiTank = 2;
inline constexpr int kKindSelfPropelled = 3;
inline constexpr int kKindRocket = 4;

// The distance a bullet of a unit kind covers in B_BULLET_TIME, drawn on a side.
struct BulletData {
    engine::Vec2 top;
    engine::Vec2 bottom;
};
// Kinds 1 to 4; nothing for another kind.
std::optional<BulletData> bulletData(int kind);
// The bullet vector of a kind on a side; (0, 0) for an unknown kind.
engine::Vec2 bulletVector(int kind, bool isTop);
// The muzzle offset of the n-th rocket of a shot (n from 1; the six repeat).
engine::Vec2 rocketFireOffset(int n);
// The interval between the bullets (and the hits) of a shot of that kind.
float fireInterval(int kind);

// The prefixes of the replay's unit keys: "top3" is the defender's slot 3.
inline constexpr std::string_view UNITTOP = "top";
inline constexpr std::string_view UNITBOTTOM = "btm";

}  // namespace BattleCfg
