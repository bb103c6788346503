#include "app/views/buildings/BuildingOnlyBuild.h"

#include "app/views/public/NotOpenYet.h"
#include "app/views/public/PanelTabLayer.h"

std::shared_ptr<PanelTabLayer> BuildingOnlyBuild::create(const engine::NodePtr&, const BaseBuildVO&) {
    NotOpenYet::show("BuildingOnlyBuild");
    return nullptr;
}
