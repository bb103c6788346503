#include "app/views/mission/Mission.h"

#include "app/util/KeptOnce.h"
#include "app/views/public/NotOpenYet.h"
#include "engine/Log.h"

void Mission::preLoad() {
    keptOf<engine::LayoutResult, Mission>().loadOnce([] { return loadedLayout(kLayout); });
}

const engine::LayoutResult* Mission::layout() { return keptOf<engine::LayoutResult, Mission>().get(); }

engine::NodePtr Mission::create() {
    NotOpenYet::show("Mission");
    return nullptr;
}

void Mission::freshBuf() { engine::log("Mission: freshBuf (the campaign window is not drawn yet)"); }

void Mission::resetForTests() { keptOf<engine::LayoutResult, Mission>().reset(); }
