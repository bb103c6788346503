#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"
#include "engine/LayoutLoader.h"

// The limited-time discount shop of activities 11 to 18: offers of items for
// gold at a discount, each with the server's purchase limit. The activity id
// selects the offer on the server and goes with every request.
class LimitTimeDiscount : public EventWindow::Window {
public:
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/limited_time_discount_activity/"
        "ui_limited_time_discount_activity_main.csb";

    // Builds the frame and the shop; nothing is sent before setActivityId.
    static std::shared_ptr<LimitTimeDiscount> create();
    std::string typeName() const override { return "LimitTimeDiscount"; }

    // Stores the id, sets the title and asks for the offers.
    void setActivityId(int64_t id);
    int64_t activityId() const { return activityId_; }
    void freshInfo();
    // Buys one of the offer at that place of the stored (sorted) list.
    void buy(size_t index);

    const engine::LayoutResult& page() const { return page_; }
    const engine::Json& record() const { return record_; }
    // The rate as shown: 0.55 -> "55%".
    static std::string rateText(double rate);

private:
    LimitTimeDiscount() = default;
    bool build();

    int64_t activityId_ = 11;
    engine::LayoutResult page_;
    engine::NodePtr rowTemplate_;
    engine::Json record_;
};
