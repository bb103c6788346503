#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/unit/AccessoryItem.h"
#include "engine/LayoutLoader.h"
#include "engine/PageView.h"

class PanelTabLayer;

// Tab 1 of the parts panel: one page per unit kind with its eight slots and
// the totals of the bonuses its fitted parts give. The layout, its timeline,
// the four pages and the slot badges are built once and kept for every
// opening of the panel.
class AccessoryPage : public std::enable_shared_from_this<AccessoryPage> {
public:
    using Json = engine::Json;
    static constexpr const char* kLayout = "csd/AccessoryLayer.csb";
    static constexpr int kPageCount = 4;
    static constexpr int kSlots = 8;
    // A total this close to zero is drawn as 0.
    static constexpr double kZero = 0.000001;

    struct Ui {
        engine::LayoutResult layout;
        std::array<engine::NodePtr, kPageCount> pageButtons;  // btn_page_1 .. btn_page_4
        engine::NodePtr left;                                 // ani_left: previous page
        engine::NodePtr right;                                // ani_right: next page
        std::shared_ptr<engine::PageView> pageView;           // PageView_tank
        std::shared_ptr<engine::Layout> pageTemplate;         // Panel_item, out of the view
        // Per kind 1..4 (index 0..3): slot to its badge; kept between openings.
        mutable std::array<std::map<int, engine::NodePtr>, kPageCount> badges;
    };

    // Loads the layout once; later calls do nothing.
    static void uiLoad();
    // The kept layout; null before uiLoad, or when the layout did not load.
    static const Ui* ui();
    // Test only: forgets the kept layout.
    static void resetForTests();

    // The pages of a new panel with the slot-lock records of its state reply.
    static std::shared_ptr<AccessoryPage> create(const std::shared_ptr<PanelTabLayer>& panel, const Json& locks);
    // The open pages; null while no panel is open.
    static std::shared_ptr<AccessoryPage> current();

    void doSelect() { updateAllPage(); }
    void setVisible(bool visible);
    void updateAllPage();
    void destroy();

    // The slot-lock flag of the state reply.
    bool locked(int type, int slot) const;
    // The attribute sums of a kind's fitted parts, as drawn last.
    const std::map<std::string, double>& totals(int type) const;
    // Slot badges over all kinds.
    int badgeCount() const;
    bool hasBadge(int type, int slot) const;
    int currentPage() const { return page_; }
    void turnTo(int page);
    void next() { turnTo(page_ % kPageCount + 1); }
    void previous() { turnTo((page_ + kPageCount - 2) % kPageCount + 1); }
    void tapSlot(int type, int slot);

    // The candidate the tap opens: highest quality, then highest strLv + relv, then the first.
    static PartPtr bestCandidate(const std::vector<PartPtr>& candidates);
    // The page of a kind (1..4) in the kept layout.
    static engine::NodePtr pageOf(int type);

private:
    AccessoryPage() = default;
    void drawSlot(int type, int slot);
    void drawTotals(int type);
    void recountBadges();
    void openPopup(int type, int slot, const PartPtr& part);

    std::weak_ptr<PanelTabLayer> panel_;
    std::map<int, Json> locks_;
    std::array<std::map<std::string, double>, kPageCount> totals_;
    int page_ = 1;
};
