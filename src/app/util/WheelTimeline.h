#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The timeline of a prize-ring spin, in whole ticks of the spin timer
// (0.05 s), so that no time is summed in floating point. A ring of N slots
// with a step table s(1..N): a spin to slot p has M = 2N + p steps; steps
// 1..N last s(i), steps N+1..N+p the last entry s(N), and the last N steps
// run through the table backwards. Step k shows the frame on slot
// ((k - 1) mod N) + 1, so the last step is on slot p.
namespace WheelTimeline {

inline constexpr double kTickSeconds = 0.05;

struct Config {
    int slots = 0;               // N
    std::vector<int> stepTicks;  // s(1..N) in ticks
};

// The three rings: ten slots of the supplies draw, twelve of the daily wheel
// and twelve of the roulette.
const Config& suppliesDraw();
const Config& dailyWheel();
const Config& roulette();

// Cumulative end tick of each step, t(1..M); empty when the slot lies
// outside 1..N or the config does not have N entries.
std::vector<int> generate(const Config& config, int slot);
// The slot that step k (from 1) shows.
int slotOfStep(const Config& config, int step);

}  // namespace WheelTimeline
