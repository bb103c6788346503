/*
 * Draws one stack of a battle and plays its part in the replay: idling, firing, being hit and
 * dying. create() builds the body from the Tank row and hangs the badge, general, buff list and
 * dust on the armature's markers; setPos() then fixes the home position that idling and firing
 * return to. A shot runs from fireWithData() through timed fire() ticks, while hit() flies a
 * bullet in and hitCallBack() applies the result, ending in dead() when nothing remains. Firing
 * and being hit share buffsdata_, and action tags let one motion be stopped without the others.
 */
#include "app/scenes/battle/Unit.h"

#include <cmath>
#include <numbers>

#include "app/BattleCfg.h"
#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/MusicAndEffect.h"
#include "app/data/Tank.h"
#include "app/data/gGeneral.h"
#include "app/scenes/battle/BattleLog.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/NodeTranslator.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/ArmatureFile.h"
#include "engine/ImageView.h"
#include "engine/Layout.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TextBMFont.h"

namespace {

using engine::NodePtr;
using engine::Vec2;
using namespace BattleCfg;

constexpr const char* kMissImage = "res/pic/battle/icon/icon_MISS.png";
constexpr const char* kNumberFont = "res/pic/common/text/number/num01/num_60.fnt";
// Tag of the firing ticks after the first, stopped when a new shot starts.
constexpr int kFireTag = 102;

// The badge and the general are children of the armature, so these two orders count only among its
// parts. kShellZ applies on the ground node and kFieldZ on the layer above it.
constexpr int kBadgeZ = 500;
constexpr int kHeadZ = 501;
constexpr int kDustOverZ = 10;
constexpr int kUnderZ = -1;
constexpr int kShellZ = 90;
constexpr int kFieldZ = 120;

// The floating damage number: the only place that makes one.
NodePtr damageNumber(const std::string& text) {
    auto label = engine::TextBMFont::create(text, kNumberFont);
    label->setAnchorPoint({0.5f, 0.5f});
    return label;
}

// Removes the effect when its animation ends; at once when it plays nothing.
void removeWhenDone(const NodePtr& node) {
    if (!node) return;
    auto arm = engine::nodeCast<engine::Armature>(node);
    if (!arm) {
        // A container of several armatures goes with the end of its first one.
        for (const auto& child : node->getChildren()) {
            if ((arm = engine::nodeCast<engine::Armature>(child))) break;
        }
        if (!arm) {
            node->removeFromParent();
            return;
        }
    }
    // An animation that is not playing may never report its completion, so waiting for the
    // callback could leave the effect on screen for good.
    if (!arm->isPlaying()) {
        node->removeFromParent();
        return;
    }
    // The callback is stored in the armature, which is the node itself or its child. A strong
    // pointer here would make the node keep itself alive.
    std::weak_ptr<engine::Node> weak = node;
    arm->setCompletionCallback([weak](engine::Armature&, const std::string&) {
        if (auto n = weak.lock()) n->removeFromParent();
    });
}

// The rotation (degrees, clockwise) of a node moving by v.
float rotationAlong(const Vec2& v) { return std::atan2(-v.y, v.x) * 180.0f / std::numbers::pi_v<float>; }

void stopAllTagged(engine::Node& node, int tag) {
    while (node.getActionByTag(tag)) node.stopActionByTag(tag);
}

// Rises 40 px in 0.1 s, holds 0.4 s, fades out in 0.8 s rising 100 px more, then goes;
// the scale runs alongside.
void floatAway(const NodePtr& node, float startScale, engine::FiniteTimeActionPtr scale) {
    // The node is removed after the longer branch, the 1.3 s rise, so a shorter scale action does
    // not cut the fade off.
    node->setScale(startScale);
    auto rise = engine::Sequence::create(
        engine::MoveBy::create(0.1f, {0, 40}), engine::DelayTime::create(0.4f),
        engine::Spawn::create(engine::FadeOut::create(0.8f), engine::MoveBy::create(0.8f, {0, 100})));
    node->runAction(
        engine::Sequence::create(engine::Spawn::create(std::move(scale), rise), engine::RemoveSelf::create()));
}

// Layouts may use an image, a panel or a sprite for the same part, and each takes a picture
// through a different call. A null or other node is ignored.
void setImage(const NodePtr& node, const std::string& path) {
    if (auto image = engine::nodeCast<engine::ImageView>(node)) {
        Common::changePic(image, path);
    } else if (auto panel = engine::nodeCast<engine::Layout>(node)) {
        panel->setBackGroundImage(path);
    } else if (auto sprite = engine::nodeCast<engine::Sprite>(node)) {
        sprite->setTexture(path);
    }
}

}  // namespace

std::shared_ptr<Unit> Unit::create(const Data& data) {
    auto unit = std::shared_ptr<Unit>(new Unit());
    if (!unit->build(data)) return nullptr;
    return unit;
}

// Fails only when the id has no Tank row; a missing armature or layout part is replaced or left
// out, so the battle can go on. row_ and unitNode_ are both set once it succeeds.
bool Unit::build(const Data& data) {
    data_ = data;
    const auto id = data.slot.baseId;
    row_ = id > 0 && id <= INT32_MAX ? Tank::get(static_cast<int>(id)) : nullptr;
    if (!row_) {
        engine::logf("Unit: unit {} of slot {} has no Tank row; no unit drawn", id, data.slot.index);
        return false;
    }
    setName(key());
    shownNum_ = static_cast<int>(data.slot.num);

    // The top side starts in the armature's default animation, the bottom side in its "down_idle"
    // one.
    auto base = data_.isTop ? Animation::createAnimation(row_->anim_base)
                            : Animation::createAnimation(row_->anim_base, std::string("down_idle"));
    unitNode_ = engine::nodeCast<engine::Armature>(base);
    if (!unitNode_) {
        // Drawn without a body; every part still has its place.
        engine::logf("Unit: unit {} has no armature \"{}\"", id, row_->anim_base);
        // The empty armature keeps unitNode_ non-null, so the later code can use it without
        // checks. Its markers are then missing and getDesPos gives (0, 0) for them.
        unitNode_ = engine::Armature::create(std::make_shared<engine::ArmatureData>("Unit"));
    }
    addChild(unitNode_, 0);
    placeParts();
    return true;
}

void Unit::placeParts() {
    // Copies a part out of the shared battle layout so that each unit owns its own. The copy is
    // made visible because the original may be hidden in the layout.
    auto clone = [this](const char* name) -> NodePtr {
        auto found = data_.content ? data_.content->seekNodeByName(name) : nullptr;
        if (!found) {
            engine::logf("Unit: the battle layout has no \"{}\"", name);
            return nullptr;
        }
        auto copy = found->clone();
        copy->setVisible(true);
        return copy;
    };
    const bool top = data_.isTop;

    numBg_ = clone("icon_numBg");
    if (!numBg_) {
        numBg_ = engine::Widget::create();
        // The substitute label takes the name that the lookup below searches for, so both kinds of
        // badge go through the same path.
        auto label = engine::Text::create("", "", 20);
        label->setName("text_num");
        numBg_->addChild(label);
    }
    textNum_ = engine::nodeCast<engine::Text>(numBg_->seekNodeByName("text_num"));
    if (!textNum_) engine::log("Unit: the number badge has no text \"text_num\"");
    lv_buffs_ = engine::nodeCast<engine::ListView>(clone("listview_buffs"));
    if (!lv_buffs_) {
        lv_buffs_ = engine::ListView::create();
        lv_buffs_->setDirection(engine::ScrollView::Direction::HORIZONTAL);
    }
    lv_buffs_->removeAllItems();
    // Without a commander header_ stays null, and the commander setters then do nothing.
    if (data_.slot.commander > 0) header_ = clone("panel_general");

    const Vec2 num = getDesUpDownPos("num");
    const Vec2 gun = getDesUpDownPos("gun");
    numBg_->setAnchorPoint({0.5f, 0.5f});
    // Markers are read in the unit's coordinates, but the badge is a child of the armature, so the
    // point has to be converted first.
    numBg_->setPosition(onArmature(num));
    unitNode_->addChild(numBg_, kBadgeZ);

    if (header_) {
        header_->setPosition(onArmature(gun + (top ? Vec2(30, 50) : Vec2(-30, 18))));
        unitNode_->addChild(header_, kHeadZ);
    }
    if ((dustNode_ = sideAnimation(row_->anim_fog))) {
        dustNode_->setPosition(onArmature(getDesUpDownPos("smoke_over")));
        unitNode_->addChild(dustNode_, kDustOverZ);
    }
    if ((dustNodeDown_ = sideAnimation(row_->anim_fog))) {
        // This dust hangs on the unit itself, behind the body, so its point needs no conversion,
        // unlike that of the dust above.
        dustNodeDown_->setPosition(getDesUpDownPos("smoke_down"));
        addChild(dustNodeDown_, kUnderZ);
    }
    // The top row grows to the right of its left end, the bottom row to the left of its right end.
    lv_buffs_->setAnchorPoint(top ? Vec2(0, 0) : Vec2(1, 0));
    lv_buffs_->setPosition(onArmature(num + (top ? Vec2(24, -36) : Vec2(-24, -36))));
    unitNode_->addChild(lv_buffs_, kBadgeZ);
    reSizeLvbuffs();

    setUnitNum(data_.slot.num);
    if (header_) {
        setCommanderStar(data_.slot.qua);
        // Only the upper bound is checked, because header_ exists only for a commander id above
        // zero.
        const auto general =
            data_.slot.commander <= INT32_MAX ? gGeneral::get(static_cast<int>(data_.slot.commander)) : nullptr;
        if (general) {
            setCommanderHead(general->icon);
        } else {
            engine::logf("Unit: general {} of {} has no gGeneral row", data_.slot.commander, key());
        }
        // Built complete but hidden; setCommanderVisible shows it.
        header_->setVisible(false);
    }
    // Reading a marker hides it: those of the other side too.
    for (const char* marker :
         {"up_gun", "down_gun", "down_smoke_over", "down_smoke_down", "up_smoke_over", "up_smoke_down"}) {
        getDesPos(marker);
    }
}

std::string Unit::key() const {
    return std::string(data_.isTop ? UNITTOP : UNITBOTTOM) + std::to_string(data_.slot.index);
}

int Unit::kind() const { return row_ ? row_->type : 0; }

// Gives a marker's place in the unit's coordinates and hides the marker. A missing one yields (0,
// 0), the unit's origin, and is logged once for each name. The result reflects the armature's
// state at the moment of the call.
engine::Vec2 Unit::getDesPos(const std::string& name) {
    auto bone = unitNode_ ? unitNode_->seekNodeByName(name) : nullptr;
    if (!bone || bone == unitNode_) {
        if (std::find(missingMarkers_.begin(), missingMarkers_.end(), name) == missingMarkers_.end()) {
            missingMarkers_.push_back(name);
            engine::logf("Unit: the armature of {} has no marker \"{}\"", key(), name);
        }
        return {0, 0};
    }
    bone->setVisible(false);
    return convertToNodeSpace(bone->convertToWorldSpace({0, 0}));
}

engine::Vec2 Unit::getDesUpDownPos(const std::string& name) {
    return getDesPos((data_.isTop ? "up_" : "down_") + name);
}

// Goes through world space, so the armature's own offset, scale and rotation are taken into
// account.
engine::Vec2 Unit::onArmature(const engine::Vec2& unitPoint) const {
    return unitNode_->convertToNodeSpace(convertToWorldSpace(unitPoint));
}

// An empty descriptor and "0" both mean no animation. Callers must expect null and treat it as
// nothing to draw.
engine::NodePtr Unit::sideAnimation(const std::string& descriptor) const {
    if (descriptor.empty() || descriptor == "0") return nullptr;
    return Animation::createAnimationWithType(descriptor, std::nullopt, AnimationSide{data_.isTop});
}

std::shared_ptr<Unit> Unit::self() { return std::static_pointer_cast<Unit>(shared_from_this()); }

// Runs a step after a delay, provided the unit still exists by then. The weak pointer keeps a
// waiting step from prolonging the unit's life.
void Unit::later(float seconds, std::function<void(Unit&)> fn) {
    std::weak_ptr<Unit> weak = self();
    NodeTranslator::deltaDo(
        seconds,
        [weak, fn = std::move(fn)] {
            if (auto unit = weak.lock()) fn(*unit);
        },
        weak);
}

// --- badge and general ---

void Unit::setUnitNum(int64_t num) {
    // Updated even after the badge has gone, so shownNum_ follows the last number given.
    shownNum_ = static_cast<int>(num);
    if (badgeGone_) return;
    if (num <= 0) {
        // This is final: once the count has reached zero, a later positive number does not bring
        // the badge back.
        badgeGone_ = true;
        numBg_->setVisible(false);
        return;
    }
    if (!textNum_) return;
    textNum_->setString(std::to_string(num));
    const engine::Size text = textNum_->getContentSize();
    // Without this a widget may keep its natural size and ignore the one set on the next line.
    if (auto widget = engine::nodeCast<engine::Widget>(numBg_)) widget->ignoreContentAdaptWithSize(false);
    // The badge is the text plus 18 across and 4 down: a text of 40 by 20 gives 58 by 24, with its
    // centre at (29, 12).
    numBg_->setContentSize({text.width + 18, text.height + 4});
    textNum_->setAnchorPoint({0.5f, 0.5f});
    textNum_->setPosition((text.width + 18) / 2, (text.height + 4) / 2);
}

void Unit::setCommanderStar(int star) {
    if (!header_) return;
    auto stars = header_->seekNodeByName("Image_star_bg");
    if (!stars) stars = header_;
    // Shows the one panel whose number equals the star count and hides the others, so a quality
    // outside 1 to 5 leaves none of them showing.
    for (int i = 1; i <= 5; ++i) {
        if (auto panel = stars->seekNodeByName("panel_star_" + std::to_string(i))) panel->setVisible(i == star);
    }
    const auto frame = gGeneralQualityIcon.get(star);
    if (!frame) {
        engine::logf("Unit: general quality {} of {} is not 1 to 5", star, key());
        return;
    }
    setImage(header_->seekNodeByName("panel_outline"), std::string(*frame));
}

void Unit::setCommanderHead(const std::string& icon) {
    if (header_) setImage(header_->seekNodeByName("icon_avatar"), icon);
}

void Unit::setCommanderVisible(bool visible) {
    if (header_) header_->setVisible(visible);
}

// --- idle motion ---

void Unit::setPos(float x, float y) {
    // oriPos_ is the home that the idle loop and the closing tick of a shot move back to. Moving
    // the unit without setting it would let them pull it to the old place.
    oriPos_ = {x, y};
    setPosition(oriPos_);
    // The old loop has to stop first, or two loops would run together and the old one would still
    // head for the previous home.
    stopAllTagged(*this, kIdleTag);
    autoMove();
}

void Unit::autoMove() {
    if (dead_) return;
    auto& random = data_.random ? *data_.random : ownRandom_;
    // r from 50 to 100: d from 1.00 to 2.00 s; the longer half moves up the slope.
    const int r = 50 + static_cast<int>(random() % 51);
    // For example, r = 80 gives 1.6 s and a move up the slope, while r = 60 gives 1.2 s and a move
    // down it.
    const float d = static_cast<float>(r) / 50.0f;
    const float dx = 18;
    // Keeps the idle step on the same slope as the B_SPEED_X and B_SPEED_Y drift.
    const float dy = dx * B_SPEED_Y / B_SPEED_X;
    const Vec2 offset = r >= 75 ? Vec2(dx, dy) : Vec2(-dx, -dy);
    // The way back is an absolute move to the home position, so rounding does not add up over many
    // rounds. The loop then calls autoMove again for a new random length and direction.
    auto loop = engine::Sequence::create(engine::MoveBy::create(d, offset), engine::MoveTo::create(d, oriPos_),
                                         engine::CallFunc::create([this] { autoMove(); }));
    loop->setTag(kIdleTag);
    runAction(loop);
}

// --- firing ---

float Unit::fireWithData(const Battle::Shot& shot) {
    // Ticks left over from an earlier shot would otherwise go on counting with the counters reset
    // below.
    stopAllTagged(*this, kFireTag);
    buffsdata_ = shot.skillBuffs;
    skillBuffsCounter_ = 0;
    fireCounter_ = 0;
    fireTotal_ = static_cast<int>(shot.aims.size());
    const float delay = logicSkillEffect(BEFORE_FIRE);
    later(delay, [](Unit& unit) { unit.fire(); });
    // The delay that the effects before firing ask for is returned, so the caller can time the
    // rest of the round by it.
    return delay;
}

// Ticks 1 to fireTotal_ each draw a shot, and one more closes the volley. With three aims, shots
// fall at 0, p and 2p and the closing tick at 3p. With no aims the first tick is already the
// closing one.
void Unit::fire() {
    const int tick = ++fireCounter_;
    const float p = fireInterval(kind());
    // Every tick, the closing one included, schedules a check for after its bullet's flight;
    // hitAimCheck ignores the checks beyond the number of buffs.
    later(2 * B_BULLET_TIME + B_TIME_FIRETOHIT + p, [](Unit& unit) { unit.hitAimCheck(); });
    // Only the first tick schedules the others. They call fire() again, so without this test each
    // of them would start a series of its own.
    if (tick == 1 && fireTotal_ > 0) {
        // The further ticks, p apart, on one clock so that they do not drift.
        std::vector<engine::FiniteTimeActionPtr> steps;
        for (int k = 2; k <= fireTotal_ + 1; ++k) {
            steps.push_back(engine::DelayTime::create(p));
            steps.push_back(engine::CallFunc::create([this] { fire(); }));
        }
        auto ticks = engine::Sequence::create(std::move(steps));
        ticks->setTag(kFireTag);
        runAction(ticks);
    }
    if (tick <= fireTotal_) {
        BattleLog::add("fire", key() + " " + std::to_string(tick));
        BattleLog::sound(row_->atkAudio);
        drawShot();
        return;
    }
    // The closing tick.
    if (!dead_) {
        // Each recoil is a relative move and they add up over the volley, so this absolute move
        // brings the unit home.
        auto back = engine::MoveTo::create(1, oriPos_);
        back->setTag(kMoveTag);
        runAction(back);
    }
    logicSkillEffect(AFTER_FIRE);
}

void Unit::hitAimCheck() {
    ++skillBuffsCounter_;
    // Counts ticks against the buff list: with two buffs, the first two checks trigger the effect
    // and later ones do nothing.
    if (!buffsdata_.empty() && skillBuffsCounter_ <= static_cast<int>(buffsdata_.size())) logicSkillEffect(HIT_AIM);
}

// Draws one tick of firing. Smoke and shell go on the ground node so that they stay behind when
// the unit moves; flame and bullet are the unit's children and start from its gun marker.
void Unit::drawShot() {
    const bool top = data_.isTop;
    const int k = kind();
    const bool jerks = k == kKindTank || k == kKindAntiTank;
    if (k != kKindRocket) engine::playArmatureAnimation(*unitNode_, top ? "up_attack" : "down_attack");

    if (auto ground = getParentPtr()) {
        if (auto smoke = sideAnimation(row_->anim_recoil)) {
            smoke->setPosition(getPosition() + Vec2(0, top ? 0.0f : -20.0f));
            ground->addChild(smoke, 0);
            if (jerks)
                smoke->runAction(
                    engine::MoveBy::create(1, top ? Vec2(B_SPEED_X, B_SPEED_Y) : Vec2(-B_SPEED_X, -B_SPEED_Y)));
            removeWhenDone(smoke);
        }
        if (Tank::hasShell(*row_)) {
            if (auto shell = sideAnimation(row_->anim_shell)) {
                shell->setPosition(getPosition() + getDesUpDownPos("num"));
                ground->addChild(shell, kShellZ);
                // Speed times lifetime gives the distance to drift before removal, the same as for
                // the wreck in dead(); the bottom side drifts the opposite way.
                const Vec2 drift = Vec2(B_SPEED_X, B_SPEED_Y) * B_TIME_DEAD_RM;
                shell->runAction(engine::Sequence::create(
                    engine::MoveBy::create(B_TIME_DEAD_RM, top ? drift : drift * -1), engine::RemoveSelf::create()));
            }
        }
    }
    if (jerks && !dead_) {
        auto jerk =
            engine::MoveBy::create(B_RECOIL_TIME, top ? Vec2(B_RECOIL_X, B_RECOIL_Y) : Vec2(-B_RECOIL_X, -B_RECOIL_Y));
        // The tag lets dead() stop a recoil that is still running.
        jerk->setTag(kMoveTag);
        runAction(jerk);
    }

    Vec2 muzzle = getDesUpDownPos("gun");
    // The offset depends on the tick, so successive rockets can leave from different places.
    if (k == kKindRocket) muzzle = muzzle + rocketFireOffset(fireCounter_);
    if (auto flame = sideAnimation(row_->anim_fire)) {
        flame->setPosition(muzzle);
        addChild(flame);
        removeWhenDone(flame);
    }
    if (auto bullet = sideAnimation(row_->anim_bullet)) {
        const Vec2 v = bulletVector(k, top);
        bullet->setPosition(muzzle);
        bullet->setRotation(rotationAlong(v));
        // The bullet stays hidden for the first 0.1 s, then appears and flies for B_BULLET_TIME.
        bullet->setVisible(false);
        addChild(bullet);
        bullet->runAction(engine::Sequence::create(engine::DelayTime::create(0.1f), engine::Show::create(),
                                                   engine::MoveBy::create(B_BULLET_TIME, v),
                                                   engine::RemoveSelf::create()));
    }
}

// --- being hit ---

void Unit::hit(const Battle::Aim& aim, const std::shared_ptr<Unit>& who) {
    buffsdata_ = aim.skillBuffs;
    std::weak_ptr<Unit> weakSelf = self();
    std::weak_ptr<Unit> shooter = who;
    // Both units are held weakly because either may be gone before the bullet lands. Without the
    // target nothing happens; without the shooter the hit still counts, only lacking its sound and
    // strike art.
    auto land = [weakSelf, shooter, aim] {
        if (auto unit = weakSelf.lock()) unit->hitCallBack(aim, shooter.lock().get());
    };
    auto bullet = who ? sideAnimation(who->row().anim_bullet) : nullptr;
    if (!bullet) {
        // Without a bullet to draw the aim still lands after the flight.
        runAction(engine::Sequence::create(engine::DelayTime::create(B_BULLET_TIME), engine::CallFunc::create(land)));
        return;
    }
    const Vec2 v = bulletVector(who->kind(), data_.isTop);
    bullet->setPosition(v);
    bullet->setRotation(rotationAlong(v * -1));
    addChild(bullet);
    bullet->runAction(engine::Sequence::create(engine::MoveBy::create(B_BULLET_TIME, v * -1),
                                               engine::CallFunc::create(land), engine::RemoveSelf::create()));
}

void Unit::hitCallBack(const Battle::Aim& aim, const Unit* who, bool isJetSupport) {
    // Several aims can be in flight at once, so one may land after another has destroyed the unit.
    if (dead_) {
        engine::logf("Unit: {} is destroyed already; its aim of type {} shows nothing", key(), aim.type);
        return;
    }
    // dead() takes the unit off the field, which may drop its last outside owner. This pointer
    // keeps the object alive until the method returns.
    auto keep = self();
    const bool top = data_.isTop;
    BattleLog::add("hit", key() + " " + std::to_string(aim.type) + " " + std::to_string(aim.remain));
    if (!aim.skillBuffs.empty()) {
        // Set again on landing, since a shot or another hit may have replaced the list during the
        // flight.
        buffsdata_ = aim.skillBuffs;
        logicSkillEffect(HIT);
    }

    // Stays empty when neither a jet nor a living shooter is known, and sideAnimation then draws
    // no strike.
    std::string strike;
    if (isJetSupport) {
        BattleLog::sound(MusicAndEffect::jetHit);
        strike = B_JET_HIT;
    } else if (who) {
        BattleLog::sound(who->row().hitAudio);
        strike = who->row().anim_hit;
    }

    // Type 0 floats a plain number, 1 a critical one with a shake of the ground, and 2 a miss. An
    // unknown type floats nothing, but the remaining count below still applies.
    switch (aim.type) {
        case 0:
            showNumber(aim.hurt, false);
            break;
        case 1:
            showNumber(aim.hurt, true);
            if (auto field = data_.field.lock()) {
                if (auto ground = getParentPtr()) field->shakeScreen(ground);
            }
            break;
        case 2: {
            if (auto miss = sideAnimation(row_->anim_miss)) {
                miss->setPosition(getDesUpDownPos("gun"));
                addChild(miss);
                removeWhenDone(miss);
            }
            auto image = engine::Sprite::create(kMissImage);
            if (putOnField(image)) fadeOutActionMiss(image);
            break;
        }
        default:
            break;
    }

    if (aim.restrain == 1 || aim.restrain == 2) {
        if (auto shield = sideAnimation(aim.restrain == 1 ? row_->anim_shield1 : row_->anim_shield2)) {
            shield->setPosition(getDesUpDownPos("gun") + (top ? Vec2(0, -20) : Vec2(20, -10)));
            addChild(shield);
            removeWhenDone(shield);
        }
    }

    // The count comes straight from the report instead of being worked out from the damage, so the
    // badge agrees with it even if an earlier aim was not shown.
    setUnitNum(aim.remain);
    if (aim.remain <= 0) {
        dead();
    } else if (aim.type != 2) {
        // The strike art is only for a unit that was hit and survived; a destroyed one shows its
        // blast instead, and a miss shows neither.
        if (auto art = sideAnimation(strike)) {
            art->setPosition(0, 0);
            addChild(art);
            removeWhenDone(art);
        }
    }
}

// --- floating numbers ---

void Unit::showNumber(int64_t hurt, bool isCrit) {
    const std::string text = "-" + std::to_string(hurt);
    BattleLog::add("number", key() + " " + text);
    auto number = damageNumber(text);
    if (putOnField(number)) fadeOutAction(number, isCrit);
}

// Places a node over the unit on the layer that holds the ground. False means that it was not
// added, and the caller must then not start its fading.
bool Unit::putOnField(const engine::NodePtr& node) {
    auto ground = getParentPtr();
    auto field = ground ? ground->getParentPtr() : nullptr;
    if (!field) {
        engine::logf("Unit: {} stands on no ground inside a layer; nothing floats from it", key());
        return false;
    }
    // Off the ground node, so that it neither scrolls nor shakes with it.
    node->setPosition(field->convertToNodeSpace(ground->convertToWorldSpace(getPosition())));
    field->addChild(node, kFieldZ);
    return true;
}

void Unit::fadeOutAction(const engine::NodePtr& node, bool isCrit) {
    if (isCrit) {
        // A critical number swells from 0.1 to 1.5 and settles at 0.75; a plain one grows straight
        // to 0.5. Both take 0.2 s.
        floatAway(node, 0.1f,
                  engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.5f), engine::ScaleTo::create(0.1f, 0.75f)));
    } else {
        floatAway(node, 0.1f, engine::ScaleTo::create(0.2f, 0.5f));
    }
}

void Unit::fadeOutActionMiss(const engine::NodePtr& node) { floatAway(node, 0.1f, engine::ScaleTo::create(0.2f, 1)); }

// --- death ---

void Unit::dead() {
    if (dead_) return;
    // Set before the rest so that a repeated call returns at once and autoMove starts no new loop.
    dead_ = true;
    auto keep = self();
    const bool top = data_.isTop;
    // Idle and recoil moves would otherwise pull against the wreck's drift. Firing ticks are not
    // stopped here, so fire() and drawShot() test dead_ before they move the unit.
    stopAllTagged(*this, kIdleTag);
    stopAllTagged(*this, kMoveTag);
    removeAllBuffs();
    BattleLog::sound(MusicAndEffect::unitDead);
    for (auto* dust : {&dustNode_, &dustNodeDown_}) {
        if (*dust) (*dust)->removeFromParent();
        // Clearing the pointers as well keeps later code from using dust that has been removed.
        dust->reset();
    }
    BattleLog::add("death", key());
    if (auto field = data_.field.lock()) field->removeUnitWithKey(key());

    const Vec2 drift = Vec2(B_SPEED_X, B_SPEED_Y) * B_TIME_DEAD_RM;
    // The wreck and the blast are children of the unit, so they drift with it and go when it is
    // removed.
    runAction(engine::Sequence::create(engine::MoveBy::create(B_TIME_DEAD_RM, top ? drift : drift * -1),
                                       engine::RemoveSelf::create()));

    // Hidden but kept, because its width is needed for the wreck and its markers may still be read
    // by firing ticks. The badge and buff list hang on it and vanish too.
    unitNode_->setVisible(false);
    if (auto wreck = sideAnimation(row_->deathwreckage)) {
        addChild(wreck, kUnderZ);
        const float width = unitNode_->getBoundingBox().size.width;
        const float own = wreck->getBoundingBox().size.width;
        if (width > 0 && own > 0) {
            // Fits the wreck to the body's width: a body 120 wide and a wreck 80 wide give 1.5.
            // Multiplying the present scales keeps any mirroring, and the test above avoids
            // dividing by zero.
            const float f = width / own;
            wreck->setScaleX(wreck->getScaleX() * f);
            wreck->setScaleY(wreck->getScaleY() * f);
        }
    }
    if (auto blast = sideAnimation(row_->anim_die)) {
        addChild(blast);
        removeWhenDone(blast);
    }
}
