/*
 * Computes the price and the rewards of a donation from its count n, which is first turned into a
 * step.
 */
#include "app/cfg/ArmyGroupTechCfg.h"

#include <algorithm>

namespace ArmyGroupTechCfg {

// Counts from 1 and stays within 1 to kSteps: 0 or less gives 1, keeping the table lookups in
// range.
int step(int64_t n) { return static_cast<int>(std::clamp<int64_t>(n, 0, kSteps - 1)) + 1; }

int64_t resourceCost(int64_t n) { return DonationRes[step(n) - 1]; }
int64_t goldCost(int64_t n) { return DonationCoin[step(n) - 1]; }

int64_t getAddTech(int64_t n, int k) { return int64_t{step(n)} * k; }
int64_t getAddDonation(int64_t n, int k) { return int64_t{step(n)} * k; }
// With n = 2 and k = 3, step 3 gives 5 * 3 * 3 = 45.
int64_t getAddReputation(int64_t n, int k) { return 5 * int64_t{step(n)} * k; }
int64_t getAddMoney(int64_t n, int k) { return int64_t{step(n)} * k; }
int64_t getAddHonor(int64_t n) { return std::clamp<int64_t>(n, 0, 3); }

}  // namespace ArmyGroupTechCfg
