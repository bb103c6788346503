// The world map's fixed tables: terrains, world tasks and cell kinds.
#include <array>
#include <map>

#include "app/cfg/StringRes.h"
#include "app/data/WorldCellKinds.h"
#include "app/data/gWorldTerrain.h"
#include "app/data/gWorldbuff.h"
#include "app/util/StringTemp.h"
#include "engine/Log.h"

namespace {

// Wraps StringRes::get as a lookup, so the load() of either table without arguments runs the same
// path as the one that is handed a lookup.
TableFile::TextLookup textTables() {
    return [](std::string_view key) { return StringRes::get(key); };
}

// A text copied at load; a missing key leaves it empty, logged.
std::string copied(const TableFile::TextLookup& text, const std::string& key, std::string_view table, bool& ok) {
    // An unset lookup is treated like a missing key, so the row is still made, with an empty text.
    auto value = text ? text(key) : std::nullopt;
    if (!value) {
        engine::logf("{}: no text {}; shown empty", table, key);
        // The flag is only ever lowered here, so one missing text still shows in the result after
        // later keys are found.
        ok = false;
    }
    return value.value_or("");
}

// The rows 1..N made from their fixed parts; false when a text was missing.
template <class Row, class Fixed, size_t N, class Make>
bool fill(std::map<int, Row>& rows, const std::array<Fixed, N>& fixed, Make make) {
    // Emptied first because emplace keeps an existing key: without this a second load would leave
    // the old rows in place.
    rows.clear();
    bool ok = true;
    for (int id = 1; id <= int(N); ++id) {
        // Ids start at 1 and the array at 0, so id 6 reads fixed[5], the last of six.
        Row row = make(id, fixed[static_cast<size_t>(id - 1)], ok);
        // Set here for both tables, so a make function need not fill in the id.
        row.id = id;
        rows.emplace(id, std::move(row));
    }
    // A false result does not mean an empty table: all N rows are stored, some with empty texts.
    return ok;
}

// Rows keyed 1..count.
template <class Row>
const Row* rowOf(const std::map<int, Row>& rows, long long id, int count) {
    // The range is checked on the wide value before the cast; narrowed first, an id such as
    // 4294967297 could turn into 1 and find a row that is not its own.
    if (id < 1 || id > count) return nullptr;
    auto it = rows.find(static_cast<int>(id));
    // The pointer leads into the map, so it must not be kept across a later load or clear, both of
    // which destroy the rows.
    return it == rows.end() ? nullptr : &it->second;
}

}  // namespace

namespace gWorldTerrain {

namespace {

// The parts of a terrain that need no text lookup; views of literals, which lets the whole table
// be constexpr.
struct Fixed {
    std::string_view pic;
    std::string_view attribute;
};

// The pictures do not follow the ids; each id keeps its own.
constexpr std::array<Fixed, kCount> kRows{{
    {"res/pic/world/btn/btn_world_ground_1.png", "armor:0.2,crit:-0.1"},
    {"res/pic/world/btn/btn_world_ground_4.png", "dodge:0.2,armor:-0.1"},
    {"res/pic/world/btn/btn_world_ground_6.png", "atk:0.1,def:0.1"},
    {"res/pic/world/btn/btn_world_ground_5.png", "def:0.2,atk:-0.1"},
    {"res/pic/world/btn/btn_world_ground_3.png", "hit:0.2,dodge:-0.1"},
    {"res/pic/world/btn/btn_world_ground_2.png", "crit:0.2,hit:-0.1"},
}};

// Filled by load and emptied by clear; until the first load, get returns null for every id.
std::map<int, Row> gRows;

}  // namespace

std::string nameKey(long long id) { return "terrain_" + std::to_string(id); }

bool load(const TableFile::TextLookup& text) {
    return fill(gRows, kRows, [&](int id, const Fixed& f, bool& ok) {
        Row row;
        row.name = copied(text, nameKey(id), "gWorldTerrain", ok);
        row.pic = std::string(f.pic);
        row.attributeText = std::string(f.attribute);
        // The attribute list is held in two forms: the plain text above and the table parsed from
        // it here, once per load.
        row.Attribute = StringTemp::strtoTable(f.attribute);
        return row;
    });
}

bool load() { return load(textTables()); }
void clear() { gRows.clear(); }
const Row* get(long long id) { return rowOf(gRows, id, kCount); }

std::string pic(long long id) {
    // Id 0 is an expected value and gets the off-map picture without a log line, unlike the
    // unknown ids below.
    if (id == 0) return std::string(kOffMapPic);
    if (const Row* row = get(id)) return row->pic;
    // Ids above 6 have no terrain: shown as a place without ground.
    engine::logf("gWorldTerrain: no terrain {}; shown as off the map", id);
    // Negative ids end here too, as do 1 to 6 while the table is not loaded.
    return std::string(kOffMapPic);
}

}  // namespace gWorldTerrain

namespace gWorldbuff {

namespace {

struct Fixed {
    std::string_view missionicon;
    std::string_view bufficon;
};

// Rows 1 to 5: the five resources in the order of the cell kinds; 6: experience.
constexpr std::array<Fixed, kCount> kRows{{
    {"res/pic/world/icon/icon_buff_crystal.png", "res/pic/research_center/technology/icon_crystal_up.png"},
    {"res/pic/world/icon/icon_buff_copper.png", "res/pic/research_center/technology/icon_copper_up.png"},
    {"res/pic/world/icon/icon_buff_oil.png", "res/pic/research_center/technology/icon_oil_up.png"},
    {"res/pic/world/icon/icon_buff_iron.png", "res/pic/research_center/technology/icon_iron_up.png"},
    {"res/pic/world/icon/icon_buff_ore.png", "res/pic/research_center/technology/icon_ore_up.png"},
    {"res/pic/world/icon/icon_buff_exp.png", "res/pic/battle/icon/icon_exp.png"},
}};

std::map<int, Row> gRows;

}  // namespace

// Each row takes two texts, and their keys are built differently: row 3 reads "worldtaskname_3"
// but "worldbuff_des3", without the second underscore.
bool load(const TableFile::TextLookup& text) {
    return fill(gRows, kRows, [&](int id, const Fixed& f, bool& ok) {
        Row row;
        row.name = copied(text, "worldtaskname_" + std::to_string(id), "gWorldbuff", ok);
        row.desc = copied(text, "worldbuff_des" + std::to_string(id), "gWorldbuff", ok);
        row.missionicon = std::string(f.missionicon);
        row.bufficon = std::string(f.bufficon);
        return row;
    });
}

bool load() { return load(textTables()); }
void clear() { gRows.clear(); }
const Row* get(long long id) { return rowOf(gRows, id, kCount); }

}  // namespace gWorldbuff

namespace {

// Name key and picture sit in one record, so resName and resIcon cannot get out of step over which
// kind an index means.
struct Kind {
    std::string_view name;
    std::string_view icon;
};

// The picture files of the resources are named crystal, copper, oil, iron, ore.
constexpr std::array<Kind, WorldCellKinds::kLastKind> kKinds{{
    {"crystal", "res/pic/world/building/icon_crystal.png"},
    {"ferrum", "res/pic/world/building/icon_copper.png"},
    {"oil", "res/pic/world/building/icon_oil.png"},
    {"lead", "res/pic/world/building/icon_iron.png"},
    {"titanium", "res/pic/world/building/icon_ore.png"},
    {"Rebel_name1", "res/pic/world/army/icon_army_1.png"},
    {"Rebel_name2", "res/pic/world/army/icon_army_2.png"},
    {"Rebel_name3", "res/pic/world/army/icon_army_3.png"},
    {"Rebel_name4", "res/pic/world/army/icon_army_4.png"},
    {"Rebel_name5", "res/pic/world/army/icon_army_5.png"},
    {"Rebel_name6", "res/pic/world/army/icon_army_6.png"},
}};

// Maps a kind to its record, shifted by one: kind 6, the first rebel camp, is kKinds[5] with
// "Rebel_name1". Kind 0 and anything above 11 give null, which both callers turn into an absent
// value.
const Kind* kindOf(long long resType) {
    if (resType < 1 || resType > WorldCellKinds::kLastKind) return nullptr;
    return &kKinds[static_cast<size_t>(resType - 1)];
}

}  // namespace

namespace resName {
// The view points at a string literal, so callers may keep it for as long as the program runs.
std::optional<std::string_view> get(long long resType) {
    const Kind* k = kindOf(resType);
    return k ? std::optional(k->name) : std::nullopt;
}
}  // namespace resName

namespace resIcon {
std::optional<std::string_view> get(long long resType) {
    const Kind* k = kindOf(resType);
    return k ? std::optional(k->icon) : std::nullopt;
}
}  // namespace resIcon
