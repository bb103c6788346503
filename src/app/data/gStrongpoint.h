#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The 180 strongpoints of the territory war, nine a territory. The name is
// the text copied from the language table at load.
namespace gStrongpoint {

struct Row {
    int id = 0;
    int terrid = 0;  // territory 1 to 20
    int type = 0;    // kind 1 to 5
    int x = 0;       // centre on the territory's map panel
    int y = 0;
    std::string name;
    std::string pic;
    double occupy = 0;
    std::string nameKey;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("terrid", s.terrid);
        v("type", s.type);
        v.object("coordinate", [&](auto& c) {
            c("x", s.x);
            c("y", s.y);
        });
        v.copied("name", s.name, s.nameKey);
        v("pic", s.pic);
        v("occupy", s.occupy);
    }
};

inline constexpr std::string_view kFile = "strongpoint.json";
inline constexpr int kCount = 180;
inline constexpr int kPerTerritory = 9;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// The rows of one territory, in id order.
std::vector<const Row*> territory(int terrid);
// The key of a kind's label ("occupy_type_" and the kind).
std::string kindLabelKey(int type);
// A march holding the strongpoint: the kind label, then the name in parentheses.
std::string marchLabel(const Row& row, const TableFile::TextLookup& text);
// Copies every field of the row whose id is the record's `id` into the
// server's strongpoint record, replacing fields of the same name; false (and
// the record unchanged) when the record has no id or the id has no row.
bool mergeInto(engine::Json& record);

}  // namespace gStrongpoint
