#include "app/views/activity/NewPlayerPkg.h"

#include "app/views/public/NotOpenYet.h"

void NewPlayerPkg::show(const engine::NodePtr&) { NotOpenYet::show("NewPlayerPkg"); }
