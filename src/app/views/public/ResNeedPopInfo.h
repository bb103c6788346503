#pragma once

#include <cstdint>
#include <string>

#include "app/unit/PlayerData.h"
#include "engine/Node.h"

// The requirement card of a building's next level: the command-centre level
// and the iron ore, oil and lead it needs against what the player has, each
// missing resource with a way to its more-resources card. At the highest level
// it says only that. A tap on the backdrop closes it once it has popped in.
class ResNeedPopInfo {
public:
    static constexpr const char* kLayout = "res/csd/public/ResNeedPopInfo.csb";
    static constexpr const char* kItemLayout = "res/csd/public/ResNeedItem.csb";

    // One requirement row.
    struct Requirement {
        std::string icon;  // empty: a level row, without an icon
        std::string name;
        int64_t needed = 0;
        int64_t owned = 0;
        int tag = 0;  // the resource of the more-resources card; 0 for none
    };

    // Opens the card of the building (its kind and current level are read)
    // on the parent. Returns the card (null when it could not open).
    static engine::NodePtr show(const engine::NodePtr& parent, const BaseBuildVO& building);
    // Rebuilds the card's rows from the current player state.
    static void updateAllView(const engine::NodePtr& card, const engine::NodePtr& parent);
    // Fills one row and appends it to the card's list.
    static void refreshResItem(const engine::NodePtr& card, const engine::NodePtr& row, const Requirement& req,
                               const engine::NodePtr& parent);
};
