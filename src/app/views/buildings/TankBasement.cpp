/*
 * Opens the basement window as a snapshot of the player's unit stock. It hides all the unit places
 * of the layout, walks the stock once and shows the places whose unit is owned, with picture,
 * count badge and a tap that opens the unit's info panel. The same walk erases spent records from
 * the player state itself. The window joins its parent and the open views after it has been
 * filled.
 */
#include "app/views/buildings/TankBasement.h"

#include <limits>
#include <set>
#include <string>

#include "app/views/kit/ViewGlobals.h"
#include "app/cfg/StringRes.h"
#include "app/data/BuildingId.h"
#include "app/data/Tank.h"
#include "app/data/gBuilding.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/TankInfoPanel.h"
#include "app/views/public/ViewManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Widget.h"

namespace {

using engine::NodePtr;

// With 28 units on the base map, the places run from id 29 to id 60.
constexpr long long kFirstUnit = WorldScene::NUM_OF_TANK_IN_BASE + 1;
constexpr long long kLastUnit = WorldScene::NUM_OF_TANK_IN_BASE + 32;
constexpr const char* kBadgeText = "Text_level";

// The small template sheet; read here when the include list has not loaded it.
NodePtr badgeTemplate() {
    // The shared sheet may not be loaded yet. A sheet loaded here can go when the function
    // returns, as the returned pointer keeps the badge node alive.
    NodePtr sheet = gLittleUi;
    if (!sheet) sheet = engine::LayoutLoader::load(kLittleUiLayout).root;
    auto found = sheet ? sheet->getChildByName(TankBasement::kBadge) : nullptr;
    if (!found) engine::logf("TankBasement: no badge template \"{}\"; counts go unshown", TankBasement::kBadge);
    return found;
}

// The count badge above the picture, as wide as its number plus the padding.
void showCount(const NodePtr& place, const NodePtr& tmpl, long long count) {
    auto badge = place->getChildByName(TankBasement::kBadge);
    // A badge already on the picture is found by its name and reused, so badges don't pile up.
    if (!badge) {
        if (!tmpl) return;
        badge = tmpl->clone();
        badge->setVisible(true);
        place->addChild(badge, 1, TankBasement::kBadge);
    }
    const auto& size = place->getContentSize();
    badge->setPosition(size.width / 2, size.height + TankBasement::kBadgeRise);
    auto text = engine::nodeCast<engine::Text>(badge->getChildByName(kBadgeText));
    if (!text) return;
    text->setString(std::to_string(count));
    // Measured after the new number is set: a number 24 wide gives a badge 24 + 16 = 40 wide.
    const float width = text->getContentSize().width + TankBasement::kBadgePadding;
    const float height = badge->getContentSize().height;
    // Turns off sizing by the badge's own content, so that the width set next holds.
    if (auto widget = engine::nodeCast<engine::Widget>(badge)) widget->ignoreContentAdaptWithSize(false);
    badge->setContentSize({width, height});
    text->setAnchorPoint({0.5f, 0.5f});
    text->setPosition(width / 2, height / 2);
}

}  // namespace

engine::NodePtr TankBasement::show(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("TankBasement: show without a parent");
        return nullptr;
    }
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) return nullptr;
    NodePtr root = layout.root;
    root->setName(kName);

    // The places start hidden, so an id without a stock record shows no empty picture, and neither
    // does a game without player data.
    for (long long id = kFirstUnit; id <= kLastUnit; ++id) {
        if (auto place = layout.find(WorldScene::tankId2Node(id))) place->setVisible(false);
    }
    if (const auto* row = gBuilding::get(BuildingId::TankBasement)) {
        CardUtil::setText(layout.find("text_title"), StringRes::text(row->name));
    }
    // The close button belongs to the window, so a shared pointer in its handler would make a
    // cycle that keeps the window alive.
    std::weak_ptr<engine::Node> weak = root;
    if (auto close = layout.find("btn_close")) {
        DialogUtil::addClickEvent(close, [weak] {
            if (auto window = weak.lock()) window->removeFromParent();
        });
    }

    if (PlayerData::hasInstance()) {
        // A reference, so that erasing below changes the player's own stock and not a copy.
        auto& stock = PlayerData::getInstanse()->tanks;
        const NodePtr tmpl = badgeTemplate();
        std::set<long long> unknown;
        // The index moves on only for a kept record. With A at 0 units and B at 5, A is erased at
        // index 0, B moves to 0 and is read next.
        for (size_t i = 0; i < stock.size();) {
            const TankVO unit = stock[i];
            if (unit.num <= 0) {
                // Spent: gone from the stock; the next record takes this index.
                stock.erase(stock.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            ++i;
            // The base map shows the lower ids.
            if (unit.baseId <= WorldScene::NUM_OF_TANK_IN_BASE) continue;
            const char* node = WorldScene::tankId2Node(unit.baseId);
            // The range is tested before the cast, so a large id can't wrap round to another
            // unit's row.
            const Tank::Row* row =
                unit.baseId <= std::numeric_limits<int>::max() ? Tank::get(static_cast<int>(unit.baseId)) : nullptr;
            auto place = node ? engine::LayoutLoader::lookup(root, node) : nullptr;
            if (!place || !row) {
                // The set limits the log to one line an id, even when several records share it.
                if (unknown.insert(unit.baseId).second) {
                    engine::logf("TankBasement: unit {} has no place in the basement or no table row; not shown",
                                 unit.baseId);
                }
                continue;
            }
            place->setVisible(true);
            CardUtil::changePic(place, row->pic);
            showCount(place, tmpl, unit.num);
            const int id = static_cast<int>(unit.baseId);
            DialogUtil::addClickEvent(place, [weak, id] {
                if (auto window = weak.lock()) TankInfoPanel::show(window, id);
            });
        }
    }

    // Added last, when places, badges and handlers are ready.
    parent->addChild(root);
    ViewManager::OpenView(root);
    return root;
}
