#pragma once

#include <memory>
#include <vector>

#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"

// The combat centre's entry list: the arena, the expedition, the supply line
// and the territory war, as far as the player's level lists them, each with a
// description pop-up, a go button gated by level and a red dot that follows
// the badge record every second.
class CombatCenterView : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/AccessoriesLayer.csb";
    // The level counted when no player record is loaded.
    static constexpr int64_t kFallbackLevel = 13;
    static constexpr float kTipSeconds = 1.0f;

    // Makes the window, lists it, starts the red dots and adds it to the parent.
    static void open(const engine::NodePtr& parent);
    static std::shared_ptr<CombatCenterView> create(const engine::NodePtr& parent);

    std::string typeName() const override { return "CombatCenterView"; }
    // Lists the entries again; the supply-line window calls it when it closes.
    void update();
    // Shows each listed row's red dot from the badge record.
    void freshTips();
    // Asks for the territory war and opens it on this window.
    void openGuildwar();

    // The rows listed, in order, and the entry id of each.
    const std::vector<engine::NodePtr>& shownRows() const { return shown_; }
    const std::vector<int>& shownIds() const { return shownIds_; }

    void onEnter() override;
    void onExit() override;

private:
    CombatCenterView() = default;
    friend class PanelTabLayer;
    void attach();
    void go(int id);

    engine::LayoutResult content_;
    engine::NodePtr rowTemplate_;
    std::vector<engine::NodePtr> shown_;
    std::vector<int> shownIds_;
};
