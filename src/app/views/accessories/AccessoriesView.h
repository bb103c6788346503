#pragma once

#include <array>
#include <memory>
#include <string_view>

#include "app/util/RichDescript.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"

// The parts factory's entry list: one row per function the player's level
// shows, the first leading to the parts panel (AccessoryView).
class AccessoriesView : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/AccessoriesLayer.csb";
    // Shown when a player record is missing.
    static constexpr int64_t kFallbackLevel = 13;

    struct Row {
        int id;
        int show;    // listed from this player level
        int unlock;  // its go button works from this level
        std::string_view icon;
        std::string_view name;
        std::array<std::string_view, 3> descript;  // text keys, empty when unused
    };
    static const std::array<Row, 2>& rows();
    static RichDescript descriptOf(const Row& row);

    // Opens the list on the scene, filled, without a transition.
    static void open(const engine::NodePtr& scene);
    static std::shared_ptr<AccessoriesView> create(const engine::NodePtr& scene);

    std::string typeName() const override { return "AccessoriesView"; }
    // Redraws the rows; the parts panel calls it when it closes.
    void update();
    // The rows shown, in order.
    const std::vector<engine::NodePtr>& shownRows() const { return shown_; }

private:
    AccessoriesView() = default;
    friend class PanelTabLayer;
    void attach();

    engine::LayoutResult content_;
    engine::NodePtr rowTemplate_;
    std::vector<engine::NodePtr> shown_;
};
