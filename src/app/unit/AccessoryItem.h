#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/data/parts.h"
#include "app/util/RichDescript.h"
#include "engine/Types.h"

// One owned entry of the parts factory (partsVO): a part, a stack of
// fragments or a stack of a material. Entries are shared: the store and the
// screens hold the same record, so a level written by one is seen by all.
struct PartEntry {
    int64_t id = 0;          // instance id, unique among the player's entries
    int64_t templateId = 0;  // row of `parts`
    bool eq = false;         // fitted in its slot
    int64_t strLv = 0;
    int64_t relv = 0;
    int64_t count = 0;
    const parts::Row* data = nullptr;  // the template row, set by the store

    int type() const { return data ? data->type : 0; }
    int pos() const { return data ? data->pos : 0; }
    int que() const { return data ? data->que : 0; }

    // Reads a wire record; a missing or mistyped field takes its default.
    static PartEntry fromJson(const engine::Json& record);
};
using PartPtr = std::shared_ptr<PartEntry>;

// The eight slots of each of the four unit kinds and the level that opens each.
struct AccessorySlot {
    int id = 0;
    std::string icon;  // the empty slot's picture
    int unlock = 0;    // player level
};

struct AccessoryClass {
    int type = 0;
    std::string name;  // text key
    std::string icon;
    RichDescript descript;
    std::array<AccessorySlot, 8> accessory;
};

namespace AccessoryClassCfg {
inline constexpr int kSlots = 8;
inline constexpr int kKinds = 4;
// Part type 1 to 4; null otherwise.
const AccessoryClass* get(int type);
// The slot of a kind; null outside 1..4 and 1..8.
const AccessorySlot* slot(int type, int slot);
}  // namespace AccessoryClassCfg

// The three part crystals, numbered 1 to 3 as the exchange and the stores count them.
struct PartCrystal {
    int number = 0;
    std::string_view field;  // in crystalVO
    std::string_view name;   // text key
};
namespace PartCrystals {
inline constexpr int kCount = 3;
const PartCrystal* get(int number);
// The picture of the stone; empty outside 1..3.
std::string_view icon(int number);
}  // namespace PartCrystals

// The client's copy of what the player owns in the parts factory, and the two
// rules the parts screens share. Every entry stands in `items` and in exactly
// one of `warehouse` (not fitted) and `equips` (fitted); a slot holds one part.
// Read and written from the frame loop only; no operation sends a request.
class AccessoryItem {
public:
    using Json = engine::Json;
    using ById = std::map<int64_t, PartPtr>;

    // The one store.
    static AccessoryItem& instance();

    // The state reply of openPartsState: clear, init with partsVOs, intiCry with crystalVO.
    void initAll(const Json& state);
    void init(const Json& list);
    // Takes an entry. One whose template is unknown, or a fitted one whose
    // template is no part or has no slot, is left out (logged). A fitted entry
    // for a slot already taken by another entry of the same list: the earlier
    // is put into the warehouse unfitted (logged), so no entry is lost.
    void addItem(const PartPtr& entry);
    void addItem(const Json& record);
    void clear();
    void intiCry(const Json& crystalVO);
    // Counter 1 to 3; 0 outside.
    int64_t getCry(int number) const;
    void setCry(int number, int64_t value);

    static const parts::Row* getDataById(int64_t templateId);
    PartPtr getById(int64_t id) const;
    // The unfitted entries of a type by instance id; empty when none.
    ById getByType(int type) const;
    // The unfitted parts of a type whose slot is `slot`, by ascending instance id.
    std::vector<PartPtr> getByTypeAndPos(int type, int slot) const;
    PartPtr getEquip(int type, int slot) const;
    // The unfitted entries of a type by template id (one stack per template).
    std::map<int64_t, PartPtr> getIdTabBytype(int type) const;
    // The first unfitted entry of the template (by ascending instance id).
    PartPtr getByDataId(int64_t templateId) const;
    // The count of the first stack of the template; 0 without one.
    int64_t countOf(int64_t templateId) const;

    struct EquipCheck {
        bool open = false;
        const AccessorySlot* slot = nullptr;  // null for an entry that is no part
    };
    // Whether the player's level opens the part's slot (the player record's `lv`).
    static EquipCheck canEquipItem(const PartEntry& part);
    static EquipCheck canEquipItem(const PartEntry& part, int64_t playerLevel);
    // Whether fitting the entry would improve its slot.
    bool compareEquip(const PartEntry& entry) const;
    bool compareEquip(const PartEntry& entry, int64_t playerLevel) const;
    // After the server accepted: the slot's other part goes back to the warehouse.
    void equipItem(const PartPtr& part);
    void unloadItem(const PartPtr& part);
    // After the server decomposed it: the entry leaves items, warehouse and equips.
    void removeItem(const PartPtr& entry);

    // Each attribute of the template's effect at the entry's levels:
    // effect + reformup x relv + strengthup x strLv.
    static std::vector<parts::Bonus> bonusOf(const PartEntry& entry);
    // A fraction as its per-cent figure ("10.5" for 0.105).
    static std::string percentText(double fraction);
    // The text of attr + "_add" with the bonus in per cent.
    static std::string bonusLine(const parts::Bonus& bonus);

    const ById& items() const { return items_; }
    const std::map<int, ById>& warehouse() const { return warehouse_; }
    const std::map<int, std::map<int, PartPtr>>& equips() const { return equips_; }
    // Test aid: every entry in items and in exactly one of warehouse and equips,
    // at the place its fields name.
    bool invariantHolds() const;

private:
    void removeFromViews(const PartEntry& entry);

    ById items_;
    std::map<int, ById> warehouse_;
    std::map<int, std::map<int, PartPtr>> equips_;
    std::array<int64_t, PartCrystals::kCount> crydata_{};
};
