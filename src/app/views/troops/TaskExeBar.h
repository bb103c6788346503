#pragma once

#include <memory>

#include "engine/Node.h"

// The world map's bar of the player's marches. Folded it does nothing;
// open it refetches the marches when asked.
class TaskExeBar : public engine::Node {
public:
    static std::shared_ptr<TaskExeBar> create();
    std::string typeName() const override { return "TaskExeBar"; }

    // While open: WorldAction getWorldTroopsInfo (wait layer), then the list is rebuilt.
    void serverUpdateAll();
    // True shows the bar; false folds, clears the open toggle and hides it.
    void setVis(bool flag);
    bool isOpen() const { return open_; }

protected:
    TaskExeBar() = default;

private:
    bool open_ = false;
};
