// Goals a benchmark checks, kept by name: the bench program names each in
// its last lines and fails when one is missed. A benchmark runs several
// times (the library finds how many iterations to time): its last run's
// figure counts.
#pragma once

#include <string>

namespace bench {

// `value` must be at most `limit`.
void goalAtMost(const std::string& what, double value, double limit);
// Prints each goal met or missed; false when one was missed.
bool reportGoals();

}  // namespace bench
