#pragma once

#include <memory>

#include "engine/Node.h"
#include "engine/Types.h"

// The world map's bar of the player's marches. Folded it does nothing;
// open it refetches the marches when asked.
class TaskExeBar : public engine::Node {
public:
    // Made at its closed position (where the node stands when it is made).
    static std::shared_ptr<TaskExeBar> create();
    std::string typeName() const override { return "TaskExeBar"; }

    // While open: WorldAction getWorldTroopsInfo (wait layer), then the list is rebuilt.
    void serverUpdateAll();
    // True shows the bar where it stands, without opening it or fetching;
    // false closes and hides it (setInVisible).
    void setVis(bool flag);
    // A march change (a partial march record keyed by troopId, or its
    // removal). The bar lists no marches yet, so no change finds its row.
    void serverSetInfo(const engine::Json& data, bool remove);
    // Back at the closed position, the open toggle cleared, hidden; no slide.
    void setInVisible();
    bool isOpen() const { return open_; }
    const engine::Vec2& closedPosition() const { return closedPosition_; }

protected:
    TaskExeBar() = default;

private:
    bool open_ = false;
    engine::Vec2 closedPosition_;
};
