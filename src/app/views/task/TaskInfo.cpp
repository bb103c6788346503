#include "app/views/task/TaskInfo.h"

#include "app/views/public/NotOpenYet.h"

engine::NodePtr TaskInfo::create(const engine::NodePtr&) {
    NotOpenYet::show("TaskInfo");
    return nullptr;
}

void TaskInfo::StaticGotoHere(const gTask::Row&) { NotOpenYet::show("TaskInfo"); }
