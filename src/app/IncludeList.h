#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/views/kit/NodeTranslator.h"  // ZORDER_InterceptView
#include "engine/Node.h"
#include "engine/Widget.h"

// ---- shared globals of the include list --------------------------------------

// Views publish their classes here when they load, so other views build them by name.
using PublicViewFactory = std::function<engine::NodePtr()>;
extern std::map<std::string, PublicViewFactory, std::less<>> PublicViews;
// The texture kind passed with every image a view loads by file path.
inline constexpr engine::TextureResType ResType = engine::TextureResType::LOCAL;
// State icons of a requirement not met (a cost above what the player holds) and met.
inline constexpr const char* ICON_FALT = "res/pic/common/icon/function/icon_falt.png";
inline constexpr const char* ICON_CHECK = "res/pic/common/icon/function/icon_check.png";
// The energy cap: energy shows as the value "/" 50 and its bars fill by energy / 50.
inline constexpr int gMaxEnergy = 50;
// The sheet of small widget templates ("Image_1" to "Image_12") that views
// clone; loaded by the list and kept for the whole process. Null before.
extern engine::NodePtr gLittleUi;
inline constexpr const char* kLittleUiLayout = "res/csd/public/LittleUi.csb";

// The one-time initialisation after the update check: defines the shared
// globals and loads the shared helpers, data tables and shared views in one
// fixed order. Runs once per process, from MyApp::init.
//
// The order is data: a list of named steps, each loading one module (its
// globals, tables and load-time registrations). A step already run in this
// process is skipped, except the SDK facade, which loads afresh every time.
// Steps without a function stand for modules that have nothing to do at load
// or that come with later screens; they keep their place in the order.
namespace IncludeList {

struct Step {
    std::string name;
    std::function<void()> load;  // empty: nothing runs at load
    bool always = false;         // loaded again at every run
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
