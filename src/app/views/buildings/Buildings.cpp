#include "app/views/buildings/Buildings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gBuilding.h"
#include "app/data/gBuilding_Consumption.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/util/MyAudio.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/academy/AcademyMain.h"
#include "app/views/accessories/AccessoriesView.h"
#include "app/views/armygroup/ArmyGroupApply.h"
#include "app/views/buildings/BuildingOnlyBuild.h"
#include "app/views/buildings/CommandCentre.h"
#include "app/views/buildings/DeviceFactory.h"
#include "app/views/buildings/TankFactory.h"
#include "app/views/combat/CombatCenterView.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/NotOpenYet.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/study/ScienceCenterView.h"
#include "engine/Log.h"

namespace {

using Opener = Buildings::Opener;

constexpr double kPerLevel = 0.05;
// Tabs of the production window: 1 build, 2 order list, 3 running jobs.
constexpr int kFactoryTabs = 3;

bool inRange(int64_t templateId) {
    return templateId >= Buildings::kFirstBuilding && templateId <= Buildings::kLastBuilding;
}

// A window created with the parent and the record, added and slid in here.
template <std::shared_ptr<PanelTabLayer> (*create)(const engine::NodePtr&, const BaseBuildVO&)>
Opener slideIn() {
    return [](const engine::NodePtr& parent, const BaseBuildVO& record, std::optional<int> tab) {
        Buildings::showWindow(parent, create(parent, record), tab);
    };
}

std::map<int, Opener> defaultOpeners() {
    std::map<int, Opener> out;
    out[Buildings::kCommandCentre] = slideIn<&CommandCentre::create>();
    out[Buildings::kTankFactory] = slideIn<&TankFactory::create>();
    out[Buildings::kSecondTankFactory] = slideIn<&TankFactory::create>();
    out[Buildings::kRefitWorkshop] = slideIn<&TankFactory::create>();
    out[6] = slideIn<&BuildingOnlyBuild::create>();
    out[7] = slideIn<&BuildingOnlyBuild::create>();
    out[10] = slideIn<&BuildingOnlyBuild::create>();
    out[8] = slideIn<&DeviceFactory::create>();
    out[Buildings::kArmyGroup] = [](const engine::NodePtr& parent, const BaseBuildVO&, std::optional<int> tab) {
        // Only the army-group membership counts here, not the player-level gate of checkArmyGroup.
        if (PlayerData::getInstanse()->basic().guildId == 0) {
            ArmyGroupApply::show(parent, tab.value_or(1));
        } else {
            NotOpenYet::show("ArmyGroupMain");
        }
    };
    out[5] = [](const engine::NodePtr& parent, const BaseBuildVO& record, std::optional<int> tab) {
        ScienceCenterView::open(parent, record, tab.value_or(1));
    };
    out[9] = [](const engine::NodePtr& parent, const BaseBuildVO&, std::optional<int>) { AcademyMain::show(parent); };
    out[12] = [](const engine::NodePtr& parent, const BaseBuildVO&, std::optional<int>) {
        AccessoriesView::open(parent);
    };
    out[13] = [](const engine::NodePtr& parent, const BaseBuildVO&, std::optional<int>) {
        CombatCenterView::open(parent);
    };
    return out;
}

std::map<int, Opener>& openers() {
    static std::map<int, Opener> map = defaultOpeners();
    return map;
}

// The one-button notice of a locked building: its unlock text formatted with its unlock level.
void showLockedNotice(const gBuilding::Row& row) {
    auto text = gBuilding::lockedNotice(row, [](std::string_view key) { return StringRes::get(key); });
    if (!text) {
        engine::logf("Buildings: building {} has no unlock text ('{}'); no notice", row.id, row.unlockdes);
        return;
    }
    PromptView::type1(StringRes::text("notice"), *text, StringRes::text("ok"));
}

// The toast of a building whose window is not registered.
void showNoWindow(const gBuilding::Row& row) {
    engine::logf("Buildings: building {} has no window yet", row.id);
    FlyWordPrompt::prompt(StringRes::format("building_window_not_open", StringRes::text(row.name)));
}

// Seconds rounded up; a quotient that is whole but for rounding error stays whole.
int64_t wholeSecondsUp(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    constexpr double kMax = static_cast<double>(std::numeric_limits<int64_t>::max() / 2);
    return static_cast<int64_t>(std::ceil(std::min(seconds, kMax) - 1e-9));
}

// 1 + 0.05 per level + the bonus; 1 (logged) for a level or bonus that would
// make it nonsense.
double speedFactor(int64_t buildLv, double bonus) {
    const double factor = 1 + kPerLevel * static_cast<double>(buildLv) + bonus;
    if (buildLv < 0 || !std::isfinite(factor) || factor <= 0) {
        engine::logf("Buildings: level {} with bonus {} gives no time factor; the table time is used", buildLv, bonus);
        return 1;
    }
    return factor;
}

}  // namespace

void Buildings::registerOpener(int templateId, Opener opener) {
    if (!inRange(templateId)) {
        engine::logf("Buildings: no building {} to open a window for", templateId);
        return;
    }
    if (opener) {
        openers()[templateId] = std::move(opener);
    } else {
        openers().erase(templateId);
    }
}

bool Buildings::hasOpener(int templateId) { return openers().count(templateId) > 0; }

void Buildings::resetOpeners() { openers() = defaultOpeners(); }

void Buildings::showWindow(const engine::NodePtr& parent, const std::shared_ptr<PanelTabLayer>& window,
                           std::optional<int> tab) {
    if (!window) return;
    if (!parent) {
        engine::log("Buildings: no parent for the building window");
        return;
    }
    parent->addChild(window);
    NodeTranslator::transUp(window);
    if (tab) window->setTabSelect(*tab);
}

bool Buildings::isCanEnter(const BaseBuildVO* record) {
    return record && (record->canBuild || record->buildLv > 0 || record->time > 0);
}

void Buildings::enter(const BaseBuildVO* record, const engine::NodePtr& parent) {
    if (!record) {
        engine::log("Buildings: enter without a building record; nothing opens");
        return;
    }
    // The caller's record may point into a list that the window's code replaces.
    const BaseBuildVO building = *record;
    const gBuilding::Row* row =
        inRange(building.templateId) ? gBuilding::get(static_cast<int>(building.templateId)) : nullptr;
    if (!row) {
        engine::logf("Buildings: building {} is not in the catalogue; nothing opens", building.templateId);
        return;
    }
    if (!isCanEnter(&building)) {
        showLockedNotice(*row);
        return;
    }
    if (!row->openAudio.empty()) MyAudio::PlayEffect(row->openAudio);
    if (!parent) {
        engine::logf("Buildings: no parent for the window of building {}", row->id);
        return;
    }
    auto it = openers().find(row->id);
    if (it != openers().end()) {
        // A copy: the opener may replace the registry's entry while it runs.
        const Opener open = it->second;
        open(parent, building, std::nullopt);
        return;
    }
    if (row->id > kLastBaseWindow) {
        engine::logf("Buildings: building {} opens its window elsewhere, not through enter", row->id);
        return;
    }
    showNoWindow(*row);
}

int64_t Buildings::baseBuildLv(int64_t templateId) {
    for (const auto& b : PlayerData::getInstanse()->baseBuild) {
        if (b.templateId == templateId) return b.buildLv;
    }
    return 0;
}

int Buildings::CheckUpgrade(int64_t buildingId, int64_t currentLevel) {
    constexpr int64_t kMax = std::numeric_limits<int>::max();
    if (buildingId < 0 || buildingId > kMax || currentLevel < 0 || currentLevel >= kMax) return kHighestLevel;
    const BasicData basic = PlayerData::getInstanse()->basic();
    std::optional<int> limit;
    if (basic.buildLimit) limit = static_cast<int>(std::clamp<int64_t>(*basic.buildLimit, 0, kMax));
    const int id = static_cast<int>(buildingId), level = static_cast<int>(currentLevel);
    if (gBuilding_Consumption::isAtMaximum(id, level, limit)) return kHighestLevel;
    const auto* cost = gBuilding_Consumption::nextLevelCost(id, level);
    if (!cost) return kHighestLevel;
    if (buildingId != kCommandCentre && baseBuildLv(kCommandCentre) < currentLevel + 1) return kRequirementNotMet;
    if (cost->fe > basic.ferrum || cost->oil > basic.oil || cost->lead > basic.lead) return kRequirementNotMet;
    return kCanUpgrade;
}

int64_t Buildings::getNeedTime(int64_t buildLv, double needTime) {
    return wholeSecondsUp(needTime / speedFactor(buildLv, 0));
}

int64_t Buildings::getTankNeedTime(int64_t buildLv, int64_t unitId, int64_t templateId) {
    const bool factory = templateId == kTankFactory || templateId == kSecondTankFactory;
    if (!factory && templateId != kRefitWorkshop) return 0;
    const Tank::Row* unit =
        unitId > 0 && unitId <= std::numeric_limits<int>::max() ? Tank::get(static_cast<int>(unitId)) : nullptr;
    if (!unit) {
        engine::logf("Buildings: unit {} is not in the catalogue; no production time", unitId);
        return 0;
    }
    const auto& addition = PlayerData::getInstanse()->PlayerAddition;
    const double bonus = addition ? (factory ? addition->tankAdd : addition->reformAdd) : 0.0;
    const double seconds = factory ? unit->needTime : unit->reformTime;
    return wholeSecondsUp(seconds / speedFactor(buildLv, bonus));
}

bool Buildings::checkArmyGroup(const engine::NodePtr& parent, int index) {
    const BasicData basic = PlayerData::getInstanse()->basic();
    if (basic.lv < kArmyGroupPlayerLevel) {
        if (const auto* row = gBuilding::get(kArmyGroup)) {
            showLockedNotice(*row);
        } else {
            engine::log("Buildings: the army-group building is not in the catalogue; no notice");
        }
        return false;
    }
    if (basic.guildId == 0) {
        ArmyGroupApply::show(parent, index);
        return false;
    }
    return true;
}

// The army-group windows come with the army-group screens; until then their
// way in is the not-open-yet toast.
void Buildings::gotoArmyGroupStore(const engine::NodePtr& parent) {
    if (checkArmyGroup(parent)) NotOpenYet::show("ArmyGroupStore");
}

void Buildings::gotoArmyGroupTechnology(const engine::NodePtr& parent) {
    if (checkArmyGroup(parent)) NotOpenYet::show("ArmyGroupTechnology");
}

void Buildings::gotoArmyGroupFB(const engine::NodePtr& parent) {
    if (checkArmyGroup(parent)) NotOpenYet::show("ArmyGroupFB");
}

void Buildings::openMaxTankFactory(const engine::NodePtr& parent, int index) {
    const BaseBuildVO* found = PlayerDataBuild::getBaseBuildMaxLvData(*PlayerData::getInstanse(), "2,3");
    if (!found) {
        engine::log("Buildings: the player has no tank factory; no production window");
        return;
    }
    const BaseBuildVO factory = *found;
    int tab = index;
    if (tab < 1 || tab > kFactoryTabs) {
        engine::logf("Buildings: the production window has no tab {}; the build tab opens", index);
        tab = 1;
    }
    // A factory not built yet has nothing but its build tab.
    if (factory.buildLv <= 0) tab = 1;
    auto it = openers().find(static_cast<int>(factory.templateId));
    if (it == openers().end()) {
        if (const auto* row = gBuilding::get(static_cast<int>(factory.templateId))) showNoWindow(*row);
        return;
    }
    const Opener open = it->second;
    open(parent, factory, tab);
}
