#include "app/views/kit/MainMapPopoutUtils.h"

#include "app/unit/PlayerData.h"
#include "app/util/ScreenHooks.h"
#include "engine/Log.h"

namespace MainMapPopoutUtils {

namespace {

// A gift field of the player state holds one; the server sends an empty
// list when there is none. False without a player state.
bool pending(engine::Json PlayerState::*field) {
    if (!PlayerData::hasInstance()) return false;
    const engine::Json& gift = (*PlayerData::getInstanse()).*field;
    return !gift.is_null() && !(gift.is_structured() && gift.empty());
}

}  // namespace

void checkPopout(const engine::NodePtr& parent) { checkAttackRaise(parent); }

void checkAttackRaise(const engine::NodePtr& parent) {
    if (!pending(&PlayerState::combatGiftVOs)) return;
    if (!parent) {
        engine::log("MainMapPopoutUtils: no parent for the combat-power gift");
        return;
    }
    ScreenHooks::popouts()->attackRaise(parent, true);
}

void checkNewPlayerPkg(const engine::NodePtr& parent) {
    if (!pending(&PlayerState::newGiftVOs)) return;
    if (!parent) {
        engine::log("MainMapPopoutUtils: no city for the new-player gift");
        return;
    }
    ScreenHooks::popouts()->newPlayerPkg(parent);
}

}  // namespace MainMapPopoutUtils
