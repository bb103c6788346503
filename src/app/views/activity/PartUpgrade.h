#pragma once

#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"
#include "engine/LayoutLoader.h"

// The parts upgrade gift (activity 58): a lead to the parts factory and one
// item for gold, at most three purchases by the server's count.
class PartUpgrade : public EventWindow::Window {
public:
    static constexpr int kActivityId = 58;
    static constexpr int kMaxPurchases = 3;  // only shown; the limit is the server's
    static constexpr int kPartsFactory = 12;
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/parts_upgrade_activity/"
        "ui_parts_upgrade_activity_main.csb";

    // Builds the view and asks for the gift; the hub adds it.
    static std::shared_ptr<PartUpgrade> create(const std::string& time);
    std::string typeName() const override { return "PartUpgrade"; }

    const engine::LayoutResult& page() const { return page_; }
    const engine::Json& data() const { return data_; }
    void freshInfo();
    void buy();
    void goFactory();

private:
    PartUpgrade() = default;
    bool build();

    std::string time_;
    engine::LayoutResult page_;
    engine::Json data_;
};
