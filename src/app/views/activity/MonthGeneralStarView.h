#pragma once

#include <memory>
#include <string>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

// The monthly general missions (activities 52 to 56 and 86 to 88): two
// missions, each with its goal, progress and up to four reward slots, a claim
// button and a go button. Mission type 1 is played on the world map, every
// other type is a recharge goal. The server keeps progress and states; the
// activity id goes with every request as atype. A standard window without
// tabs; it opens without a slide and closes as every standard window does.
class MonthGeneralStarView : public PanelTabLayer {
public:
    static constexpr const char* kName = "MonthGeneralStarView";
    static constexpr const char* kAction = "ActivityMonthCommanderAction";
    static constexpr const char* kLayout =
        "csd/mainmap_left/activity_announcement/activity/monthly_super_general/ui_monthly_super_general_main.csb";
    static constexpr int kMissions = 2;
    static constexpr int kSlots = 4;
    static constexpr int kWorldMission = 1;

    // Asks for the missions; the reply builds the window on the parent. A
    // failed request opens nothing.
    static void open(const engine::NodePtr& parent, int64_t activityId, const std::string& time);
    // The window built from an open reply and added to the parent.
    static std::shared_ptr<MonthGeneralStarView> create(const engine::NodePtr& parent, int64_t activityId,
                                                        const std::string& time, const engine::Json& reply);

    std::string typeName() const override { return kName; }
    void close() override;

    const engine::LayoutResult& page() const { return page_; }
    // The panel of mission 1 or 2; null for another index.
    engine::NodePtr missionPanel(int index) const;
    // The claim button's action of mission 1 or 2.
    void claim(int index);
    // The go button's action of mission 1 or 2.
    void go(int index);

private:
    friend class PanelTabLayer;
    MonthGeneralStarView() = default;
    bool build(int64_t activityId, const std::string& time, const engine::Json& reply);
    void fillMission(int index);
    const engine::Json* mission(int index) const;
    void drawClaim(int index);

    engine::LayoutResult page_;
    engine::Json data_;
    int64_t activityId_ = 0;
};
