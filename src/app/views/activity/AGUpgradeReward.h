#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"

namespace engine {
class Button;
class ListView;
}  // namespace engine

// The pattern of the army-group races of the activity centre: an info tab
// and a ranking tab (open only in an army group), the open reply kept whole,
// a claim button and a header block drawn by the reward state, the own army
// group's entry marked at the head of the ranking. The server keeps the
// race, the ranks and the claim state.
class GuildRaceWindow : public PanelTabLayer {
public:
    std::string typeName() const override { return "GuildRaceWindow"; }

    const engine::Json& data() const { return data_; }
    int64_t state() const;
    int currentTab() const { return tab_; }
    const engine::LayoutResult& page() const { return layout_; }
    std::shared_ptr<engine::Button> claimButton() const;
    std::shared_ptr<engine::ListView> introList() const;
    std::shared_ptr<engine::ListView> rankList() const;
    engine::NodePtr header() const { return header_; }

    // Shows the page of the tab and hides the other.
    void showTab(int index);
    // True in an army group; otherwise the toast act_noAm.
    static bool checkAm();
    // The claim button and the header block by the state.
    void updateState();
    void initRank();
    void addRankItem(const engine::Json& entry, bool own);
    // The claim button's tap: state 1 sends the claim, any other the toast new_server_combat1.
    void claim();
    // Slides out, has the hub reload its list and removes the window.
    void close() override;

protected:
    struct Config {
        const char* layout;
        const char* action;
        const char* claimMethod;
        const char* ownKey;
        const char* listKey;
        const char* countHeading;  // the text key of the number column
    };
    GuildRaceWindow() = default;
    // Layout, tabs, the info page, the ranking page and the state; false (logged) without the layout.
    bool initView(const Config& config, const engine::Json& reply);
    // A copy of the header block with both periods, added to the info list.
    engine::NodePtr addHeader();
    virtual void initIntro() = 0;
    // Folds what the claim reply gives the player and shows its toast.
    virtual void applyClaim(const engine::Json& reply) = 0;
    engine::NodePtr copyOf(std::string_view templateName) const;

    Config config_{};
    engine::LayoutResult layout_;
    engine::Json data_;
    engine::NodePtr header_;
    int tab_ = 0;
};

// Activity 19: the army-group level race. The rewards of each final rank for
// the leader and the members, read from gActivityGuildLvReward.
class AGUpgradeReward : public GuildRaceWindow {
public:
    static constexpr int kActivityId = 19;
    static constexpr const char* kLayout =
        "csd/mainmap_left/activity_announcement/activity/army_group_upgrade_reward/"
        "ui_army_group_upgrade_reward_main.csb";
    static constexpr const char* kAction = "ActivityGuildLvAction";
    // The first rank of each band of the info page.
    static constexpr int kBandStarts[5] = {1, 2, 3, 4, 6};

    // Asks for the race and builds the window on the parent in the reply.
    static void show(const engine::NodePtr& parent);
    // Builds, adds and slides in the window from an open reply.
    static std::shared_ptr<AGUpgradeReward> create(const engine::NodePtr& parent, const engine::Json& reply);
    std::string typeName() const override { return "AGUpgradeReward"; }

    // A reward string as a list of {type, templateId, count}: "res:0" gold
    // (type 4), a kind holding "item" a bag item (type 1) of the id behind
    // its ":". Entries of another kind or without a whole amount are dropped (logged).
    static engine::Json initTmpData(std::string_view text);

    void initIntro() override;
    // Fills a band row's four icons from the table row of the rank.
    void initItems(const engine::NodePtr& row, int rank);

private:
    friend class PanelTabLayer;
    AGUpgradeReward() = default;
    void applyClaim(const engine::Json& reply) override;
};
