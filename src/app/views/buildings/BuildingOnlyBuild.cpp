/*
 * Opens a window with a single build tab; its BuildView page is made from a captured copy of the
 * record when the tab is selected.
 */
#include "app/views/buildings/BuildingOnlyBuild.h"

#include "app/views/buildings/BuildView.h"
#include "app/views/buildings/BuildingWindow.h"

std::shared_ptr<PanelTabLayer> BuildingOnlyBuild::create(const engine::NodePtr& scene, const BaseBuildVO& record) {
    return BuildingWindow::withBuildTab(scene, BuildingWindow::title(record.templateId, record.buildLv),
                                        [weakScene = std::weak_ptr<engine::Node>(scene), record] {
                                            // The callback holds the scene weakly, so the window
                                            // does not keep it alive.
                                            return BuildView::create(weakScene.lock(), record);
                                        });
}
