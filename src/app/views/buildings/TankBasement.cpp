#include "app/views/buildings/TankBasement.h"

#include "app/views/public/NotOpenYet.h"

void TankBasement::show(const engine::NodePtr&) { NotOpenYet::show("TankBasement"); }
