/*
 * Plays a finished battle report as a replay on a layer over the running scene. After build has
 * set up the header, grounds and stacks, intro starts the loop: rounding opens a round, batting
 * takes its next shot, fireAction fires it, and hitStep plays the aims one by one and returns to
 * batting. Each step receives the time it was due and plans the next from it through at. units_
 * loses stacks during the fight while placed_ keeps them; gameOver ends the replay once, by way of
 * the guide, the result view or popScene.
 */
#include "app/scenes/BattleScene.h"

#include <cmath>
#include <numbers>

#include "app/BattleCfg.h"
#include "app/cfg/MusicAndEffect.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gTankskill.h"
#include "app/scenes/WorldScene.h"
#include "app/scenes/battle/BattleLog.h"
#include "app/scenes/battle/BattleSkill.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/util/JsonRecord.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/battle/BattleResult.h"
#include "app/views/chat/ChatServer.h"
#include "app/views/guide/NoviceGuide.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/Button.h"
#include "engine/ClippingNode.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TextureCache.h"

namespace {

using engine::NodePtr;
using engine::Vec2;
using namespace BattleCfg;

static_assert(BattleScene::kZOrder == gTopLay + 2, "the replay lies just above the chat button's layer");
// Used twice, and the two must agree: it delays both the intro and the drive of the stacks to
// their places.
constexpr float kStartDelay = 0.1f;
constexpr float kEndDelay = 2;
constexpr int kIntroLastFrame = 60;
// The stacks start this far from their markers, away from the enemy.
const Vec2 kDriveFrom{500, 250};

// The first two order the grounds within the layer, under the layout at 0. The others order the
// children of one ground: images, then holes, then units with their marker's tag added, then
// deaths.
constexpr int kTopGroundZ = -200;
constexpr int kClipZ = -100;
constexpr int kMapZ = 0;
constexpr int kHoleZ = 90;
constexpr int kUnitZ = 100;
constexpr int kDeathZ = 200;

// The ground images lie along the slope 2:1, anticlockwise (the engine turns clockwise).
const float kSlopeDegrees = -std::atan2(1.0f, 2.0f) * 180.0f / std::numbers::pi_v<float>;
constexpr float kScreenW = 640;
constexpr float kScreenH = 1136;
constexpr float kLongFrame = 2;
constexpr float kStandInFrame = 1.0f / 30;

constexpr const char* kScrollKey = "BattleScene:scroll";
constexpr const char* kMask = "res/pic/battle/panel/panel_battle_mask.png";

// Shared textures of every battle, loaded in the background at building.
constexpr const char* kSharedTextures[] = {
    "res/art/tankdie/texture.png",          "res/art/effect/defbroke1/texture.png",
    "res/art/effect/defbroke2/texture.png", "res/art/effect/smoke/texture.png",
    "res/art/effect/hole/texture.png",      "res/pic/common/text/number/num01/num_60.png",
    "res/pic/battle/icon/icon_MISS.png",    "art/UI/battle/star/texture.png",
};

// Has to give the same text as a unit's own key(), because the maps are filled by that and
// searched by this.
std::string unitKey(bool isTop, int index) { return std::string(isTop ? UNITTOP : UNITBOTTOM) + std::to_string(index); }

// Asks for a texture in the background. Our armature folders name their own
// pictures and may have no "texture.png": a file that is not there is skipped.
void loadInBackground(const std::string& path) {
    if (!engine::FileUtils::getInstance().isFileExist(path)) return;
    engine::TextureCache::getInstance().addImageAsync(path, [](const std::shared_ptr<engine::Texture>&) {});
}

// The texture of an animation descriptor's folder ("folder;armature;animation").
void loadFolderTexture(const std::string& descriptor) {
    // The value "0" in a table column stands for no art, as an empty one does; sideArt treats both
    // the same way.
    const std::string folder = Animation::split(descriptor, ';').front();
    if (folder.empty() || folder == "0") return;
    loadInBackground(folder + "/texture.png");
}

// Called while the stacks are being placed, so the loading can begin before the first shot needs
// the pictures.
void preloadUnit(const Tank::Row& row) {
    for (const auto* d : {&row.anim_bullet, &row.anim_hit, &row.anim_fire, &row.anim_shell}) loadFolderTexture(*d);
    if (const auto* skill = gTankskill::ofUnit(row.skillid)) {
        for (const auto& d : gTankskill::effects(*skill)) loadFolderTexture(d);
    }
}

// Null when the descriptor names no art, so each caller has to allow for a missing node.
NodePtr sideArt(const std::string& descriptor, bool isTop) {
    if (descriptor.empty() || descriptor == "0") return nullptr;
    return Animation::createAnimationWithType(descriptor, std::nullopt, AnimationSide{isTop});
}

}  // namespace

void BattleScene::removeAtEnd(const NodePtr& node) {
    auto arm = engine::nodeCast<engine::Armature>(node);
    // Takes the node itself if it is an armature, else the first armature among its direct
    // children; deeper ones are not looked at.
    for (size_t i = 0; !arm && i < node->getChildrenCount(); ++i) {
        arm = engine::nodeCast<engine::Armature>(node->getChildren()[i]);
    }
    // With nothing playing, no completion would come to remove the node, so it goes at once.
    if (!arm || !arm->isPlaying()) {
        node->removeFromParent();
        return;
    }
    // The node holds the armature and the armature holds the callback, so a strong pointer here
    // would keep all three alive.
    std::weak_ptr<engine::Node> weak = node;
    arm->setCompletionCallback([weak](engine::Armature&, const std::string&) {
        if (auto n = weak.lock()) n->removeFromParent();
    });
}

NodePtr BattleScene::leaveOnGround(const NodePtr& ground, const NodePtr& effect, int z, const Vec2& at, bool isTop) {
    if (!effect) return nullptr;
    effect->setPosition(at);
    ground->addChild(effect, z);
    // Only the images of a ground scroll, not the ground node, so whatever lies on it has to
    // travel by itself. The distance is the scroll speed times the lifetime, upwards for the top
    // side and downwards for the bottom one, which keeps the effect on the same piece of ground.
    const Vec2 drift = Vec2(B_SPEED_X, B_SPEED_Y) * (isTop ? B_TIME_DEAD_RM : -B_TIME_DEAD_RM);
    effect->runAction(
        engine::Sequence::create(engine::MoveBy::create(B_TIME_DEAD_RM, drift), engine::RemoveSelf::create()));
    return effect;
}

namespace {

std::shared_ptr<engine::Sprite> groundImage(const char* path, const Vec2& anchor, const Vec2& position) {
    auto image = engine::Sprite::create(path);
    image->setAnchorPoint(anchor);
    // The slope of 1 in 2 is about 26.57 degrees, negative because positive rotation turns
    // clockwise here.
    image->setRotation(kSlopeDegrees);
    image->setPosition(position);
    return image;
}

void setText(const engine::LayoutResult& content, const char* name, const std::string& text) {
    if (auto t = content.find<engine::Text>(name)) t->setString(text);
}

}  // namespace

std::shared_ptr<BattleScene> BattleScene::create(const engine::Json& data, uint32_t seed) {
    // Runs before build asks for the new battle's textures, so what earlier screens left unused is
    // dropped first.
    engine::TextureCache::getInstance().removeUnusedTextures();
    auto layer = std::shared_ptr<BattleScene>(new BattleScene());
    // Kept out of the constructor because build hands out pointers to the layer, which needs a
    // shared_ptr that already owns it.
    layer->build(data, seed);
    return layer;
}

void BattleScene::build(const engine::Json& data, uint32_t seed) {
    // intro counts the loop's start from this moment, not from the moment it happens to run.
    builtAt_ = engine::Clock::instance().now();
    // One generator serves the choice of ground and all the units, so the same seed and the same
    // order of draws repeat the same replay. An added draw shifts those after it.
    random_ = std::make_shared<std::mt19937>(seed);

    content_ = engine::LayoutLoader::load(kLayout);
    if (!content_) {
        // Without its layout the replay still runs its steps and ends.
        content_.root = engine::Node::create();
    }
    for (const char* letter : {"icon_V_Copy_0", "icon_S_Copy_0"}) {
        if (auto icon = content_.find(letter)) icon->setVisible(false);
    }
    addChild(content_.root, 0);
    for (const char* path : kSharedTextures) loadInBackground(path);

    totalData_ = data;
    // Decides the end: data with a "res" object finishes in the result view, other data closes the
    // replay directly, unless it is the guide's battle.
    fromReply_ = JsonRecord::field(data, "res").is_object();
    battleData_ = Battle::readReport(Battle::reportOf(data));
    if (!Battle::troopsOf(data).empty())
        PlayerData::getInstanse()->applyBattleTroops(JsonRecord::field(data, "troops"));

    buildHeader();
    buildButtons();
    // The grounds must exist before the stacks, which placeStacks adds to them as children.
    buildGrounds();
    placeStacks(false);
    placeStacks(true);

    std::weak_ptr<BattleScene> weak = std::static_pointer_cast<BattleScene>(ptr());
    NodeTranslator::deltaDo(
        kStartDelay,
        [weak] {
            if (auto self = weak.lock()) self->intro();
        },
        weak);
}

void BattleScene::buildHeader() {
    const auto& r = battleData_;
    const auto level = [&](const char* name, int64_t lv) {
        auto t = content_.find<engine::Text>(name);
        if (!t) return;
        // A level of 0 hides the label instead of showing a zero.
        t->setVisible(lv != 0);
        t->setString(StringRes::format("LV2", lv));
    };
    setText(content_, "text_leftName", r.atkName);
    level("text_leftLv", r.atkLv);
    setText(content_, "text_leftSpeed", std::to_string(Battle::Report::shownSpeed(r.atkSpeed)));
    setText(content_, "text_rightName", r.defName);
    level("text_rightLv", r.defLv);
    setText(content_, "text_rightSpeed", std::to_string(Battle::Report::shownSpeed(r.defSpeed)));
    setText(content_, "text_round", "1/" + std::to_string(r.maxRound));
}

void BattleScene::buildButtons() {
    // The buttons belong to this layer's layout, so their listeners hold it weakly; a strong
    // pointer would keep the layer from ever being freed.
    std::weak_ptr<BattleScene> weak = std::static_pointer_cast<BattleScene>(ptr());
    if (auto hero = content_.find<engine::Button>("btn_hero")) {
        hero->addClickEventListener([weak](engine::Widget*) {
            auto self = weak.lock();
            if (!self) return;
            BattleLog::sound(MusicAndEffect::btnEffect);
            self->showCommanders_ = !self->showCommanders_;
            self->setCommandersVisible(self->showCommanders_);
        });
    }
    if (auto skip = content_.find<engine::Button>("btn_skip")) {
        // Hidden until hitStep runs for the first time.
        skip->setVisible(false);
        skip->addClickEventListener([weak](engine::Widget*) {
            auto self = weak.lock();
            if (!self) return;
            BattleLog::sound(MusicAndEffect::btnEffect);
            self->gameOver(true);
        });
    }
}

void BattleScene::buildGrounds() {
    // Picks one of two image pairs, so the top and bottom grounds always match. This is the first
    // draw from the generator, ahead of those of the units.
    groundPair_ = static_cast<int>((*random_)() % 2);
    const auto pair = static_cast<size_t>(groundPair_);

    topBg_ = engine::Node::create();
    topBg_->setName("topBg");
    topMaps_[0] = groundImage(B_TOP_MAPS[pair], {1, 0.72f}, {kScreenW, kScreenH});
    // The second copy lies one image step behind the first, down and to the left. scrollGrounds
    // keeps this gap and swaps the two when the leading one has gone far enough.
    topMaps_[1] = groundImage(B_TOP_MAPS[pair], {1, 0.72f}, {kScreenW - B_DIS_XLEN, kScreenH - B_DIS_PERLEN});
    for (const auto& m : topMaps_) topBg_->addChild(m, kMapZ);
    addChild(topBg_, kTopGroundZ);

    bottomBg_ = engine::Node::create();
    bottomBg_->setName("bottomBg");
    bottomMaps_[0] = groundImage(B_BOTTOM_MAPS[pair], {0, 0.3f}, {0, 0});
    // The mirror of the top: this ground runs down and to the left, so its second copy waits up
    // and to the right.
    bottomMaps_[1] = groundImage(B_BOTTOM_MAPS[pair], {0, 0.3f}, {B_DIS_XLEN, B_DIS_PERLEN});
    for (const auto& m : bottomMaps_) bottomBg_->addChild(m, kMapZ);

    // The bottom ground and its units show only where the mask is drawn.
    auto mask = engine::Sprite::create(kMask);
    mask->setAnchorPoint({0, 0});
    mask->setPosition(0, 0);
    // The test avoids dividing by zero when the mask has no size; otherwise the mask is scaled
    // evenly to the screen's width.
    if (const float w = mask->getContentSize().width; w > 0) mask->setScale(kScreenW / w);
    auto clip = engine::ClippingNode::create(mask);
    clip->setName("bottomClip");
    clip->setAlphaThreshold(0);
    clip->addChild(bottomBg_);
    addChild(clip, kClipZ);
}

engine::Vec2 BattleScene::markerPosition(bool isTop, int index) const {
    auto marker = content_.find((isTop ? "tb" : "ta") + std::to_string(index));
    if (!marker || !marker->getParent()) return {0, 0};
    // Goes from the marker's parent to world space and then into this layer. The grounds are put
    // at the layer's origin, so the result also serves as a position on them. A missing marker
    // gives 0, 0.
    return convertToNodeSpace(marker->getParent()->convertToWorldSpace(marker->getPosition()));
}

void BattleScene::placeStacks(bool isTop) {
    auto field = std::static_pointer_cast<BattleScene>(ptr());
    const auto& ground = isTop ? topBg_ : bottomBg_;
    for (const auto& slot : isTop ? battleData_.defer : battleData_.atker) {
        const auto* row = Tank::get(static_cast<int>(slot.baseId));
        // A missing row only skips the preloading; whether the stack appears is up to
        // Unit::create.
        if (row) preloadUnit(*row);
        auto unit = Unit::create(Unit::Data{slot, isTop, content_.root, field, random_});
        if (!unit) continue;
        auto marker = content_.find((isTop ? "tb" : "ta") + std::to_string(slot.index));
        // The tag set in the layout orders the stacks among themselves, so nearer ones can cover
        // those behind.
        const int order = marker ? marker->getTag() : 0;
        if (marker) marker->setVisible(false);
        const Vec2 rest = markerPosition(isTop, slot.index);
        // With a rest position of 300, 700 a top stack starts at 800, 950 and a bottom one at
        // -200, 450.
        unit->setPosition(isTop ? rest + kDriveFrom : rest - kDriveFrom);
        std::weak_ptr<Unit> weakUnit = unit;
        unit->runAction(engine::Sequence::create(engine::DelayTime::create(kStartDelay),
                                                 engine::MoveTo::create(B_TIME_INPOS, rest),
                                                 engine::CallFunc::create([weakUnit, rest] {
                                                     if (auto u = weakUnit.lock()) u->setPos(rest.x, rest.y);
                                                 })));
        ground->addChild(unit, kUnitZ + order);
        // Both maps get the unit. removeUnitWithKey takes it out of units_ only, and placed_ still
        // has it when a shot of a fallen stack has to be drawn.
        units_[unit->key()] = unit;
        placed_[unit->key()] = unit;
    }
}

void BattleScene::pushScene(Callback callback) {
    auto scene = engine::Director::getInstance().getRunningScene();
    if (!scene) {
        engine::log("BattleScene: no running scene to show the battle on");
        return;
    }
    // A second push is ignored and its callback is not taken, so the first caller's stays in
    // place.
    if (pushed_) return;
    pushed_ = true;
    IS_BATTLING = true;
    ggCallback_ = std::move(callback);
    scene->addChild(ptr(), kZOrder, kName);
    // Remembered because another scene may be running by the end, and it is this one whose city
    // was hidden.
    pushedOn_ = scene;
    if (auto city = std::dynamic_pointer_cast<WorldScene>(scene)) city->setChildVisible(false);
}

void BattleScene::restoreScene() {
    IS_BATTLING = false;
    if (auto city = std::dynamic_pointer_cast<WorldScene>(pushedOn_.lock())) city->setChildVisible(true);
}

std::shared_ptr<engine::Scene> BattleScene::popScene() {
    auto running = engine::Director::getInstance().getRunningScene();
    if (!pushed_ || popped_) return running;
    // Set before leaving the parent, because that leads to onExit, which would otherwise restore
    // the city a second time.
    popped_ = true;
    auto self = ptr();  // held while it leaves its parent
    removeFromParent();
    restoreScene();
    BattleLog::add("pop", "");
    // Moved out and cleared before the call, so the callback runs once and the layer no longer
    // holds it while it runs.
    auto callback = std::move(ggCallback_);
    ggCallback_ = nullptr;
    if (callback) callback();
    return running;
}

void BattleScene::onExit() {
    unschedule(kScrollKey);
    // Gone without popScene (its scene left): the flag and the city must not stay behind.
    if (pushed_ && !popped_) {
        popped_ = true;
        restoreScene();
    }
    engine::Layer::onExit();
    // Steps that still look for a stack after this find neither a shooter nor a target.
    units_.clear();
    placed_.clear();
    engine::TextureCache::getInstance().removeUnusedTextures();
}

// --- the start ---

void BattleScene::intro() {
    std::weak_ptr<BattleScene> weak = std::static_pointer_cast<BattleScene>(ptr());
    // An interval of 0 calls this on each frame; onExit stops it by the same key.
    schedule(
        [weak](float dt) {
            if (auto self = weak.lock()) self->scrollGrounds(dt);
        },
        0, kScrollKey);
    BattleLog::sound(battleData_.pveStart() ? MusicAndEffect::pveBattleStartEffect
                                            : MusicAndEffect::pvpBattleStartEffect);
    for (const char* letter : {"icon_V_Copy_0", "icon_S_Copy_0"}) {
        if (auto icon = content_.find(letter)) icon->setVisible(true);
    }
    content_.playTimeline(0, kIntroLastFrame, false);

    // Based on the build time, so a late frame before the intro does not move the whole replay
    // back.
    const double t = builtAt_ + kStartDelay;
    if (battleData_.gfbSkill) {
        BattleSkill::use(std::static_pointer_cast<BattleScene>(ptr()));
        // The loop waits until the skill's flight has had its time; this branch comes first, so it
        // also applies to a guide battle with a skill.
        at(t + B_TIME_ONFLY + B_TIME_PERFLY, [](BattleScene& s, double due) { s.startLoop(due); });
    } else if (battleData_.isGuide) {
        // A guide battle does not start its loop here: it stands still until playUnitsAction is
        // called.
        if (auto hero = content_.find<engine::Button>("btn_hero")) {
            Common::setButtonEnabled(hero, false);
        }
    } else {
        startLoop(t);
    }
}

// Counts from now, since the wait before this call has no fixed length. A repeated call is stopped
// in startLoop.
void BattleScene::playUnitsAction() { startLoop(engine::Clock::instance().now()); }

void BattleScene::startLoop(double t) {
    if (loopStarted_ || isGameOver_) return;
    loopStarted_ = true;
    rounding(t);
}

void BattleScene::at(double due, Step step) {
    std::weak_ptr<BattleScene> weak = std::static_pointer_cast<BattleScene>(ptr());
    // The step gets its planned time, not the time it really ran, so delays do not add up: due at
    // 10.00 but run at 10.02, a next step planned 0.5 later still falls at 10.50, after a wait of
    // 0.48.
    auto call = engine::CallFunc::create([weak, due, step = std::move(step)] {
        if (auto self = weak.lock()) step(*self, due);
    });
    const double delay = due - engine::Clock::instance().now();
    if (delay > 0) {
        runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(delay)), call));
    } else {
        // Already due or overdue: it runs without a wait, which lets a replay that fell behind
        // catch up.
        runAction(call);
    }
}

// --- the round loop ---

void BattleScene::rounding(double t) {
    // Counts from 1. The loop ends with the rounds the report holds, not with maxRound: 3 rounds
    // out of 30 show "3/30" last and then wait for kEndDelay.
    ++curRound_;
    if (curRound_ > static_cast<int>(battleData_.rounds.size())) {
        at(t + kEndDelay, [](BattleScene& s, double) { s.gameOver(false); });
        return;
    }
    const std::string counter = std::to_string(curRound_) + "/" + std::to_string(battleData_.maxRound);
    setText(content_, "text_round", counter);
    BattleLog::add("counter", counter);
    at(t + B_TIME_PERROUND, [](BattleScene& s, double due) { s.batting(due); });
}

void BattleScene::batting(double t) {
    // Also counts from 1, with 0 meaning that no shot of the round has been taken. Past the last
    // shot it goes back to 0 and the next round follows from the same due time, so an empty round
    // costs only its opening pause.
    ++battleIndex_;
    const auto& shots = battleData_.rounds[static_cast<size_t>(curRound_ - 1)].atkInfos;
    if (battleIndex_ > static_cast<int>(shots.size())) {
        battleIndex_ = 0;
        rounding(t);
        return;
    }
    at(t + B_TIME_HITTOFIRE, [](BattleScene& s, double due) { s.fireAction(due); });
}

void BattleScene::fireAction(double t) {
    if (isStop_) return;
    const int round = curRound_ - 1;
    const int index = battleIndex_ - 1;
    const auto& shot = battleData_.rounds[static_cast<size_t>(round)].atkInfos[static_cast<size_t>(index)];
    const auto it = units_.find(unitKey(shot.type == Battle::kTop, shot.index));
    // These values stand when the shooter has already fallen; its shot is not fired, but the aims
    // are still played so that the targets get their results.
    float p = B_TIME_PERFIRE;
    float d = 0;
    if (it != units_.end()) {
        auto shooter = it->second;  // firing may destroy it (a burn)
        p = fireInterval(shooter->kind());
        d = shooter->fireWithData(shot);
    }
    // Leaves one interval for each aim, then the flight and the shooter's own extra delay: two
    // aims at 0.2 with no extra put the first hit 0.4 plus B_TIME_FIRETOHIT after t.
    const double hitAt = t + static_cast<double>(shot.aims.size()) * p + B_TIME_FIRETOHIT + d;
    at(hitAt, [round, index, p](BattleScene& s, double due) { s.hitAction(due, round, index, p); });
}

void BattleScene::hitAction(double t, int round, int shot, float p) {
    // The stop is tested here and in fireAction, not in hitStep, so a shot whose hits have begun
    // plays out its aims before the loop halts.
    if (isStop_) return;
    hitStep(t, round, shot, 0, p);
}

void BattleScene::hitStep(double t, int round, int shot, size_t aim, float p) {
    if (firstHit_) {
        firstHit_ = false;
        if (auto skip = content_.find("btn_skip")) skip->setVisible(true);
        BattleLog::add("skip", "");
    }
    const auto& s = battleData_.rounds[static_cast<size_t>(round)].atkInfos[static_cast<size_t>(shot)];
    // One step more than there are aims: three aims hit at 0, p and 2p, and the next shot is taken
    // at 3p.
    if (aim >= s.aims.size()) {
        batting(t);
        return;
    }
    const auto& a = s.aims[aim];
    const std::string shooterKey = unitKey(s.type == Battle::kTop, s.index);
    // The shooter comes from placed_, since it may have fallen after firing, while the target must
    // still be in units_; one that is gone leads to a hit on the bare ground.
    const auto placed = placed_.find(shooterKey);
    const auto target = units_.find(unitKey(a.aimType == Battle::kTop, a.index));
    if (target != units_.end()) {
        // Copied out of the map, so the pointer stays good even if removeUnitWithKey erases the
        // entry during the hit.
        auto unit = target->second;
        if (placed != placed_.end()) {
            unit->hit(a, placed->second);
        } else {
            // No stack ever stood on the shooter's slot: nothing to draw the
            // bullet with; the stack still falls when the report says so.
            engine::logf("BattleScene: the shot of {} has no unit; its aim at {} is not drawn", shooterKey,
                         unit->key());
            if (a.remain == 0) unit->dead();
        }
    } else {
        groundHit(a, placed != placed_.end() ? &placed->second->row() : nullptr);
    }
    // Round, shot and aim travel by value, so the chain does not depend on the loop's counters.
    at(t + p, [round, shot, aim, p](BattleScene& self, double due) { self.hitStep(due, round, shot, aim + 1, p); });
}

void BattleScene::groundHit(const Battle::Aim& aim, const Tank::Row* shooter) {
    const bool isTop = aim.aimType == Battle::kTop;
    BattleLog::add("ground", unitKey(isTop, aim.index));
    // Without the shooter's row there is no art or sound to choose, so only the log entry remains.
    if (!shooter) return;
    const auto& ground = isTop ? topBg_ : bottomBg_;
    const Vec2 marker = markerPosition(isTop, aim.index);
    const Vec2 v = bulletVector(shooter->type, isTop);
    if (auto bullet = sideArt(shooter->anim_bullet, isTop)) {
        // Starts at the marker plus v and moves by minus v, so it arrives exactly on the marker
        // after B_BULLET_TIME.
        bullet->setPosition(marker + v);
        // The clockwise angle of the flight direction, minus v. For v of 100, 50 the bullet flies
        // towards -100, -50, and atan2(50, -100) gives about 153.4 degrees, which turns an image
        // pointing right down and to the left.
        bullet->setRotation(std::atan2(v.y, -v.x) * 180.0f / std::numbers::pi_v<float>);
        ground->addChild(bullet, kHoleZ);
        bullet->runAction(
            engine::Sequence::create(engine::MoveBy::create(B_BULLET_TIME, v * -1.0f), engine::RemoveSelf::create()));
    }
    // The arrival is the layer's, so it ends with the layer even without bullet art.
    std::weak_ptr<engine::Node> weakGround = ground;
    // Takes copies of the names it needs instead of the row pointer, and the ground weakly, as it
    // runs only after the flight.
    auto land = [weakGround, isTop, marker, hitAudio = shooter->hitAudio, hole = shooter->anim_hole,
                 die = shooter->anim_die] {
        auto g = weakGround.lock();
        if (!g) return;
        BattleLog::sound(hitAudio);
        BattleLog::sound(MusicAndEffect::unitDead);
        leaveOnGround(g, sideArt(hole, isTop), kHoleZ, marker, isTop);
        if (auto death = leaveOnGround(g, sideArt(die, isTop), kDeathZ, marker, isTop)) {
            // The death goes when its animation ends, or with the drift from leaveOnGround if that
            // is over sooner; the hole has only the drift to remove it.
            removeAtEnd(death);
        }
    };
    runAction(engine::Sequence::create(engine::DelayTime::create(B_BULLET_TIME), engine::CallFunc::create(land)));
}

// --- the end ---

void BattleScene::gameOver(bool isJump) {
    // Both the skip button and the natural end come here, and only the first counts.
    if (isGameOver_) return;
    isGameOver_ = true;
    BattleLog::add("end", isJump ? "skip" : "natural");
    if (battleData_.isGuide) {
        if (auto skip = content_.find("btn_skip")) skip->setVisible(false);
        // The layer stays in place in this branch; what follows is left to the guide.
        NoviceGuide::firstBattleEnd(isJump);
        return;
    }
    if (fromReply_) {
        // Set before the result is shown, so that the loop fires no further shots behind it.
        isStop_ = true;
        BattleResult::show(std::static_pointer_cast<BattleScene>(ptr()), totalData_);
        NoviceGuide::reStartNext();
        return;
    }
    popScene();
}

// --- field services ---

void BattleScene::removeUnitWithKey(const std::string& key) { units_.erase(key); }

void BattleScene::shakeScreen(const engine::NodePtr& ground) {
    if (ground) ground->runAction(engine::Shake::create(B_SHAKE_TIME, B_SHAKE_X, B_SHAKE_Y));
}

void BattleScene::setCommandersVisible(bool visible) {
    // Goes through units_, so fallen stacks are left out.
    for (const auto& [key, unit] : units_) unit->setCommanderVisible(visible);
}

// --- the ground scroll ---

void BattleScene::scrollGrounds(float dt) {
    // After a long pause the real gap would throw the images far past their swap point, so a gap
    // of 3 seconds moves them like a single frame of 1/30.
    if (dt > kLongFrame) dt = kStandInFrame;
    const float dy = B_SPEED_Y * dt;
    const float dx = dy * B_SPEED_X / B_SPEED_Y;
    const Vec2 apart{B_DIS_XLEN, B_DIS_PERLEN};

    if (topMaps_[0] && topMaps_[1]) {
        // Which copy leads is read from the positions each time, as the roles change with every
        // swap.
        const bool firstLeads = topMaps_[0]->getPositionX() >= topMaps_[1]->getPositionX();
        auto& leader = topMaps_[firstLeads ? 0 : 1];
        auto& other = topMaps_[firstLeads ? 1 : 0];
        Vec2 p = leader->getPosition() + Vec2(dx, dy);
        // How far the leader has passed the swap point. It then goes to the rear place and the
        // other to the front place, both moved on by the excess along the slope: an excess of 3
        // puts the other at 643, 1137.5. The change does not show as long as B_DIS_XLEN is twice
        // B_DIS_PERLEN.
        const float e = p.x - (kScreenW + 2 * B_DIS_PERLEN);
        if (e >= 0) {
            leader->setPosition(kScreenW - B_DIS_XLEN + e, kScreenH - B_DIS_PERLEN + e / 2);
            other->setPosition(kScreenW + e, kScreenH + e / 2);
        } else {
            leader->setPosition(p);
            // Derived from the leader instead of moved by itself, so rounding cannot open a gap
            // between the two.
            other->setPosition(p - apart);
        }
    }
    if (bottomMaps_[0] && bottomMaps_[1]) {
        const bool firstLeads = bottomMaps_[0]->getPositionX() <= bottomMaps_[1]->getPositionX();
        auto& leader = bottomMaps_[firstLeads ? 0 : 1];
        auto& other = bottomMaps_[firstLeads ? 1 : 0];
        Vec2 p = leader->getPosition() - Vec2(dx, dy);
        // The same swap in the other direction: with B_DIS_PERLEN at 300 and the leader at x -604,
        // the excess is 4 and the other copy takes -4, -2.
        const float e = -2 * B_DIS_PERLEN - p.x;
        if (e >= 0) {
            leader->setPosition(B_DIS_XLEN - e, B_DIS_PERLEN - e / 2);
            other->setPosition(-e, -e / 2);
        } else {
            leader->setPosition(p);
            other->setPosition(p + apart);
        }
    }
}
