#pragma once

#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"
#include "engine/LayoutLoader.h"

// The VIP privilege boxes (activity 37): three boxes for gold on three tabs,
// each with its contents, price and purchases left, all decided by the
// server. The client checks only the gold before it sends a purchase.
class PrivilegeActivity : public EventWindow::Window {
public:
    static constexpr int kActivityId = 37;
    static constexpr int kTabs = 3;
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/privilege_activity/ui_privilege_activity_main.csb";

    // Builds the view and asks for the boxes; the caller (the activity
    // centre) adds it. Null (logged) when a layout is missing.
    static std::shared_ptr<PrivilegeActivity> create();
    std::string typeName() const override { return "PrivilegeActivity"; }

    const engine::LayoutResult& page() const { return page_; }
    // The reply of open as kept (remain updated by purchases); null before it.
    const engine::Json& data() const { return data_; }
    int selectedTab() const { return tab_; }
    void selectTab(int tab);
    void buy(int tab);

private:
    PrivilegeActivity() = default;
    bool build();
    void fill(const engine::Json& reply);
    const engine::Json* box(int tab) const;

    engine::LayoutResult page_;
    engine::Json data_;
    int tab_ = 0;
};
