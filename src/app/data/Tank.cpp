#include "app/data/Tank.h"

#include "app/cfg/TextTemplate.h"

namespace Tank {

namespace {

TableFile::IdRows<Row> gRows;

Row makeRow(const TableFile::RowReader& r, int id) {
    Row row;
    row.id = id;
    row.name = r.text("name");
    row.dec = r.text("dec");
    row.icon = r.text("icon");
    row.pic = r.text("pic");
    row.image = r.text("image");
    row.anim_base = r.text("anim_base");
    row.anim_hit = r.text("anim_hit");
    row.anim_fire = r.text("anim_fire");
    row.anim_bullet = r.text("anim_bullet");
    row.anim_shell = r.text("anim_shell");
    row.anim_hole = r.text("anim_hole");
    row.anim_miss = r.text("anim_miss");
    row.anim_shield1 = r.text("anim_shield1");
    row.anim_shield2 = r.text("anim_shield2");
    row.anim_recoil = r.text("anim_recoil");
    row.anim_fog = r.text("anim_fog");
    row.anim_die = r.text("anim_die");
    row.deathwreckage = r.text("deathwreckage");
    row.anim_onfire = r.text("anim_onfire");
    row.skillid = r.integer("skillid");
    row.atkAudio = r.text("atkAudio");
    row.hitAudio = r.text("hitAudio");
    row.unlocklevel = r.integer("unlocklevel");
    row.position = r.integer("position");
    row.load = r.integer("load");
    row.type = r.integer("type");
    row.buffs = r.integer("buffs");
    row.atkRange = r.integer("atkRange");
    row.atk = r.number("atk");
    row.hp = r.number("hp");
    row.hit = r.number("hit");
    row.dodge = r.number("dodge");
    row.crit = r.number("crit");
    row.armor = r.number("armor");
    row.pierce = r.number("pierce");
    row.def = r.number("def");
    row.critAtk = r.number("critAtk");
    row.tenacity = r.number("tenacity");
    row.restrain = r.integer("restrain");
    row.speed = r.integer("speed");
    row.needFerrum = r.integer("needFerrum");
    row.needOil = r.integer("needOil");
    row.needLead = r.integer("needLead");
    row.needTitanium = r.integer("needTitanium");
    row.needTime = r.integer("needTime");
    row.reformFerrum = r.integer("reformFerrum");
    row.reformOil = r.integer("reformOil");
    row.reformLead = r.integer("reformLead");
    row.reformTitanium = r.integer("reformTitanium");
    row.needItem = r.text("needItem", "0");
    row.reformTime = r.integer("reformTime");
    row.reformNeed = r.integer("reformNeed");
    row.repairCrystal = r.integer("repairCrystal");
    row.color = r.integer("color");
    row.needItems = parseNeedItem(row.needItem);
    if (row.needItem != "0" && !row.needItem.empty()) {
        size_t entries = TableFile::split(row.needItem, ',').size();
        if (row.needItems.size() != entries) r.problem("some entries of \"needItem\" are not item:count; left out");
    }
    return row;
}

std::vector<const Row*> listWhere(bool (*keep)(const Row&)) {
    std::vector<const Row*> out;
    for (const Row* row : listFromFirst()) {
        if (keep(*row)) out.push_back(row);
    }
    return out;
}

}  // namespace

bool load() { return TableFile::loadIdRows(kFile, gRows, makeRow); }
void clear() { gRows.clear(); }
const Row* get(int id) { return TableFile::findRow(gRows, id); }
const TableFile::IdRows<Row>& rows() { return gRows; }

std::vector<const Row*> listFromFirst() {
    std::vector<const Row*> out;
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
    return "res/pic/common/icon/tank/btn_tank_attribute_" + std::to_string(type + 1) + ".png";
}

std::string titleColorName(const Row& row) {
    if (row.color < 1 || row.color > 8) return {};
    return "TankTitleColor" + std::to_string(row.color);
}

std::string nameText(const Row& row, const TableFile::TextLookup& text) {
    auto t = text ? text(row.name) : std::nullopt;
    return t ? *t : std::string();
}

std::string description(const Row& row, const TableFile::TextLookup& text) {
    auto t = text ? text(row.dec) : std::nullopt;
    return t ? TextTemplate::format(*t, {row.load}) : std::string();
}

}  // namespace Tank
