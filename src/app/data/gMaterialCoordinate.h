#pragma once

#include <optional>
#include <string_view>

#include "app/data/TableFile.h"
#include "engine/Types.h"

// The spots of the base map where an air-drop box may land, keyed 1, 2, ...
// Each is a point in the coordinates of the base map's home-map node.
namespace gMaterialCoordinate {

struct Row {
    int id = 0;
    double x = 0;
    double y = 0;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v.object("pos", [&](auto& c) {
            c("x", s.x);
            c("y", s.y);
        });
    }
};

inline constexpr std::string_view kFile = "MaterialCoordinate.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// The number of spots: the ids from 1 up to the first gap.
int count();
// The spot of an index; absent for an index without a row or with a point
// far off any map.
std::optional<engine::Vec2> pos(long long index);

}  // namespace gMaterialCoordinate
