#pragma once

#include <memory>
#include <string>

#include "app/views/public/PanelTabLayer.h"

namespace engine {
class Button;
class ListView;
}  // namespace engine

// The number-one army group (activity 32): a two-tab window, the info tab
// (periods, rules, the gold of places 1 to 3 and the claim button) and the
// ranking tab, open only to a member of an army group. Opened from a
// successful open reply; its close slides down, reloads the hub's list and
// removes the window, without the tabbed window's own close steps.
class TopArmyGroup : public PanelTabLayer {
public:
    static constexpr const char* kName = "TopArmyGroup";
    static constexpr const char* kAction = "ActivityNO1GuildAction";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/activity/top_army_group_competition/"
        "ui_top_army_group_competition_main.csb";

    // Sends the open request and opens the window on the parent from its reply.
    static void show(const engine::NodePtr& parent);
    // The window from an open reply, added to the parent and slid up.
    static std::shared_ptr<TopArmyGroup> create(const engine::NodePtr& parent, const engine::Json& reply);

    std::string typeName() const override { return kName; }
    void close() override;

    // The claim button's tap.
    void claim();
    int64_t state() const;
    const engine::Json& data() const { return data_; }
    const engine::LayoutResult& page() const { return page_; }
    int selectedTab() const { return tab_; }
    std::shared_ptr<engine::ListView> infoList() const;
    std::shared_ptr<engine::ListView> rankList() const;
    std::shared_ptr<engine::Button> claimButton() const;
    // The period row of the info list (caption, periods, state label).
    engine::NodePtr periodRow() const { return periodRow_.lock(); }

private:
    TopArmyGroup() = default;
    friend class PanelTabLayer;

    void build(const engine::Json& reply);
    void showTab(int tab);
    void buildInfo();
    void buildRanking();
    void drawState();

    engine::LayoutResult page_;
    engine::Json data_;
    int tab_ = 0;
    std::weak_ptr<engine::Node> periodRow_;
};
