#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The unit skills, one row per skill and level (`skillid` of a unit). Names
// and descriptions are texts copied from the language table at load.
namespace gTankskill {

struct Row {
    int id = 0;
    std::string skillname;
    std::string skillicon;
    std::string skilldes;
    std::string skilleffects;  // descriptors separated by ","; "" or "0" for none
    std::string vpoint;        // anchor names, one per effect; "0" for the default place
    int condition = 0;         // shown: 1 after firing, 2 when hit, 3 when the shot lands
    int disbuff = 0;           // gone: 1 before firing, 2 after, 3 when hit, 4 when the shot lands
    std::string bufficon;      // "" or "0" for none
    int lv = 0;
    int etype = 0;  // kind of effect; 4 is burning damage
    int covertime = 0;
    std::string layer;  // drawing order, one number per effect
    std::string skillnameKey, skilldesKey;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v.copied("skillname", s.skillname, s.skillnameKey);
        v("skillicon", s.skillicon);
        v.copied("skilldes", s.skilldes, s.skilldesKey);
        v("skilleffects", s.skilleffects, "0");
        v("vpoint", s.vpoint, "0");
        v("condition", s.condition);
        v("disbuff", s.disbuff);
        v("bufficon", s.bufficon, "0");
        v("lv", s.lv);
        v("etype", s.etype);
        v("covertime", s.covertime);
        v("layer", s.layer, "0");
    }
};

inline constexpr std::string_view kFile = "tankskill.json";
inline constexpr int kBurning = 4;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// The skill of a unit: null for 0 or an id without a row, which both mean no skill.
const Row* ofUnit(int skillid);
std::vector<std::string> effects(const Row& row);
// The anchor of each effect; empty for "0" (the default place).
std::vector<std::string> anchors(const Row& row);
// The drawing order numbers; entries that are not whole numbers count as 0.
std::vector<int> layers(const Row& row);
bool hasBuffIcon(const Row& row);
// The buff icon shows the buff's value above it (never for burning).
bool showsBuffValue(const Row& row);

}  // namespace gTankskill
