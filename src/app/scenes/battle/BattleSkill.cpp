#include "app/scenes/battle/BattleSkill.h"

#include <functional>
#include <string>

#include "app/BattleCfg.h"
#include "app/cfg/MusicAndEffect.h"
#include "app/scenes/BattleScene.h"
#include "app/scenes/battle/BattleLog.h"
#include "app/views/kit/Animation.h"
#include "engine/Actions.h"
#include "engine/Clock.h"
#include "engine/Log.h"

namespace {

using engine::NodePtr;
using engine::Vec2;
using namespace BattleCfg;

constexpr int kJetType = 1;
constexpr int kJetZ = 200;
constexpr int kHoleZ = 90;
constexpr int kFirstSlot = 1;
constexpr int kLastSlot = 6;
// A jet crosses its slot from this far below-left to as far above-right.
const Vec2 kFlyReach{400, 200};
// The strike lands this far into the flight.
constexpr double kStrikeShare = 0.6;

using Weak = std::weak_ptr<BattleScene>;

double clockNow() { return engine::Clock::instance().now(); }

// Runs `fn` on `node` at the engine time `due`, as an action of the node.
void runAt(const NodePtr& node, double due, std::function<void()> fn) {
    auto call = engine::CallFunc::create(std::move(fn));
    const double delay = due - clockNow();
    if (delay > 0) {
        node->runAction(engine::Sequence::create(engine::DelayTime::create(static_cast<float>(delay)), call));
    } else {
        node->runAction(call);
    }
}

// A strike on an empty slot: the crater drifting with the top ground and the explosion on it.
void strikeGround(BattleScene& layer, const Vec2& marker) {
    BattleLog::sound(MusicAndEffect::jetHit);
    const auto& ground = layer.topBg();
    if (!ground) return;
    auto crater = BattleScene::leaveOnGround(
        ground, Animation::createAnimationWithType(B_JET_HOLE, std::nullopt, AnimationSide{true}), kHoleZ, marker,
        true);
    auto blast = Animation::createAnimationWithType(B_JET_HIT, std::nullopt, AnimationSide{true});
    if (!blast) return;
    if (crater) {
        crater->addChild(blast);
    } else {
        blast->setPosition(marker);
        ground->addChild(blast, kHoleZ);
    }
    BattleScene::removeAtEnd(blast);
}

void strike(const Weak& weak, const Battle::Aim& aim) {
    auto layer = weak.lock();
    if (!layer) return;
    const std::string key = std::string(UNITTOP) + std::to_string(aim.index);
    BattleLog::add("jet", key);
    const auto& units = layer->units();
    if (const auto it = units.find(key); it != units.end() && !it->second->isDead()) {
        auto unit = it->second;  // the strike may take it off the field
        unit->hitCallBack(aim, nullptr, true);
        return;
    }
    strikeGround(*layer, layer->markerPosition(true, aim.index));
}

// One jet over its slot, striking into its flight at `strikeAt`.
void sendJet(const std::shared_ptr<BattleScene>& layer, const Battle::Aim& aim, double strikeAt) {
    const auto& ground = layer->topBg();
    if (!ground) return;
    NodePtr jet = Animation::createAnimation(B_JET_ANI);
    if (!jet) {
        // Without its art the jet still strikes on time.
        engine::logf("BattleSkill: no jet art {}; the strike on slot {} flies unseen", B_JET_ANI, aim.index);
        jet = engine::Node::create();
    }
    const Vec2 marker = layer->markerPosition(true, aim.index);
    jet->setPosition(marker - kFlyReach);
    ground->addChild(jet, kJetZ);
    jet->runAction(engine::Sequence::create(engine::MoveTo::create(B_TIME_ONFLY, marker + kFlyReach),
                                            engine::RemoveSelf::create()));
    Weak weak = layer;
    runAt(jet, strikeAt, [weak, aim] { strike(weak, aim); });
}

// One run of the waves; `wave` counts those sent.
struct Run {
    Weak layer;
    size_t wave = 0;
};

void sendWave(const std::shared_ptr<Run>& run, double due) {
    auto layer = run->layer.lock();
    if (!layer || !layer->battleData().gfbSkill) return;
    const auto& waves = layer->battleData().gfbSkill->eff;
    if (run->wave >= waves.size()) return;
    const auto& wave = waves[run->wave++];
    for (const auto& aim : wave) {
        if (aim.index < kFirstSlot || aim.index > kLastSlot) {
            engine::logf("BattleSkill: wave {} strikes slot {}, which is no slot; that jet is not sent", run->wave,
                         aim.index);
            continue;
        }
        sendJet(layer, aim, due + kStrikeShare * B_TIME_ONFLY);
    }
    if (run->wave < waves.size()) {
        const double next = due + B_TIME_PERFLY;
        runAt(layer, next, [run, next] { sendWave(run, next); });
    }
}

void fly(const std::shared_ptr<BattleScene>& layer, double due) {
    const auto& support = layer->battleData().gfbSkill;
    if (!support || support->eff.empty()) return;
    sendWave(std::make_shared<Run>(Run{layer, 0}), due);
}

}  // namespace

namespace BattleSkill {

void use(const std::shared_ptr<BattleScene>& layer) {
    if (!layer || !layer->battleData().gfbSkill) return;
    const auto& support = *layer->battleData().gfbSkill;
    if (support.type != kJetType) {
        engine::logf("BattleSkill: air support of type {} flies nothing", support.type);
        return;
    }
    const double due = clockNow() + B_TIME_INPOS;
    Weak weak = layer;
    runAt(layer, due, [weak, due] {
        if (auto self = weak.lock()) fly(self, due);
    });
}

void jetSupport(const std::shared_ptr<BattleScene>& layer) {
    if (layer) fly(layer, clockNow());
}

}  // namespace BattleSkill
