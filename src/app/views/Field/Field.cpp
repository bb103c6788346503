/*
 * Runs the scrolling world map: it fetches the cells around the view centre, caches them and keeps
 * the tile and background layers in step with the scroll position. Replies and pushes both end in
 * storeRecord, which files each record by id in resData_ and by position in byPosition_, after
 * which the tiles are refreshed. The position index holds raw pointers into the id cache, so the
 * two must change together. Server coordinates count from 0 and the map's own numbering from 1,
 * and code passing between them has to shift by one.
 */
#include "app/views/Field/Field.h"
#include "app/views/Field/FieldHidden.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/troops/TaskExeBar.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

// Weak, so this global never keeps the map alive; users lock it and must cope with null.
std::weak_ptr<Field> gField;

namespace {

using engine::Json;
using engine::NodePtr;

constexpr const char* kFetchTimer = "fieldFetch";
constexpr const char* kTaskTimer = "fieldWorldTask";
constexpr int kBackgroundColumns = 2;
constexpr int kBackgroundRows = 8;
// The background repeats every four pictures up.
constexpr double kBackgroundPeriodY = 4.0 * g_JpgHeight;
constexpr double kMaxScrollX = double(g_GridWidth) * (g_GridX - 3);
constexpr double kMaxScrollY = double(g_GridHeight) * (g_GridY - 6);

// The slot of a server position; the caller checks it lies on the map.
size_t slotOf(int x, int y) { return size_t(x) * g_GridY + size_t(y); }

// The player record, or an empty one before the session has filled it.
const Json& playerRecord() {
    // Static because the function returns a reference, which has to outlive the call.
    static const Json none = Json::object();
    auto pd = PlayerData::hasInstance() ? PlayerData::getInstanse() : nullptr;
    return pd && pd->hasBasicData() ? pd->basicData : none;
}

}  // namespace

std::shared_ptr<Field> Field::create() {
    auto field = std::shared_ptr<Field>(new Field());
    // Kept out of the constructor because build calls ptr(), which needs the object to be owned
    // already.
    field->build();
    return field;
}

void Field::build() {
    setName("Field");
    setContentSize({640, 1136});
    gField = std::static_pointer_cast<Field>(ptr());
    isFirstPos_ = true;
    bgLayer_ = engine::Node::create();
    bgLayer_->setName("FieldBackground");
    tileLayer_ = engine::Node::create();
    tileLayer_->setName("FieldTiles");
    addChild(bgLayer_, -2);
    addChild(tileLayer_, -1);
    // Both layers must exist by now, as MoveToPixel positions them without a null check.
    MoveToPixel(0, 0);
    data_ = Json::object();
    showInfo_ = true;
    isShowLittleMap_ = false;

    layout_ = engine::LayoutLoader::load(kLayout);
    if (layout_.root) {
        addChild(layout_.root);
        // The tile templates stay in the layout, hidden and off the screen.
        tileTemplate_ = layout_.root->getChildByName(kTileName);
        emptyTemplate_ = layout_.root->getChildByName(kEmptyTileName);
        coordinate_ = layout_.root->getChildByName("panel_coordinate");
    } else {
        engine::logf("Field: {} did not load; the map has no controls and no empty tiles", kLayout);
    }
    if (!emptyTemplate_) engine::log("Field: no template panel_building_null; empty land is not drawn");
    taskExeBar_ = TaskExeBar::create(layout_ ? layout_.find("panel_troops") : nullptr);
    if (coordinate_) coordinate_->setVisible(false);
    InitTopUi();
    initLittleMap();

    resData_.clear();
    // One chain head for each map cell, sized so that slotOf of any position on the map is a valid
    // index. It has to be in place before the first record is stored.
    byPosition_.assign(size_t(g_GridX) * g_GridY, nullptr);
    // Zero or less means that no delayed fetch is pending; see tickFetch.
    getdataTime_ = -1;
    wireTouches();
    // MoveToPixel shifts this layer by less than one picture sideways and less than four upwards,
    // so the second column and the upper four rows fill what the shift uncovers.
    for (int column = 0; column < kBackgroundColumns; ++column) {
        for (int row = 0; row < kBackgroundRows; ++row) {
            auto picture = engine::Sprite::create(kBackground);
            picture->setAnchorPoint({0, 0});
            picture->setPosition(float(column * g_JpgWidth), float(row * g_JpgHeight));
            bgLayer_->addChild(picture);
        }
    }

    schedule([this](float dt) { tickFetch(dt); }, 0, kFetchTimer);
    schedule([this](float dt) { tickWorldTask(dt); }, 1.0f, kTaskTimer);
    registerPushes();

    std::random_device seed;
    // Both ends of the range can come up. The lambda is mutable because each draw advances the
    // generator it owns.
    random_ = [engine = std::mt19937(seed())](int lo, int hi) mutable {
        return std::uniform_int_distribution<int>(lo, hi)(engine);
    };
}

void Field::registerPushes() {
    // The handlers hold the map weakly and do nothing once it is gone.
    std::weak_ptr<Field> weak = std::static_pointer_cast<Field>(ptr());
    Connect::register_(kOccupyPush, [weak](const Json& data, int) {
        if (auto self = weak.lock()) self->notifyOccupyWorldInfo(data);
    });
    Connect::register_(kTaskPush, [weak](const Json& data, int) {
        auto self = weak.lock();
        if (!self) return;
        // Replaces just this part of the last reply. The keyed write needs data_ to be an object,
        // which build and onReply both see to.
        self->data_["taskWorldVO"] = data;
        self->freshWorldTask();
    });
}

void Field::onExit() {
    // The timers end with the stage; they are not restarted.
    unschedule(kFetchTimer);
    unschedule(kTaskTimer);
    FieldHidden::stop();  // the developer auto-attack tool ends with the map
    engine::Layer::onExit();
}

void Field::setRandom(RandomInt random) {
    // An empty function is ignored, so the generator in use stays callable.
    if (random) random_ = std::move(random);
}

// ---- the window fetch ---------------------------------------------------------------

void Field::getData(bool load, bool /*isforce*/, std::function<void()> callback) {
    // The first call that finds a position in the player record moves the map there, overriding
    // any centre set before. Until then the flag stays set and fetches use the current centre.
    if (isFirstPos_) {
        const Json& player = playerRecord();
        if (player.contains("x") && player.contains("y")) {
            isFirstPos_ = false;
            const int x = static_cast<int>(std::clamp<int64_t>(JsonRecord::getInt(player, "x"), 0, g_GridX - 1));
            const int y = static_cast<int>(std::clamp<int64_t>(JsonRecord::getInt(player, "y"), 0, g_GridY - 1));
            setCurCenterCell(x + 1, y + 1);
            setHeaderFields(x, y);
        }
    }
    const FieldCell centre = getCurCenterCell();
    std::weak_ptr<Field> weak = std::static_pointer_cast<Field>(ptr());
    Connect::sendMsg(
        kWorldAction, kIntoWorld, Json{{"x", centre.x}, {"y", centre.y}},
        [weak, callback = std::move(callback)](const Json& reply) {
            // If the map has gone, the reply is dropped and the callback does not run; otherwise
            // the callback runs after the reply is stored and shown.
            auto self = weak.lock();
            if (!self) return;
            self->onReply(reply);
            if (callback) callback();
        },
        load);
}

void Field::onReply(const Json& reply) {
    // Anything but an object becomes an empty one, so later keyed reads and writes on data_ have a
    // valid base.
    data_ = reply.is_object() ? reply : Json::object();
    const Json& list = JsonRecord::field(data_, "worldInfoVOs");
    if (!list.is_null() && !list.is_array()) engine::log("Field: intoWorld's worldInfoVOs is no list; taken as empty");
    freshResData(list);
    freshResShow();
    doShowInfo();
    doArrow();
    freshWorldTask();
}

// Merges into the cache: a cell that the list does not mention keeps its old record.
void Field::freshResData(const Json& list) {
    if (!list.is_array()) return;
    for (const auto& record : list) storeRecord(record);
}

// Puts the entry at the front of its cell's chain, since several ids may share a position. The
// entry must already sit at its final address in resData_, because the chain stores that address.
void Field::index(Cached& cached) {
    Cached*& head = byPosition_[slotOf(cached.cell.x, cached.cell.y)];
    cached.nextHere = head;
    head = &cached;
}

// Walks the links rather than the entries, so the head and a later entry are taken out by the same
// assignment. It finds the chain through cached.cell, which must still hold the old position.
void Field::unindex(Cached& cached) {
    for (Cached** link = &byPosition_[slotOf(cached.cell.x, cached.cell.y)]; *link; link = &(*link)->nextHere) {
        if (*link == &cached) {
            *link = cached.nextHere;
            cached.nextHere = nullptr;
            return;
        }
    }
}
void Field::storeRecord(Json record) {
    const auto id = record.is_object() ? JsonRecord::toIntIfAny(JsonRecord::field(record, "id")) : std::nullopt;
    const auto x = id ? JsonRecord::toIntIfAny(JsonRecord::field(record, "x")) : std::nullopt;
    const auto y = id ? JsonRecord::toIntIfAny(JsonRecord::field(record, "y")) : std::nullopt;
    // This check is what keeps the casts to int and the index from slotOf in range below.
    if (!id || !x || !y || *x < 0 || *x >= g_GridX || *y < 0 || *y >= g_GridY) {
        engine::logf("Field: a world cell without a whole id or a position on the map is left out: {}",
                     JsonRecord::dump(record));
        return;
    }
    CellInfo cell;
    cell.x = static_cast<int>(*x);
    cell.y = static_cast<int>(*y);
    cell.playerId = JsonRecord::getInt(record, "playerId");
    cell.resType = JsonRecord::getInt(record, "resType");
    cell.lv = JsonRecord::getInt(record, "lv");
    cell.playerlv = JsonRecord::getInt(record, "playerlv");
    cell.guildId = JsonRecord::getInt(record, "guildId");
    cell.fire = JsonRecord::getInt(record, "fire");
    cell.yieldUp = JsonRecord::getNumber(record, "yieldUp", 1);
    cell.protectTime = JsonRecord::getNumber(record, "protectTime");
    cell.playerName = JsonRecord::getText(record, "playerName");
    auto it = resData_.find(*id);
    if (it != resData_.end()) {
        Cached& cached = it->second;
        const bool moved = cached.cell.x != cell.x || cached.cell.y != cell.y;
        // The order matters: leave the old chain, overwrite the position, then join the new one.
        // An entry that has not moved keeps its place in the chain, so its age there counts from
        // when it joined, not from its last update.
        if (moved) unindex(cached);
        cached.record = std::move(record);
        cached.cell = std::move(cell);
        if (moved) index(cached);
        return;
    }
    auto added = resData_.emplace(*id, Cached{*id, std::move(record), std::move(cell)}).first;
    // Indexed only after the emplace, as the chain needs the address of the stored entry and not
    // that of the temporary.
    index(added->second);
}

void Field::notifyOccupyWorldInfo(const Json& record) {
    storeRecord(record);
    freshResShow();
}

void Field::setProtected(int b) {
    if (!JsonRecord::field(data_, "worldInfoVOs").is_array()) return;
    const Json& player = playerRecord();
    // The cache's records: a push may have replaced the reply's copy since.
    const int protect = b == 1 ? 1 : 0;
    const auto x = JsonRecord::getInt(player, "x"), y = JsonRecord::getInt(player, "y");
    // Clamped to one step beyond the map before narrowing, so a wrong position stays off the map
    // and the loop does not run. Without it, 4294967296 would narrow to 0, a valid column.
    for (Cached* c = at(int(std::clamp<int64_t>(x, -1, g_GridX)), int(std::clamp<int64_t>(y, -1, g_GridY))); c;
         c = c->nextHere) {
        // The raw record and the parsed cell both carry the value and have to agree.
        c->record["protectTime"] = protect;
        c->cell.protectTime = protect;
    }
    freshResShow();
}

void Field::showbyshowres(int x, int y) {
    for (int64_t id : idsAt(x, y)) {
        const Tile* tile = liveTile(id);
        if (tile && !tile->empty && tile->parts.icon) NodeTranslator::bigchangeColor(tile->parts.icon);
    }
}

// Points at the cache's own record, whose content changes when storeRecord takes a newer one for
// that id; null for an unknown id.
const Json* Field::cached(int64_t id) const {
    auto it = resData_.find(id);
    return it == resData_.end() ? nullptr : &it->second.record;
}

Field::Cached* Field::at(int x, int y) const {
    if (x < 0 || x >= g_GridX || y < 0 || y >= g_GridY) return nullptr;
    return byPosition_[slotOf(x, y)];
}

// The chain runs newest first, so ids 5 and then 9 stored on one cell are linked as 9, 5 and
// returned as 5, 9.
std::vector<int64_t> Field::idsAt(int x, int y) const {
    std::vector<int64_t> out;
    for (const Cached* c = at(x, y); c; c = c->nextHere) out.push_back(c->id);
    // Oldest first.
    std::reverse(out.begin(), out.end());
    return out;
}

void Field::tickFetch(float dt) {
    if (getdataTime_ <= 0) return;
    getdataTime_ -= dt;
    if (getdataTime_ <= 0) {
        // Cleared before the fetch so that one countdown fires once. With 0.05 left and a dt of
        // 0.1 the value drops to -0.05 and the fetch goes out on this tick.
        getdataTime_ = -1;
        getData();
    }
}

// ---- scrolling ----------------------------------------------------------------------

void Field::setCurCenterCell(int x, int y) { MoveToGrid(x - g_GridOffsetX, y - g_GridOffsetY); }

FieldCell Field::getCurCell() const {
    return {static_cast<int>(std::floor(mapPosition_.x / g_GridWidth)),
            static_cast<int>(std::floor(mapPosition_.y / g_GridHeight))};
}

// Adds back the offsets that setCurCenterCell takes off, since the scroll position belongs to the
// window's corner cell and not to its centre.
FieldCell Field::getCurCenterCell() const {
    const FieldCell cell = getCurCell();
    return {cell.x + g_GridOffsetX, cell.y + g_GridOffsetY};
}

// Takes the corner cell. Near the border the clamps here and in MoveToPixel win, so the centre
// reached can differ from the one asked for.
void Field::MoveToGrid(int x, int y) {
    x = std::clamp(x, g_EdgeX, g_GridX - g_EdgeX);
    y = std::clamp(y, g_EdgeY, g_GridY - g_EdgeY);
    MoveToPixel(double(x) * g_GridWidth, double(y) * g_GridHeight);
}

void Field::MoveToPixel(double px, double py) {
    // A NaN would pass through std::clamp unchanged and spoil the stored position, so a non-finite
    // axis keeps its present value.
    if (!std::isfinite(px)) px = mapPosition_.x;
    if (!std::isfinite(py)) py = mapPosition_.y;
    px = std::clamp(px, 0.0, kMaxScrollX);
    py = std::clamp(py, 0.0, kMaxScrollY);
    mapPosition_ = {float(px), float(py)};
    tileLayer_->setPosition(float(-px), float(-py + g_StartHeight));
    // Only the remainder is used, so a fixed set of pictures covers the whole map; the tile layer
    // moves by the full distance.
    bgLayer_->setPosition(float(-std::fmod(px, double(g_JpgWidth))),
                          float(-std::fmod(py, kBackgroundPeriodY) + g_StartHeight));
}

bool Field::inWindow(int x, int y) const {
    // Server coordinates against the centre's map numbering: -3..+5 around
    // the server cell at the view centre.
    const FieldCell c = getCurCenterCell();
    // With a range of 5 and the centre at map column 50, server columns 46 to 54 pass; the centre
    // itself is server column 49, hence the uneven reach.
    return std::abs(x - c.x) < gVisibleRange && std::abs(y - c.y) < gVisibleRange;
}
