#include "app/views/combat/CombatCenterView.h"

#include "app/views/public/NotOpenYet.h"

void CombatCenterView::open(const engine::NodePtr&) { NotOpenYet::show("CombatCenterView"); }
