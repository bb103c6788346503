#pragma once

#include <functional>
#include <memory>

#include "engine/Layer.h"
#include "engine/Types.h"

class TaskExeBar;

// The world map layer, the city's third page. It asks the server for the
// cells around its centre (WorldAction intoWorld) and keeps the last reply;
// the first request centres the map on the player's base. Drawing the cells
// comes with the world map itself; until then the page shows its ground.
class Field : public engine::Layer {
public:
    static constexpr const char* kWorldAction = "WorldAction";
    static constexpr const char* kIntoWorld = "intoWorld";

    // Makes the layer and names it in gField.
    static std::shared_ptr<Field> create();
    std::string typeName() const override { return "Field"; }

    // Sends intoWorld for the centre cell (map-cell numbering: one more than
    // the server's coordinates), with the wait layer when `load`; the reply
    // replaces `data` and redraws. The first call centres on the player's base.
    void getData(bool load, std::function<void()> then = {});
    // The protection mark of the player's own cell (1 on, anything else off);
    // nothing before the first reply.
    void setProtected(int flag);
    // Redraws the cells around the centre from the last reply.
    void freshResShow();

    // The last intoWorld reply; null before the first.
    const engine::Json& data() const { return data_; }
    int centreX() const { return centreX_; }
    int centreY() const { return centreY_; }
    // The troop-task bar of the map; null while the map has none.
    std::shared_ptr<TaskExeBar> taskExeBar() const { return taskExeBar_; }

protected:
    Field() = default;

private:
    bool isFirstPos_ = true;
    int centreX_ = 0, centreY_ = 0;
    engine::Json data_;
    std::shared_ptr<TaskExeBar> taskExeBar_;
};

// The world map layer of the running city; empty before one is made.
extern std::weak_ptr<Field> gField;
