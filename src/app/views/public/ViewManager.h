#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Node.h"

// The registry of open full-screen windows, in opening order, with named
// observers called whenever a window opens or closes. It holds the windows
// weakly: a window never lives longer because it is registered. It lives for
// the whole run; entries leave with their windows (see OpenView).
class ViewManager {
public:
    using Observer = std::function<void(const engine::NodePtr& view)>;
    // Name of the invisible child whose exit from the scene unregisters the window.
    static constexpr const char* kWatcherName = "ViewManagerExitWatcher";

    // Registers the window, names it (MyNodeName, when a name is given) and
    // calls the open observers. Unless autoClose is false the window leaves
    // the registry when it leaves the scene (removed, an ancestor removed, the
    // scene replaced); hiding it does not.
    static void OpenView(const engine::NodePtr& view, bool autoClose = true, const std::string& name = "");
    // Removes the latest entry of the window, if any, then calls the close
    // observers with it, registered or not.
    static void CloseView(const engine::NodePtr& view);
    static bool isViewOpen(const engine::NodePtr& view);
    static int getViewCount();
    // The name given at OpenView; empty when none.
    static std::string MyNodeName(const engine::NodePtr& view);
    // The registered windows still alive, in opening order.
    static std::vector<engine::NodePtr> views();

    // An empty name or function is ignored; a name registered again replaces the first.
    static void registerOpenFunction(const std::string& name, Observer fn);
    static void removeOpenFunctionByName(const std::string& name);
    static void registerCloseFunction(const std::string& name, Observer fn);
    static void removeCloseFunctionByName(const std::string& name);

    // Forgets windows and observers (tests).
    static void reset();
};
