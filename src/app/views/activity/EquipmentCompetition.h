#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

namespace engine {
class Button;
class ListView;
}  // namespace engine

// The equipment race (activity 39): the brief (period or claim state, info,
// dialog, two descriptions, the rank-reward claim) and the ranking of army
// groups by contribution. Added to the activity centre without a slide;
// closes the standard way.
class EquipmentCompetition : public PanelTabLayer {
public:
    static constexpr const char* kName = "EquipmentCompetition";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/equipment_competition/ui_equipment_competition_main.csb";
    static constexpr const char* kAction = "ActivityPrepareforwarAction";
    static constexpr int kActivityId = 39;

    // Builds the window and sends the open request; the caller adds it.
    static std::shared_ptr<EquipmentCompetition> create();
    // The claim toast's items: name, "x", count and two blanks for each.
    static std::string itemsText(const engine::Json& items);

    std::string typeName() const override { return kName; }
    void close() override;
    void claim();
    void openInfo();

    int64_t rewardState() const { return state_; }
    std::shared_ptr<engine::ListView> briefList() const;
    std::shared_ptr<engine::ListView> rankList() const;
    std::shared_ptr<engine::Button> claimButton() const;
    const engine::LayoutResult& ui() const { return ui_; }

private:
    EquipmentCompetition() = default;
    friend class PanelTabLayer;
    void build();
    void onOpen(const engine::Json& reply);
    void buildBrief();
    void buildRanking();
    void showPage(int tab);

    engine::LayoutResult ui_;
    engine::Json record_;
    int64_t state_ = 0;
    bool opened_ = false;
};
