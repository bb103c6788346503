#pragma once

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/unit/AccessoryItem.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"

class PanelTabLayer;
class PartExchange;

// Tab 2 of the parts panel, the parts warehouse with four sub-tabs (parts,
// fragments, materials, exchange). The layout and its grids are built once
// and kept for every opening of the panel.
class WareHourseView : public std::enable_shared_from_this<WareHourseView> {
public:
    using Json = engine::Json;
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
        std::shared_ptr<engine::ListView> exchangeList;  // ListView_exchange
        std::vector<std::shared_ptr<engine::Widget>> exchangeRows;     // as many as the longest currency list has offers
    };

    // Loads the layout and builds the grids once; later calls do nothing.
    static void uiLoad();
    // The kept layout; null before uiLoad, or when the layout did not load.
    static const Ui* ui();
    // Test only: forgets the kept layout.
    static void resetForTests();

    // The warehouse of a new parts panel, its layout added to the panel, hidden.
    static std::shared_ptr<WareHourseView> create(const std::shared_ptr<PanelTabLayer>& panel);
    ~WareHourseView();

    void doSelect() { selectTab(tab_); }
    void setVisible(bool visible);
    void destroy();
    // Asks for the parts state again; the reply reloads the store and redraws the sub-tab.
    void updateData();
    void selectTab(int tab);
    int currentTab() const { return tab_; }
    // Parts on the part grid at its last drawing, and 128 less that (negative when over).
    int usedPartCells() const { return used_; }
    int freePartSpace() const { return PartBagCount - used_; }

    void batchCompose();
    // kind 1 parts, 2 fragments.
    void batchDecompose(int kind);
    // What the quality chooser's OK does with the chosen qualities (1..4); true closes the chooser.
    bool decomposeChosen(int kind, const std::set<int>& qualities);

    // Parts the fragment stacks make, the universal fragment left out.
    static int64_t composableCount();
    // The unfitted entries of the kind whose quality is among the chosen.
    static std::vector<PartPtr> decomposable(int kind, const std::set<int>& qualities);
    // "1,3": the qualities ascending joined by ",".
    static std::string qualityList(const std::set<int>& qualities);
    // The parts of the grid in drawing order: kinds 1 to 4, each by instance id.
    static std::vector<PartPtr> gridParts();
    static std::vector<PartPtr> gridFragments();

    const std::shared_ptr<PartExchange>& exchange() const { return exchange_; }
    std::shared_ptr<PanelTabLayer> panel() const { return panel_.lock(); }

private:
    WareHourseView() = default;
    void drawParts();
    void drawFragments();
    void drawMaterials();
    void openPopup(const PartPtr& entry, bool part);

    std::weak_ptr<PanelTabLayer> panel_;
    std::shared_ptr<PartExchange> exchange_;
    int tab_ = 1;
    int used_ = 0;
};
