#include "app/data/CommonData.h"

#include "app/data/TableFile.h"

namespace CommonData {

namespace {

std::map<std::string, int, std::less<>> gValues;

}  // namespace

bool load() {
    gValues.clear();
    auto doc = TableFile::readObject(kFile);
    if (!doc) return false;
    TableFile::RowReader reader(kFile, "settings", *doc);
    for (const auto& [key, value] : doc->items()) {
        if (auto v = reader.optionalInteger(key)) gValues.emplace(key, *v);
    }
    return true;
}

void clear() { gValues.clear(); }

std::optional<int> get(std::string_view key) {
    auto it = gValues.find(key);
    if (it == gValues.end()) return std::nullopt;
    return it->second;
}

const std::map<std::string, int, std::less<>>& values() { return gValues; }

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
    int missing = *coins - (coinsOwned > 0 ? coinsOwned : 0);
    return missing > 0 ? missing * *price : 0;
}

}  // namespace CommonData
