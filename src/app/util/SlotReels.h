#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/Types.h"

// The pure arithmetic of the tank slot machine and the readers of what the
// server and the grid tables send for the draws: reel stops, step counts and
// times, match marks, and the rewards text of an exploration cell.
namespace SlotReels {

using Json = engine::Json;

inline constexpr int kReels = 3;
inline constexpr int kSymbols = 4;
// A stop is sent as the symbol's number plus this offset.
inline constexpr int64_t kStopOffset = 4;
// More steps than this is taken as a corrupt stop: a reel would spin for hours.
inline constexpr int kMaxSteps = 10000;

using Values = std::array<int, kReels>;

// The reel values of a `tankIds` text ("5,6,7": three whole numbers, the
// stops of reels 1 to 3, each minus 4). Absent unless there are exactly
// three whole numbers and every reel gets between 1 and kMaxSteps steps.
std::optional<Values> readStops(std::string_view text);

// The symbol (1..4) a reel value stands for: ((v - 1) mod 4) + 1.
int symbolOf(int64_t value);
// The symbol drawn in cell k (1 top .. 4 bottom) of a reel at rest on symbol s.
int cellSymbol(int s, int k);

struct Run {
    int steps = 0;
    double base = 0;  // seconds of a plain step
};
// The run of reel 1..3 to a value: 40, 100 or 80 steps plus the value, steps of 0.2, 0.1 or 0.12 s.
Run runOf(int reel, int value);
// Seconds of step k (1..steps): the last eleven slow down to 11 times the base.
double stepSeconds(const Run& run, int k);
// Seconds of the whole run.
double runSeconds(const Run& run);
// The symbol a reel shows after step k: steps count from symbol 1.
int symbolAfterStep(int k);

// Which reels share their value with another reel.
std::array<bool, kReels> matches(const Values& values);

// The rows of an exploration cell's rewards text ("id:count:lo~hi:p,..."):
// {rewardId, rewardCount, supplies (the range text)}; the chance is dropped,
// pieces that are not of that form are skipped.
Json gridRows(std::string_view rewards);

}  // namespace SlotReels
