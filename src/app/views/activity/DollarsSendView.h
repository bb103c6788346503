#pragma once

#include <memory>

#include "app/views/activity/WheelSpin.h"

// The supplies draw (activities 1 and 59): ten prizes, items and units, on a
// ring; one draw for gold, ten for a package price, or one free while free
// draws are left. Opened from the open reply, added at once; its close
// removes it at once while no spin runs.
class DollarsSendView : public WheelSpin {
public:
    static constexpr const char* kName = "DollarsSendView";
    static constexpr const char* kLayout =
        "csd/mainmap_left/activity_announcement/activity/military_supplies_reward/ui_military_supplies_reward_main.csb";

    // Sends the open request; the reply builds the view and adds it to parent.
    static void open(const engine::NodePtr& parent, int64_t activityId);
    static std::shared_ptr<DollarsSendView> build(const engine::NodePtr& parent, const Json& reply, int64_t activityId);

    std::string typeName() const override { return kName; }
    const Json& data() const { return Data; }
    const engine::LayoutResult& page() const { return page_; }
    // Sets the buttons and costs by the state and the gold.
    void updateOther();

protected:
    const WheelTimeline::Config& ring() const override { return WheelTimeline::suppliesDraw(); }
    std::string slotName(int slot) const override { return "icon_item_" + std::to_string(slot); }
    long long priceOf(int count) const override;
    void sendDraw(int count) override;
    int slotOfResult(int th) const override;
    void fillResult(int th, int pos) override;
    void updateButtons() override { updateOther(); }
    void closeNow() override;

private:
    friend class PanelTabLayer;
    DollarsSendView() = default;
    void buildPage();

    Json Data;
    Json slots_ = Json::object();  // slot number (text) -> display record
    engine::LayoutResult page_;
};
