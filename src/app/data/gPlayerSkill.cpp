/*
 * Builds the skill rows in code from an icon list and numbered text keys. The list is made once,
 * on the first call of rows(), and get() indexes into that same list.
 */
#include "app/data/gPlayerSkill.h"

#include <array>
#include <cstdio>

namespace gPlayerSkill {

namespace {

// The position decides the skill: the entry at index id - 1 belongs to that id, so reordering the
// names changes the icons.
constexpr std::array<const char*, kCount> kIconFiles = {
    "icon_skill_accurate.png",          "icon_skill_avoid.png",
    "icon_skill_critical.png",          "icon_skill_armor.png",
    "icon_skill_artillery_command.png", "icon_skill_armor_piercing_command.png",
    "icon_skill_brust_command.png",     "icon_skill_rocket_command.png",
    "icon_skill_tank_upgrade.png",      "icon_skill_hunter_upgrade.png",
    "icon_skill_destroyer_upgrade.png", "icon_skill_rocket_upgrade.png",
};

std::vector<Row> makeRows() {
    std::vector<Row> out;
    for (int id = 1; id <= kCount; ++id) {
        char digits[8];
        // Ids are padded to two digits, so id 3 asks for "playerskill_name03".
        std::snprintf(digits, sizeof digits, "%02d", id);
        Row r;
        r.id = id;
        r.icon = std::string("res/pic/player/skill/") + kIconFiles[static_cast<size_t>(id - 1)];
        r.name = std::string("playerskill_name") + digits;
        r.eff_des = std::string("playerskill_des") + digits;
        r.lvup = std::string("playerskill_lvupdes") + digits;
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace

const std::vector<Row>& rows() {
    // Built once and never changed, so pointers from get() stay valid until the program's static
    // objects are destroyed.
    static const std::vector<Row> all = makeRows();
    return all;
}

const Row* get(long long id) {
    if (id < 1 || id > kCount) return nullptr;
    return &rows()[static_cast<size_t>(id - 1)];
}

}  // namespace gPlayerSkill
