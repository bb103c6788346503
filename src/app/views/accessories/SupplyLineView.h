#pragma once

#include <memory>

#include "engine/LayoutLoader.h"
#include "engine/ListView.h"

// The supply-line window. Its layout, with the stage list and its row
// template, is built once and reused by every window.
class SupplyLineView {
public:
    static constexpr const char* kLayout = "csd/SupplyLineLayer.csb";

    struct Ui {
        engine::LayoutResult layout;
        std::shared_ptr<engine::ListView> list;  // ListView_line
        engine::NodePtr rowTemplate;             // Panel_line, out of the list
    };

    // Loads the layout once; later calls do nothing.
    static void uiLoad();
    // The kept layout; null before uiLoad, or when the layout did not load.
    static const Ui* ui();
    // Test only: forgets the kept layout.
    static void resetForTests();
};
