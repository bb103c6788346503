#pragma once

#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"

// The prize table of a slot-machine activity: per tier a heading, then one
// row per reel symbol with the unit won, its count and the matching symbols.
// It only informs; the server decides the prizes.
class AwardingTableView : public engine::Layer {
public:
    static constexpr const char* kName = "AwardingTableView";
    static constexpr const char* kLayout =
        "csd/mainmap_left/activity_announcement/activity/tank_slots/layer_popout_reward_list.csb";

    // Null (nothing added) for an activity without a prize table.
    static std::shared_ptr<AwardingTableView> open(const engine::NodePtr& parent, int64_t activityId);

    std::string typeName() const override { return kName; }
    const engine::LayoutResult& page() const { return page_; }
    void close();

private:
    AwardingTableView() = default;
    bool initList(int64_t activityId);
    engine::LayoutResult page_;
};
