#include "app/views/activity/Sign7Days.h"

#include "app/views/public/NotOpenYet.h"

void Sign7Days::show(const engine::NodePtr&) { NotOpenYet::show("Sign7Days"); }
