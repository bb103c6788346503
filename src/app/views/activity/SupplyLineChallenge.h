#pragma once

#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"

// The supply-line challenge (activity 42): a description and a button that
// leaves the activity centre for the supply line, which opens when the parts
// factory can be entered (buildable, built or being built) and otherwise
// gives way to the toast jumptip_2. Closing slides down and reloads the centre.
class SupplyLineChallenge : public EventWindow::Window {
public:
    static constexpr const char* kName = "SupplyLineChallenge";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/supply_line_challenge/"
        "ui_supply_line_challenge_main.csb";
    static constexpr int kActivityId = 42;
    static constexpr int kPartsFactory = 12;

    // Builds the page with the period text, adds it to the parent and slides it in.
    static std::shared_ptr<SupplyLineChallenge> show(const engine::NodePtr& parent, const std::string& time);

    std::string typeName() const override { return kName; }
    const engine::LayoutResult& page() const { return page_; }
    // What the supply-line button does.
    void goSupplyLine();

private:
    SupplyLineChallenge() = default;
    bool build(const std::string& time);

    engine::LayoutResult page_;
};
