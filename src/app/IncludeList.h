#pragma once

// The one-time initialisation after the update check: defines the shared
// globals and loads the shared helpers, data tables and shared views in one
// fixed order. Runs once per process, from MyApp::init.
namespace IncludeList {

void run();
// Whether run has completed in this process.
bool hasRun();

}  // namespace IncludeList
