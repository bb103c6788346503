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
    // The campaign's chapter map, for the city to add; null while it is not
    // built (the not-open-yet toast, NotOpenYet).
    static engine::NodePtr create();
    // Redraws the campaign window's buff icons and chapter stages (not drawn yet: logs).
    static void freshBuf();
    // Test only: forgets the kept layout.
    static void resetForTests();
};
