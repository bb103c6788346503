#pragma once

#include "app/data/gTask.h"
#include "engine/Node.h"

// The task window of the player's tasks.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class TaskInfo {
public:
    // The task window, for the caller to add to the scene; null while not built.
    static engine::NodePtr create(const engine::NodePtr& scene);
    // Leads to the screen that serves the task.
    static void StaticGotoHere(const gTask::Row& task);
};
