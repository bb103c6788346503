#pragma once

#include <functional>

// The start-up preload: one heavy screen layout a tick behind the loading bar,
// once per process.
namespace PreLoadView {

using PercentFn = std::function<void(double percent)>;

// Loads the next screen every 0.15 s; onPercent after each (0 to 30), onDone
// once at the end with the final percent.
void run(PercentFn onPercent, PercentFn onDone);

}  // namespace PreLoadView
