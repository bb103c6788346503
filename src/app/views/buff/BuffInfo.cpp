#include "app/views/buff/BuffInfo.h"

#include "app/views/public/NotOpenYet.h"

void BuffInfo::show(const engine::NodePtr&) { NotOpenYet::show("BuffInfo"); }
