#pragma once

#include <functional>
#include <string>
#include <vector>

// The start-up preload: one heavy screen layout a tick behind the loading bar,
// once per process.
namespace PreLoadView {

using PercentFn = std::function<void(double percent)>;

// One screen module: its load, and its share of the bar.
struct Module {
    std::string name;
    int weight = 0;
    std::function<void()> uiLoad;
};

inline constexpr int kTotalWeight = 270;
// The share of the whole loading bar that this preload fills.
inline constexpr double kPercentShare = 30;
inline constexpr double kTickInterval = 0.15;

// Loads the next screen every 0.15 s; onPercent after each (0 to 30), onDone
// once at the end with the final percent. Once the table is done it is empty,
// so a later run loads nothing and calls neither.
void run(PercentFn onPercent, PercentFn onDone);

// The modules still to load, in the order they load.
const std::vector<Module>& pending();

// Test only: the full table again; timers of an earlier run do nothing.
void resetForTests();

}  // namespace PreLoadView
