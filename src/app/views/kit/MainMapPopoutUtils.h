#pragma once

#include "engine/Node.h"

// The gift pop-ups of the main city, opened at the right moments: the
// combat-power gift after the base is reloaded, the new-player gift when the
// novice guide has ended (the screens register that call with the guide). A
// gift counts as pending while its field of the player state holds a
// non-empty value; the pop-ups are reached through ScreenHooks::popouts().
namespace MainMapPopoutUtils {

// The name of the guide-end hook that runs checkNewPlayerPkg.
inline constexpr const char* kGuideEndHook = "MainMapPopoutUtils";

// After the base reload: the combat-power gift check.
void checkPopout(const engine::NodePtr& parent);
// Opens the combat-power gift pop-up in its claim form while combatGiftVOs is pending.
void checkAttackRaise(const engine::NodePtr& parent);
// Opens the new-player gift pop-up while newGiftVOs is pending.
void checkNewPlayerPkg(const engine::NodePtr& parent);

}  // namespace MainMapPopoutUtils
