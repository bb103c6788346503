#pragma once

#include <memory>
#include <string>

#include "app/views/activity/AGUpgradeReward.h"

// Activity 9: the army-group dungeon race. Its rules with the rewards of the
// first three ranks (gKingofguid), a go button into the army-group dungeon,
// the ranking and the claim of five resources (and, shown to the leader,
// army-group experience).
class KingOfFB : public GuildRaceWindow {
public:
    static constexpr int kActivityId = 9;
    static constexpr const char* kLayout =
        "csd/mainmap_left/activity_announcement/activity/king_of_copy_challenge/ui_king_of_copy_challenge_main.csb";
    static constexpr const char* kAction = "ActivityGuildFBAction";

    static void show(const engine::NodePtr& parent);
    static std::shared_ptr<KingOfFB> create(const engine::NodePtr& parent, const engine::Json& reply);
    std::string typeName() const override { return "KingOfFB"; }

    // The reward paragraph: act_des_6 to act_des_8 filled with each row's id,
    // guildexp and resourse, rows in rank order joined by line breaks.
    static std::string rewardText();
    // The claim toast of a rank and post; empty for a rank without a row.
    static std::string claimToast(int64_t rank, int64_t job);

    void initIntro() override;
    // For a member: opens the army-group dungeon on the city and removes the hub with this window.
    void go();

private:
    friend class PanelTabLayer;
    KingOfFB() = default;
    void applyClaim(const engine::Json& reply) override;
};
