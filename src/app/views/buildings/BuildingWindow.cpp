#include "app/views/buildings/BuildingWindow.h"

#include "app/cfg/StringRes.h"
#include "app/data/gBuilding.h"
#include "app/views/public/PanelTabLayer.h"

namespace BuildingWindow {

std::string title(int64_t templateId, int64_t level) {
    const gBuilding::Row* row =
        templateId > 0 && templateId < 1000 ? gBuilding::get(static_cast<int>(templateId)) : nullptr;
    const std::string name = row ? StringRes::text(row->name) : std::string();
    return name + StringRes::format("LV", level);
}

std::shared_ptr<PanelTabLayer> withBuildTab(const engine::NodePtr& scene, const std::string& title,
                                            std::function<engine::NodePtr()> make) {
    auto window = PanelTabLayer::create(scene, {title, std::vector<std::string>{StringRes::text("build")}});
    std::weak_ptr<PanelTabLayer> weak = window;
    window->registerTabEvent(1, [weak, make = std::move(make)] {
        auto w = weak.lock();
        if (!w) return;
        if (auto page = make()) w->addChild(page);
    });
    window->setTabSelect(1);
    return window;
}

}  // namespace BuildingWindow
