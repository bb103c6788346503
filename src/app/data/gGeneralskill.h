#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The general skills, keyed by skill id. Names and descriptions are copied
// from the language table when the table is built; a description is a
// template with one placeholder for the effect value.
namespace gGeneralskill {

struct Row {
    int id = 0;
    std::string icon;
    std::string skillname;
    std::string skilldes;
    std::string effect;  // kind ":" what one level adds ("dam:0.25", "point:10")
    std::string type;    // not read by the client
    std::string skillnameKey, skilldesKey;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("icon", s.icon);
        v.copied("skillname", s.skillname, s.skillnameKey);
        v.copied("skilldes", s.skilldes, s.skilldesKey);
        v("effect", s.effect);
        v("type", s.type);
    }
};

inline constexpr std::string_view kFile = "Generalskill.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gGeneralskill
