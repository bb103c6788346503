#pragma once

#include <string>
#include <vector>

#include "app/data/Tank.h"
#include "app/unit/PlayerData.h"
#include "engine/Node.h"

// The read-only card of a combat unit: icon and name in its quality colour,
// how many the player owns, its description, its skill when it has one, and
// its attributes with the bonuses the server reports for its kind. A tap on
// the backdrop closes it once it has popped in.
class TankInfoPanel {
public:
    static constexpr const char* kLayout = "res/csd/public/TankInfoPanel.csb";

    // One attribute line: the node it goes on, a white run and a green run.
    struct AttributeLine {
        std::string node;
        std::string base;
        std::string bonus;
    };
    // The ten lines of a unit with the bonuses of its kind.
    static std::vector<AttributeLine> attributeLines(const Tank::Row& unit, const WarUnitAddAttrVO& bonus);

    // Adds the card of the unit to the parent; an id the unit table lacks
    // opens nothing (logged).
    static engine::NodePtr show(const engine::NodePtr& parent, int id);
};
