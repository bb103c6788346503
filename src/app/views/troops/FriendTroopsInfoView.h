#pragma once

#include <memory>
#include <string>

#include "app/unit/PlayerState.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"

// The detail of an ally's garrison in the player's base: its state, time,
// load and units, with the host's actions on it: accept it as a garrison
// (standing by), cancel its defence (defending), or send it home. It redraws
// only after its own requests, from the garrison's entry of FriendTroop.
class FriendTroopsInfoView : public PanelTabLayer {
public:
    static constexpr const char* kLayout = "csd/world/troops_garrisoned/Layer_troops_friend_info.csb";

    // Builds the window with the parent as its scene and adds it there, without a transition.
    static std::shared_ptr<FriendTroopsInfoView> open(const engine::NodePtr& parent, const FriendTroopVO& garrison);
    std::string typeName() const override { return "FriendTroopsInfoView"; }
    const engine::LayoutResult& content() const { return content_; }
    const FriendTroopVO& garrison() const { return garrison_; }

    // WorldAction setGarrsion / cancelGarrsion {troopId = armyId, garrisonPlayerId = playerId},
    // repatriateGarrison {troopId = armyId}, all with the wait layer.
    void accept();
    void repatriate();

private:
    friend class PanelTabLayer;
    FriendTroopsInfoView() = default;
    void setOther();
    void setBtn();
    // Redraws from FriendTroop's entry of this garrison; without one the window keeps what it shows.
    void redrawFromState();

    FriendTroopVO garrison_;
    engine::LayoutResult content_;
};
