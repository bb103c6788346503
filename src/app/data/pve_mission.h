#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The campaign's stages, keyed "chapter_stage" ("1_1" .. "21_16").
namespace pve_mission {

struct Reward {
    std::string name;  // "exp" or "prestige": a key of the resource icons and of the texts
    int num = 0;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v("name", s.name);
        v("num", s.num);
    }
};

// One chance drop of `coeRewards`: an item and its chance.
struct ChanceDrop {
    int itemId = 0;
    double coe = 0;
    bool operator==(const ChanceDrop&) const = default;
};

// One triple of `troops`: unit, count, formation slot 1 to 6.
struct Troop {
    int unitId = 0;
    int count = 0;
    int slot = 0;
    bool operator==(const Troop&) const = default;
};

struct Row {
    std::string key;
    int charId = 0;
    int missionId = 0;
    std::vector<Reward> rewards;
    std::string coeRewards;  // "0", or at most two entries "id:ITEM_coe:CHANCE"
    std::string troops;      // triples "unit:count:slot" separated by ","
    int maintank = 0;        // the unit whose picture marks the stage
    // Read at load.
    std::vector<ChanceDrop> drops;
    std::vector<Troop> formation;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.key);
        v("charId", s.charId);
        v("missionId", s.missionId);
        v.list("rewards", s.rewards, "a reward");
        v("coeRewards", s.coeRewards, "0");
        v("troops", s.troops);
        v("maintank", s.maintank);
    }

    // The key counts over "charId" and "missionId"; the drops and the formation
    // are read once from their texts.
    static void finish(Row& row, const TableFile::RowReader& reader);
};

inline constexpr std::string_view kFile = "pve_mission.json";
inline constexpr int kChapters = 21;
inline constexpr int kStagesPerChapter = 16;

inline TableFile::Table<Row, TableFile::Keys::pair> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;
std::string key(int chapter, int stage);

// The chance list: entries separated by ",", pairs of an entry by "_", key
// and value by ":"; an entry without an item id is skipped; at most two.
std::vector<ChanceDrop> parseChanceList(std::string_view text);
// The formation: triples of whole numbers; a triple of another form, a slot
// outside 1 to 6 or a slot named twice is left out.
std::vector<Troop> parseTroops(std::string_view text);

// The stage preview: the rewards in their slots (experience raised by the
// bonus and rounded up), at most two chance drops, and the six formation slots.
struct ShownReward {
    std::string name;
    int amount = 0;
};
struct Preview {
    std::vector<ShownReward> rewards;
    std::vector<ChanceDrop> drops;
    std::array<std::optional<Troop>, 6> slots;
};
int shownAmount(const Reward& reward, double expAdd);
Preview preview(const Row& row, double expAdd);

}  // namespace pve_mission
