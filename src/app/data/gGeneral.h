#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The generals catalogue. Names, nationalities and biographies are texts
// copied from the language table when the table is built.
namespace gGeneral {

// One skill slot of `skillids`: the slot 1 to 4, a general-skill id and a
// number the client does not read.
struct SkillSlot {
    int slot = 0;
    int skillId = 0;
    int extra = 0;
    bool operator==(const SkillSlot&) const = default;
};

struct Row {
    int id = 0;
    std::string icon;
    std::string generalname;
    std::string nation;
    std::string lifedes;
    int que = 0;       // starting quality 1 to 5
    int uppirace = 0;  // fragments needed to recruit
    std::string skillids;
    double basehit = 0, basedodge = 0, basecrit = 0, basearmor = 0, basepierce = 0, basedef = 0;
    // Read at load: the slots sorted by slot, and the language keys the texts came from.
    std::vector<SkillSlot> skills;
    std::string generalnameKey, nationKey, lifedesKey;

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("icon", s.icon);
        v.copied("generalname", s.generalname, s.generalnameKey);
        v.copied("nation", s.nation, s.nationKey);
        v.copied("lifedes", s.lifedes, s.lifedesKey);
        v("que", s.que);
        v("uppirace", s.uppirace);
        v("skillids", s.skillids);
        v("basehit", s.basehit);
        v("basedodge", s.basedodge);
        v("basecrit", s.basecrit);
        v("basearmor", s.basearmor);
        v("basepierce", s.basepierce);
        v("basedef", s.basedef);
    }

    // The values derived from the fields.
    static void finish(Row& row, const TableFile::RowReader& reader);
};

// One line of the base attributes on a general's card.
struct AttributeLine {
    std::string labelKey;  // "hit", "dodge", "crit", "armor", "aca_pierce", "aca_def"
    double value = 0;
    std::string text;  // "+" value "%"
};

inline constexpr std::string_view kFile = "General.json";

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

// Entries "slot:skill:extra" separated by ","; entries that are not three
// whole numbers are left out; sorted by slot.
std::vector<SkillSlot> parseSkillIds(std::string_view text);
// A slot shows as unlocked when the quality reaches it.
bool slotUnlocked(int quality, int slot);
// Hit, dodge, crit, armour, pierce and def in that order, those above 0.
std::vector<AttributeLine> attributeLines(const Row& row);
// The academy's next value of a base attribute: base x f(q) x (0.08 L + 1),
// f = 1, 1.4, 1.8, 2.2, 2.6 for the qualities 1 to 5; absent for another quality.
std::optional<double> nextAttributeValue(double base, int level, int quality);
// The value with two decimals and "%".
std::string attributeText(double value);
// Recruiting from fragments: possible when the fragments owned reach
// `uppirace`; the progress reads owned "/" needed.
bool canRecruit(const Row& row, int fragmentsOwned);
std::string recruitProgress(const Row& row, int fragmentsOwned);

}  // namespace gGeneral
