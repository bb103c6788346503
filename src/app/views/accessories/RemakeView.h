#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/unit/AccessoryItem.h"
#include "engine/LayoutLoader.h"

// The reform page of the part upgrade window: one reform step for four
// materials, costing up to three strengthen levels unless restore drawings
// keep them. The server applies the step; the page shows the price, refuses
// what it knows would fail and stores the reply's levels and counts.
class RemakeView : public std::enable_shared_from_this<RemakeView> {
public:
    static constexpr const char* kLayout = "csd/RemaikeLayer.csb";
    static constexpr const char* kAction = "PartsAction";
    static constexpr int64_t kRestoreDrawing = 242;
    // Restore drawings the keep box needs.
    static constexpr int64_t kKeepDrawings = 5;
    static constexpr int kMaxLevelsLost = 3;

    static std::shared_ptr<RemakeView> create(const PartPtr& part);
    engine::NodePtr root() const { return layout_.root; }
    const engine::LayoutResult& layout() const { return layout_; }

    // Redraws from the part and the store; the keep box goes unticked.
    void update();
    void destroy() {}

    void tapKeep();
    void tapReform();

    bool keep() const { return keep_; }
    int levelsLost() const { return lost_; }
    bool coversPrice() const { return covers_; }
    // The names of the short materials, each followed by ",".
    const std::string& shortNames() const { return short_; }

private:
    RemakeView() = default;
    void drawLevels();

    PartPtr part_;
    engine::LayoutResult layout_;
    bool keep_ = false;
    int lost_ = 0;
    bool covers_ = false;
    std::string short_;
};
