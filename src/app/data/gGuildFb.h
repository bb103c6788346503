#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The army-group dungeon's 25 stages, keyed "chapter_stage" ("1_1" .. "5_5").
// The name is the text copied from the language table at load.
namespace gGuildFb {

struct Row {
    std::string key;
    int id = 0;  // 5 x (chapter - 1) + stage
    std::string fbname;
    std::string icon;  // one path, or five joined by ";", each without its ".png"
    int expguild = 0;
    std::string fbnameKey;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.key);
        v("id", s.id);
        v.copied("fbname", s.fbname, s.fbnameKey);
        v("icon", s.icon);
        v("expguild", s.expguild);
    }
};

inline constexpr std::string_view kFile = "guildFb.json";
inline constexpr int kChapters = 5;
inline constexpr int kStagesPerChapter = 5;

inline TableFile::Table<Row, TableFile::Keys::pair> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;
std::string key(int chapter, int stage);

// The stage's pictures with ".png": the main one first, then the extra ones
// drawn behind it (the last the furthest back).
std::vector<std::string> pictures(const Row& row);

}  // namespace gGuildFb
