#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The army-group store's goods, keyed "templateId_tab" (tab 0 props, 1 gems):
// what one exchange gives, its limit, its price in contribution and the
// army-group level that unlocks it.
namespace gGuildstore {

inline constexpr int kPropsTab = 0;
inline constexpr int kGemTab = 1;

// The kinds of goods, as reward types name them.
inline constexpr int kItem = 1;
inline constexpr int kPart = 2;
inline constexpr int kUnit = 3;

struct Row {
    std::string key;
    int order = 0;
    int count = 0;    // quantity per exchange
    int excount = 0;  // exchange limit
    int contr = 0;    // price in personal contribution
    int unlocklv = 0;
    int type = 0;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.key);
        v("order", s.order);
        v("count", s.count);
        v("excount", s.excount);
        v("contr", s.contr);
        v("unlocklv", s.unlocklv);
        v("type", s.type);
    }
};

inline constexpr std::string_view kFile = "guildstore.json";

inline TableFile::Table<Row, TableFile::Keys::pair> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// The row of a template id in a tab, or null.
const Row* find(int templateId, int tab);

// The template ids in display order: by unlock level, then by order; ids
// without a row of the tab go last in the order given.
std::vector<int> sorted(const std::vector<int>& templateIds, int tab);

}  // namespace gGuildstore
