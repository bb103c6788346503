#include "app/views/activity/Sign30Days.h"

#include "app/views/public/NotOpenYet.h"

void Sign30Days::show(const engine::NodePtr&) { NotOpenYet::show("Sign30Days"); }
