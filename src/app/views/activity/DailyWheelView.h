#pragma once

#include <memory>

#include "app/views/activity/WheelSpin.h"

// The daily wheel (activities 70 and 71): twelve prizes that also give
// supplies, the day's supplies reward and the supplies ranking, on three
// tabs. Opened from the open reply and added at once; its close removes it
// at once while no spin runs.
class DailyWheelView : public WheelSpin {
public:
    static constexpr const char* kName = "DailyWheelView";
    static constexpr const char* kLayout =
        "csd/mainmap_left/activity_announcement/activity/daily_roulette_extra/ui_daily_roulette_extra_main.csb";
    static constexpr int kDrawTab = 1, kDayTab = 2, kRankTab = 3;

    // The time text is not used; the reply builds the view.
    static void open(const engine::NodePtr& parent, const std::string& time, int64_t activityId);
    static std::shared_ptr<DailyWheelView> build(const engine::NodePtr& parent, const Json& reply, int64_t activityId);

    std::string typeName() const override { return kName; }
    const Json& state() const { return state_; }
    const engine::LayoutResult& page() const { return page_; }
    int64_t ownSupplies() const;
    void updateLotteryLab();
    void updateSomethingLabel();

protected:
    const WheelTimeline::Config& ring() const override { return WheelTimeline::dailyWheel(); }
    long long priceOf(int count) const override;
    void sendDraw(int count) override;
    int slotOfResult(int th) const override;
    void fillResult(int th, int pos) override;
    void updateButtons() override { updateLotteryLab(); }
    void closeNow() override;

private:
    friend class PanelTabLayer;
    DailyWheelView() = default;
    void buildPage();
    void buildRanks();
    void showTab(int tab);
    void claimDay();
    void claimRank();
    void showOwnSupplies();

    Json state_ = Json::object();
    int64_t activityId_ = 0;
    Json slots_ = Json::object();
    engine::LayoutResult page_;
    engine::NodePtr ownRow_;
};
