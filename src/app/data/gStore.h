#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// Gold prices of the items sold, keyed by item id.
namespace gStore {

struct Row {
    int id = 0;
    int price = 0;  // gold for one item

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("price", s.price);
    }
};

inline constexpr std::string_view kFile = "store.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;
std::optional<int> price(int itemId);

// The store tab: the items on sale, ascending by id, of the chosen bag tab;
// items without an item row or a price are left out (with a log line).
std::vector<int> storeTab(std::span<const int> onSale, int tab);

}  // namespace gStore
