#pragma once

#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"

namespace engine {
class ListView;
}

// The weekend event (activity 57): the features of gHappyTime, each with a go
// button that runs its jump and, when the jump is made, removes the activity
// centre and so the window with it. Built on the event-window kit: the large
// panel, removed at once by its close button without reloading the centre.
class WeekEndBuff : public EventWindow::Window {
public:
    static constexpr const char* kName = "WeekEndBuff";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/weekend_buff_activity/ui_weekend_buff_activity_main.csb";
    static constexpr int kActivityId = 57;

    // Builds the window with the period text and adds it to the centre at once.
    static std::shared_ptr<WeekEndBuff> show(const engine::NodePtr& centre, const std::string& time);

    std::string typeName() const override { return kName; }
    std::shared_ptr<engine::ListView> list() const;
    // Runs the jump of the feature row (1 to 3), as its go button does.
    void go(int feature);

private:
    WeekEndBuff() = default;
    bool build(const std::string& time);

    engine::LayoutResult page_;
};
