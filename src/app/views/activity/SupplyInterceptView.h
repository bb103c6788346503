#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/views/kit/RewardDisplay.h"
#include "app/views/public/PanelTabLayer.h"

namespace engine {
class Button;
class ListView;
}  // namespace engine

// The supply interception boxes (activity 78): the period, one slot per kind
// of box with its count and a use / get button, and the rules, in one
// scrolling list. A kind held opens a box; a kind not held closes the window
// and opens the campaign. A tabbed window without tabs with the standard close.
class SupplyInterceptView : public PanelTabLayer {
public:
    static constexpr const char* kName = "SupplyInterceptView";
    static constexpr const char* kAction = "ActivitySupplyInterceptAction";
    static constexpr const char* kLayout =
        "csd/mainmap_left/activity_announcement/activity/intercept_supply_line/ui_intercept_supply_line_main.csb";
    static constexpr int kSlots = 3;

    struct Box {
        int64_t baseId = 0;
        StringUtil::RewardDisplayInfo info;
        bool shown = false;
    };

    // Sends open and adds the window to the parent from its reply, without a slide.
    static void open(const engine::NodePtr& parent, const std::string& time, int64_t activityId);
    static std::shared_ptr<SupplyInterceptView> create(const engine::NodePtr& parent, const engine::Json& reply);

    std::string typeName() const override { return kName; }
    void close() override;

    // The slot's button (1 first), decided at the tap.
    void tapBox(int slot);
    // The slot's picture: the item detail with the current count.
    void showDetail(int slot);
    const std::vector<Box>& boxes() const { return boxes_; }
    const engine::LayoutResult& page() const { return page_; }
    std::shared_ptr<engine::Button> boxButton(int slot) const;
    std::shared_ptr<engine::ListView> list() const;

private:
    SupplyInterceptView() = default;
    friend class PanelTabLayer;
    void build(const engine::Json& reply);
    void drawBox(int slot);

    engine::LayoutResult page_;
    std::vector<Box> boxes_;
};
