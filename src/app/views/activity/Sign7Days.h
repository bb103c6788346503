#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/views/kit/EventWindow.h"

namespace engine {
class Widget;
}

// The seven-day sign-in of a new player: seven day rows of up to five
// rewards, claimed one day at a time as the server unlocks them. When a claim
// reply says the seven days are over, the city's sign-in button turns into
// the thirty-day one and the window closes.
class Sign7Days : public EventWindow::Window {
public:
    static constexpr const char* kName = "Sign7Days";
    static constexpr const char* kLayout = "res/csd/mainmap_left/daily_check_in/ui_7days_sign_in_main.csb";
    // Display states of a row; kTomorrow is the window's own.
    enum DayState { kNotYet = 0, kClaimable = 1, kClaimed = 2, kTomorrow = 3 };

    // Sends SevenDaysAction open7daysGift; the reply builds the window on the
    // parent, slides it in and registers it with ViewManager.
    static void show(const engine::NodePtr& parent);
    // The window of an open reply, not yet added; null (logged) without its layout.
    static std::shared_ptr<Sign7Days> create(const engine::Json& reply);

    std::string typeName() const override { return kName; }
    void closeWindow() override;

    const std::vector<int>& rowStates() const { return states_; }
    const std::vector<std::string>& rowTexts() const { return texts_; }
    const std::vector<std::shared_ptr<engine::Widget>>& rows() const { return rows_; }

private:
    Sign7Days() = default;
    bool build(const engine::Json& reply);
    void drawRow(size_t index);
    void claim(size_t index);

    engine::LayoutResult layout_;
    engine::Json days_;
    std::vector<std::shared_ptr<engine::Widget>> rows_;
    std::vector<int> states_;
    std::vector<std::string> texts_;
};
