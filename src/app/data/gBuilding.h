#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The building catalogue, ids 1 to 18. Text fields hold language keys.
namespace gBuilding {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Row {
    int id = 0;
    std::string name;  // key "Building_Name_" id
    std::string dec;   // key "Building_Description_" id
    std::string icon;
    std::string pic;
    std::string stand;
    std::string position;     // point text, offset of an outskirts plot's button
    std::string lvposition;   // point text, level badge
    std::string proposition;  // point text, construction bar
    std::string art;          // animation descriptors joined by "@"; "0" for none
    std::string c_art;
    int lv = 0;  // 1 with levels, 0 without
    double basere = 0, fecoe = 0, oilcoe = 0, leadcoe = 0;
    int unlock = 0;  // command-centre level at which the building opens
    double time = 0;
    double timecoe = 0;
    std::string unlockdes;  // key of the locked notice; "0" when open from the start
    std::string openAudio;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("name", s.name);
        v("dec", s.dec);
        v("icon", s.icon);
        v("pic", s.pic);
        v("stand", s.stand);
        v("position", s.position);
        v("lvposition", s.lvposition);
        v("proposition", s.proposition);
        v("art", s.art, "0");
        v("c_art", s.c_art, "0");
        v("lv", s.lv);
        v("basere", s.basere);
        v("fecoe", s.fecoe);
        v("oilcoe", s.oilcoe);
        v("leadcoe", s.leadcoe);
        v("unlock", s.unlock);
        v("time", s.time);
        v("timecoe", s.timecoe);
        v("unlockdes", s.unlockdes, "0");
        v("openAudio", s.openAudio);
    }
};

inline constexpr std::string_view kFile = "Building.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

bool hasLevels(const Row& row);
// A point text of exactly two numbers separated by ","; (0, 0) for anything else.
Point parsePoint(std::string_view text);
// The offset of an outskirts plot's button: the first two parts of `position`
// when it splits into at least two; absent otherwise.
std::optional<Point> positionOffset(const Row& row);
// An outskirts building's picture: `stand` unless it is empty or "0.png", else `pic`.
std::string outskirtsPicture(const Row& row);
// The animation descriptors of `art` or `c_art`; none for "0" or "".
std::vector<std::string> animations(std::string_view descriptors);

// Seconds to raise a building to `level`: max(1, ceil(L^2.7 x timecoe x
// (0.01 L + 0.3) / (1 + buildAdd)) - 3).
int upgradeTime(int level, double timecoe, double buildAdd);
// The same for a building of the table; absent when the id has no row.
std::optional<int> upgradeTime(int level, int buildingId, double buildAdd);

// The locked notice: the text of `unlockdes` formatted with `unlock`; absent
// for "0" or a key without a text.
std::optional<std::string> lockedNotice(const Row& row, const TableFile::TextLookup& text);

}  // namespace gBuilding
