#pragma once

#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"

namespace engine {
class Button;
class ListView;
}  // namespace engine

// The attack-count rewards (activity 10): the day's and the event's attack
// counters, the period and rules, and one row per reward step whose button
// goes to the world map (not reached), claims (reached) or stands claimed.
// The hub builds it and adds it; its close reloads the hub's list and removes
// it at once.
class Top_Chanllenge : public EventWindow::Window {
public:
    static constexpr const char* kName = "Top_Chanllenge";
    static constexpr const char* kAction = "ActivityPVPCountAction";
    static constexpr int kActivityId = 10;
    static constexpr int kSlots = 4;
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/top_chanllenge/ui_top_chanllenge_main.csb";

    // The window with the hub's time text, its open request sent.
    static std::shared_ptr<Top_Chanllenge> create(const std::string& time);

    std::string typeName() const override { return kName; }
    void freshInfo();
    // The step button's tap of the step at that index (0 first).
    void tapStep(size_t index);

    const engine::Json& data() const { return data_; }
    const engine::LayoutResult& page() const { return page_; }
    std::shared_ptr<engine::ListView> infoList() const;
    std::shared_ptr<engine::ListView> stepList() const;
    // The button of the step row at that index; null without one.
    std::shared_ptr<engine::Button> stepButton(size_t index) const;

private:
    Top_Chanllenge() = default;
    bool build(const std::string& time);
    void claim(size_t index);

    engine::LayoutResult page_;
    engine::Json data_ = engine::Json::object();
    std::string time_;
};
