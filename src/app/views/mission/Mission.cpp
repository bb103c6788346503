#include "app/views/mission/Mission.h"

#include "app/util/KeptOnce.h"

void Mission::preLoad() {
    keptOf<engine::LayoutResult, Mission>().loadOnce([] { return loadedLayout(kLayout); });
}

const engine::LayoutResult* Mission::layout() { return keptOf<engine::LayoutResult, Mission>().get(); }

void Mission::resetForTests() { keptOf<engine::LayoutResult, Mission>().reset(); }
