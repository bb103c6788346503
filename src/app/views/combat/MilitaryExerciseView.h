#pragma once

#include <memory>

#include "engine/LayoutLoader.h"

// The arena window. Its layout is loaded once and shown by every opening, so
// at most one arena window exists at a time.
class MilitaryExerciseView {
public:
    static constexpr const char* kLayout = "csd/operation_center/ui_military_exercise.csb";

    struct Ui {
        engine::LayoutResult layout;
        engine::NodePtr challenge;  // panel_chanellenge
        engine::NodePtr rank;       // panel_rank
    };

    // Loads the layout once; later calls do nothing.
    static void uiLoad();
    // The kept layout; null before uiLoad, or when the layout did not load.
    static const Ui* ui();
    // Test only: forgets the kept layout.
    static void resetForTests();
};
