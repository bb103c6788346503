#include "app/views/armygroup/ArmyGroupMain.h"

#include "app/util/KeptOnce.h"

void ArmyGroupMain::preload() {
    keptOf<engine::LayoutResult, ArmyGroupMain>().loadOnce([] { return loadedLayout(kLayout); });
}

const engine::LayoutResult* ArmyGroupMain::layout() { return keptOf<engine::LayoutResult, ArmyGroupMain>().get(); }

void ArmyGroupMain::resetForTests() { keptOf<engine::LayoutResult, ArmyGroupMain>().reset(); }
