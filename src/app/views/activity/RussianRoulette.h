#pragma once

#include <map>
#include <memory>
#include <string>

#include "app/views/activity/WheelSpin.h"

// The roulette (activities 36 and 96): twelve fixed prizes of the prize
// table of the activity, each also giving supplies, drawn while the server
// reports draw state 0, and the supplies ranking with its reward. Opened from
// the open reply and slid in; its close slides down and reloads the centre.
class RussianRoulette : public WheelSpin {
public:
    static constexpr const char* kName = "RussianRoulette";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/russian_roulette/ui_russian_roulette_main.csb";
    static constexpr int kDrawTab = 1, kRankTab = 2;

    // Activities without a prize table (not 36 or 96) open nothing.
    static void show(const engine::NodePtr& parent, int64_t activityId);
    static std::shared_ptr<RussianRoulette> build(const engine::NodePtr& parent, const Json& reply, int64_t activityId);

    // The prize key of a result or a prize: type (2 read as 5), "_", template id, "_", count.
    static std::string prizeKey(int64_t type, int64_t templateId, int64_t count);

    std::string typeName() const override { return kName; }
    const Json& state() const { return state_; }
    const engine::LayoutResult& page() const { return page_; }
    long long tenPrice() const;
    void updateLotteryBtn();
    void updateState();
    void claim();

protected:
    const WheelTimeline::Config& ring() const override { return WheelTimeline::roulette(); }
    long long priceOf(int count) const override { return count == 10 ? tenPrice() : costGold(); }
    void sendDraw(int count) override;
    int slotOfResult(int th) const override;
    void fillResult(int th, int pos) override;
    void updateButtons() override;
    void drawOver() override;
    void closeNow() override;

private:
    friend class PanelTabLayer;
    RussianRoulette() = default;
    long long costGold() const;
    void buildPage();
    void buildRanks();
    void showTab(int tab);
    void showSupplies();
    void updateClaim();

    Json state_ = Json::object();
    int64_t dataType = 0;
    Json slots_ = Json::object();
    std::map<std::string, int> keyToSlot_;
    engine::LayoutResult page_;
};
