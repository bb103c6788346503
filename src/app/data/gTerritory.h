#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The 20 territories of the territory war and their neighbours. The name is
// a text key, looked up when drawn.
namespace gTerritory {

struct Row {
    int id = 0;
    std::string adjoinNO;  // neighbour ids joined by ","
    std::string name;      // text key
    int type = 0;          // tier 1 to 4
    int rewardgold = 0;
    double rewardpro = 0;
    int upkeepcost = 0;
    std::string earapic;
    std::string t_map;  // background of the strongpoint map

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("adjoinNO", s.adjoinNO);
        v("name", s.name);
        v("type", s.type);
        v("rewardgold", s.rewardgold);
        v("rewardpro", s.rewardpro);
        v("upkeepcost", s.upkeepcost);
        v("earapic", s.earapic);
        v("t_map", s.t_map);
    }
};

inline constexpr std::string_view kFile = "territory.json";
inline constexpr int kCount = 20;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
// A row by a server id, which may be anything: null unless 1 to 20 has a row.
const Row* find(int64_t id);
inline constexpr TableFile::RowsOf<table> rows;

// The neighbours of a territory in table order; pieces that are not ids are skipped.
std::vector<int> neighbours(int id);
// The territory's name text; "" for an id without a row.
std::string nameText(int64_t id);

}  // namespace gTerritory
