#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Touch.h"
#include "engine/Types.h"

class TaskExeBar;

// The world's size and drawing grid.
inline constexpr int g_GridX = 400;
inline constexpr int g_GridY = 400;
inline constexpr int g_GridWidth = 160;
inline constexpr int g_GridHeight = 120;
// Map pixel row 0 is drawn this far above the layer's bottom edge.
inline constexpr int g_StartHeight = 100;
// From the bottom-left cell of the view to the centre cell.
inline constexpr int g_GridOffsetX = 2;
inline constexpr int g_GridOffsetY = 4;
inline constexpr int g_EdgeX = 0;
inline constexpr int g_EdgeY = 0;
inline constexpr int g_JpgWidth = 960;
inline constexpr int g_JpgHeight = 360;
// A tile tap lasts less than this (seconds).
inline constexpr double g_ClickTime = 0.2;
// From the end of a touch on the map to the window fetch (seconds).
inline constexpr double g_MoveTime = 0.5;
// Half-width of the visible window, exclusive.
inline constexpr int gVisibleRange = 5;

// A cell in the map's numbering (server coordinates plus one on each axis).
struct FieldCell {
    int x = 0;
    int y = 0;
    bool operator==(const FieldCell&) const = default;
};

// The world map layer, the city's third page: the cells around a scroll
// position, fetched (WorldAction intoWorld) whenever the view comes to rest,
// cached by id and by position, and drawn as tiles in a 9 x 9 window.
//
// Three numberings: server coordinates (0..399, records, requests, texts),
// map pixels (the tile layer; the cell at server (x, y) stands at
// ((x + 1) * 160, (y + 1) * 120)) and map cells (pixels / cell size, so
// server + 1).
class Field : public engine::Layer {
public:
    using Json = engine::Json;
    static constexpr const char* kWorldAction = "WorldAction";
    static constexpr const char* kIntoWorld = "intoWorld";
    static constexpr const char* kTransferBase = "transferBase";
    static constexpr const char* kOccupyPush = "notifyOccupyWorldInfo";
    static constexpr const char* kTaskPush = "notifyTaskWorld";
    static constexpr const char* kLayout = "csd/world/ui_world_main.csb";
    static constexpr const char* kPoolName = "mapTile";
    static constexpr const char* kTileName = "panel_building";
    static constexpr const char* kEmptyTileName = "panel_building_null";
    static constexpr const char* kBackground = "pic/world/panel/map_world_map.jpg";
    static constexpr const char* kHighlight = "pic/common/panel/outline_arrange_orange.png";
    static constexpr int kRelocationGold = 98;
    // Relocation payments of transferBase.
    static constexpr int kPayGold = 1;
    static constexpr int kPayItem = 2;

    // Makes the layer and names it in gField.
    static std::shared_ptr<Field> create();
    std::string typeName() const override { return "Field"; }
    void onExit() override;

    // --- the window fetch ---
    // Sends intoWorld for the centre cell (map numbering), with the wait
    // layer when `load`. `isforce` has no effect. The first call (and the
    // first after the locate button) centres the map on the own base.
    void getData(bool load = false, bool isforce = false, std::function<void()> callback = {});
    // Stores the records in the cache (each replaces the one of its id).
    void freshResData(const Json& list);
    // The push: one record replaces its cached one; the window is redrawn.
    void notifyOccupyWorldInfo(const Json& record);
    // The own base's protection (1 on, else off) on the cached record at its
    // position; then a redraw. Nothing before the first reply.
    void setProtected(int b);
    // Flashes the picture of the drawn non-empty tile at server (x, y).
    void showbyshowres(int x, int y);

    // --- scrolling ---
    void setCurCenterCell(int x, int y);
    FieldCell getCurCenterCell() const;
    FieldCell getCurCell() const;
    void MoveToGrid(int x, int y);
    void MoveToPixel(double px, double py);
    const engine::Vec2& mapPosition() const { return mapPosition_; }

    // --- tiles ---
    // Draws the cached cells of the visible window.
    void freshResShow();
    // Removes the tiles whose cell lies outside the visible window.
    void autoRemoveRes();
    // The terrain picture of a terrain id (0: off the map).
    static std::string getTerrainRes(long long id);
    // The tile picture of a cell kind (0: the plain base picture).
    static std::string getGridIcon(long long resType, long long playerLv);
    // The base picture of a player level.
    static std::string getBaseIcon(long long playerLv);
    // The level frame of an output multiplier (already raised to 1).
    static std::string getLevelFrame(double yieldUp);

    // --- header, little map, arrow, world task (least entry points) ---
    void InitTopUi();
    void initLittleMap();
    void showLittleMap(bool isShow);
    void freshLittleMapPosition();
    void showCoordinate();
    void hideCoordinate();
    void doArrow();
    void freshWorldTask();
    void doShowInfo();

    // The troop-task bar of the map.
    std::shared_ptr<TaskExeBar> taskExeBar() const { return taskExeBar_; }

    // A whole number from lo to hi (both included); flames' offsets.
    using RandomInt = std::function<int(int lo, int hi)>;
    void setRandom(RandomInt random);

    // --- state, for the screens that need it and for tests ---
    const Json& data() const { return data_; }
    const Json* cached(int64_t id) const;
    size_t cacheSize() const { return resData_.size(); }
    // The ids cached at a server position.
    std::vector<int64_t> idsAt(int x, int y) const;
    // The drawn tile of an id (either kind); null when none.
    engine::NodePtr tileOf(int64_t id) const;
    size_t tileCount() const { return tiles_.size(); }
    const engine::NodePtr& tileLayer() const { return tileLayer_; }
    const engine::NodePtr& bgLayer() const { return bgLayer_; }
    const engine::LayoutResult& layout() const { return layout_; }
    bool isFirstPos() const { return isFirstPos_; }
    double getdataTime() const { return getdataTime_; }
    bool showInfo() const { return showInfo_; }
    bool isShowLittleMap() const { return isShowLittleMap_; }
    // The header's X and Y fields (server coordinates).
    int headerX() const { return headerX_; }
    int headerY() const { return headerY_; }

protected:
    Field() = default;

private:
    // The fields of a cell the map draws, read once when it is stored.
    struct CellInfo {
        int x = 0;  // server coordinates
        int y = 0;
        int64_t playerId = 0, resType = 0, lv = 0, playerlv = 0, guildId = 0, fire = 0;
        double yieldUp = 1, protectTime = 0;
        std::string playerName;
    };
    struct Cached {
        int64_t id = 0;
        Json record;
        CellInfo cell;
        Cached* nextHere = nullptr;  // another cell cached at the same position
    };
    // The parts of a non-empty tile, looked up once per tile.
    struct TileParts {
        engine::NodePtr icon, level, levelText, plate, name, guild, flag, shell;
    };
    struct Tile {
        engine::NodePtr node;
        bool empty = false;
        bool pooled = false;  // from the tile pool (release hooks apply)
        bool flames = false;  // flames may stand on it
        int x = 0;            // server coordinates
        int y = 0;
        TileParts parts;
    };

    void build();
    void registerPushes();
    void onReply(const Json& reply);
    void storeRecord(Json record);
    void index(Cached& cached);
    void unindex(Cached& cached);
    // The first cached cell at a server position (then nextHere); null when none.
    Cached* at(int x, int y) const;
    void tickFetch(float dt);
    void tickWorldTask(float dt);
    bool inWindow(int x, int y) const;
    void setHeaderFields(int x, int y);

    // Tiles.
    void drawCell(int64_t id, Cached& cached, int64_t ownId, int64_t ownGuild);
    Tile* takeTile(int64_t id, bool empty, int x, int y);
    void placeTile(Tile& tile, int x, int y);
    void drawPoint(Tile& tile, Cached& cached, int64_t ownId);
    void drawBase(Tile& tile, const CellInfo& cell, int64_t ownGuild);
    void setFlames(Tile& tile, bool burning);
    void applyInfo(const Tile& tile);
    void removeTile(int64_t id);
    Tile* liveTile(int64_t id);

    // Input.
    void wireTouches();
    void wireTile(const engine::NodePtr& tile, int64_t id);
    void onTileTapped(int64_t id);
    void relocate(int x, int y, const engine::NodePtr& tile);
    void askRelocation(int x, int y);
    void sendTransfer(int x, int y, int type);

    bool isFirstPos_ = true;
    bool touchBegin_ = false;
    bool showInfo_ = true;
    bool isShowLittleMap_ = false;
    double getdataTime_ = -1;
    int headerX_ = 0, headerY_ = 0;
    engine::Vec2 mapPosition_;
    Json data_ = Json::object();
    // The cell cache by id, and its cells by server position, one slot a
    // cell of the world (the cache's elements stay where they are: it never
    // drops one).
    std::unordered_map<int64_t, Cached> resData_;
    std::vector<Cached*> byPosition_;
    std::unordered_map<int64_t, Tile> tiles_;
    engine::NodePtr bgLayer_, tileLayer_;
    engine::LayoutResult layout_;
    engine::NodePtr emptyTemplate_, tileTemplate_;
    engine::NodePtr coordinate_;
    std::shared_ptr<TaskExeBar> taskExeBar_;
    RandomInt random_;
};

// The world map layer of the running city; empty before one is made.
extern std::weak_ptr<Field> gField;
