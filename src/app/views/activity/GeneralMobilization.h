#pragma once

#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"

// VIP mobilisation (activity 38): tiers of gold recharged today (page 1) and
// over the event (page 2), each claimed by its own button. Made by the
// centre with no arguments; it asks for its record itself.
class GeneralMobilization : public EventWindow::Window {
public:
    static constexpr const char* kName = "GeneralMobilization";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/general_mobilization/ui_general_mobilization_main.csb";
    static constexpr int kActivityId = 38;

    // The activity centre's opener: the arguments as its dispatch table lists them.
    static void enter(const engine::NodePtr& centre, const engine::Json& args);
    // Builds the window, sends the open request; the caller adds it.
    static std::shared_ptr<GeneralMobilization> create();

    std::string typeName() const override { return kName; }
    void setTab(int tab);
    int tab() const { return tab_; }
    void freshInfo();
    void freshEveryDay();
    void freshAllDay();
    void claim(bool daily, size_t index);
    const engine::LayoutResult& page() const { return page_; }
    const engine::Json& record() const { return record_; }

private:
    GeneralMobilization() = default;
    bool build();
    void apply(const engine::Json& reply);

    engine::LayoutResult page_;
    engine::Json record_;
    int tab_ = 0;
};
