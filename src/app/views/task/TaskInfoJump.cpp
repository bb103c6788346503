// The jump router of the task window: a jump code to the screen that serves it.
#include <optional>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/TableFile.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/PlayerInfo/PlayerInfo.h"
#include "app/views/accessories/AccessoryView.h"
#include "app/views/accessories/SupplyLineView.h"
#include "app/views/bag/BagAndStore.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/buildings/ResBuilding.h"
#include "app/views/combat/MilitaryExerciseView.h"
#include "app/views/lottery/LotteryMainView.h"
#include "app/views/mission/Mission.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/study/ScienceCenterView.h"
#include "app/views/task/TaskCommon.h"
#include "app/views/task/TaskInfo.h"
#include "app/views/vip/Recharge.h"
#include "app/views/vip/VipInfo.h"
#include "engine/Log.h"

using engine::Json;
using engine::NodePtr;

namespace {

// Lowest command centre level at which the army group jumps, codes 10 to 12, are let through.
constexpr long long kArmyGroupCentreLevel = 5;

// A borrowed pointer to the player's state, null while there is no player data. Callers must check
// it and should not keep it.
const PlayerState* state() { return PlayerData::hasInstance() ? PlayerData::getInstanse().get() : nullptr; }

using TaskCommon::enterable;

// Without player data the gate counts as closed, so the jump is refused.
bool armyGroupGate() {
    const PlayerState* s = state();
    return s && PlayerDataBuild::getBaseBuildLv(*s, BuildingId::CommandCentre) >= kArmyGroupCentreLevel;
}

// The gate of a code; absent for a code without one.
std::optional<bool> gate(int code) {
    // There are three answers: true lets the jump through, false refuses it with a toast, and an
    // empty optional means there is nothing to check. A new code that needs a building must be
    // added here as well as in open.
    switch (code) {
        case 7:
        case 8:
            return enterable(BuildingId::PartsFactory);
        case 9:
            return enterable(BuildingId::CombatCentre);
        case 10:
        case 11:
        case 12:
            return armyGroupGate();
        case 17:
        case 20:
            return enterable(BuildingId::ScienceCentre);
        // Unknown codes and the 0 of an unreadable jump also end here. They are not refused; open
        // simply has no case for them.
        default:
            return std::nullopt;
    }
}

// The refusal toast: only a key with a text shows one.
void refuse(const std::string& key) {
    // An empty key and "0" both stand for no message.
    if (key.empty() || key == "0") return;
    if (auto text = StringRes::get(key); text && !text->empty()) FlyWordPrompt::prompt(*text);
}

// The window is also recorded in the city's PlayerInfo member, but only when the scene really is a
// WorldScene.
void openPlayerInfo(const NodePtr& scene, int tab) {
    auto window = PlayerInfo::create(scene, tab);
    if (!window) return;
    scene->addChild(window);
    if (auto city = std::dynamic_pointer_cast<WorldScene>(scene)) city->PlayerInfo = window;
}

// Opens the map only once the server has answered. The scene is looked up again at that point
// instead of being captured, because the city may be gone by then; the buff data is stored before
// this check and so is kept either way.
void openCampaign() {
    Connect::sendMsg("PveAction", "openPve", Json(), [](const Json& reply) {
        if (PlayerData::hasInstance()) PlayerDataBuild::SetPveBuff(*PlayerData::getInstanse(), reply);
        auto scene = gWorldScene.lock();
        if (!scene) return;
        auto map = Mission::create();
        if (!map) return;
        scene->addChild(map);
        const int64_t chapter =
            PlayerData::hasInstance() ? JsonRecord::getInt(PlayerData::getInstanse()->basicData, "charId") : 0;
        // Only a chapter from 1 to kChapters is entered. Without player data the value is 0, and
        // the map stays as it was created.
        if (chapter >= 1 && chapter <= Mission::kChapters) map->enterInChar(static_cast<int>(chapter));
    });
}

// Tries the argument first as a list of base building ids, then as the kind of an outskirts plot.
// The first hit opens, so a base building takes precedence over a plot with the same number.
void openBuilding(const NodePtr& scene, const std::string& argument) {
    if (const BaseBuildVO* best = TaskInfo::jumpBuilding(argument)) {
        // The found record lies inside the player's state. Working on a copy keeps the values
        // steady while the window opens, even if that state changes; the plot below is copied for
        // the same reason.
        const BaseBuildVO copy = *best;
        Buildings::enter(&copy, scene);
        return;
    }
    const OutsideBlockVO* plot = TaskInfo::jumpOutskirts(argument);
    if (!plot) {
        engine::logf("TaskInfo: the jump to building \"{}\" finds no building of the player; nothing opens", argument);
        return;
    }
    const OutsideBlockVO copy = *plot;
    Buildings::showWindow(scene, ResBuilding::create(scene, copy));
}

void openTankFactory(const NodePtr& scene) {
    const PlayerState* s = state();
    // Either of the two factories is enough; the jump stops only when the player has neither.
    if (!s || (!PlayerDataBuild::getBaseBuildData(*s, BuildingId::TankFactory) &&
               !PlayerDataBuild::getBaseBuildData(*s, BuildingId::SecondTankFactory))) {
        engine::log("TaskInfo: the jump to the tank factory finds none; nothing opens");
        return;
    }
    Buildings::openMaxTankFactory(scene, 2);
}

void openScience(const NodePtr& scene) {
    const PlayerState* s = state();
    // A missing player counts as level 0. Level 0 passes 1 to limitOpen, and any level from 1 up
    // passes 2.
    const long long lv = s ? PlayerDataBuild::getBaseBuildLv(*s, BuildingId::ScienceCentre) : 0;
    ScienceCenterView::limitOpen(scene, lv <= 0 ? 1 : 2);
}

// Maps a code to its screen. The gate has already been checked by StaticGotoHere, so nothing is
// checked again here. Only code 4 uses the argument, and codes 2 and 6 do nothing unless the scene
// is a WorldScene.
void open(int code, const std::string& argument, const NodePtr& scene) {
    auto city = std::dynamic_pointer_cast<WorldScene>(scene);
    switch (code) {
        case 1:
            openCampaign();
            break;
        case 2:
            if (city) city->toField();
            break;
        case 3:
            openPlayerInfo(scene, 1);
            break;
        case 4:
            openBuilding(scene, argument);
            break;
        case 5:
            openTankFactory(scene);
            break;
        case 6:
            if (city) {
                // The target page is set before the turn, since TurnBgQuest takes no argument that
                // could name it.
                city->BgPage = WorldScene::kOutsidePage;
                city->TurnBgQuest();
            }
            break;
        case 7:
            AccessoryView::open(scene);
            break;
        case 8:
            SupplyLineView::open(scene);
            break;
        case 9:
            MilitaryExerciseView::open(scene, Json(), MilitaryExerciseView::kChallengeTab);
            break;
        case 10:
            Buildings::gotoArmyGroupFB(scene);
            break;
        case 11:
            Buildings::gotoArmyGroupStore(scene);
            break;
        case 12:
            Buildings::gotoArmyGroupTechnology(scene);
            break;
        case 13:
            openPlayerInfo(scene, PlayerInfo::kBuildersTab);
            break;
        case 14:
            Recharge::show(scene);
            break;
        case 15:
            LotteryMainView::open(scene, LotteryMainView::kSenior);
            break;
        case 16:
            if (auto window = BagAndStore::create(scene, 2)) scene->addChild(window);
            break;
        case 17:
        case 20:
            openScience(scene);
            break;
        case 21:
            openPlayerInfo(scene, 2);
            break;
        case 22:
            VipInfo::show(scene);
            break;
        default:
            break;
    }
}

}  // namespace

// Reads the number before the first colon: "4:12,13" gives 4. Text that doesn't start with a whole
// number gives 0, which has neither a gate nor a screen.
int TaskInfo::jumpCode(const std::string& gotothere) {
    auto pieces = TableFile::split(gotothere, ':');
    if (pieces.empty()) return 0;
    return TableFile::wholeNumber(pieces[0]).value_or(0);
}

// Returns the piece between the first and second colon: "4:12,13" gives "12,13", and a bare "9"
// gives an empty string.
std::string TaskInfo::jumpArgument(const std::string& gotothere) {
    auto pieces = TableFile::split(gotothere, ':');
    return pieces.size() >= 2 ? std::string(pieces[1]) : std::string();
}

// Picks the highest building among the listed ids: for "12,13" with levels 3 and 5 it returns the
// record of 13. On equal levels the id listed first wins. Pieces that aren't numbers and buildings
// the player doesn't have are passed over. The pointer leads into the player's state, so copy the
// record before anything can change it.
const BaseBuildVO* TaskInfo::jumpBuilding(const std::string& argument) {
    const PlayerState* s = state();
    if (!s) return nullptr;
    const BaseBuildVO* best = nullptr;
    for (std::string_view piece : TableFile::split(argument, ',')) {
        auto id = TableFile::wholeNumber(piece);
        if (!id) continue;
        const BaseBuildVO* record = PlayerDataBuild::getBaseBuildData(*s, *id);
        if (record && (!best || record->buildLv > best->buildLv)) best = record;
    }
    return best;
}

// Several plots can hold the same kind of building, so the one with the highest level is chosen,
// and the first of equals. The pointer refers to an element of outSideBuild and must not outlive a
// change to it.
const OutsideBlockVO* TaskInfo::jumpOutskirts(const std::string& argument) {
    const PlayerState* s = state();
    auto kind = TableFile::wholeNumber(argument);
    if (!s || !kind) return nullptr;
    const OutsideBlockVO* plot = nullptr;
    for (const OutsideBlockVO& b : s->outSideBuild) {
        if (b.templateId == *kind && (!plot || b.buildLv > plot->buildLv)) plot = &b;
    }
    return plot;
}

// False means only that the gate refused. True is also returned when there is no city or the code
// has no screen, so it doesn't prove that something opened.
bool TaskInfo::StaticGotoHere(const JumpRecord& record) {
    const int code = jumpCode(record.gotothere);
    // An absent gate passes, hence the test for a value before reading it. The check comes before
    // the scene lookup, so the refusal toast appears even without a city.
    if (auto ok = gate(code); ok && !*ok) {
        refuse(record.jumptip);
        return false;
    }
    auto scene = gWorldScene.lock();
    if (!scene) {
        engine::logf("TaskInfo: no city for the jump \"{}\"", record.gotothere);
        return true;
    }
    open(code, jumpArgument(record.gotothere), scene);
    return true;
}

bool TaskInfo::StaticGotoHere(const gTask::Row& task) {
    // This table's tip is optional; a missing one becomes an empty key, which refuse passes over
    // in silence.
    return StaticGotoHere(JumpRecord{task.gotothere, task.jumptip.value_or("")});
}

bool TaskInfo::StaticGotoHere(const gDailyTask::Row& task) {
    return StaticGotoHere(JumpRecord{task.gotothere, task.jumptip});
}
