#include "app/views/activity/AttackRaise.h"

#include "app/views/public/NotOpenYet.h"

void AttackRaise::show(const engine::NodePtr&, bool, const engine::Json&) { NotOpenYet::show("AttackRaise"); }
