/*
 * Reads the shared whole-number settings into a map and answers the lucky-draw questions from it.
 * The draw type is appended to a key prefix, so type 2 reads "lottery2" and "lettery_unlock2". A
 * missing setting is passed on as absent, not as 0.
 */
#include "app/data/CommonData.h"

#include "app/data/TableFile.h"

namespace CommonData {

void Settings::fill(const TableFile::Json& doc, const TableFile::TextLookup&) {
    TableFile::RowReader reader(file(), "settings", doc);
    for (const auto& [key, value] : doc.items()) {
        if (auto v = reader.optionalInteger(key)) values_.emplace(key, *v);
    }
}

std::optional<int> get(std::string_view key) {
    const auto& values = table.values();
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

const std::map<std::string, int, std::less<>>& values() { return table.values(); }

std::optional<int> coinsPerDraw(int drawType) { return get("lottery" + std::to_string(drawType)); }
std::optional<int> unlockLevel(int drawType) { return get("lettery_unlock" + std::to_string(drawType)); }

bool drawLocked(int drawType, int playerLv) {
    auto level = unlockLevel(drawType);
    // Without a setting the draw cannot be told open, so it stays locked.
    return !level || playerLv < *level;
}

std::optional<int> goldForMissingCoins(int drawType, int coinsOwned) {
    auto coins = coinsPerDraw(drawType);
    auto price = get("lukymoney");
    if (!coins || !price) return std::nullopt;
    // Widened before subtracting and multiplying so the price cannot overflow int. A negative
    // balance counts as 0: with 20 coins needed, 12 owned and a price of 5, the result is 8 * 5 =
    // 40.
    const long long missing = static_cast<long long>(*coins) - (coinsOwned > 0 ? coinsOwned : 0);
    return missing > 0 ? TableFile::saturated(missing * *price) : 0;
}

}  // namespace CommonData
