#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

namespace engine {
class ScrollView;
class ListView;
}  // namespace engine

// The territory war: the army group's figures, the map of the 20
// territories tinted by owner with arrows from the own territories to the
// neighbours not held, the detail of a tapped territory with the way into it,
// and the ranking of the army groups. The window draws the server's reply;
// the arrows are the only thing it derives (from the territory table).
class TerritoriesWar : public PanelTabLayer {
public:
    using Json = engine::Json;

    static constexpr const char* kLayout = "res/csd/operation_center/territories_war/ui_territories_war.csb";
    static constexpr const char* kAction = "GuildwarAction";
    static constexpr float kPlaceDelay = 0.2f;
    // The layout's looping animation: its frames 0 to 80.
    static constexpr int kLoopFirstFrame = 0, kLoopLastFrame = 80;
    static constexpr float kScrollSeconds = 0.01f;
    static constexpr float kScrollStep = 10.0f;
    static constexpr size_t kMaxRankRows = 30;
    // Where the map first stands: map x 561 in the middle of the 640 design width, map y 240 at the foot.
    static constexpr float kMapStartX = -241.0f;
    static constexpr float kMapStartY = -240.0f;

    // Builds the window from an openGuildwar reply; the caller adds it.
    static std::shared_ptr<TerritoriesWar> create(const Json& reply);

    std::string typeName() const override { return "TerritoriesWar"; }

    // Asks for the war again; the reply replaces the data and redraws both pages.
    void fresh();
    void FreshEarawarInfo();
    void FreshEarawarRank();
    // Shows page 1 (territories) or 2 (ranking).
    void ViewPage(int page);
    void select(int terrId);

    const Json& info() const { return info_; }
    std::optional<int> selected() const { return selected_; }
    float scrollStep() const { return step_; }
    void setScrollStep(float step) { step_ = step; }
    // One scroll tick: the map moves by the step, held within its range.
    void scrollTick();
    std::shared_ptr<engine::ScrollView> map() const;
    // The window's own layout (its map, its looping animation).
    const engine::LayoutResult& content() const { return content_; }

    // The own territories (none without an army group) and the arrows from
    // them to neighbours not held, in table order.
    static std::vector<int> ownTerritories(const Json& territoryVOs, int64_t guildId);
    static std::vector<std::pair<int, int>> arrows(const Json& territoryVOs, int64_t guildId);
    // "30%" for 0.3: the fraction times 100, up to 14 significant digits.
    static std::string percentText(double fraction);

    void onEnter() override;
    void onExit() override;

private:
    TerritoriesWar() = default;
    friend class PanelTabLayer;
    void attach();
    void placeMap();
    void drawDetail();
    engine::NodePtr node(std::string_view name) const;
    std::weak_ptr<TerritoriesWar> weakSelf();

    engine::LayoutResult content_;
    Json info_;
    std::optional<int> selected_;
    float step_ = 0;
    std::vector<engine::NodePtr> rankTemplates_;  // own, first, second, third, plain
};
