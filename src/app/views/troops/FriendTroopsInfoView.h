#pragma once

#include "app/unit/PlayerState.h"
#include "engine/Node.h"

// The detail of an ally's garrison in the player's base: its state, time,
// load and units, with the host's actions on it. Not built yet: its entry
// point shows the not-open-yet toast (NotOpenYet).
class FriendTroopsInfoView {
public:
    // Opens the window on the parent for that garrison.
    static void open(const engine::NodePtr& parent, const FriendTroopVO& garrison);
};
