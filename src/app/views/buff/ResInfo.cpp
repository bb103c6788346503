#include "app/views/buff/ResInfo.h"

#include "app/views/public/NotOpenYet.h"

engine::NodePtr ResInfo::create() {
    NotOpenYet::show("ResInfo");
    return nullptr;
}
