#pragma once

#include <memory>
#include <string>

#include "app/views/public/PanelTabLayer.h"
#include "engine/Types.h"

// The investment plan (activities 74 and 75): recharges during the
// investing phase are the investment (tab 1); in the rebate phase the gold
// comes back in daily instalments claimed day by day (tab 2). Its recharge
// button asks for the plan again once the recharge window has closed.
class Investment_Plan : public PanelTabLayer {
public:
    static constexpr const char* kName = "Investment_Plan";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/investment_plan/ui_investment_plan_main.csb";

    // The activity centre's opener: the arguments as its dispatch table lists them.
    static void enter(const engine::NodePtr& centre, const engine::Json& args);
    // Builds the window and sends the open request; the caller adds it.
    static std::shared_ptr<Investment_Plan> create(const engine::NodePtr& hub, const std::string& time, int64_t id);
    // The id of the latest window made, sent by every request of the module.
    static int64_t activityId();

    std::string typeName() const override { return kName; }
    void close() override;
    void initTabs();
    void ViewPage(int tab);
    void freshInfo();
    void freshRank();
    void recharge();
    void claim(size_t index);
    void requery();
    int page() const { return page_; }
    const engine::LayoutResult& content() const { return content_; }
    const engine::Json& record() const { return record_; }

private:
    friend class PanelTabLayer;
    Investment_Plan() = default;
    void build(const std::string& time);

    engine::LayoutResult content_;
    engine::Json record_;
    std::string time_;
    int page_ = 0;
};
