#include "app/views/buildings/CommandCentre.h"

#include "app/views/public/NotOpenYet.h"
#include "app/views/public/PanelTabLayer.h"

std::shared_ptr<PanelTabLayer> CommandCentre::create(const engine::NodePtr&, const BaseBuildVO&) {
    NotOpenYet::show("CommandCentre");
    return nullptr;
}
