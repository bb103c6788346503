// The skill effects of a battle unit: body effects, buff icons and burns,
// shown and ended at four steps of its shots and hits.
#include <set>

#include "app/BattleCfg.h"
#include "app/data/gTankskill.h"
#include "app/scenes/battle/BattleLog.h"
#include "app/scenes/battle/Unit.h"
#include "app/views/kit/Animation.h"
#include "engine/Armature.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace {

using engine::NodePtr;

constexpr const char* kEffectPrefix = "SkillEffect";
constexpr const char* kIconPrefix = "SkillBuff";
constexpr const char* kIconNumber = "text_effect";
// Body effects go at this z plus the first entry of `layer`.
constexpr int kBodyEffectZ = 10;

// Ids are 64-bit in the report but int in the table, so the range is checked before the cast.
// Without that, an id such as 4294967297 could narrow to 1 and fetch another skill's row.
const gTankskill::Row* skillRow(int64_t id) {
    return id > 0 && id <= INT32_MAX ? gTankskill::get(static_cast<int>(id)) : nullptr;
}

// A table cell left empty and one holding "0" both count as no entry.
bool isNone(const std::string& text) { return text.empty() || text == "0"; }

// Names are built from the effect kind, not the skill id, so two skills of kind 4 share the one
// "SkillEffect4" node and the one "SkillBuff4" icon.
std::string effectName(int etype) { return kEffectPrefix + std::to_string(etype); }
std::string iconName(int etype) { return kIconPrefix + std::to_string(etype); }

}  // namespace

// Each step stands for a pair of numbers, matched by stepBuff against a row's `disbuff` and
// `condition`. The result is the wait before firing, and it is nonzero only for BEFORE_FIRE with a
// burn.
float Unit::logicSkillEffect(int step) {
    if (buffsdata_.empty()) return 0;
    // A burn can reach dead(), after which the field may let go of the unit; this reference keeps
    // it alive until the call returns.
    auto keep = self();
    // A record's effect may kill the unit; walk a copy of the list in force.
    const std::vector<Battle::SkillBuff> records = buffsdata_;
    // Stops at the first record without a row; what earlier records changed stays changed.
    auto walk = [&](int removeWhen, int addWhen) {
        for (const auto& buff : records) {
            if (!stepBuff(buff, removeWhen, addWhen)) {
                engine::logf("Unit: skill {} has no row; the rest of {}'s skill list is not shown", buff.skillId,
                             key());
                return;
            }
        }
    };
    switch (step) {
        // Nothing is added at this step, hence the 0 passed as addWhen. The loop is written out
        // because it also needs the row's kind to spot burns.
        case BEFORE_FIRE: {
            bool burned = false;
            for (const auto& buff : records) {
                const auto* row = skillRow(buff.skillId);
                if (!row) {
                    engine::logf("Unit: skill {} has no row; the rest of {}'s skill list is not shown", buff.skillId,
                                 key());
                    break;
                }
                stepBuff(buff, 1, 0);
                if (row->etype == gTankskill::kBurning) {
                    showBurn(buff);
                    burned = true;
                }
            }
            // The pause is the same however many burns were shown.
            return burned ? BattleCfg::B_ONFIRE_TIME : 0;
        }
        case AFTER_FIRE:
            walk(2, 1);
            return 0;
        case HIT:
            walk(3, 2);
            return 0;
        case HIT_AIM: {
            // The counter is 1-based: with three records, 2 picks records[1], while 0 or 4 does
            // nothing. Unlike the other steps, this one handles a single record.
            const int n = skillBuffsCounter_;
            if (n < 1 || n > static_cast<int>(records.size())) return 0;
            if (!stepBuff(records[static_cast<size_t>(n - 1)], 4, 3)) {
                engine::logf("Unit: skill {} has no row; skipped", records[static_cast<size_t>(n - 1)].skillId);
            }
            return 0;
        }
        default:
            engine::logf("Unit: no buff step {}", step);
            return 0;
    }
}

bool Unit::stepBuff(const Battle::SkillBuff& buff, int removeWhen, int addWhen) {
    const auto* row = skillRow(buff.skillId);
    if (!row) return false;
    // A record whose step does not match still returns true; false is kept for a missing row. The
    // addWhen test below matters because a row with `condition` 0 would otherwise be added at
    // BEFORE_FIRE.
    if (buff.type == 0 && row->disbuff == removeWhen) {
        removeSkillEffect(buff);
    } else if (buff.type == 1 && addWhen != 0 && row->condition == addWhen) {
        addSkillEffect(buff);
    }
    return true;
}

// `remain` is the count left after the burn, not an amount to subtract: effect 120 with remain 380
// floats the number for 120 and sets the badge to 380.
void Unit::showBurn(const Battle::SkillBuff& buff) {
    showNumber(buff.effect, false);
    setUnitNum(buff.remain);
    if (buff.remain <= 0) dead();
}

std::shared_ptr<engine::Widget> Unit::buffIcon(int etype) const {
    const std::string name = iconName(etype);
    for (const auto& item : lv_buffs_->getItems()) {
        if (item->getName() == name) return item;
    }
    return nullptr;
}

void Unit::addSkillEffect(const Battle::SkillBuff& buff) {
    if (dead_) return;
    const auto* row = skillRow(buff.skillId);
    if (!row) {
        engine::logf("Unit: skill {} has no row; nothing added to {}", buff.skillId, key());
        return;
    }
    const int etype = row->etype;
    // A kind already shown by an icon only gets its number refreshed. Its body effect is left
    // alone and nothing is logged.
    if (auto icon = buffIcon(etype)) {
        if (auto number = engine::nodeCast<engine::Text>(icon->getChildByName(kIconNumber)))
            number->setString(std::to_string(buff.effect));
        return;
    }
    const std::string name = effectName(etype);
    // Kinds without an icon get past the check above, so this one keeps their body effect from
    // being added twice.
    if (unitNode_->getChildByName(name)) return;

    bool added = false;
    if (!isNone(row->skilleffects)) {
        // The three lists run in parallel by index. With two effects and one point, the second
        // effect sits on the unit's origin.
        const auto descriptors = Animation::split(row->skilleffects, ',');
        const auto points = isNone(row->vpoint) ? std::vector<std::string>{} : Animation::split(row->vpoint, ',');
        const auto layers = gTankskill::layers(*row);
        // A short `layer` list repeats its last entry.
        auto layerAt = [&](size_t i) { return i < layers.size() ? layers[i] : (layers.empty() ? 0 : layers.back()); };
        // At the entry's marker; without one, on the unit's origin.
        auto place = [&](const NodePtr& node, size_t i) {
            const bool marked = i < points.size() && !isNone(points[i]);
            node->setPosition(onArmature(marked ? getDesUpDownPos(points[i]) : engine::Vec2(0, 0)));
        };
        auto main = sideAnimation(descriptors[0]);
        // Without its art an empty holder still keeps the one body effect of the kind.
        if (!main) main = engine::Node::create();
        // Only the main node is named; the duplicate check and removeBodyEffect find it by this
        // name.
        main->setName(name);
        place(main, 0);
        unitNode_->addChild(main, kBodyEffectZ + layerAt(0));
        // The entry is made even when there are no further nodes, because removeAllBuffs finds
        // body effects through this map alone.
        auto& further = tab_effects_[name];
        further.clear();
        for (size_t i = 1; i < descriptors.size(); ++i) {
            auto node = sideAnimation(descriptors[i]);
            if (!node) continue;
            place(node, i);
            // Further effects use the bare layer as z, without kBodyEffectZ: with `layer` 2 for
            // both, the main node is at 12 and this one at 2.
            unitNode_->addChild(node, layerAt(i));
            further.push_back(node);
        }
        added = true;
    }
    if (gTankskill::hasBuffIcon(*row)) {
        auto icon = engine::Widget::create();
        icon->setName(iconName(etype));
        icon->ignoreContentAdaptWithSize(false);
        engine::Size size;
        if (auto anim = Animation::createAnimation(row->bufficon)) {
            const engine::Rect box = anim->getBoundingBox();
            size = box.size;
            // Moves the art so that its box starts at the icon's corner. For a box at (-20, -10)
            // sized 40 by 20, x is 20 + 20 - 20 = 20 and y is 10 + 10 - 10 = 10.
            anim->setPosition(size.width / 2 - box.origin.x - box.size.width / 2,
                              size.height / 2 - box.origin.y - box.size.height / 2);
            icon->addChild(anim);
        }
        icon->setContentSize(size);
        if (gTankskill::showsBuffValue(*row)) {
            auto number = engine::Text::create(std::to_string(buff.effect), "", 20);
            number->setName(kIconNumber);
            number->setAnchorPoint({0.5f, 0});
            // Centred, 6 above the icon's top edge: (20, 26) for a 40 by 20 icon.
            number->setPosition(size.width / 2, size.height + 6);
            number->enableOutline({0, 0, 0, 255}, 3);
            icon->addChild(number);
        }
        lv_buffs_->pushBackCustomItem(icon);
        reSizeLvbuffs();
        added = true;
    }
    if (added) BattleLog::add("buff+", key() + " " + std::to_string(etype));
}

void Unit::removeBodyEffect(const std::string& name) {
    if (auto main = unitNode_->getChildByName(name)) main->removeFromParent();
    auto it = tab_effects_.find(name);
    if (it == tab_effects_.end()) return;
    for (const auto& node : it->second) node->removeFromParent();
    // Keep the erase last: removeAllBuffs passes the key stored in this very entry, so `name` is
    // dangling afterwards.
    tab_effects_.erase(it);
}

// Matches by kind, so it also ends an effect that another skill of the same kind started. When
// nothing was shown, nothing is logged.
void Unit::removeSkillEffect(const Battle::SkillBuff& buff) {
    const auto* row = skillRow(buff.skillId);
    if (!row) {
        engine::logf("Unit: skill {} has no row; nothing removed from {}", buff.skillId, key());
        return;
    }
    const int etype = row->etype;
    const std::string name = effectName(etype);
    bool removed = false;
    if (unitNode_->getChildByName(name) || tab_effects_.count(name)) {
        removeBodyEffect(name);
        removed = true;
    }
    if (auto icon = buffIcon(etype)) {
        lv_buffs_->removeItem(lv_buffs_->getIndex(icon));
        reSizeLvbuffs();
        removed = true;
    }
    if (removed) BattleLog::add("buff-", key() + " " + std::to_string(etype));
}

// Fits the row to its icons, so it must follow each change to the list. Widths 40, 40 and 30 with
// a margin of 5 give 120; an empty row gets 0. The height is kept.
void Unit::reSizeLvbuffs() {
    float width = 0;
    const auto& items = lv_buffs_->getItems();
    for (size_t i = 0; i < items.size(); ++i) {
        width += items[i]->getContentSize().width * items[i]->getScaleX();
        if (i > 0) width += lv_buffs_->getItemsMargin();
    }
    lv_buffs_->setContentSize({width, lv_buffs_->getContentSize().height});
}

// The kinds are gathered before anything is removed, since they are read from the names of the
// icons and effects. The set merges an icon and a body effect of one kind into a single log line.
void Unit::removeAllBuffs() {
    // The kinds shown, for the log.
    std::set<std::string> kinds;
    auto kindOf = [&](const std::string& name, std::string_view prefix) {
        if (name.starts_with(prefix)) kinds.insert(name.substr(prefix.size()));
    };
    for (const auto& item : lv_buffs_->getItems()) kindOf(item->getName(), kIconPrefix);
    for (const auto& entry : tab_effects_) kindOf(entry.first, kEffectPrefix);

    lv_buffs_->removeAllItems();
    while (!tab_effects_.empty()) removeBodyEffect(tab_effects_.begin()->first);
    reSizeLvbuffs();
    for (const auto& kind : kinds) BattleLog::add("buff-", key() + " " + kind);
}
