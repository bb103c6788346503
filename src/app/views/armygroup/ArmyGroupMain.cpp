/*
 * Builds the tabbed window around a layout that is loaded once and moved from one opening to the
 * next. show() retires an open window, creates the new one and calls build(), which attaches the
 * kept root, hands its panels to the tab objects and registers the tab and close events. Tab
 * switches pass the overview record held by the info tab on to the other two tabs. closed() and
 * onExit() both stop the info tab and, if this window is still the current one, clear that entry
 * and drop the shared army-group data.
 */
#include "app/views/armygroup/ArmyGroupMain.h"

#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/gBuilding.h"
#include "app/net/Connect.h"
#include "app/unit/ArmyGroupData.h"
#include "app/util/KeptOnce.h"
#include "app/views/armygroup/ArmyGroupFunction.h"
#include "app/views/armygroup/ArmyGroupInfo.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/public/ViewManager.h"
#include "engine/Log.h"

namespace {

// Held weakly, so this entry does not keep a window alive once the scene has let go of it.
std::weak_ptr<ArmyGroupMain>& currentWindow() {
    static std::weak_ptr<ArmyGroupMain> window;
    return window;
}

std::string title() {
    const auto* row = gBuilding::get(BuildingId::ArmyGroup);
    return row ? StringRes::text(row->name) : std::string();
}

}  // namespace

void ArmyGroupMain::preload() {
    keptOf<engine::LayoutResult, ArmyGroupMain>().loadOnce([] { return loadedLayout(kLayout); });
}

const engine::LayoutResult* ArmyGroupMain::layout() { return keptOf<engine::LayoutResult, ArmyGroupMain>().get(); }

const engine::LayoutResult* ArmyGroupMain::getCsb() {
    preload();
    return layout();
}

void ArmyGroupMain::resetForTests() {
    keptOf<engine::LayoutResult, ArmyGroupMain>().reset();
    currentWindow().reset();
    ArmyGroupData::drop();
}

std::shared_ptr<ArmyGroupMain> ArmyGroupMain::current() { return currentWindow().lock(); }

void ArmyGroupMain::show(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("ArmyGroupMain: no parent to open on");
        return;
    }
    // The kept layout serves one window: an open one goes first.
    if (auto open = currentWindow().lock()) {
        // closed() has to run before the removal: it takes the kept root out of the old window, so
        // the root does not go down with it, and clears the current-window entry before build()
        // sets the new one.
        open->closed();
        open->removeFromParent();
    }
    auto window = PanelTabLayer::create<ArmyGroupMain>(
        parent, Data{title(), std::vector<std::string>{StringRes::text("army_group_info"),
                                                       StringRes::text("army_group_function"),
                                                       StringRes::text("army_group_list")}});
    window->setName("ArmyGroupMain");
    window->build();
    ViewManager::OpenView(window);
    parent->addChild(window);
    NodeTranslator::transUp(window);
}

void ArmyGroupMain::build() {
    // The shared data goes before the tab objects are created, so they start without the record of
    // an earlier opening.
    ArmyGroupData::drop();
    auto self = std::static_pointer_cast<ArmyGroupMain>(shared_from_this());
    currentWindow() = self;
    const engine::LayoutResult* kept = getCsb();
    engine::NodePtr info, function, list;
    if (!kept) {
        engine::logf("ArmyGroupMain: no layout {}; the tabs stay empty", kLayout);
    } else {
        // A node can have one parent, and the root may still hang on an earlier window: onExit()
        // does not detach it, closed() does. Passing false moves the node without cleaning it up.
        if (kept->root->getParent()) kept->root->removeFromParent(false);
        addChild(kept->root);
        info = kept->find("panel_info");
        function = kept->find("panel_group_function");
        list = kept->find("panel_group_list");
    }
    // Without a layout the panels are null and the tab objects are still created; the info tab
    // accepts a null panel and draws nothing.
    info_ = ArmyGroupInfo::create(self, info);
    function_ = ArmyGroupFunction::create(function, content());
    list_ = ArmyGroupList::create(list, content());

    std::weak_ptr<ArmyGroupMain> weak = self;
    for (int tab = kInfoTab; tab <= kListTab; ++tab) {
        registerTabEvent(tab, [weak, tab] {
            if (auto w = weak.lock()) w->showMainTab(tab);
        });
    }
    registerCloseEvent([weak](const engine::NodePtr&) {
        if (auto w = weak.lock()) w->closed();
    });
    // Selected last, when the tab objects and the tab callbacks are in place.
    setTabSelect(kInfoTab);
}

engine::NodePtr ArmyGroupMain::content() { return shared_from_this(); }

void ArmyGroupMain::showMainTab(int index) {
    // Read afresh at each switch, because the info tab can replace its record while the window is
    // open. It may be null, so the other tabs must cope with having no record.
    const ArmyGroupData::Record record = info_ ? info_->armyGroupInfoData : nullptr;
    if (info_) info_->setTabVisible(index == kInfoTab);
    if (function_) function_->setTabVisible(index == kFunctionTab, record);
    if (list_) list_->setTabVisible(index == kListTab, record);
}

void ArmyGroupMain::closed() {
    if (info_) info_->stop();
    // The comparison protects a newer window: one that has already been replaced must not clear
    // its successor's entry or drop its data.
    if (currentWindow().lock().get() == this) {
        currentWindow().reset();
        ArmyGroupData::drop();
    }
    // Detached, not released: the next opening shows the same node.
    if (const engine::LayoutResult* kept = layout()) {
        // The root is detached only if it still belongs to this window; a later opening may
        // already have taken it.
        if (kept->root->getParent() == this) kept->root->removeFromParent(false);
    }
}

void ArmyGroupMain::onExit() {
    // Leaving the scene by any way stops the push and drops the record, not only the close button.
    if (info_) info_->stop();
    if (currentWindow().lock().get() == this) {
        currentWindow().reset();
        ArmyGroupData::drop();
    }
    PanelTabLayer::onExit();
}
