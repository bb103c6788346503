#include "app/views/armygroup/ArmyGroupFBDetail.h"

#include "engine/Log.h"

void ArmyGroupFBDetail::updateFromServer() {
    engine::log("ArmyGroupFBDetail: updateFromServer (the dungeon list is not read yet)");
}
