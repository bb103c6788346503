#pragma once

#include <memory>

#include "engine/LayoutLoader.h"

// The army-group main window. Its layout is loaded once and kept for the
// whole run; every army-group main window shows that same node.
class ArmyGroupMain {
public:
    static constexpr const char* kLayout = "csd/army_group/ui_army_group_main.csb";

    // Loads the layout once; later calls do nothing.
    static void preload();
    // The kept layout; null before preload, or when the layout did not load.
    static const engine::LayoutResult* layout();
    // Test only: forgets the kept layout.
    static void resetForTests();
};
