#include "app/views/help/Help.h"

#include "app/views/public/NotOpenYet.h"

void Help::show(const engine::NodePtr&) { NotOpenYet::show("Help"); }
