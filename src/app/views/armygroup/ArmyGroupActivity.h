#pragma once

#include <memory>
#include <string>

#include "app/unit/ArmyGroupData.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class PageView;
}

// The army group's activity: the level, the points against the overall
// total, their sources and the welfare of each level (first tab); the
// player's welfare with its claim and the members' activity ranking (second
// tab, asked for once, the first time it is shown).
class ArmyGroupActivity : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/army_group/layer_army_group_activity.csb";
    static constexpr int64_t kActiveTotal = 12000;
    static constexpr int kLevels = 5;

    // Builds the window from the main window's record, without a request.
    static std::shared_ptr<ArmyGroupActivity> show(const engine::NodePtr& parent, const ArmyGroupData::Record& data);

    std::string typeName() const override { return "ArmyGroupActivity"; }

    void showMainTab(int index);
    // 1 the record, 2 the ranking.
    void showSubTab(int index);
    // The pager's arrows: one page back or on, nowhere past the ends.
    void turn(int delta);
    // The accept button: claims the welfare.
    void accept();
    // The gather button: the army-group windows go and the city turns to the world map.
    void gather();

    void drawWelfare(const engine::Json& record);
    void drawRanking(const engine::Json& reply);
    bool welfareAsked() const { return welfareAsked_; }
    std::shared_ptr<engine::PageView> pager() const;
    const engine::LayoutResult& layout() const { return layout_; }

private:
    ArmyGroupActivity() = default;
    friend class PanelTabLayer;

    void build();
    void fillInfo();
    void caption(long page);

    engine::LayoutResult layout_;
    engine::Json data_;
    bool welfareAsked_ = false;
};
