#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/unit/PlayerState.h"
#include "engine/Node.h"

class PanelTabLayer;

// The building rules the screens ask: whether a building can be entered and
// which window it opens, whether it can go up a level, how long one unit or
// one device takes, and whether the player may reach an army-group screen.
// Every rule reads the current player state and the building tables; none
// keeps state of its own or sends a request. The one thing kept is the
// registry of building windows, which the windows' own code fills.
class Buildings {
public:
    static constexpr int kCanUpgrade = 1;
    static constexpr int kRequirementNotMet = 2;
    static constexpr int kHighestLevel = 3;

    static constexpr int kCommandCentre = 1;
    static constexpr int kTankFactory = 2;
    static constexpr int kSecondTankFactory = 3;
    static constexpr int kArmyGroup = 4;
    static constexpr int kRefitWorkshop = 11;
    // Ids of the catalogue; 14 to 18 open no window through enter (the
    // outskirts page opens the resource buildings, the base map the basement).
    static constexpr int kFirstBuilding = 1;
    static constexpr int kLastBaseWindow = 13;
    static constexpr int kLastBuilding = 18;
    // Player level (not command-centre level) below which army-group screens stay shut.
    static constexpr int64_t kArmyGroupPlayerLevel = 3;

    // Opens a building's window on the parent for the record, on the tab given
    // (absent: the tab the window opens on). The record is the caller's copy.
    using Opener =
        std::function<void(const engine::NodePtr& parent, const BaseBuildVO& record, std::optional<int> tab)>;

    // The window of a building id; an empty opener removes it, so enter shows
    // the not-open-yet toast. An id outside 1 to 18 is logged and ignored.
    static void registerOpener(int templateId, Opener opener);
    static bool hasOpener(int templateId);
    // Back to the openers of the windows that exist (tests).
    static void resetOpeners();

    // Adds a building window to the parent, slides it in (0.3 s) and, when a
    // tab is given, selects it. A null window (one not built yet) does nothing;
    // a null parent is logged.
    static void showWindow(const engine::NodePtr& parent, const std::shared_ptr<PanelTabLayer>& window,
                           std::optional<int> tab = std::nullopt);

    // True when the record exists and the building may be built, is built or
    // is being built (canBuild, buildLv above 0, or time above 0).
    static bool isCanEnter(const BaseBuildVO* record);
    // The base map's tap on a building: a building that cannot be entered
    // shows its unlock notice; otherwise its opening sound plays and its
    // window opens on the parent. A missing record, or an id the catalogue
    // lacks, is logged and opens nothing.
    static void enter(const BaseBuildVO* record, const engine::NodePtr& parent);

    // 3 at the highest level (the player record's build limit is set and
    // reached, or the cost table has no next level); 2 when a requirement of
    // the next level is not met (for a building other than the command centre,
    // a command centre below the next level; or more iron ore, oil or lead than
    // the player holds); 1 otherwise. Reads the player state; changes nothing.
    static int CheckUpgrade(int64_t buildingId, int64_t currentLevel);

    // The level of a main-base building in the player state; 0 when the
    // player has none of that kind.
    static int64_t baseBuildLv(int64_t templateId);

    // Seconds of one device made at a building level: the table time divided
    // by 1 + 0.05 per level, rounded up.
    static int64_t getNeedTime(int64_t buildLv, double needTime);
    // Seconds of one unit made in a tank factory (2, 3: the unit's needTime
    // and the bonus tankAdd) or refitted in the refit workshop (11: reformTime
    // and reformAdd): the time divided by 1 + 0.05 per level + the bonus,
    // rounded up. 0 for another building or a unit the catalogue lacks.
    static int64_t getTankNeedTime(int64_t buildLv, int64_t unitId, int64_t templateId);

    // True when the player is in an army group. Otherwise false, after showing
    // why: below player level 3 the army-group building's unlock notice, else
    // the army-group search window on the tab (1 the list, 2 create).
    static bool checkArmyGroup(const engine::NodePtr& parent, int index = 1);
    // The army-group store, technology and dungeon, when checkArmyGroup lets
    // the player through.
    static void gotoArmyGroupStore(const engine::NodePtr& parent);
    static void gotoArmyGroupTechnology(const engine::NodePtr& parent);
    static void gotoArmyGroupFB(const engine::NodePtr& parent);
    // The production window of the higher of the two tank factories (the
    // first on equal levels) on tab index, or on its build tab while that
    // factory is not built. No sound, no enter check; nothing without either
    // factory.
    static void openMaxTankFactory(const engine::NodePtr& parent, int index);
};
