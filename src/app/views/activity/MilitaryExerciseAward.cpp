#include "app/views/activity/MilitaryExerciseAward.h"

#include "app/views/public/NotOpenYet.h"

void MilitaryExerciseAward::show(const engine::NodePtr&) { NotOpenYet::show("MilitaryExerciseAward"); }
