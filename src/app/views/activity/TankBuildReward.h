#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/views/kit/EventWindow.h"

namespace engine {
class Button;
class ListView;
class Widget;
}  // namespace engine

// The arms races (activities 45 to 51), one window for all: the targets with
// their progress and claim buttons, the log of rewards received
// (TankBuildRewardRecord) and a shortcut into the larger tank factory. The
// activity id goes with every request. Opened from a successful open reply,
// slid up; its close slides down without reloading the hub.
class TankBuildReward : public EventWindow::Window {
public:
    static constexpr const char* kName = "TankBuildReward";
    static constexpr const char* kAction = "ActivityArmsRaceAction";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/tank_build_reward_competition/"
        "ui_tank_build_reward_competition_main.csb";

    struct Row {
        engine::Json target;
        std::string toast;  // made from the target before any claim
        std::shared_ptr<engine::Widget> widget;
    };

    // Sends open with the activity id and opens the window on the parent from its reply.
    static void show(const engine::NodePtr& parent, int64_t activityId, const std::string& time);
    static std::shared_ptr<TankBuildReward> create(const engine::NodePtr& parent, const engine::Json& reply,
                                                   int64_t activityId, const std::string& time);

    std::string typeName() const override { return kName; }
    int64_t activityId() const { return activityId_; }
    const std::vector<Row>& rows() const { return rows_; }
    const engine::LayoutResult& page() const { return page_; }
    std::shared_ptr<engine::Button> rowButton(size_t index) const;
    void updateItem(Row& row);
    // The row's claim button.
    void claim(size_t index);
    // The produce button: leaves the hub for the tank factory's production tab.
    void produce();

    // The claim toast of a target: exchange_get_reward, the unit's name, "x", rewardNum.
    static std::string claimToast(const engine::Json& target);

private:
    TankBuildReward() = default;
    bool build(const engine::Json& reply);

    engine::LayoutResult page_;
    engine::Json data_;
    int64_t activityId_ = 0;
    std::vector<Row> rows_;
};

// The log of the rewards an arms race gave: one line a reward, on its own
// layer above the arms-race window.
class TankBuildRewardRecord : public engine::Layer {
public:
    static constexpr const char* kName = "TankBuildRewardRecord";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/tank_build_reward_competition/layer_tank_build_info.csb";

    // Sends getLogs; opens the log on the window when it has entries, else
    // shows the toast text_world00035.
    static void show(const std::shared_ptr<TankBuildReward>& window);

    std::string typeName() const override { return kName; }
    const engine::LayoutResult& page() const { return page_; }
    std::vector<std::string> lines() const;
    void closeLog();

    // One log line: time, a blank, text_world00013 with the unit's name and num.
    static std::string lineOf(const engine::Json& entry);

private:
    TankBuildRewardRecord() = default;
    bool build(const engine::Json& logs);

    engine::LayoutResult page_;
    bool closing_ = false;
};
