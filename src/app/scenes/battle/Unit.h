#pragma once

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/unit/BattleReport.h"
#include "engine/Node.h"

namespace Tank {
struct Row;
}
namespace engine {
class Armature;
class ListView;
class Text;
class Widget;
}  // namespace engine

// What a battle unit asks of the replay layer that holds it.
class BattleField {
public:
    virtual ~BattleField() = default;
    // The stack of that key ("top3", "btm1") is destroyed: it leaves the field.
    virtual void removeUnitWithKey(const std::string& key) = 0;
    // A critical hit shakes the ground node of the struck side.
    virtual void shakeScreen(const engine::NodePtr& ground) = 0;
};

// One occupied slot of a battle replay: a stack of one unit kind, led by a
// general or not, on its side. It turns the report's shots and aims into art,
// floating numbers and sounds with fixed timings; it decides nothing.
//
// Its parent is the ground node of its side. Timers that outlive the unit or
// the replay do nothing; a unit dies once.
class Unit : public engine::Node {
public:
    // The buff steps.
    enum ActionTypes { BEFORE_FIRE = 1, AFTER_FIRE = 2, HIT = 3, HIT_AIM = 4 };
    static constexpr int kIdleTag = 100;

    struct Data {
        Battle::Slot slot;
        bool isTop = false;
        // The root of the battle layout: the badge, buff row and general's
        // head templates are cloned from it.
        engine::NodePtr content;
        std::weak_ptr<BattleField> field;
        // The idle motion's draws; shared by the units of one replay.
        std::shared_ptr<std::mt19937> random;
    };

    // Null (logged) when the slot's unit has no row in Tank.
    static std::shared_ptr<Unit> create(const Data& data);
    std::string typeName() const override { return "Unit"; }

    // The rest position; starts the idle motion.
    void setPos(float x, float y);
    // Starts the shot; the delay before its first firing tick (0, or the
    // burn's pause when a burn is shown first).
    float fireWithData(const Battle::Shot& shot);
    // An aim of another unit's shot: the incoming bullet flies, then hitCallBack.
    void hit(const Battle::Aim& aim, const std::shared_ptr<Unit>& who);
    // Applies an aim: numbers, shields, count, death and strike art. The
    // shooter is null for an air-support strike (isJetSupport).
    void hitCallBack(const Battle::Aim& aim, const Unit* who, bool isJetSupport = false);
    void setCommanderVisible(bool visible);
    void dead();

    // The skill effects.
    float logicSkillEffect(int step);
    void addSkillEffect(const Battle::SkillBuff& buff);
    void removeSkillEffect(const Battle::SkillBuff& buff);
    void reSizeLvbuffs();
    void removeAllBuffs();

    // --- read by the replay layer and tests ---
    const Data& data() const { return data_; }
    bool isTop() const { return data_.isTop; }
    bool isDead() const { return dead_; }
    // "top" or "btm" and the slot number.
    std::string key() const;
    int kind() const;
    const Tank::Row& row() const { return *row_; }
    int shownNum() const { return shownNum_; }
    // A marker of the armature ("up_gun"), in the unit's space; (0, 0) when missing.
    engine::Vec2 getDesPos(const std::string& name);
    // The same with "up_" or "down_" before the name, by side.
    engine::Vec2 getDesUpDownPos(const std::string& name);
    std::shared_ptr<engine::Armature> unitNode() const { return unitNode_; }
    std::shared_ptr<engine::ListView> buffRow() const { return lv_buffs_; }
    engine::NodePtr header() const { return header_; }
    engine::NodePtr badge() const { return numBg_; }
    // Body effects by node name ("SkillEffect4"), each with its further effects.
    const std::map<std::string, std::vector<engine::NodePtr>>& effects() const { return tab_effects_; }

private:
    Unit() = default;
    bool build(const Data& data);
    // --- implementation helpers ---
    // Tag of the recoil jerk and the return to rest, stopped at death so the wreck drifts clean.
    static constexpr int kMoveTag = 101;
    void placeParts();
    void setUnitNum(int64_t num);
    void setCommanderStar(int star);
    void setCommanderHead(const std::string& icon);
    void autoMove();
    void fire();
    void drawShot();
    void hitAimCheck();
    void fadeOutAction(const engine::NodePtr& node, bool isCrit);
    void fadeOutActionMiss(const engine::NodePtr& node);
    // A damage number ("-120") floated from the unit.
    void showNumber(int64_t hurt, bool isCrit);
    // Puts a node on the parent of the unit's ground node at the unit's position (z 120); false without one.
    bool putOnField(const engine::NodePtr& node);
    // A point of the unit's space in the armature's own space (for its children).
    engine::Vec2 onArmature(const engine::Vec2& unitPoint) const;
    engine::NodePtr sideAnimation(const std::string& descriptor) const;
    // One-shot scheduler timer holding the unit weakly: nothing once it is gone or not running.
    void later(float seconds, std::function<void(Unit&)> fn);
    std::shared_ptr<Unit> self();
    // Skill effects.
    void showBurn(const Battle::SkillBuff& buff);
    // Removes the buff's effect when its type is 0 and `disbuff` is removeWhen; adds it when its
    // type is 1 and `condition` is addWhen (0: never). False when the skill has no row.
    bool stepBuff(const Battle::SkillBuff& buff, int removeWhen, int addWhen);
    std::shared_ptr<engine::Widget> buffIcon(int etype) const;
    void removeBodyEffect(const std::string& name);

    Data data_;
    const Tank::Row* row_ = nullptr;
    std::shared_ptr<engine::Armature> unitNode_;
    engine::NodePtr numBg_;
    std::shared_ptr<engine::Text> textNum_;
    engine::NodePtr header_;
    std::shared_ptr<engine::ListView> lv_buffs_;
    engine::NodePtr dustNode_, dustNodeDown_;
    engine::Vec2 oriPos_;
    std::vector<Battle::SkillBuff> buffsdata_;
    int skillBuffsCounter_ = 0;
    int fireCounter_ = 0;
    int fireTotal_ = 0;
    std::map<std::string, std::vector<engine::NodePtr>> tab_effects_;
    int shownNum_ = 0;
    bool dead_ = false;
    bool badgeGone_ = false;
    // Used when the layer gives no shared generator.
    std::mt19937 ownRandom_;
    // Markers found missing, logged once each.
    std::vector<std::string> missingMarkers_;
};
