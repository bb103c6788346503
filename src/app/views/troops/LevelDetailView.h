#pragma once

#include <memory>

#include "app/data/pve_mission.h"
#include "engine/Node.h"

namespace CardUtil {
class Pop;
}

// The stage preview of a campaign stage, drawn from its stage row: the fixed
// rewards (experience raised by the player's bonus), the items that may drop
// and the enemy line-up slot by slot. It sends nothing.
class LevelDetailView : public engine::Node {
public:
    static constexpr const char* kLayout = "csd/public/LevelDetailLayer.csb";
    static constexpr const char* kName = "LevelDetailView";
    static constexpr int kRewardPlaces = 2;
    static constexpr int kDropPlaces = 2;

    // Adds the filled preview to the editor and pops it in. Nothing opens
    // when the layout is missing.
    static void open(const engine::NodePtr& editor, const pve_mission::Row& stage);

    std::string typeName() const override { return kName; }
    // Pops the preview out and removes it at the transition's end.
    void close();

private:
    LevelDetailView() = default;
    std::shared_ptr<CardUtil::Pop> pop_;
};
