#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/LayoutLoader.h"
#include "engine/ListView.h"

// Tab 2 of the parts panel, the parts warehouse with four sub-tabs (parts,
// fragments, materials, exchange). The layout and its grids are built once
// and kept for every opening of the panel.
class WareHourseView {
public:
    static constexpr const char* kLayout = "csd/public/PartWareHourseLayer.csb";
    static constexpr int PartBagCount = 128;
    static constexpr int FramentBagCount = 128;
    static constexpr int MaterialStartPos = 238;
    static constexpr int MaterialEndPos = 244;
    static constexpr int kColumns = 4;
    static constexpr int kTabCount = 4;

    struct Ui {
        engine::LayoutResult layout;
        engine::NodePtr tabPanel;                        // Panel_3
        std::array<engine::NodePtr, kTabCount> tabs;     // Button_part, _frament, _material, _exchange
        std::array<engine::NodePtr, kTabCount> pages;    // Panel_part, _frament, _material, _exchange
        std::shared_ptr<engine::ListView> partList;      // ListView_part: rows of four cells
        std::shared_ptr<engine::ListView> framentList;   // ListView_frament
        std::shared_ptr<engine::ListView> materialList;  // ListView_materail
        std::vector<engine::NodePtr> partCells;          // PartBagCount copies of Image_back
        std::vector<engine::NodePtr> framentCells;       // FramentBagCount copies of Image_back
        std::vector<engine::NodePtr> materialRows;       // one Panel_item per material, tagged with its id
    };

    // Loads the layout and builds the grids once; later calls do nothing.
    static void uiLoad();
    // The kept layout; null before uiLoad, or when the layout did not load.
    static const Ui* ui();
    // Test only: forgets the kept layout.
    static void resetForTests();
};
