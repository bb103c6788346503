#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"
#include "engine/Types.h"

// The six terrains of the world map, keyed by terrain id 1 to 6 (0 is a
// place off the map and has no row). The name is the text of "terrain_" and
// the id, copied at load; the attributes are combat attribute keys (also the
// keys of their labels) with signed fractions (0.2 is +20 %).
namespace gWorldTerrain {

struct Row {
    int id = 0;
    std::string name;
    std::string pic;
    std::string attributeText;  // "key:value,key:value"
    engine::Json Attribute;     // the text read into key -> number
};

inline constexpr int kCount = 6;
// The picture of a place off the map.
inline constexpr std::string_view kOffMapPic = "res/pic/world/btn/btn_cancel.png";

// Fills the rows, names looked up now. True when every name was found.
bool load(const TableFile::TextLookup& text);
bool load();
void clear();
// The row of the id; null outside 1..6 or before loading.
const Row* get(long long id);
// The terrain picture: the off-map picture for 0, else the row's picture;
// an id without a row gets the off-map picture too (logged).
std::string pic(long long id);
// The name key of an id ("terrain_" and the id), as the mail reader builds it.
std::string nameKey(long long id);

}  // namespace gWorldTerrain
