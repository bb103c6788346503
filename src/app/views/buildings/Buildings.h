#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/unit/Buildings.h"
#include "app/unit/PlayerState.h"
#include "engine/Node.h"

class PanelTabLayer;

// The screens' half of the building rules (the core's half, the rules
// themselves, is unit/Buildings.h): which window a building opens and the ways
// into the army-group screens. The one thing kept is the registry of building
// windows, which the windows' own code fills.
namespace Buildings {

// Opens a building's window on the parent for the record, on the tab given
// (absent: the tab the window opens on). The record is the caller's copy.
using Opener = std::function<void(const engine::NodePtr& parent, const BaseBuildVO& record, std::optional<int> tab)>;

// The window of a building id; an empty opener removes it, so enter shows
// the not-open-yet toast. An id outside 1 to 18 is logged and ignored.
void registerOpener(int templateId, Opener opener);
bool hasOpener(int templateId);
// Back to the openers of the windows that exist (tests).
void resetOpeners();

// Adds a building window to the parent, slides it in (0.3 s) and, when a
// tab is given, selects it. A null window (one not built yet) does nothing;
// a null parent is logged.
void showWindow(const engine::NodePtr& parent, const std::shared_ptr<PanelTabLayer>& window,
                std::optional<int> tab = std::nullopt);

// The base map's tap on a building: a building that cannot be entered
// shows its unlock notice; otherwise its opening sound plays and its
// window opens on the parent. A missing record, or an id the catalogue
// lacks, is logged and opens nothing.
void enter(const BaseBuildVO* record, const engine::NodePtr& parent);

// True when the player is in an army group. Otherwise false, after showing
// why: below player level 3 the army-group building's unlock notice, else
// the army-group search window on the tab (1 the list, 2 create).
bool checkArmyGroup(const engine::NodePtr& parent, int index = 1);
// The army-group store, technology and dungeon, when checkArmyGroup lets
// the player through.
void gotoArmyGroupStore(const engine::NodePtr& parent);
void gotoArmyGroupTechnology(const engine::NodePtr& parent);
void gotoArmyGroupFB(const engine::NodePtr& parent);
// The production window of the higher of the two tank factories (the
// first on equal levels) on tab index, or on its build tab while that
// factory is not built. No sound, no enter check; nothing without either
// factory.
void openMaxTankFactory(const engine::NodePtr& parent, int index);

}  // namespace Buildings
