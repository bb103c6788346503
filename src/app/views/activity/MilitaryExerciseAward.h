#pragma once

#include "engine/Node.h"

// The reward centre: the rewards the server holds for the player, collected
// one by one or all at once. Opened from the city's reward button and the
// arena's challenge view.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class MilitaryExerciseAward {
public:
    // Asks for the reward list and adds the window to the parent with the reply.
    static void show(const engine::NodePtr& parent);
};
