#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/data/TableFile.h"

// The unit catalogue: every unit the server names by its id (`baseId`).
// Text fields hold language keys, looked up when drawn.
namespace Tank {

// One item a unit's production uses per unit made.
struct ItemNeed {
    int itemId = 0;
    int count = 0;
    bool operator==(const ItemNeed&) const = default;
};

struct Row {
    int id = 0;
    std::string name;  // key "Tank_Name_" id
    std::string dec;   // key of a format whose one number takes `load`
    std::string icon;
    std::string pic;
    std::string image;
    std::string anim_base, anim_hit, anim_fire, anim_bullet, anim_shell, anim_hole, anim_miss;
    std::string anim_shield1, anim_shield2, anim_recoil, anim_fog, anim_die, deathwreckage, anim_onfire;
    int skillid = 0;  // a gTankskill id; 0 for none
    std::string atkAudio, hitAudio;
    int unlocklevel = 0;
    int position = 0;  // 1 tank factories, 2 refit workshop, 3 both
    int load = 0;
    int type = 0;  // unit kind 1 to 4
    int buffs = 0;
    int atkRange = 0;
    double atk = 0, hp = 0, hit = 0, dodge = 0, crit = 0, armor = 0, pierce = 0, def = 0, critAtk = 0, tenacity = 0;
    int restrain = 0;
    int speed = 0;
    int needFerrum = 0, needOil = 0, needLead = 0, needTitanium = 0, needTime = 0;
    int reformFerrum = 0, reformOil = 0, reformLead = 0, reformTitanium = 0;
    std::string needItem;  // "0", "" or "42:2,43:1"
    int reformTime = 0;
    int reformNeed = 0;  // unit consumed by a refit; 0 when none
    int repairCrystal = 0;
    int color = 0;  // quality 1 to 8
    // `needItem` read once at load, so that the row stays read-only.
    std::vector<ItemNeed> needItems;
};

inline constexpr std::string_view kFile = "Tank.json";
// Units of ids up to this stand on the base map; the others in the tank basement.
inline constexpr int kUnitsOnBaseMap = 28;

bool load();
void clear();
const Row* get(int id);
const TableFile::IdRows<Row>& rows();

// The rows from id 1 upward, up to the first missing id.
std::vector<const Row*> listFromFirst();
// Listed by the tank factories (position 1 or 3) / the refit workshop (2 or 3).
bool isMadeInFactories(const Row& row);
bool isMadeInRefitWorkshop(const Row& row);
std::vector<const Row*> factoryList();
std::vector<const Row*> refitList();

// Entries "item:count" separated by ","; "0" and "" mean none. Entries that
// do not read as two whole numbers above 0 are left out.
std::vector<ItemNeed> parseNeedItem(std::string_view text);
// Whether a shot throws a shell casing (`anim_shell` is neither "" nor "0").
bool hasShell(const Row& row);

// The text key of a unit kind ("tank", "destroyer", "autogun", "rocket"); empty for another kind.
std::string kindKey(int type);
// "attacktype_" and the kind; the picture of the attack type.
std::string attackTypeKey(int type);
std::string attackTypeIcon(int type);
// The colour name of the unit's quality ("TankTitleColor1" .. "TankTitleColor8"); empty outside 1 to 8.
std::string titleColorName(const Row& row);

// The unit's name text, and its description formatted with its load; empty
// when the language table has no text.
std::string nameText(const Row& row, const TableFile::TextLookup& text);
std::string description(const Row& row, const TableFile::TextLookup& text);

}  // namespace Tank
