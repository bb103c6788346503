#include "app/views/armygroup/ArmyGroupApply.h"

#include "app/views/public/NotOpenYet.h"

void ArmyGroupApply::show(const engine::NodePtr&, int) { NotOpenYet::show("ArmyGroupApply"); }
