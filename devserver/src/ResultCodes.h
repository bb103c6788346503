#pragma once

#include <cstdint>

// Result codes of refusals, as the client's prompt table shows them: code N
// has the text of key "Prompt_" N + 1 (2 -> Prompt_3); the comments are the
// English texts.
namespace devserver::codes {

constexpr int32_t kNoSession = -2;     // the link has no role
constexpr int32_t kInvalid = 3;        // "Invalid request."
constexpr int32_t kNoResources = 4;    // "Not enough resources."
constexpr int32_t kQueuesBusy = 6;     // "All build queues are busy."
constexpr int32_t kUpgrading = 7;      // "This building is already being upgraded."
constexpr int32_t kMaxLevel = 8;       // "This building is at its highest level."
constexpr int32_t kCentreTooLow = 9;   // "Your command centre level is too low."
constexpr int32_t kNoItems = 10;       // "Not enough items."
constexpr int32_t kNoUnits = 11;       // "Not enough units."
constexpr int32_t kNoGold = 12;        // "Not enough gold. Recharge now?"
constexpr int32_t kVipTooLow = 15;     // "Your VIP level is too low."
constexpr int32_t kProduceFull = 16;   // "The production queue is full."
constexpr int32_t kGone = 17;          // "The target no longer exists."
constexpr int32_t kProtected = 18;     // "The target is protected and cannot be attacked."
constexpr int32_t kNotMet = 21;        // "You do not meet the conditions yet."
constexpr int32_t kSpyOwn = 100;       // "You cannot scout your own target."
constexpr int32_t kSpyAlly = 101;      // "You cannot scout a target of your own army group."

}  // namespace devserver::codes
