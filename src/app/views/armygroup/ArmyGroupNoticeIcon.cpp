/*
 * Keeps a top-bar button shown or hidden according to the player's state. create() checks at once,
 * then puts a repeating timer and the click handler on the button node; update() reads the player
 * data again at each check, so a change needs no event to show up.
 */
#include "app/views/armygroup/ArmyGroupNoticeIcon.h"

#include "app/data/BuildingId.h"
#include "app/data/gUIeffect.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/activity/TopbarUtils.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "engine/Log.h"

namespace {
constexpr const char* kTimer = "ArmyGroupNoticeIcon";
}  // namespace

// The timer holds the icon weakly, so the caller must keep the returned pointer; once it is
// released, the checks do nothing and the button stays as it was.
std::shared_ptr<ArmyGroupNoticeIcon> ArmyGroupNoticeIcon::create(const engine::NodePtr& node) {
    if (!node) {
        engine::log("ArmyGroupNoticeIcon: no button node; no icon");
        return nullptr;
    }
    std::shared_ptr<ArmyGroupNoticeIcon> icon(new ArmyGroupNoticeIcon());
    icon->node_ = node;
    icon->update();
    // The node's own timer: it stops when the node leaves the running scene.
    std::weak_ptr<ArmyGroupNoticeIcon> weak = icon;
    // Clears a timer left under the same key, so calling create() again on one node does not leave
    // two running.
    node->unschedule(kTimer);
    node->schedule(
        [weak](float dt) {
            if (auto i = weak.lock()) i->update(dt);
        },
        1.0f, kTimer);
    DialogUtil::addClickEvent(node, [] {
        auto city = gWorldScene.lock();
        if (!city) return;
        if (auto dialog = ManyDialogInfo::chatNoticeJunTuan()) city->addChild(dialog);
    });
    return icon;
}

void ArmyGroupNoticeIcon::update(float) {
    auto node = node_.lock();
    if (!node) return;
    const PlayerState* s = PlayerData::hasInstance() ? PlayerData::getInstanse().get() : nullptr;
    const bool base = s && s->hasBasicData();
    // Without player data the level is -1, which is below kCentreLevel and hides the icon.
    const long long centre = s ? PlayerDataBuild::getBaseBuildLv(*s, BuildingId::CommandCentre) : -1;
    // With the basic data loaded and guildgift at 0, level 4 hides the icon and level 5 shows it;
    // any other guildgift value hides it at every level.
    if (base && centre >= kCentreLevel && s->basic().guildgift == 0) {
        TopbarUtils::setVisible(node, true);
        Animation::playAnimation2(node, gUIeffect::effect(kEffectRow), 1.0f);
    } else {
        TopbarUtils::setVisible(node, false);
    }
}
