/*
 * Parses the item needs of unit rows and derives lists, text keys and picture paths from them.
 * Loading the table runs Row::finish on each row once its fields are read, so later callers use
 * the parsed needs without parsing again. The lists hold pointers into the table's rows, so they
 * must be dropped before the table is cleared or loaded again.
 */
#include "app/data/Tank.h"

#include "app/cfg/TextTemplate.h"

namespace Tank {

namespace {

std::vector<const Row*> listWhere(bool (*keep)(const Row&)) {
    std::vector<const Row*> out;
    for (const Row* row : listFromFirst()) {
        if (keep(*row)) out.push_back(row);
    }
    return out;
}

}  // namespace

// A dropped entry shows as a difference in counts: "42:2,x" has two pieces but gives one need, so
// it is logged.
void Row::finish(Row& row, const TableFile::RowReader& r) {
    row.needItems = parseNeedItem(row.needItem);
    if (row.needItem != "0" && !row.needItem.empty()) {
        if (row.needItems.size() != TableFile::pieceCount(row.needItem, ','))
            r.problem("some entries of \"needItem\" are not item:count; left out");
    }
}

std::vector<const Row*> listFromFirst() {
    std::vector<const Row*> out;
    // The first gap ends the list: with ids 1, 2 and 4 it holds 1 and 2.
    for (int id = 1;; ++id) {
        const Row* row = get(id);
        if (!row) return out;
        out.push_back(row);
    }
}

bool isMadeInFactories(const Row& row) { return row.position == 1 || row.position == 3; }
bool isMadeInRefitWorkshop(const Row& row) { return row.position == 2 || row.position == 3; }
std::vector<const Row*> factoryList() { return listWhere(isMadeInFactories); }
std::vector<const Row*> refitList() { return listWhere(isMadeInRefitWorkshop); }

std::vector<ItemNeed> parseNeedItem(std::string_view text) {
    std::vector<ItemNeed> out;
    if (text.empty() || text == "0") return out;
    for (std::string_view entry : TableFile::split(text, ',')) {
        auto parts = TableFile::split(entry, ':');
        if (parts.size() != 2) continue;
        auto item = TableFile::wholeNumber(parts[0]);
        auto count = TableFile::wholeNumber(parts[1]);
        if (!item || !count || *item <= 0 || *count <= 0) continue;
        out.push_back({*item, *count});
    }
    return out;
}

bool hasShell(const Row& row) { return !row.anim_shell.empty() && row.anim_shell != "0"; }

std::string kindKey(int type) {
    switch (type) {
        case 1:
            return "tank";
        case 2:
            return "destroyer";
        case 3:
            return "autogun";
        case 4:
            return "rocket";
        default:
            return {};
    }
}

std::string attackTypeKey(int type) { return "attacktype_" + std::to_string(type); }

std::string attackTypeIcon(int type) {
    // The picture's number is one above the type: type 1 gives "..._2.png". Adding 1LL widens the
    // sum, so the largest int does not overflow.
    return "res/pic/common/icon/tank/btn_tank_attribute_" + std::to_string(type + 1LL) + ".png";
}

std::string titleColorName(const Row& row) {
    if (row.color < 1 || row.color > 8) return {};
    return "TankTitleColor" + std::to_string(row.color);
}

std::string nameText(const Row& row, const TableFile::TextLookup& text) {
    // Calling an empty std::function throws, so a missing lookup is tested first and gives an
    // empty text.
    auto t = text ? text(row.name) : std::nullopt;
    return t ? *t : std::string();
}

std::string description(const Row& row, const TableFile::TextLookup& text) {
    auto t = text ? text(row.dec) : std::nullopt;
    return t ? TextTemplate::format(*t, {row.load}) : std::string();
}

}  // namespace Tank
