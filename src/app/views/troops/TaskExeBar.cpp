#include "app/views/troops/TaskExeBar.h"

#include "app/util/Connect.h"
#include "engine/Log.h"

std::shared_ptr<TaskExeBar> TaskExeBar::create() {
    auto bar = std::shared_ptr<TaskExeBar>(new TaskExeBar());
    bar->setName("TaskExeBar");
    bar->closedPosition_ = bar->getPosition();
    bar->setVisible(false);
    return bar;
}

void TaskExeBar::serverUpdateAll() {
    if (!open_) return;
    Connect::sendMsg(
        "WorldAction", "getWorldTroopsInfo", engine::Json(),
        [](const engine::Json&) { engine::log("TaskExeBar: marches refetched"); }, true);
}

void TaskExeBar::serverSetInfo(const engine::Json& data, bool remove) {
    engine::logf("TaskExeBar: march change for troop {} ({}) has no row", data.is_object() ? data.value("troopId", engine::Json()).dump() : "none",
                 remove ? "removed" : "changed");
}

void TaskExeBar::setVis(bool flag) {
    if (flag) {
        setVisible(true);
    } else {
        setInVisible();
    }
}

void TaskExeBar::setInVisible() {
    setPosition(closedPosition_);
    open_ = false;
    setVisible(false);
}
