#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/unit/WorldTroopInfo.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"

// The detail of one of the player's marches: its state, time, load and units
// by slot, as the record was when the window opened (nothing counts here).
class TroopsInfoView : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/troops/layer_troops_info.csb";
    static constexpr int kSlots = 6;

    // Builds the window with the parent as its scene and adds it there, without a transition.
    static std::shared_ptr<TroopsInfoView> open(const engine::NodePtr& parent, const WorldTroopInfo& march);
    std::string typeName() const override { return "TroopsInfoView"; }
    const engine::LayoutResult& content() const { return content_; }

    // Shared with the garrison detail: the status panel (state text, time,
    // load) and the units by slot of `panel_troops_info`.
    static void setStatus(const engine::LayoutResult& layout, int64_t state, double seconds, double load);
    static void setTroops(const engine::LayoutResult& layout, const std::vector<MarchArmVO>& arms);

private:
    friend class PanelTabLayer;
    TroopsInfoView() = default;
    void setOther(const WorldTroopInfo& march);

    engine::LayoutResult content_;
};
