#include <algorithm>
#include <array>
#include <cmath>

#include "app/data/WorldCellKinds.h"
#include "app/data/gUIeffect.h"
#include "app/data/gWorldTerrain.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/Animation.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/preLoad.h"
#include "app/views/Field/Field.h"
#include "engine/ImageView.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Widget.h"

namespace {

using engine::Json;
using engine::NodePtr;

constexpr int kTopZ = 10000000;
constexpr int kFlameEffect = 36;
// Width the name plate has beyond its text.
constexpr float kNamePadding = 20;
constexpr const char* kPlainBase = "res/pic/world/building/icon_player.png";

struct FlameRange {
    int x0, x1, y0, y1;
};
// Offsets from the tile's centre, both ends included.
constexpr std::array<FlameRange, 3> kFlames{{{-50, -40, -20, 10}, {-5, 5, -40, 10}, {40, 50, -20, 10}}};

// The flames' names on the tile: the descriptor followed by 1, 2 and 3.
const std::array<std::string, 3>& flameNames() {
    static const std::array<std::string, 3> names = [] {
        std::array<std::string, 3> out;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = std::string(gUIeffect::effect(kFlameEffect)) + std::to_string(i + 1);
        return out;
    }();
    return names;
}

void removeFlames(const NodePtr& tile) {
    for (const auto& name : flameNames()) Animation::stopAnimation(tile, name);
}

NodePtr part(const NodePtr& tile, const char* name) {
    // "text_lv" sits in "panel_lv", "text_name" in "panel_name".
    if (auto direct = tile->getChildByName(name)) return direct;
    return tile->seekNodeByName(name);
}

void show(const NodePtr& node, bool visible) {
    if (node) node->setVisible(visible);
}

// Loading a picture looks its file up; a redraw mostly shows the same one.
void setPicture(const NodePtr& node, const std::string& path) {
    auto image = engine::nodeCast<engine::ImageView>(node);
    if (image && image->getTextureName() != path) image->loadTexture(path);
}

void setText(const NodePtr& node, const std::string& text) {
    auto t = engine::nodeCast<engine::Text>(node);
    if (t && t->getString() != text) t->setString(text);
}

}  // namespace

std::string Field::getTerrainRes(long long id) { return gWorldTerrain::pic(id); }

std::string Field::getGridIcon(long long resType, long long /*playerLv*/) {
    if (resType == 0) return kPlainBase;
    if (auto icon = resIcon::get(resType)) return std::string(*icon);
    // Kinds above 11 tap as rebel camps, so they look like the strongest one;
    // a negative kind is no cell kind and shows the plain base.
    if (resType > WorldCellKinds::kLastKind) return std::string(*resIcon::get(WorldCellKinds::kLastKind));
    return kPlainBase;
}

std::string Field::getBaseIcon(long long playerLv) {
    // ceil(level / 20), held to the three tiers: level 0 (or less) shows the
    // first, levels above 60 the last.
    const long long level = std::clamp<long long>(playerLv, 0, 1000);
    const long long tier = std::clamp<long long>((level + 19) / 20, 1, 3);
    return "res/pic/world/building/icon_player_" + std::to_string(tier) + ".png";
}

std::string Field::getLevelFrame(double yieldUp) {
    // The frames of 100, 150, 200 and 250; any other key takes the nearest
    // lower one (values are at least 1, so at least the red frame).
    const double key = std::isfinite(yieldUp) ? std::round(yieldUp * 100) : 100;
    if (key >= 200) return "res/pic/world/icon/icon_level_purple.png";
    if (key >= 150) return "res/pic/world/icon/icon_level_green.png";
    return "res/pic/world/icon/icon_level_red.png";
}

Field::Tile* Field::liveTile(int64_t id) {
    auto it = tiles_.find(id);
    if (it == tiles_.end()) return nullptr;
    // A tile taken off the layer by anyone else is no longer ours.
    if (it->second.node->getParent() != tileLayer_.get()) {
        tiles_.erase(it);
        return nullptr;
    }
    return &it->second;
}

engine::NodePtr Field::tileOf(int64_t id) const {
    auto it = tiles_.find(id);
    if (it == tiles_.end() || it->second.node->getParent() != tileLayer_.get()) return nullptr;
    return it->second.node;
}

void Field::removeTile(int64_t id) {
    auto it = tiles_.find(id);
    if (it == tiles_.end()) return;
    // A pooled tile goes back to the pool once it has no parent.
    if (it->second.node->getParent() == tileLayer_.get()) it->second.node->removeFromParent();
    tiles_.erase(it);
}

void Field::placeTile(Tile& tile, int x, int y) {
    tile.x = x;
    tile.y = y;
    tile.node->setPosition(float((x + 1) * g_GridWidth), float((y + 1) * g_GridHeight));
    if (tile.node->getParent() == tileLayer_.get()) {
        tileLayer_->reorderChild(tile.node, kTopZ - y);
    } else {
        tileLayer_->addChild(tile.node, kTopZ - y);
    }
}

Field::Tile* Field::takeTile(int64_t id, bool empty, int x, int y) {
    if (Tile* old = liveTile(id)) {
        if (old->empty == empty) {
            if (old->x != x || old->y != y) placeTile(*old, x, y);
            return old;
        }
        removeTile(id);
    }
    Tile tile;
    tile.empty = empty;
    if (empty) {
        if (!emptyTemplate_) return nullptr;
        tile.node = emptyTemplate_->clone();
    } else {
        tile.node = preLoad::getPanel(kPoolName);
        tile.pooled = tile.node != nullptr;
        if (!tile.node && tileTemplate_) {
            engine::log("Field: the tile pool gave nothing; the layout's template is copied");
            tile.node = tileTemplate_->clone();
        }
        if (!tile.node) return nullptr;
    }
    if (!empty) {
        const NodePtr& n = tile.node;
        tile.parts = {part(n, "icon_building"), part(n, "panel_lv"),      part(n, "text_lv"),   part(n, "panel_name"),
                      part(n, "text_name"),     part(n, "icon_basement"), part(n, "icon_flag"), part(n, "icon_shell")};
        // A pooled copy comes back without flames (its release hook); a fresh one has none.
        tile.flames = false;
    }
    tile.node->setName((empty ? kEmptyTileName : kTileName) + std::to_string(id));
    tile.node->setVisible(true);
    if (auto widget = engine::nodeCast<engine::Widget>(tile.node)) {
        widget->setTouchEnabled(true);
        widget->setSwallowTouches(false);
    }
    wireTile(tile.node, id);
    auto [it, added] = tiles_.insert_or_assign(id, std::move(tile));
    placeTile(it->second, x, y);
    return &it->second;
}

void Field::freshResShow() {
    const FieldCell c = getCurCenterCell();
    int64_t ownId = 0, ownGuild = 0;
    if (PlayerData::hasInstance()) {
        const Json& player = PlayerData::getInstanse()->basicData;
        ownId = JsonRecord::getInt(player, "playerId");
        ownGuild = JsonRecord::getInt(player, "guildId");
    }
    // The window by position: what it costs is what it holds.
    size_t drawn = 0;
    for (int x = c.x - gVisibleRange + 1; x < c.x + gVisibleRange; ++x) {
        for (int y = c.y - gVisibleRange + 1; y < c.y + gVisibleRange; ++y) {
            for (Cached* cached = at(x, y); cached; cached = cached->nextHere) {
                drawCell(cached->id, *cached, ownId, ownGuild);
                ++drawn;
            }
        }
    }
    engine::logf("Field: {} cells drawn around ({}, {})", drawn, c.x - 1, c.y - 1);
    freshLittleMapPosition();
}

void Field::drawCell(int64_t id, Cached& cached, int64_t ownId, int64_t ownGuild) {
    const CellInfo& cell = cached.cell;
    const bool empty = cell.resType == 0 && cell.playerId == 0;
    Tile* tile = takeTile(id, empty, cell.x, cell.y);
    if (!tile || empty) return;
    const TileParts& p = tile->parts;
    if (p.icon) {
        p.icon->setVisible(true);
        // A flash cut short by a removal may have left it grey.
        p.icon->setColor({255, 255, 255});
        // Bases show their tier picture instead (drawBase).
        if (cell.resType != 0) setPicture(p.icon, getGridIcon(cell.resType, 0));
    }
    show(p.shell, cell.protectTime > 0);
    if (cell.resType != 0) {
        drawPoint(*tile, cached, ownId);
    } else {
        drawBase(*tile, cell, ownGuild);
    }
    applyInfo(*tile);
}

void Field::drawPoint(Tile& tile, Cached& cached, int64_t ownId) {
    CellInfo& cell = cached.cell;
    if (!(cell.yieldUp >= 1)) {
        cell.yieldUp = 1;
        cached.record["yieldUp"] = 1;
    }
    const TileParts& p = tile.parts;
    show(p.level, true);
    setPicture(p.level, getLevelFrame(cell.yieldUp));
    setText(p.levelText, std::to_string(cell.lv));
    show(p.plate, false);
    show(p.guild, false);
    show(p.flag, cell.playerId != 0 && cell.playerId == ownId);
    setFlames(tile, false);
}

void Field::drawBase(Tile& tile, const CellInfo& cell, int64_t ownGuild) {
    const TileParts& p = tile.parts;
    setPicture(p.icon, getBaseIcon(cell.playerlv));
    show(p.flag, false);
    show(p.level, false);
    show(p.plate, true);
    setText(p.name, cell.playerName);
    if (p.plate && p.name) {
        const float height = p.plate->getContentSize().height;
        p.plate->setContentSize({p.name->getContentSize().width + kNamePadding, height});
        p.name->setPosition(p.plate->getContentSize().width / 2, height / 2);
    }
    setFlames(tile, cell.fire == 1);
    show(p.guild, cell.guildId != 0 && cell.guildId == ownGuild);
}

void Field::setFlames(Tile& tile, bool burning) {
    const NodePtr& node = tile.node;
    if (!burning) {
        if (tile.flames) removeFlames(node);
        tile.flames = false;
        return;
    }
    const std::string_view descriptor = gUIeffect::effect(kFlameEffect);
    const auto& names = flameNames();
    for (size_t i = 0; i < kFlames.size(); ++i) {
        // Drawn once per burning spell: an existing flame keeps its place.
        if (tile.flames && node->getChildByName(names[i])) continue;
        const FlameRange& r = kFlames[i];
        const int dx = random_(r.x0, r.x1);
        const int dy = random_(r.y0, r.y1);
        Animation::playAnimation3(node, descriptor, names[i], {float(dx), float(dy)});
    }
    if (tile.pooled && !tile.flames) {
        std::weak_ptr<engine::Node> weak = node;
        preLoad::setOnRelease(node, [weak] {
            if (auto n = weak.lock()) removeFlames(n);
        });
    }
    tile.flames = true;
}

void Field::applyInfo(const Tile& tile) {
    const uint8_t opacity = showInfo_ ? 255 : 0;
    const TileParts& p = tile.parts;
    for (const auto& n : {p.level, p.levelText, p.plate, p.name, p.guild, p.flag}) {
        if (n) n->setOpacity(opacity);
    }
}

void Field::autoRemoveRes() {
    std::vector<int64_t> out;
    for (const auto& [id, tile] : tiles_) {
        if (tile.node->getParent() != tileLayer_.get() || !inWindow(tile.x, tile.y)) out.push_back(id);
    }
    for (int64_t id : out) removeTile(id);
}
