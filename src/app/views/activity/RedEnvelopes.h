#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"
#include "engine/LayoutLoader.h"

// The red-packet pack (activities 22, 60, 91 to 94): one pack for gold at the
// price the server lowers by the vouchers the player collected in chat. The
// client never computes a price; it checks the gold against `discountprice`.
class RedEnvelopes : public EventWindow::Window {
public:
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/red_envelopes_competition/"
        "ui_red_envelopes_competition_main.csb";
    static constexpr int kSlots = 5;  // the unit and four items

    // Builds the frame and asks for the pack; the hub adds the view. Null (logged) without layouts.
    static std::shared_ptr<RedEnvelopes> create(const std::string& time, int64_t activityId);
    std::string typeName() const override { return "RedEnvelopes"; }

    const engine::LayoutResult& page() const { return page_; }
    const engine::Json& state() const { return state_; }
    void freshInfo();
    void buy();

private:
    RedEnvelopes() = default;
    bool build();

    std::string time_;
    int64_t activityId_ = 0;
    engine::LayoutResult page_;
    engine::Json state_;
};
