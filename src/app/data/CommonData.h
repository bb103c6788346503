#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/data/TableFile.h"

// The shared settings: lucky-draw prices and unlock levels, the parts hunt's
// ranking threshold.
namespace CommonData {

inline constexpr std::string_view kFile = "CommonData.json";

// One object of whole-number settings; members of another type are logged and left out.
class Settings final : public TableFile::AnyTable {
public:
    using AnyTable::AnyTable;

    const std::map<std::string, int, std::less<>>& values() const { return values_; }
    void clear() override { values_.clear(); }

protected:
    void fill(const TableFile::Json& doc, const TableFile::TextLookup&) override;

private:
    std::map<std::string, int, std::less<>> values_;
};

inline Settings table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
// The setting under the key ("lukymoney", "lottery1", ...); absent when there is none.
std::optional<int> get(std::string_view key);
const std::map<std::string, int, std::less<>>& values();

// Lucky draw of type 1 (normal) or 2 (senior): the coins one draw uses, the
// player level that opens it, and the gold for the coins missing.
std::optional<int> coinsPerDraw(int drawType);
std::optional<int> unlockLevel(int drawType);
bool drawLocked(int drawType, int playerLv);
std::optional<int> goldForMissingCoins(int drawType, int coinsOwned);

}  // namespace CommonData
