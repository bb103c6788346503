#include "app/views/public/ItemInfo.h"

#include <optional>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/data/gPve_buf.h"
#include "app/views/public/CardUtil.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Widget.h"

namespace {

// What the card shows of one row: an image path and two text keys.
struct Entry {
    std::string icon;
    std::string name;
    std::string desc;
};

// What the card fills: the row's fields and the count, only the count, or
// nothing (the layout as it is).
struct Fill {
    std::optional<Entry> entry;
    bool count = false;
};

// The empty buff table is logged once until it has rows again, so that a
// screen opened before the tables load does not log every card.
bool gWarnedNoBuffTable = false;

Fill fillOf(int kind, int id) {
    if (kind == ItemInfo::kItem) {
        if (const auto* row = gItem::get(id)) return {Entry{row->icon, row->name, row->desc}, true};
        engine::logf("ItemInfo: item {} is not in the item table", id);
    } else if (kind == ItemInfo::kPveBuff) {
        if (gPve_buf::rows().empty()) {
            if (!gWarnedNoBuffTable) {
                engine::logf("ItemInfo: the campaign buff table ({}) is not loaded; buff cards show only the count",
                             gPve_buf::kFile);
            }
            gWarnedNoBuffTable = true;
            return {std::nullopt, true};
        }
        gWarnedNoBuffTable = false;
        if (const auto* row = gPve_buf::get(id)) return {Entry{row->icon, row->name, row->desc}, true};
        engine::logf("ItemInfo: campaign buff {} is not in the campaign buff table", id);
    }
    return {};
}

}  // namespace

engine::NodePtr ItemInfo::show(const engine::NodePtr& parent, int kind, int id, long long count) {
    if (!parent) {
        engine::log("ItemInfo: show without a parent");
        return nullptr;
    }
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) return nullptr;
    CardUtil::layerCenter(layout.root);
    auto pop = std::make_shared<CardUtil::Pop>(layout.root, layout.root);
    pop->popIn();
    // Any touch ending on the backdrop: no distance test, no sound.
    if (auto backdrop = layout.find<engine::Widget>("SwallowLayer")) {
        backdrop->setTouchEnabled(true);
        backdrop->addTouchEventListener([pop](engine::Widget*, engine::TouchEventType type) {
            if (type == engine::TouchEventType::ENDED) pop->close();
        });
    }
    parent->addChild(layout.root);
    const Fill fill = fillOf(kind, id);
    if (const auto& e = fill.entry) {
        CardUtil::changePic(layout.find("Image_bg/Image_icon"), e->icon);
        CardUtil::setText(layout, "Image_bg/Text_name", StringRes::text(e->name));
        CardUtil::setText(layout, "Image_bg/Text_des", StringRes::text(e->desc));
    }
    if (fill.count) CardUtil::setText(layout, "Image_bg/Text_count", std::to_string(count));
    return layout.root;
}
