// The bench program's main: the benchmarks, then their goals, failing when
// one is missed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "Goals.h"

namespace bench {

namespace {
struct Goal {
    double value = 0, limit = 0;
};
std::map<std::string, Goal>& goals() {
    static std::map<std::string, Goal> kept;
    return kept;
}
}  // namespace

// A repeated name overwrites its entry, so when the library reruns a benchmark with more
// iterations, the last run's figure is judged.
void goalAtMost(const std::string& what, double value, double limit) { goals()[what] = {value, limit}; }

// True when no goal was recorded, as when a filter leaves those benchmarks out.
bool reportGoals() {
    bool met = true;
    for (const auto& [what, g] : goals()) {
        // Compares before rounding: 4.004 against 4 prints as 4.00 yet is missed, while exactly 4
        // is met.
        const bool ok = g.value <= g.limit;
        met = met && ok;
        std::printf("bench: %s: %.2f (goal: at most %.2f): %s\n", what.c_str(), g.value, g.limit,
                    ok ? "met" : "MISSED");
    }
    return met;
}

}  // namespace bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return bench::reportGoals() ? 0 : 1;
}
