#include "app/data/CommonData.h"

#include "app/data/TableFile.h"

namespace CommonData {

namespace {

// One object of whole-number settings; members of another type are logged and left out.
class Settings final : public TableFile::AnyTable {
public:
    using AnyTable::AnyTable;

    const std::map<std::string, int, std::less<>>& values() const { return values_; }
    void clear() override { values_.clear(); }

protected:
    void fill(const TableFile::Json& doc, const TableFile::TextLookup&) override {
        TableFile::RowReader reader(file(), "settings", doc);
        for (const auto& [key, value] : doc.items()) {
            if (auto v = reader.optionalInteger(key)) values_.emplace(key, *v);
        }
    }

private:
    std::map<std::string, int, std::less<>> values_;
};

Settings gSettings(kFile);

}  // namespace

bool load() { return gSettings.load(); }
void clear() { gSettings.clear(); }
TableFile::AnyTable& table() { return gSettings; }

std::optional<int> get(std::string_view key) {
    const auto& values = gSettings.values();
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

const std::map<std::string, int, std::less<>>& values() { return gSettings.values(); }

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
    const long long missing = static_cast<long long>(*coins) - (coinsOwned > 0 ? coinsOwned : 0);
    return missing > 0 ? TableFile::saturated(missing * *price) : 0;
}

}  // namespace CommonData
