#pragma once

#include <optional>
#include <vector>

#include "app/unit/PlayerState.h"
#include "engine/Types.h"

// The client's own combat power scores of units and generals, for the
// formation editor. (The server's power of the player, basicData.comat, is a
// different value, never computed here.)
//
// A unit id without a row in Tank, or a unit kind without a bonus entry,
// gives 0 with a log line.
class Formula {
public:
    using Json = engine::Json;
    using Bonuses = std::vector<WarUnitAddAttrVO>;

    // One unit of that id with the player's bonuses for its kind (not rounded).
    static double getFight(long long unitId);
    static double getFight(long long unitId, const Bonuses& bonuses);
    // A general record: six attributes x 10 plus skill levels x 35, rounded up.
    static long long getRoleFight(const Json& general);
    // One unit led by the general of that id, from GeneralData; without such
    // a general (none in the slot, or one not held) the same as getFight.
    static double getFightAddRole(long long unitId, std::optional<long long> generalId);
    static double getFightAddRole(long long unitId, const Json* general, const Bonuses& bonuses);
};
