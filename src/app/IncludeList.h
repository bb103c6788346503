#pragma once

#include <functional>
#include <string>
#include <vector>

// The one-time initialisation after the update check: loads the modules that
// have something to do at load (tables, load-time registrations, the UI kit's
// widget templates) in one fixed order. Runs once per process, from
// MyApp::init. The shared globals of the views are in views/kit/ViewGlobals.h.
//
// The order is data: a list of named steps, each loading one module. A step
// already run in this process is skipped, except the SDK facade, which loads
// afresh every time. A module with nothing to do at load has no step.
namespace IncludeList {

struct Step {
    std::string name;
    std::function<void()> load;
    bool always = false;  // loaded again at every run
};

// Every step, in load order.
const std::vector<Step>& steps();

void run();
// Whether run has completed in this process.
bool hasRun();
// The names of the steps run so far, in the order they ran.
std::vector<std::string> loadedSteps();
// Forgets which steps have run (tests start from an unloaded client).
void reset();

}  // namespace IncludeList
