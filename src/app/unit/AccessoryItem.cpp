/*
 * Holds the player's parts, fragments and materials as shared entries, along with the crystal
 * counters and the fixed tables of kinds and slots. A state reply goes through initAll, which
 * clears the store and passes each record to addItem; that attaches the template row and files the
 * entry as fitted or unfitted. equipItem and unloadItem move an entry between these two views, and
 * removeItem takes it out of both. The views and the entry's eq flag must change together, which
 * invariantHolds checks.
 */
#include "app/unit/AccessoryItem.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/TableFile.h"
#include "app/unit/PlayerData.h"
#include "app/util/JsonRecord.h"
#include "engine/Log.h"

namespace {

using engine::Json;

// Player level per slot, indexed by slot number minus 1: slots 1 and 2 open at 8, slot 4 at 25.
constexpr std::array<int, AccessoryClassCfg::kSlots> kUnlock = {8, 8, 15, 25, 35, 45, 55, 65};

// Leaves descript empty; AccessoryClassCfg::get fills it at each call. Slot ids count from 1,
// array places from 0.
AccessoryClass makeClass(int type, std::string name, std::string icon) {
    AccessoryClass c;
    c.type = type;
    c.name = std::move(name);
    c.icon = std::move(icon);
    for (int s = 1; s <= AccessoryClassCfg::kSlots; ++s) {
        c.accessory[static_cast<size_t>(s - 1)] =
            AccessorySlot{s, fmt::format("pic/accessory/accessory/btn_accessoryShadow_{}.png", s),
                          kUnlock[static_cast<size_t>(s - 1)]};
    }
    return c;
}

// The four white lines of size 24 every kind shows, in the current language.
RichDescript classDescript() {
    RichDescript d;
    for (int line = 1; line <= 4; ++line) {
        RichLine l;
        // A missing text becomes an empty run, so the description keeps its four lines.
        l.runs.push_back(RichRun{StringRes::get(fmt::format("tank_access_descript{}", line)).value_or(""),
                                 engine::Color3B{255, 255, 255}, 24, "", nullptr});
        d.lines.push_back(std::move(l));
    }
    return d;
}

// Built on first use and kept until the program ends, so pointers handed out by get and slot stay
// valid. Row order must follow the type number, since callers index with type - 1. The reference
// is mutable because get rewrites descript.
std::array<AccessoryClass, AccessoryClassCfg::kKinds>& classes() {
    static std::array<AccessoryClass, AccessoryClassCfg::kKinds> rows = {
        makeClass(1, "tank", "pic/accessory/accessory/icon_lineTank_tank.png"),
        makeClass(2, "destroyer", "pic/accessory/accessory/icon_lineTank_hunter.png"),
        makeClass(3, "autogun", "pic/accessory/accessory/icon_lineTank_destroyer.png"),
        makeClass(4, "rocket", "pic/accessory/accessory/icon_lineTank_rocket.png"),
    };
    return rows;
}

// In order of number, since PartCrystals::get indexes with number - 1. The field is the key
// intiCry reads from crystalVO.
constexpr std::array<PartCrystal, PartCrystals::kCount> kCrystals = {{
    {1, "blueCrystal", "common_cry"},
    {2, "yellowCrystal", "senior_cry"},
    {3, "redCrystal", "advanced_cry"},
}};

// Types outside this range can still be owned, such as materials, but they have no slots.
bool isPartType(int type) { return type >= 1 && type <= AccessoryClassCfg::kKinds; }

// Without player data the level is 0, which opens no slot, as the lowest unlock level is 8.
int64_t playerLevel() {
    auto pd = PlayerData::getInstanse();
    return pd ? pd->basic().lv : 0;
}

}  // namespace

// ---- entries and tables ----------------------------------------------------------------

PartEntry PartEntry::fromJson(const Json& r) {
    // Negative levels and counts become 0. The template row is not set here, so type, pos and que
    // give 0 until addItem has run.
    PartEntry e;
    e.id = JsonRecord::getInt(r, "id");
    e.templateId = JsonRecord::getInt(r, "templateId");
    e.eq = JsonRecord::getBool(r, "eq");
    e.strLv = std::max<int64_t>(0, JsonRecord::getInt(r, "strLv"));
    e.relv = std::max<int64_t>(0, JsonRecord::getInt(r, "relv"));
    e.count = std::max<int64_t>(0, JsonRecord::getInt(r, "count"));
    return e;
}

namespace AccessoryClassCfg {
const AccessoryClass* get(int type) {
    if (!isPartType(type)) return nullptr;
    AccessoryClass& c = classes()[static_cast<size_t>(type - 1)];
    // The texts follow the language table in force.
    c.descript = classDescript();
    return &c;
}
const AccessorySlot* slot(int type, int s) {
    if (!isPartType(type) || s < 1 || s > kSlots) return nullptr;
    return &classes()[static_cast<size_t>(type - 1)].accessory[static_cast<size_t>(s - 1)];
}
}  // namespace AccessoryClassCfg

namespace PartCrystals {
const PartCrystal* get(int number) {
    if (number < 1 || number > kCount) return nullptr;
    return &kCrystals[static_cast<size_t>(number - 1)];
}
std::string_view icon(int number) { return crystalIcon.get(number).value_or(std::string_view()); }
}  // namespace PartCrystals

// ---- the store ---------------------------------------------------------------------------

AccessoryItem& AccessoryItem::instance() {
    static AccessoryItem store;
    return store;
}

// Clearing first makes the reply replace the old state instead of merging with it; the crystal
// counters also restart from 0.
void AccessoryItem::initAll(const Json& state) {
    clear();
    init(JsonRecord::field(state, "partsVOs"));
    intiCry(JsonRecord::field(state, "crystalVO"));
}

// Adds to what the store already holds. Null passes silently as nothing to add, while any other
// value that is no list is logged.
void AccessoryItem::init(const Json& list) {
    if (list.is_null()) return;
    if (!list.is_array()) {
        engine::log("AccessoryItem: partsVOs is no list; nothing taken");
        return;
    }
    for (const Json& r : list) addItem(r);
}

void AccessoryItem::addItem(const Json& record) {
    if (!record.is_object()) {
        engine::log("AccessoryItem: an entry that is no record; left out");
        return;
    }
    addItem(std::make_shared<PartEntry>(PartEntry::fromJson(record)));
}

void AccessoryItem::addItem(const PartPtr& entry) {
    if (!entry) return;
    // Must come first: type() and pos() read the row, and both decide where the entry is filed.
    entry->data = getDataById(entry->templateId);
    if (!entry->data) {
        engine::logf("AccessoryItem: entry {} names the unknown part {}; left out", entry->id, entry->templateId);
        return;
    }
    const int type = entry->type();
    // A fitted entry without a valid slot is not dropped; it loses its eq flag and goes to the
    // warehouse like any unfitted one.
    if (entry->eq && (!isPartType(type) || entry->pos() < 1 || entry->pos() > AccessoryClassCfg::kSlots)) {
        engine::logf("AccessoryItem: entry {} is fitted but part {} fits no slot; kept unfitted", entry->id,
                     entry->templateId);
        entry->eq = false;
    }
    if (auto old = items_.find(entry->id); old != items_.end()) {
        engine::logf("AccessoryItem: entry {} came twice; the later replaces the earlier", entry->id);
        // The old record may stand under another type or slot than the new one, so it leaves the
        // views before items_ is overwritten. Otherwise a view would keep a record that items_ no
        // longer holds.
        removeFromViews(*old->second);
    }
    items_[entry->id] = entry;
    if (!entry->eq) {
        warehouse_[type][entry->id] = entry;
        return;
    }
    // The reference creates the slot if it is missing; it is filled below, so no null entry stays
    // behind.
    auto& slot = equips_[type][entry->pos()];
    if (slot && slot != entry) {
        // Two fitted parts for one slot: the later takes it; the earlier stays owned, unfitted.
        engine::logf("AccessoryItem: entries {} and {} are both fitted in slot {} of kind {}; {} is put unfitted",
                     slot->id, entry->id, entry->pos(), type, slot->id);
        // The flag and the view change together, and items_ already holds the earlier entry, so
        // nothing else needs updating.
        slot->eq = false;
        warehouse_[type][slot->id] = slot;
    }
    slot = entry;
}

// Searches every type by id instead of trusting the entry's own type, pos and eq, so it also works
// when these no longer name the place where it was filed.
void AccessoryItem::removeFromViews(const PartEntry& entry) {
    for (auto& [type, byId] : warehouse_) byId.erase(entry.id);
    for (auto& [type, bySlot] : equips_) {
        for (auto it = bySlot.begin(); it != bySlot.end();) {
            // erase returns the following iterator, which keeps the loop valid after a removal.
            it = it->second && it->second->id == entry.id ? bySlot.erase(it) : std::next(it);
        }
    }
}

// Works by id, whichever record is passed. An id the store does not hold changes nothing.
void AccessoryItem::removeItem(const PartPtr& entry) {
    if (!entry) return;
    removeFromViews(*entry);
    items_.erase(entry->id);
}

void AccessoryItem::clear() {
    items_.clear();
    warehouse_.clear();
    equips_.clear();
    crydata_.fill(0);
}

// Goes through all of kCrystals, so each counter is overwritten, not added to.
void AccessoryItem::intiCry(const Json& vo) {
    for (const PartCrystal& c : kCrystals) setCry(c.number, JsonRecord::getInt(vo, c.field));
}

int64_t AccessoryItem::getCry(int number) const {
    if (number < 1 || number > PartCrystals::kCount) return 0;
    return crydata_[static_cast<size_t>(number - 1)];
}

// A number outside 1 to 3 is ignored; the value is stored as given.
void AccessoryItem::setCry(int number, int64_t value) {
    if (number < 1 || number > PartCrystals::kCount) return;
    crydata_[static_cast<size_t>(number - 1)] = value;
}

const parts::Row* AccessoryItem::getDataById(int64_t templateId) {
    // Tested before the cast to int, so a large id cannot be narrowed to the row of another
    // template.
    if (templateId <= 0 || templateId > INT32_MAX) return nullptr;
    return parts::get(static_cast<int>(templateId));
}

PartPtr AccessoryItem::getById(int64_t id) const {
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second;
}

// Returns a copy of the map, so a caller may equip or remove entries while walking it. The entries
// themselves are shared with the store.
AccessoryItem::ById AccessoryItem::getByType(int type) const {
    auto it = warehouse_.find(type);
    return it == warehouse_.end() ? ById{} : it->second;
}

std::vector<PartPtr> AccessoryItem::getByTypeAndPos(int type, int slot) const {
    std::vector<PartPtr> out;
    if (!isPartType(type)) return out;
    for (const auto& [id, e] : getByType(type)) {
        if (e->pos() == slot) out.push_back(e);
    }
    return out;
}

// Uses find rather than [], so asking for an empty slot does not create one.
PartPtr AccessoryItem::getEquip(int type, int slot) const {
    auto t = equips_.find(type);
    if (t == equips_.end()) return nullptr;
    auto s = t->second.find(slot);
    return s == t->second.end() ? nullptr : s->second;
}

std::map<int64_t, PartPtr> AccessoryItem::getIdTabBytype(int type) const {
    std::map<int64_t, PartPtr> out;
    for (const auto& [id, e] : getByType(type)) out.emplace(e->templateId, e);  // the first stack stays
    return out;
}

// The template row gives the type, so one warehouse map is enough to search. A fitted part is not
// found here.
PartPtr AccessoryItem::getByDataId(int64_t templateId) const {
    const parts::Row* row = getDataById(templateId);
    if (!row) return nullptr;
    for (const auto& [id, e] : getByType(row->type)) {
        if (e->templateId == templateId) return e;
    }
    return nullptr;
}

// Since fitted entries are not searched, a part owned only as fitted counts 0.
int64_t AccessoryItem::countOf(int64_t templateId) const {
    auto e = getByDataId(templateId);
    return e ? e->count : 0;
}

AccessoryItem::EquipCheck AccessoryItem::canEquipItem(const PartEntry& part) {
    return canEquipItem(part, playerLevel());
}

// The slot is returned even when it is still closed, so the caller can read its unlock level. At
// level 20, slot 3 (15) is open and slot 4 (25) is not.
AccessoryItem::EquipCheck AccessoryItem::canEquipItem(const PartEntry& part, int64_t level) {
    const AccessorySlot* slot = AccessoryClassCfg::slot(part.type(), part.pos());
    if (!slot) return {};
    return {level >= slot->unlock, slot};
}

bool AccessoryItem::compareEquip(const PartEntry& entry) const { return compareEquip(entry, playerLevel()); }

// An open, empty slot is an improvement for any part. A filled one needs a strictly higher
// quality: que 3 over que 2 gives true, 3 over 3 false. Strengthening levels play no role.
bool AccessoryItem::compareEquip(const PartEntry& entry, int64_t level) const {
    if (!isPartType(entry.type()) || !canEquipItem(entry, level).open) return false;
    PartPtr fitted = getEquip(entry.type(), entry.pos());
    if (!fitted) return true;
    if (fitted.get() == &entry) return false;
    return fitted->que() < entry.que();
}

void AccessoryItem::equipItem(const PartPtr& part) {
    if (!part || !part->data || !isPartType(part->type()) || part->pos() < 1 ||
        part->pos() > AccessoryClassCfg::kSlots) {
        engine::log("AccessoryItem: equipItem of an entry that is no part; nothing changes");
        return;
    }
    // Compares the pointer, not just the id: a separate copy of the record would put an entry into
    // equips_ that items_ does not hold.
    if (getById(part->id) != part) {
        engine::logf("AccessoryItem: equipItem of entry {} that the store does not hold; nothing changes", part->id);
        return;
    }
    PartPtr other = getEquip(part->type(), part->pos());
    // The previous part leaves before the slot is overwritten, so it is back in the warehouse with
    // eq cleared. Fitting a part that is already in place skips this and changes nothing.
    if (other && other != part) unloadItem(other);
    part->eq = true;
    warehouse_[part->type()].erase(part->id);
    equips_[part->type()][part->pos()] = part;
}

// Calling it for an entry that is already unfitted is harmless: it is written to the same
// warehouse place again.
void AccessoryItem::unloadItem(const PartPtr& part) {
    if (!part || getById(part->id) != part) {
        engine::log("AccessoryItem: unloadItem of an entry that the store does not hold; nothing changes");
        return;
    }
    part->eq = false;
    auto t = equips_.find(part->type());
    if (t != equips_.end()) {
        auto s = t->second.find(part->pos());
        // Empties the slot only if it holds this very part, so another part fitted there stays.
        if (s != t->second.end() && s->second == part) t->second.erase(s);
    }
    warehouse_[part->type()][part->id] = part;
}

std::vector<parts::Bonus> AccessoryItem::bonusOf(const PartEntry& entry) {
    if (!entry.data) return {};
    // Levels are 64-bit in the entry but int in bonusAt; limiting them to 0 to 1,000,000 keeps the
    // cast from changing the value.
    const auto clampLevel = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, 0, 1'000'000)); };
    return parts::bonusAt(*entry.data, clampLevel(entry.relv), clampLevel(entry.strLv));
}

std::string AccessoryItem::percentText(double fraction) { return TableFile::shortNumber(fraction * 100, 4); }

std::string AccessoryItem::bonusLine(const parts::Bonus& bonus) {
    return StringRes::format(bonus.attr + "_add", percentText(bonus.value));
}

// Each placed entry must stand under its own type and id or slot, match its eq flag and be the
// record items_ holds. An entry can therefore be counted once at most, so an equal total at the
// end proves that no owned entry lacks a place.
bool AccessoryItem::invariantHolds() const {
    size_t placed = 0;
    for (const auto& [type, byId] : warehouse_) {
        for (const auto& [id, e] : byId) {
            if (!e || e->eq || e->type() != type || e->id != id || getById(id) != e) return false;
            ++placed;
        }
    }
    for (const auto& [type, bySlot] : equips_) {
        for (const auto& [slot, e] : bySlot) {
            if (!e || !e->eq || e->type() != type || e->pos() != slot || getById(e->id) != e) return false;
            ++placed;
        }
    }
    return placed == items_.size();
}
