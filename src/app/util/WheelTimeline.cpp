/*
 * Turns a chosen slot into the end ticks of a ring spin. A caller takes one of the fixed configs,
 * passes it to generate, and asks slotOfStep which slot a step lights.
 */
#include "app/util/WheelTimeline.h"

namespace WheelTimeline {

const Config& suppliesDraw() {
    static const Config c{10, {3, 3, 2, 2, 2, 1, 1, 1, 1, 1}};
    return c;
}

const Config& dailyWheel() {
    static const Config c{12, {3, 3, 3, 2, 2, 2, 2, 1, 1, 1, 1, 1}};
    return c;
}

const Config& roulette() {
    static const Config c{12, {3, 3, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1}};
    return c;
}

std::vector<int> generate(const Config& config, int slot) {
    const int n = config.slots;
    if (n <= 0 || static_cast<int>(config.stepTicks.size()) != n || slot < 1 || slot > n) return {};
    const int m = 2 * n + slot;
    std::vector<int> out;
    out.reserve(static_cast<std::size_t>(m));
    int t = 0;
    for (int i = 1; i <= m; ++i) {
        int d;
        if (i <= n) {
            d = config.stepTicks[static_cast<std::size_t>(i - 1)];
        } else if (i <= n + slot) {
            d = config.stepTicks[static_cast<std::size_t>(n - 1)];
        } else {
            // The index m - i falls from n - 1 to 0. For the supplies draw and slot 1, m is 21: 17
            // ticks, then 1, then 17 again, so the last entry is 35.
            d = config.stepTicks[static_cast<std::size_t>(m - i)];
        }
        t += d;
        out.push_back(t);
    }
    return out;
}

int slotOfStep(const Config& config, int step) {
    if (config.slots <= 0 || step < 1) return 1;
    return ((step - 1) % config.slots) + 1;
}

}  // namespace WheelTimeline
