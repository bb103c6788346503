#include "app/views/buildings/DeviceFactory.h"

#include "app/views/public/NotOpenYet.h"
#include "app/views/public/PanelTabLayer.h"

std::shared_ptr<PanelTabLayer> DeviceFactory::create(const engine::NodePtr&, const BaseBuildVO&) {
    NotOpenYet::show("DeviceFactory");
    return nullptr;
}
