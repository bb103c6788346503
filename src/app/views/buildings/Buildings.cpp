/*
 * Routes a tap on a building to its window through a registry that maps template ids to opener
 * functions. The registry starts with the default openers, and callers can replace, remove or
 * reset them at run time. Entering a building copies its record, checks the catalogue and the
 * lock, plays the sound and then runs the opener. The army-group shortcuts go through a membership
 * check instead, and the tank factory shortcut runs the registered opener directly with a chosen
 * tab.
 */
#include "app/views/buildings/Buildings.h"

#include <algorithm>
#include <map>

#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/gBuilding.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/util/MyAudio.h"
#include "app/views/academy/AcademyMain.h"
#include "app/views/accessories/AccessoriesView.h"
#include "app/views/armygroup/ArmyGroupApply.h"
#include "app/views/armygroup/ArmyGroupFB.h"
#include "app/views/armygroup/ArmyGroupMain.h"
#include "app/views/armygroup/ArmyGroupStore.h"
#include "app/views/armygroup/ArmyGroupTechnology.h"
#include "app/views/buildings/BuildingOnlyBuild.h"
#include "app/views/buildings/CommandCentre.h"
#include "app/views/buildings/DeviceFactory.h"
#include "app/views/buildings/TankFactory.h"
#include "app/views/combat/CombatCenterView.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/public/NotOpenYet.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/study/ScienceCenterView.h"
#include "engine/Log.h"

namespace {

using Opener = Buildings::Opener;

// Tabs of the production window: 1 build, 2 order list, 3 running jobs.
constexpr int kFactoryTabs = 3;

// Takes the 64-bit id so that callers can test it before narrowing it to int for the catalogue.
bool inRange(int64_t templateId) {
    return templateId >= Buildings::kFirstBuilding && templateId <= Buildings::kLastBuilding;
}

// A window created with the parent and the record, added and slid in here.
template <std::shared_ptr<PanelTabLayer> (*create)(const engine::NodePtr&, const BaseBuildVO&)>
Opener slideIn() {
    // The create function is a template argument, so the lambda captures nothing. A null window
    // from create is dropped by showWindow.
    return [](const engine::NodePtr& parent, const BaseBuildVO& record, std::optional<int> tab) {
        Buildings::showWindow(parent, create(parent, record), tab);
    };
}

std::map<int, Opener> defaultOpeners() {
    std::map<int, Opener> out;
    out[BuildingId::CommandCentre] = slideIn<&CommandCentre::create>();
    out[BuildingId::TankFactory] = slideIn<&TankFactory::create>();
    out[BuildingId::SecondTankFactory] = slideIn<&TankFactory::create>();
    out[BuildingId::RefitWorkshop] = slideIn<&TankFactory::create>();
    out[BuildingId::Warehouse] = slideIn<&BuildingOnlyBuild::create>();
    out[BuildingId::SecondWarehouse] = slideIn<&BuildingOnlyBuild::create>();
    out[BuildingId::CrystalFactory] = slideIn<&BuildingOnlyBuild::create>();
    out[BuildingId::DeviceWorkshop] = slideIn<&DeviceFactory::create>();
    out[BuildingId::ArmyGroup] = [](const engine::NodePtr& parent, const BaseBuildVO&, std::optional<int> tab) {
        // Only the army-group membership counts here, not the player-level gate of checkArmyGroup.
        if (PlayerData::getInstanse()->basic().guildId == 0) {
            // Without a requested tab the application window opens on tab 1. The member window
            // takes no tab, so a request is ignored there.
            ArmyGroupApply::show(parent, tab.value_or(1));
        } else {
            ArmyGroupMain::show(parent);
        }
    };
    out[BuildingId::ScienceCentre] = [](const engine::NodePtr& parent, const BaseBuildVO& record, std::optional<int> tab) {
        ScienceCenterView::open(parent, record, tab.value_or(1));
    };
    out[BuildingId::Academy] = [](const engine::NodePtr& parent, const BaseBuildVO&, std::optional<int>) { AcademyMain::show(parent); };
    out[BuildingId::PartsFactory] = [](const engine::NodePtr& parent, const BaseBuildVO&, std::optional<int>) {
        AccessoriesView::open(parent);
    };
    out[BuildingId::CombatCentre] = [](const engine::NodePtr& parent, const BaseBuildVO&, std::optional<int>) {
        CombatCenterView::open(parent);
    };
    return out;
}

std::map<int, Opener>& openers() {
    // Filled on first use and then shared by all lookups and registrations, so a replaced opener
    // stays until it is replaced again, erased or reset.
    static std::map<int, Opener> map = defaultOpeners();
    return map;
}

// The one-button notice of a locked building: its unlock text formatted with its unlock level.
void showLockedNotice(const gBuilding::Row& row) {
    // The lookup is passed in as a function, so gBuilding asks for strings by key. An empty result
    // is logged and no prompt appears.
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

}  // namespace

// Ids outside the building range are logged and leave the registry unchanged.
void Buildings::registerOpener(int templateId, Opener opener) {
    if (!inRange(templateId)) {
        engine::logf("Buildings: no building {} to open a window for", templateId);
        return;
    }
    if (opener) {
        openers()[templateId] = std::move(opener);
    } else {
        // An empty opener unregisters the building. Storing it instead would make hasOpener report
        // true and the later call throw std::bad_function_call.
        openers().erase(templateId);
    }
}

bool Buildings::hasOpener(int templateId) { return openers().count(templateId) > 0; }

// Replaces the whole map, which drops every registration made since and invalidates iterators into
// it.
void Buildings::resetOpeners() { openers() = defaultOpeners(); }

void Buildings::showWindow(const engine::NodePtr& parent, const std::shared_ptr<PanelTabLayer>& window,
                           std::optional<int> tab) {
    if (!window) return;
    if (!parent) {
        engine::log("Buildings: no parent for the building window");
        return;
    }
    // The window joins the parent before it slides in and changes tab. Without a tab it stays on
    // the one it selected itself.
    parent->addChild(window);
    NodeTranslator::transUp(window);
    if (tab) window->setTabSelect(*tab);
}

void Buildings::enter(const BaseBuildVO* record, const engine::NodePtr& parent) {
    if (!record) {
        engine::log("Buildings: enter without a building record; nothing opens");
        return;
    }
    // The caller's record may point into a list that the window's code replaces.
    const BaseBuildVO building = *record;
    // The range is tested on the 64-bit id first, so a huge id cannot wrap into a valid one when
    // cast to int.
    const gBuilding::Row* row =
        inRange(building.templateId) ? gBuilding::get(static_cast<int>(building.templateId)) : nullptr;
    if (!row) {
        engine::logf("Buildings: building {} is not in the catalogue; nothing opens", building.templateId);
        return;
    }
    // A locked building ends here with its notice, before any sound or opener.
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
        // No tab is requested, so each opener falls back to its own default.
        open(parent, building, std::nullopt);
        return;
    }
    // Reached only when no opener is registered. Ids above kLastBaseWindow are just logged, while
    // lower ones also tell the player through a toast.
    if (row->id > kLastBaseWindow) {
        engine::logf("Buildings: building {} opens its window elsewhere, not through enter", row->id);
        return;
    }
    showNoWindow(*row);
}

// Returns true only for a player who has both the level and an army group. The level is tested
// first, so a player below it gets the unlock notice whatever the guildId. On false the caller
// must open nothing, since the notice or the application window has taken its place.
bool Buildings::checkArmyGroup(const engine::NodePtr& parent, int index) {
    const BasicData basic = PlayerData::getInstanse()->basic();
    if (basic.lv < kArmyGroupPlayerLevel) {
        if (const auto* row = gBuilding::get(BuildingId::ArmyGroup)) {
            showLockedNotice(*row);
        } else {
            engine::log("Buildings: the army-group building is not in the catalogue; no notice");
        }
        return false;
    }
    if (basic.guildId == 0) {
        // The index only picks the tab of the application window; a member's call does not use it.
        ArmyGroupApply::show(parent, index);
        return false;
    }
    return true;
}

// The army-group windows come with the army-group screens; until then their
// way in is the not-open-yet toast.
void Buildings::gotoArmyGroupStore(const engine::NodePtr& parent) {
    if (checkArmyGroup(parent)) ArmyGroupStore::show(parent);
}

void Buildings::gotoArmyGroupTechnology(const engine::NodePtr& parent) {
    if (checkArmyGroup(parent)) ArmyGroupTechnology::show(parent);
}

void Buildings::gotoArmyGroupFB(const engine::NodePtr& parent) {
    if (checkArmyGroup(parent)) ArmyGroupFB::show(parent);
}

// Unlike enter, this runs no lock check and plays no sound. It hands the opener a tab that is
// always from 1 to kFactoryTabs.
void Buildings::openMaxTankFactory(const engine::NodePtr& parent, int index) {
    const BaseBuildVO* found = PlayerDataBuild::getBaseBuildMaxLvData(*PlayerData::getInstanse(), "2,3");
    if (!found) {
        engine::log("Buildings: the player has no tank factory; no production window");
        return;
    }
    // Copied before the opener runs, because the pointer leads into player data that may change
    // meanwhile.
    const BaseBuildVO factory = *found;
    int tab = index;
    // With three tabs, an index of 0 or 4 becomes 1, while 3 is kept if the factory is built; at
    // level 0 it also becomes 1.
    if (tab < 1 || tab > kFactoryTabs) {
        engine::logf("Buildings: the production window has no tab {}; the build tab opens", index);
        tab = 1;
    }
    // A factory not built yet has nothing but its build tab.
    if (factory.buildLv <= 0) tab = 1;
    auto it = openers().find(static_cast<int>(factory.templateId));
    // With the opener unregistered the player gets the same toast as in enter, provided the
    // catalogue has the building.
    if (it == openers().end()) {
        if (const auto* row = gBuilding::get(static_cast<int>(factory.templateId))) showNoWindow(*row);
        return;
    }
    // Copied for the same reason as in enter: the running opener may change its own registry
    // entry.
    const Opener open = it->second;
    open(parent, factory, tab);
}
