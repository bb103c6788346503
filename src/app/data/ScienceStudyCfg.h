#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The science centre's technologies, ids 1 to 17; the id is the `type` the
// server names a technology by. Each row has the factors of its research time
// and of its five resource costs; the figures of a level come from them and
// the output table (gDataResourse).
namespace ScienceStudyCfg {

// One cost factor: a resource key and the factor (0: not needed).
struct Cost {
    std::string type;
    double count = 0;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v("type", s.type);
        v("count", s.count);
    }
};

struct Row {
    int id = 0;
    std::string icon;
    std::string name;        // text key
    std::string descript;    // text key
    int unlock = 0;          // science-centre level before it can be researched at all
    double time = 0;         // research time factor
    std::vector<Cost> cost;  // crystal, ferrum, oil, lead, titanium, in that order

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("icon", s.icon);
        v("name", s.name);
        v("descript", s.descript);
        v("unlock", s.unlock);
        v("time", s.time);
        v.list("cost", s.cost, "a cost");
    }

    // Every row has the five costs in the fixed order.
    static void finish(Row& row, const TableFile::RowReader& reader);
};

inline constexpr std::string_view kFile = "ScienceStudyCfg.json";
// The requirement of the science centre's level and of the prestige level.
inline constexpr std::string_view kCentreNeed = "5";
inline constexpr std::string_view kPrestigeNeed = "prestige";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// One requirement of a level: kCentreNeed, kPrestigeNeed or a resource key.
struct Need {
    std::string type;
    long long count = 0;
    bool operator==(const Need&) const = default;
};

// What reaching a level takes: whole seconds and the requirements in order
// (science centre, prestige, then each resource of a factor above 0).
struct LevelInfo {
    long long time = 0;
    std::vector<Need> cost;
};

// The output table's column of a resource key (the building making it): 10
// crystal, 14 ferrum, 15 oil, 16 lead, 17 titanium; 0 for another key.
int resourceBuilding(std::string_view key);

// The requirements of level `level` (getLevelInfo) with the science centre at
// `centreLevel` and the research bonus `techAdd`. The amounts are formed in
// double precision in the order the game forms them: output x (1 + L x 0.05)
// x (L x 0.15) x factor, rounded up. Absent when the output table has no
// figure of the level (no further level) or the level is below 1.
std::optional<LevelInfo> levelInfo(const Row& row, int level, long long centreLevel, double techAdd);

// What the player has of a requirement's type.
using Owned = std::function<long long(std::string_view type)>;
// Every requirement is met: what is owned is not below any count.
bool met(const LevelInfo& info, const Owned& owned);

}  // namespace ScienceStudyCfg
