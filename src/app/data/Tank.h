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

    template <class S, class V>
    static void fields(S& s, V& v) {
        v.key(s.id);
        v("name", s.name);
        v("dec", s.dec);
        v("icon", s.icon);
        v("pic", s.pic);
        v("image", s.image);
        v("anim_base", s.anim_base);
        v("anim_hit", s.anim_hit);
        v("anim_fire", s.anim_fire);
        v("anim_bullet", s.anim_bullet);
        v("anim_shell", s.anim_shell);
        v("anim_hole", s.anim_hole);
        v("anim_miss", s.anim_miss);
        v("anim_shield1", s.anim_shield1);
        v("anim_shield2", s.anim_shield2);
        v("anim_recoil", s.anim_recoil);
        v("anim_fog", s.anim_fog);
        v("anim_die", s.anim_die);
        v("deathwreckage", s.deathwreckage);
        v("anim_onfire", s.anim_onfire);
        v("skillid", s.skillid);
        v("atkAudio", s.atkAudio);
        v("hitAudio", s.hitAudio);
        v("unlocklevel", s.unlocklevel);
        v("position", s.position);
        v("load", s.load);
        v("type", s.type);
        v("buffs", s.buffs);
        v("atkRange", s.atkRange);
        v("atk", s.atk);
        v("hp", s.hp);
        v("hit", s.hit);
        v("dodge", s.dodge);
        v("crit", s.crit);
        v("armor", s.armor);
        v("pierce", s.pierce);
        v("def", s.def);
        v("critAtk", s.critAtk);
        v("tenacity", s.tenacity);
        v("restrain", s.restrain);
        v("speed", s.speed);
        v("needFerrum", s.needFerrum);
        v("needOil", s.needOil);
        v("needLead", s.needLead);
        v("needTitanium", s.needTitanium);
        v("needTime", s.needTime);
        v("reformFerrum", s.reformFerrum);
        v("reformOil", s.reformOil);
        v("reformLead", s.reformLead);
        v("reformTitanium", s.reformTitanium);
        v("needItem", s.needItem, "0");
        v("reformTime", s.reformTime);
        v("reformNeed", s.reformNeed);
        v("repairCrystal", s.repairCrystal);
        v("color", s.color);
    }

    // The needs read once from `needItem`.
    static void finish(Row& row, const TableFile::RowReader& reader);
};

inline constexpr std::string_view kFile = "Tank.json";
// Units of ids up to this stand on the base map; the others in the tank basement.
inline constexpr int kUnitsOnBaseMap = 28;

inline TableFile::Table<Row> table{kFile};
inline constexpr TableFile::Load<table> load;
inline constexpr TableFile::Clear<table> clear;
inline constexpr TableFile::Get<table> get;
inline constexpr TableFile::RowsOf<table> rows;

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
