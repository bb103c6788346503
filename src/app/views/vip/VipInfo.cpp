#include "app/views/vip/VipInfo.h"

#include "app/views/public/NotOpenYet.h"

void VipInfo::showWithTab(const engine::NodePtr&) { NotOpenYet::show("VipInfo"); }
