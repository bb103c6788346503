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

// The elite military-merit event (activities 33 and 34, one window; the id
// travels in every request and picks the help text): the event page (period,
// reward period, merit, introduction, a go button to the world map, merit
// thresholds with their claims) and the ranking with the rank claim. Made in
// the open reply and slid in on the activity centre; its close slides down
// and reloads the centre's list.
class EliteSpecial : public PanelTabLayer {
public:
    static constexpr const char* kName = "EliteSpecial";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/elite_special_activity/"
        "ui_elite_special_activity_main.csb";
    static constexpr const char* kAction = "ActivityEliteAction";

    // Sends the open request; the reply makes the window on the parent.
    static void show(const engine::NodePtr& parent, int64_t activityId);
    // The rank text of a ranking entry: "10+" at 0 or below.
    static std::string rankText(int64_t rank);

    std::string typeName() const override { return kName; }
    void close() override;

    int64_t activityId() const { return activityId_; }
    int64_t rankRewardState() const { return rankState_; }
    const engine::Json& record() const { return record_; }
    // The threshold row's claim (index in the list), the rank claim and the go button.
    void claimThreshold(size_t index);
    void claimRank();
    void go();
    void openInfo();

    std::shared_ptr<engine::ListView> thresholdList() const;
    std::shared_ptr<engine::ListView> rankList() const;
    std::shared_ptr<engine::Button> rankClaimButton() const;
    const engine::LayoutResult& ui() const { return ui_; }

private:
    EliteSpecial() = default;
    friend class PanelTabLayer;
    bool build(int64_t activityId, const engine::Json& reply);
    void buildThresholds();
    void buildRanking();
    void drawRankState();
    void showPage(int tab);

    engine::LayoutResult ui_;
    engine::Json record_;
    int64_t activityId_ = 0;
    int64_t rankState_ = 0;
};
