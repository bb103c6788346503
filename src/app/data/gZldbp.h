#pragma once

#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The ways to raise combat power of the combat-power race (keys 1 to 5): the
// button title and description (their texts), the refusal tip (kept as its
// key) and the jump code the button hands the jump router.
namespace gZldbp {

struct Row {
    int id = 0;
    std::string name;
    std::string nameKey;
    std::string desc;
    std::string descKey;
    std::string jumptip;
    std::string jump;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v.copied("name", s.name, s.nameKey);
        v.copied("desc", s.desc, s.descKey);
        v("jumptip", s.jumptip);
        v("jump", s.jump);
    }
};

inline constexpr std::string_view kFile = "zldbp.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

}  // namespace gZldbp
