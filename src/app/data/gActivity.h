#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The activity catalogue of the activity centre, keyed by activity id: the
// row's title and rule text, its icon, its place on the activities tab and
// whether a glow turns over the icon.
namespace gActivity {

struct Row {
    int id = 0;
    std::string name;  // the title's text (the key is kept in nameKey)
    std::string nameKey;
    std::string desc;  // the rule text, read by the event windows
    std::string descKey;
    std::string icon;
    int order = 0;       // ascending on the activities tab
    int animatiaon = 0;  // 1: the rotating glow over the icon

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v.copied("name", s.name, s.nameKey);
        v.copied("desc", s.desc, s.descKey);
        v("icon", s.icon);
        v("order", s.order);
        v("animatiaon", s.animatiaon);
    }
};

inline constexpr std::string_view kFile = "activity.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::Find<table> find;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gActivity
