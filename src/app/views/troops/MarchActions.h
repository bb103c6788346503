#pragma once

#include <cstdint>
#include <functional>

#include "app/unit/WorldTroopInfo.h"
#include "engine/Node.h"

// What the march list and the world map's task bar share: the request of
// each march state with its reply handling, the action of each state's
// button, and the drawing of a march row (flag, name, button, bar, text).
namespace MarchActions {

// Finds the live record of a march in the caller's list; null once dropped.
using Lookup = std::function<const WorldTroopInfo*(int64_t troopId)>;

// The state's request with the march's troopId in its body; its reply is
// passed on through TroopsView::serverSetTask. Nothing for a state outside 1..8.
std::function<void()> getHandleFuncs(const WorldTroopInfo& march);
// The tap on the state's button: reads the live record at the tap, so a
// price follows the countdown; a march already dropped does nothing.
std::function<void()> getPromptFunc(int64_t troopId, Lookup lookup);
// The state's action on the record now: a speed-up for gold (nothing while
// no time is left), a recall from gathering (asked first unless full), or
// the recall or leaving at once.
void prompt(const WorldTroopInfo& live);
// A reply's change, the way the march pushes take (PlayerPushes::marchChanged).
void passOn(const MarchChange& change);

// Row drawing (the list's row and the task bar's pop-up row): the state's
// flag icon, bar texture and button images, and the row name.
void drawRowLook(const engine::NodePtr& row, const WorldTroopInfo& march);
// The text and the bar of one countdown step.
void drawRowStep(const engine::NodePtr& row, const MarchStep& step);

}  // namespace MarchActions
