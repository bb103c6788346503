#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"

// The widget template pool: ready copies of the row and tile widgets that
// lists and the world map build over and over, made behind the start screen's
// loading bar, handed out by template name and taken back once their user has
// let them go.
class preLoad {
public:
    using Progress = std::function<void(int percent)>;
    using Done = std::function<void()>;

    // Sets the pool up, fills it on a 0.1 s tick and runs the recycling pass
    // on every frame. Either callback may be empty.
    static void start(Progress onProgress, Done onComplete);
    // A copy of the named template; null for a name the pool does not know.
    static engine::NodePtr getPanel(const std::string& typeName);
    // One recycling pass: every copy no longer held by a parent goes back.
    static void updateRelese();
};
