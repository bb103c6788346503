#pragma once

#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"

namespace engine {
class Button;
}

// The army-group funds goals (activity 77): time online, resource and gold
// donations, each with its progress and a go / claim / claimed button. A
// player without an army group gets the invitation page instead, without a
// request. Its close reloads the hub's list and removes it at once.
class RecruitmentOfFunds : public EventWindow::Window {
public:
    static constexpr const char* kName = "RecruitmentOfFunds";
    static constexpr const char* kAction = "ActivityRecruitmentoffundsAction";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/found_recurit/ui_found_recurit_main.csb";

    struct Goal {
        const char* progress;  // the record's field
        const char* state;
        const char* text;
        int target;
        bool goesInStateZero;
    };
    static constexpr Goal kGoals[3] = {{"time", "timeState", "financialrecruit008", 60, false},
                                       {"resdon", "resState", "dailyrotarytable004", 10, true},
                                       {"golddon", "goldstate", "dailyrotarytable004", 5, true}};

    // The window for the parent: at once with the invitation page without an
    // army group, else from the open reply with the goals page.
    static void show(const engine::NodePtr& parent, int64_t activityId, const std::string& time);

    std::string typeName() const override { return kName; }
    void initPanel1(const engine::Json& record);
    void updateData();
    void initPanel2(const std::string& time);
    // The goal's button (1 to 3).
    void tapGoal(int goal);
    // The invitation page's join button.
    void join();

    bool invitation() const { return invitation_; }
    const engine::Json& record() const { return record_; }
    const engine::LayoutResult& page() const { return page_; }
    std::shared_ptr<engine::Button> goalButton(int goal) const;

private:
    RecruitmentOfFunds() = default;
    static std::shared_ptr<RecruitmentOfFunds> make(const engine::NodePtr& parent, const std::string& time);
    bool build();
    void wireInfo(const char* panel);

    engine::LayoutResult page_;
    engine::Json record_ = engine::Json::object();
    std::string time_;
    bool invitation_ = false;
};
