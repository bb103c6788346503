#include "app/views/activity/MainActivity.h"

#include "app/views/public/NotOpenYet.h"

engine::NodePtr MainActivity::create() {
    NotOpenYet::show("MainActivity");
    return nullptr;
}
