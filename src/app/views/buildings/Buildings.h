#pragma once

#include <cstdint>

// What the building screens answer for others. So far: whether a building can
// go up a level.
class Buildings {
public:
    static constexpr int kCanUpgrade = 1;
    static constexpr int kRequirementNotMet = 2;
    static constexpr int kHighestLevel = 3;
    static constexpr int kCommandCentre = 1;

    // 3 at the highest level (the player record's build limit is set and
    // reached, or the cost table has no next level); 2 when a requirement of
    // the next level is not met (for a building other than the command centre,
    // a command centre below the next level; or more iron ore, oil or lead than
    // the player holds); 1 otherwise. Reads the player state; changes nothing.
    static int CheckUpgrade(int64_t buildingId, int64_t currentLevel);

    // The level of a main-base building in the player state; 0 when the
    // player has none of that kind.
    static int64_t baseBuildLv(int64_t templateId);
};
