#pragma once

#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"

// The growth plan (activity 7): bought once from VIP 2 with 488 gold, then a
// gold payment claimed at each level the server lists. Made by the centre
// with no arguments; it asks for its record itself.
class Growth_plan : public EventWindow::Window {
public:
    static constexpr const char* kName = "Growth_plan";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/monthly_card_plan/ui_monthly_plan_main.csb";
    static constexpr int kActivityId = 7;
    static constexpr int kBuyVip = 2;
    static constexpr int kBuyGold = 488;

    // What the buy button offers.
    enum class Offer { RechargeForVip, Buy, RechargeForGold, Bought };

    // The activity centre's opener: the arguments as its dispatch table lists them.
    static void enter(const engine::NodePtr& centre, const engine::Json& args);
    static std::shared_ptr<Growth_plan> create();

    std::string typeName() const override { return kName; }
    void freshInfo();
    Offer offer() const { return offer_; }
    void tapBuy();
    void claim(size_t index);
    const engine::LayoutResult& page() const { return page_; }
    const engine::Json& record() const { return record_; }

private:
    Growth_plan() = default;
    bool build();

    engine::LayoutResult page_;
    engine::Json record_;
    bool loaded_ = false;
    Offer offer_ = Offer::RechargeForVip;
};
