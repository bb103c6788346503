/*
 * Shared pieces of the building windows: the title text, a requirement row, and a one-tab window
 * that gets its page from the caller's factory.
 */
#include "app/views/buildings/BuildingWindow.h"

#include "app/cfg/StringRes.h"
#include "app/data/gBuilding.h"
#include "app/views/kit/preLoad.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/LayoutLoader.h"

namespace BuildingWindow {

std::string title(int64_t templateId, int64_t level) {
    // The range test comes before the narrowing cast; an id outside 1 to 999 gives a title of the
    // level text alone.
    const gBuilding::Row* row =
        templateId > 0 && templateId < 1000 ? gBuilding::get(static_cast<int>(templateId)) : nullptr;
    const std::string name = row ? StringRes::text(row->name) : std::string();
    return name + StringRes::format("LV", level);
}

engine::NodePtr requirementRow() {
    if (preLoad::isFilled()) return preLoad::getPanel("BuildingResItem");
    static const engine::NodePtr tmpl = [] {
        auto layout = engine::LayoutLoader::load("res/csd/public/ResNeedItem.csb");
        return layout ? layout.find("content") : nullptr;
    }();
    return tmpl ? tmpl->clone() : nullptr;
}

std::shared_ptr<PanelTabLayer> withBuildTab(const engine::NodePtr& scene, const std::string& title,
                                            std::function<engine::NodePtr()> make) {
    auto window = PanelTabLayer::create(scene, {title, std::vector<std::string>{StringRes::text("build")}});
    std::weak_ptr<PanelTabLayer> weak = window;
    // The handler holds its own window weakly, as a strong pointer here would make the window own
    // itself. It must be registered before setTabSelect(1), or that selection would find no
    // handler to add the page.
    window->registerTabEvent(1, [weak, make = std::move(make)] {
        auto w = weak.lock();
        if (!w) return;
        if (auto page = make()) w->addChild(page);
    });
    window->setTabSelect(1);
    return window;
}

}  // namespace BuildingWindow
