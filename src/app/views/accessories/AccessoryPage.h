#pragma once

#include <array>
#include <memory>

#include "engine/LayoutLoader.h"
#include "engine/PageView.h"

// Tab 1 of the parts panel: one page per unit kind. The layout, its timeline
// and the four pages are built once and kept for every opening of the panel.
class AccessoryPage {
public:
    static constexpr const char* kLayout = "csd/AccessoryLayer.csb";
    static constexpr int kPageCount = 4;

    struct Ui {
        engine::LayoutResult layout;
        std::array<engine::NodePtr, kPageCount> pageButtons;  // btn_page_1 .. btn_page_4
        engine::NodePtr left;                                 // ani_left: previous page
        engine::NodePtr right;                                // ani_right: next page
        std::shared_ptr<engine::PageView> pageView;           // PageView_tank
        std::shared_ptr<engine::Layout> pageTemplate;         // Panel_item, out of the view
    };

    // Loads the layout once; later calls do nothing.
    static void uiLoad();
    // The kept layout; null before uiLoad, or when the layout did not load.
    static const Ui* ui();
    // Test only: forgets the kept layout.
    static void resetForTests();
};
