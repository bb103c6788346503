#pragma once

#include <memory>
#include <optional>

#include "app/unit/ArmyGroupData.h"
#include "engine/Node.h"

class ArmyGroupMain;

// The info tab of the army-group main window, bound to the kept layout's
// info panel: the overview, members, contribution and applications sub-tabs.
// It keeps the four records of one opening; every drawing sets each control
// it touches both ways and empties a list before filling it, so nothing of
// an earlier opening shows through.
class ArmyGroupInfo : public std::enable_shared_from_this<ArmyGroupInfo> {
public:
    using Json = engine::Json;
    static constexpr const char* kPush = "notifyGuildActive";
    static constexpr int kOverview = 1;
    static constexpr int kMembers = 2;
    static constexpr int kContribution = 3;
    static constexpr int kApplications = 4;

    // Bound to the panel (null: a tab that draws nothing); registers the push.
    static std::shared_ptr<ArmyGroupInfo> create(const std::shared_ptr<ArmyGroupMain>& window,
                                                 const engine::NodePtr& panel);

    void setTabVisible(bool visible);
    void showInfoTab(int index);
    void updateOverview();
    // Drops the four records and asks for them again.
    void refreshArmyGroupInfo();
    // The leaving flow of the overview and the member card, with the
    // viewer's job and the member count of that overview record.
    void leave(const ArmyGroupData::Record& record);
    // Unregisters the push; the window is going.
    void stop();

    engine::NodePtr panel() const { return panel_.lock(); }
    std::shared_ptr<ArmyGroupMain> window() const { return window_.lock(); }
    int shownSubTab() const { return subTab_; }

    // The overview record (shared with the card, the edit pop-up and the activity window).
    ArmyGroupData::Record armyGroupInfoData;

private:
    void askOverview();
    void askMembers();
    void askContribution();
    void askApplications();
    void drawActive();
    void drawMembers();
    void drawContribution();
    void drawApplications();
    void fillMembers(const engine::NodePtr& list, const Json& reply, bool contribution);
    void handled(int64_t playerId);
    void answerApply(int64_t playerId, bool agree);
    engine::NodePtr find(const char* name) const;

    std::weak_ptr<ArmyGroupMain> window_;
    std::weak_ptr<engine::Node> panel_;
    std::optional<Json> members_, contribution_, applies_;
    int subTab_ = kOverview;
    bool registered_ = false;
};
