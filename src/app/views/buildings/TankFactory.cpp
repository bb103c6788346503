#include "app/views/buildings/TankFactory.h"

#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/util/Common.h"
#include "app/util/KeptOnce.h"
#include "app/util/preLoad.h"
#include "app/views/public/NotOpenYet.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/ImageView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

// Built together; either is null when its layout did not load.
struct Lists {
    std::unique_ptr<TankFactory::ProduceList> factories;
    std::unique_ptr<TankFactory::ProduceList> refit;
};

// One row: the unit's icon, its name in its quality colour and an owned count of 0.
void addRow(const std::shared_ptr<engine::ListView>& list, const Tank::Row& unit) {
    auto row = engine::nodeCast<engine::Widget>(preLoad::getPanel("buildtank"));
    if (!row) return;
    list->pushBackCustomItem(row);
    row->setTag(unit.id);
    if (auto icon = engine::nodeCast<engine::ImageView>(row->seekNodeByName("icon_tank"))) {
        icon->loadTexture(unit.icon);
    }
    if (auto title = engine::nodeCast<engine::Text>(row->seekNodeByName("text_title"))) {
        title->setString(StringRes::text(unit.name));
        Common::setUnitTitleColor(title, unit);
    }
    if (auto info = engine::nodeCast<engine::Text>(row->seekNodeByName("text_info"))) {
        info->setString(StringRes::format("cur_num", 0));
    }
}

std::unique_ptr<TankFactory::ProduceList> buildList(const std::vector<const Tank::Row*>& units) {
    auto out = std::make_unique<TankFactory::ProduceList>();
    out->layout = engine::LayoutLoader::load(TankFactory::kTabLayout);
    if (!out->layout) return nullptr;
    out->list = out->layout.find<engine::ListView>("listview");
    if (!out->list) return nullptr;
    for (const auto* unit : units) {
        if (unit) addRow(out->list, *unit);
    }
    return out;
}

}  // namespace

std::shared_ptr<PanelTabLayer> TankFactory::create(const engine::NodePtr&, const BaseBuildVO& record) {
    NotOpenYet::show(record.templateId == kRefitWorkshop ? "RefitWorkshop" : "TankFactory");
    return nullptr;
}

void TankFactory::preload() {
    keptOf<Lists>().loadOnce([] {
        if (Tank::rows().empty())
            engine::log("TankFactory: the unit table is empty; the production lists have no rows");
        auto lists = std::make_unique<Lists>();
        lists->factories = buildList(Tank::factoryList());
        lists->refit = buildList(Tank::refitList());
        return lists;
    });
}

const TankFactory::ProduceList* TankFactory::getPrePro(int buildingId) {
    preload();
    // Null while the lists are being built.
    const auto* lists = keptOf<Lists>().get();
    if (!lists) return nullptr;
    return buildingId == kRefitWorkshop ? lists->refit.get() : lists->factories.get();
}

void TankFactory::resetForTests() { keptOf<Lists>().reset(); }
