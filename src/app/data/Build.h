#pragma once

#include <string_view>

#include "app/data/TableFile.h"

// What the first construction of an outskirts building costs and how long it
// takes, keyed by building id (14 to 17).
namespace Build {

struct Row {
    int id = 0;
    int type = 0;    // the id again; not read
    int ferrum = 0;  // iron ore
    int oil = 0;
    int lead = 0;
    double time = 0;  // seconds

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("type", s.type);
        v("ferrum", s.ferrum);
        v("oil", s.oil);
        v("lead", s.lead);
        v("time", s.time);
    }
};

inline constexpr std::string_view kFile = "build.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace Build
