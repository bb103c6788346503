#pragma once

// The building costs and times the client shows before it asks the server
// (the server decides; part of the Common helpers). They read the player's
// building bonus and resources from the player state.
namespace Common {

// Seconds that level `level` of the building takes: max(1, ceil(L^2.7 x
// timecoe x (0.01 L + 0.3) / (1 + buildAdd)) - 3), as gBuilding::upgradeTime
// reckons it. 0 (logged) for a building without a row.
long long getBuildingUpTime(long long level, long long templateId);
// Gold to make up what the player lacks: per started 20,000 iron ore, oil
// or lead and per started 4,000 titanium or crystal of the shortfall.
long long getSpendByRes(double fe, double oil, double lead, double titanium, double crystal);
// Gold to build the next level at once: its time and its missing iron
// ore, oil and lead. 0 (logged) when the level has no cost row.
long long getGoldNeedForBuild(long long templateId, long long buildLv);

}  // namespace Common
