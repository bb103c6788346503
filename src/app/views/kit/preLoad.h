#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"

// The widget template pool: ready copies of the row and tile widgets that
// lists and the world map build over and over, made behind the start screen's
// loading bar, handed out by template name and taken back once their user has
// let them go.
//
// A copy counts as let go when it has no parent: nodes are shared, and the
// engine holds a removed node until the end of the frame, so a reference count
// would only drop a frame later and a list emptied and refilled in one handler
// could not reuse its own rows. Users therefore add a copy to its parent in the
// handler that took it. Returned copies keep what their last user did to them.
class preLoad {
public:
    using Progress = std::function<void(int percent)>;
    using Done = std::function<void()>;
    using Hook = std::function<void()>;
    using ClockFn = std::function<double()>;

    // One entry of the fixed registry.
    struct Template {
        const char* name;
        const char* csbName;
        // Child names from the layout's root to the template, joined by ",".
        const char* cloneObjectsName;
        int maxNum;
    };
    static const std::vector<Template>& registry();
    // Copies made at start: the sum of maxNum.
    static constexpr int kTotal = 200;
    static constexpr double kTickInterval = 0.1;
    // Copying time per tick; the copy that crosses it still completes.
    static constexpr double kTickBudget = 0.03;

    // Sets the pool up, fills it on a 0.1 s tick and runs the recycling pass
    // on every frame. Either callback may be empty. Runs once per process: a
    // later call does nothing.
    static void start(Progress onProgress, Done onComplete);
    // A copy of the named template; null for a name the pool does not know.
    static engine::NodePtr getPanel(const std::string& typeName);
    // One recycling pass: every copy no longer held by a parent goes back.
    static void updateRelese();

    // The steps of start.
    static void init();
    static void load(Progress onProgress, Done onComplete);
    static void complete();

    // Runs `fn` once when the pool takes the copy back (for instance to stop
    // an animation its user started on it), replacing an earlier hook. Only
    // for a copy the pool has handed out and not yet taken back; anything
    // else is logged and ignored.
    static void setOnRelease(const engine::NodePtr& copy, Hook fn);

    // A screen's own warm-up (its layouts, its first tables), run in
    // registration order once the pool is filled. A second registration of a
    // name replaces the first in its place.
    static void addWarmer(const std::string& name, Hook fn);
    static std::vector<std::string> warmerNames();

    // State, for tests and the benchmark.
    static bool isStarted();
    static bool isFilled();
    static size_t freeCount(std::string_view typeName);
    static size_t usedCount(std::string_view typeName);
    // The free copies, the next one to be handed out first.
    static std::vector<engine::NodePtr> freeCopies(std::string_view typeName);

    // The clock the tick's budget is measured on (seconds); empty restores
    // the engine clock.
    static void setClock(ClockFn clock);

    // Test only: forgets every copy, template and hook and the started flag;
    // timers scheduled before turn into no-ops.
    static void resetForTests();
};
