#include "app/views/public/ItemInfo.h"

#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/views/public/CardUtil.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Widget.h"

namespace {

ItemInfo::PveBufLookup& pveBuf() {
    static ItemInfo::PveBufLookup lookup;
    return lookup;
}

std::optional<ItemInfo::Entry> entryOf(int kind, int id) {
    if (kind == ItemInfo::kItem) {
        if (const auto* row = gItem::get(id)) return ItemInfo::Entry{row->icon, row->name, row->desc};
        engine::logf("ItemInfo: item {} is not in the item table", id);
    } else if (kind == ItemInfo::kPveBuff) {
        auto row = pveBuf() ? pveBuf()(id) : std::nullopt;
        if (row) return row;
        engine::logf("ItemInfo: campaign buff {} is not in the campaign buff table", id);
    }
    return std::nullopt;
}

}  // namespace

void ItemInfo::setPveBufLookup(PveBufLookup lookup) { pveBuf() = std::move(lookup); }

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
    if (auto e = entryOf(kind, id)) {
        CardUtil::changePic(layout.find("Image_bg/Image_icon"), e->icon);
        CardUtil::setText(layout, "Image_bg/Text_name", StringRes::text(e->name));
        CardUtil::setText(layout, "Image_bg/Text_des", StringRes::text(e->desc));
        CardUtil::setText(layout, "Image_bg/Text_count", std::to_string(count));
    }
    return layout.root;
}
