#include "app/views/PlayerInfo/PlayerInfo.h"

#include "app/views/public/NotOpenYet.h"

engine::NodePtr PlayerInfo::create(const engine::NodePtr&, int) {
    NotOpenYet::show("PlayerInfo");
    return nullptr;
}
