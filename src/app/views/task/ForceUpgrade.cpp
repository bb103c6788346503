#include "app/views/task/ForceUpgrade.h"

#include "app/views/public/NotOpenYet.h"

engine::NodePtr ForceUpgrade::create() {
    NotOpenYet::show("ForceUpgrade");
    return nullptr;
}
