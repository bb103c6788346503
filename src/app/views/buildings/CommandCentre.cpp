/*
 * Builds a two-tab window whose pages are made lazily: selecting a tab loads its page the first
 * time and afterwards only switches which page is visible. The two tab handlers share one Pages
 * record, which lives as long as a handler holds it, and showOnly does the switching for both. The
 * handlers have to be registered before the first tab is selected, because they are what puts a
 * page into the window.
 */
#include "app/views/buildings/CommandCentre.h"

#include "app/cfg/StringRes.h"
#include "app/views/buildings/BuildView.h"
#include "app/views/buildings/BuildingWindow.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/public/PanelTabLayer.h"
#include "app/views/public/ViewManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Text.h"

namespace {

// Both pages stay alive until the window closes, so the build tab keeps
// refreshing while the explanation shows.
struct Pages {
    engine::NodePtr build;
    engine::NodePtr explain;
};

// A page whose tab was not selected yet is null and is skipped.
void showOnly(const Pages& pages, const engine::NodePtr& shown) {
    for (const auto& page : {pages.build, pages.explain}) {
        if (page) page->setVisible(page == shown);
    }
}

}  // namespace

std::shared_ptr<PanelTabLayer> CommandCentre::create(const engine::NodePtr& scene, const BaseBuildVO& record) {
    auto window = PanelTabLayer::create(
        scene, {BuildingWindow::title(record.templateId, record.buildLv),
                std::vector<std::string>{StringRes::text("build"), StringRes::text("explain")}});
    ViewManager::OpenView(window);
    auto pages = std::make_shared<Pages>();
    // The window keeps these handlers, so a strong pointer in them would make a cycle and the
    // window would never be freed.
    std::weak_ptr<PanelTabLayer> weak = window;
    // The scene holds the window: held weakly here.
    std::weak_ptr<engine::Node> weakScene = scene;
    window->registerTabEvent(1, [weak, pages, weakScene, record] {
        auto w = weak.lock();
        if (!w) return;
        if (!pages->build) {
            pages->build = BuildView::create(weakScene.lock(), record);
            w->addChild(pages->build);
        }
        showOnly(*pages, pages->build);
    });
    window->registerTabEvent(2, [weak, pages] {
        auto w = weak.lock();
        if (!w) return;
        if (!pages->explain) {
            auto layout = engine::LayoutLoader::load(kExplainLayout);
            // A failed load leaves the page that was showing in place, and the next selection of
            // the tab tries again.
            if (!layout) return;
            pages->explain = layout.root;
            if (auto text = layout.find<engine::Text>("text_explain")) text->setString(StringRes::text("center_des"));
            w->addChild(pages->explain);
        }
        showOnly(*pages, pages->explain);
    });
    window->setTabSelect(1);
    NoviceGuide::complete("CommandCentre", "0", window);
    return window;
}
