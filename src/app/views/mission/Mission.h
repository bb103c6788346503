#pragma once

#include <memory>

#include "engine/LayoutLoader.h"

// The campaign map. Its layout is loaded once and kept for the whole run;
// every campaign window shows that same node.
class Mission {
public:
    static constexpr const char* kLayout = "res/csd/LayerStage.csb";

    // Loads the layout once; later calls do nothing.
    static void preLoad();
    // The kept layout; null before preLoad, or when the layout did not load.
    static const engine::LayoutResult* layout();
    // Test only: forgets the kept layout.
    static void resetForTests();
};
