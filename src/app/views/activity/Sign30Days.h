#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/views/kit/EventWindow.h"

namespace engine {
class Widget;
}

// The thirty-day sign-in: the days of the cycle with their rewards, a sign
// button on the day the server allows, the milestone gifts of 7, 15 and 30
// signed days, and, when a day was missed, the choice to mend the missed days
// for gold or to start the cycle again. The server keeps every state; the
// window draws its record (signInfoVO) and redraws from the replies.
class Sign30Days : public EventWindow::Window {
public:
    static constexpr const char* kName = "Sign30Days";
    static constexpr const char* kLayout = "csd/mainmap_left/daily_check_in/ui_30days_sign_in_main.csb";
    static constexpr const char* kMendTimer = "Sign30DaysMendToasts";
    // Display states of a day row; kTomorrow is the window's own, never sent.
    enum DayState { kNotYet = 0, kSignable = 1, kSigned = 2, kTomorrow = 4 };
    // The milestone days, by position in totalGift.
    static constexpr int64_t kMilestoneDays[3] = {7, 15, 30};

    // Sends SignAction openSign; the reply builds the window on the parent,
    // slides it in and registers it with ViewManager.
    static void show(const engine::NodePtr& parent);
    // The window of an open reply (the record itself or nested under signInfoVO),
    // not yet added anywhere; null (logged) without its layout.
    static std::shared_ptr<Sign30Days> create(const engine::Json& reply);
    // The gold a mend of that many days is shown to cost: 8 x days^1.5.
    static double mendCost(int64_t days);

    std::string typeName() const override { return kName; }
    void closeWindow() override;

    const engine::Json& record() const { return info_; }
    // The display state of each row, in list order.
    const std::vector<int>& rowStates() const { return states_; }
    // The reward text of a day row ("" for a day the list does not hold).
    std::string dayText(int64_t day) const;
    // The milestone the section shows (0, 1, 2), -1 when all are claimed.
    int selectedMilestone() const { return selected_; }
    const engine::LayoutResult& content() const { return layout_; }

private:
    Sign30Days() = default;
    bool build(const engine::Json& info);
    void buildPages();
    void buildList();
    void drawRow(size_t index);
    void drawMilestones();
    void sign(size_t index);
    void askMend();
    void mend();
    void reset();
    void claim();
    void takeLists(const engine::Json& reply);
    std::shared_ptr<Sign30Days> self();

    engine::LayoutResult layout_;
    engine::Json info_;
    engine::NodePtr rowTemplate_;
    engine::NodePtr pageTemplate_;
    std::vector<std::shared_ptr<engine::Widget>> rows_;
    std::vector<int> states_;
    std::map<int64_t, std::string> texts_;
    std::string claimText_;
    int selected_ = -1;
};
