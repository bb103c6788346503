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
