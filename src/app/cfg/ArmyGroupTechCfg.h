#pragma once

#include <cstdint>

// The donation steps of the army-group technologies: what the next donation
// of a resource costs and yields, by the count of donations of that resource
// the server reports (n) and the option (k: 1 the resource, 2 gold).
namespace ArmyGroupTechCfg {

inline constexpr int kSteps = 6;
inline constexpr int64_t DonationRes[kSteps] = {50000, 400000, 2400000, 12000000, 36000000, 60000000};
inline constexpr int64_t DonationCoin[kSteps] = {5, 10, 15, 20, 25, 30};

inline constexpr int kResource = 1;
inline constexpr int kGold = 2;

// The step of the next donation, 1 to 6 (a negative count counts as 0).
int step(int64_t n);
// The costs of the next donation.
int64_t resourceCost(int64_t n);
int64_t goldCost(int64_t n);

int64_t getAddTech(int64_t n, int k);
int64_t getAddDonation(int64_t n, int k);
int64_t getAddReputation(int64_t n, int k);
int64_t getAddMoney(int64_t n, int k);
// Honour follows the count itself, up to 3: a first donation yields none.
int64_t getAddHonor(int64_t n);

}  // namespace ArmyGroupTechCfg
