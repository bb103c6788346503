#include "app/views/Ranks/Ranks.h"

#include "app/views/public/NotOpenYet.h"

engine::NodePtr Ranks::create(const engine::NodePtr&) {
    NotOpenYet::show("Ranks");
    return nullptr;
}
