/*
 * Builds the two-tab window of the science centre. open() makes the window, puts both tab views
 * into it, registers the tab and close events and then picks the starting tab; only after that
 * does the window join the parent. limitOpen() finds the player's own centre and passes a copy of
 * its record to open().
 */
#include "app/views/study/ScienceCenterView.h"

#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/ScienceStudyCfg.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/buildings/BuildView.h"
#include "app/views/buildings/BuildingWindow.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/study/ScienceStudyView.h"
#include "engine/Log.h"

std::shared_ptr<PanelTabLayer> ScienceCenterView::open(const engine::NodePtr& parent, const BaseBuildVO& record,
                                                       int tab) {
    if (!parent) {
        engine::log("ScienceCenterView: no parent for the window");
        return nullptr;
    }
    auto window =
        PanelTabLayer::create(parent, {BuildingWindow::title(record.templateId, record.buildLv),
                                       std::vector<std::string>{StringRes::text("build"), StringRes::text("study")}});
    window->setName("ScienceCenterView");
    std::shared_ptr<engine::Node> build = BuildView::create(parent, record);
    auto study = ScienceStudyView::create(window, record);
    window->addChild(build);
    window->addChild(study);
    // The window holds both tabs: held weakly here.
    std::weak_ptr<engine::Node> weakBuild = build;
    std::weak_ptr<ScienceStudyView> weakStudy = study;
    // Exactly one of the two views is visible after each call; the flag is true for research.
    auto showOnly = [weakBuild, weakStudy](bool research) {
        if (auto b = weakBuild.lock()) b->setVisible(!research);
        if (auto s = weakStudy.lock()) s->setVisible(research);
    };
    window->registerTabEvent(1, [showOnly] { showOnly(false); });
    // Research is made visible and then asked to redraw itself, which it does only if the centre's
    // level has changed since it was last drawn.
    window->registerTabEvent(2, [showOnly, weakStudy] {
        showOnly(true);
        if (auto s = weakStudy.lock()) s->doSelect();
    });
    // Closing stops the research countdowns, which are kept outside the view.
    window->registerCloseEvent([weakStudy](const engine::NodePtr&) {
        if (auto s = weakStudy.lock()) s->destroy();
    });
    // Comes after the tab events are registered, so the handlers are in place when the first tab
    // is chosen.
    window->setTabSelect(tab == 2 ? 2 : 1);
    parent->addChild(window);
    NoviceGuide::complete("ScienceCenterView", "0", window);
    return window;
}

std::shared_ptr<PanelTabLayer> ScienceCenterView::limitOpen(const engine::NodePtr& parent, int tab) {
    const BaseBuildVO* record =
        PlayerDataBuild::getBaseBuildMaxLvData(*PlayerData::getInstanse(), BuildingId::ScienceCentre);
    if (!record) {
        engine::log("ScienceCenterView: the player has no science centre; no window");
        return nullptr;
    }
    // A copy is taken because the pointer leads into the player's data, which should not be relied
    // on while the window is being built.
    const BaseBuildVO copy = *record;
    return open(parent, copy, copy.buildLv == 0 ? 1 : tab);
}
