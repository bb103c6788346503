// What keeps the base and outskirts maps alive between redraws: the progress
// bars of running builds, the helicopter replaced every minute, the traffic
// of trucks, a bird and a jet, and the airport lights.

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>

#include <fmt/format.h>

#include "app/data/gBlock.h"
#include "app/data/gBuilding.h"
#include "app/data/gUIeffect.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/Animation.h"
#include "app/util/StringTemp.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"

namespace {

using engine::NodePtr;
using engine::Vec2;

constexpr const char* kBaseBar = "Image_3";
constexpr const char* kOutsideBar = "Image_5";
constexpr const char* kBarFill = "LoadingBar_1";
constexpr int kBaseBarZ = 15;
constexpr int kOutsideBarZ = 100;

constexpr int kHelicopterEffect = 12;
constexpr float kHelicopterSeconds = 60;
constexpr float kHelicopterScale = 4.52f;
constexpr int kHelicopterZ = 1000;

constexpr int kAirportLights = 26;
constexpr std::array<const char*, 2> kBridges = {"Bridge1", "Bridge3"};

// The ambient traffic: effect ids taken in turn, one each time the dice let one pass.
constexpr int kBird = 11, kJet = 16, kTruckWest = 23, kTruckEast = 24;
constexpr std::array<int, 4> kAmbientSequence = {kBird, kJet, kTruckWest, kTruckEast};
constexpr const char* kRoad = "Node_2";
constexpr int kFlyingZ = 100;
constexpr float kTruckSeconds = 20, kBirdSeconds = 20, kJetSeconds = 5;
constexpr int kFlightLowest = 100, kFlightHighest = 1000;
const Vec2 kFlight{1200, 580};

// Kept for the whole run of the client.
long long gAmbientCounter = 0;
WorldScene::RandomSource gRandomSource;

int roll(int lo, int hi) {
    if (gRandomSource) return gRandomSource(lo, hi);
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(lo, hi)(engine);
}

std::shared_ptr<PlayerData> player() { return PlayerData::hasInstance() ? PlayerData::getInstanse() : nullptr; }

bool fitsInt(long long id) { return id >= 0 && id <= std::numeric_limits<int>::max(); }

Vec2 barPlace(long long templateId) {
    const gBuilding::Row* row = fitsInt(templateId) ? gBuilding::get(static_cast<int>(templateId)) : nullptr;
    return row ? StringTemp::toPosition(row->proposition) : Vec2{};
}

// Shows the share done of a running build; hides the bar when nothing runs
// or the times make no share (never a NaN for the bar). True when shown.
bool showProgress(const NodePtr& bar, double time, double allTime) {
    const bool running = std::isfinite(time) && std::isfinite(allTime) && time > 0 && allTime > 0;
    bar->setVisible(running);
    if (!running) return false;
    const double done = std::clamp(100.0 - time / allTime * 100.0, 0.0, 100.0);
    if (auto fill = engine::nodeCast<engine::LoadingBar>(bar->getChildByName(kBarFill))) {
        fill->setPercent(static_cast<float>(done));
    }
    return true;
}

// The one helicopter timer of the run: alive from its arming until it fires.
struct HelicopterChain {
    bool armed = true;
};
std::weak_ptr<HelicopterChain> gHelicopterChain;

void armHelicopter();

void flyHelicopter() {
    auto city = WorldScene::current();
    if (!city) {
        engine::log("WorldScene: no city for the helicopter; its timer stops");
        return;
    }
    if (auto map = city->BaseBgButton()) {
        if (city->feijidonghua) {
            city->feijidonghua->removeFromParent();
            city->feijidonghua.reset();
        }
        const std::string descriptor(gUIeffect::effect(kHelicopterEffect));
        if (auto helicopter = Animation::createAnimation(descriptor)) {
            // Its flight path is the animation's own, from the map's origin.
            helicopter->setScale(kHelicopterScale);
            map->addChild(helicopter, kHelicopterZ, descriptor);
            city->feijidonghua = helicopter;
        }
    }
    armHelicopter();
}

void armHelicopter() {
    auto chain = std::make_shared<HelicopterChain>();
    gHelicopterChain = chain;
    // A global timer: it outlives the scene and finds the city when it fires.
    engine::Director::getInstance().getScheduler().scheduleGlobalOnce(
        [chain](float) {
            chain->armed = false;
            flyHelicopter();
        },
        kHelicopterSeconds);
}

}  // namespace

// ---- progress bars -------------------------------------------------------------------

void WorldScene::freshLoadingBars() {
    auto pd = player();
    if (!pd) return;
    auto barOn = [this](const NodePtr& button, const char* name, int z, const Vec2& place) -> NodePtr {
        if (auto bar = button->getChildByName(name)) return bar;
        auto bar = littleTemplate(name);
        if (!bar) return nullptr;
        bar->setPosition(place);
        button->addChild(bar, z, name);
        return bar;
    };
    for (const BaseBuildVO& record : pd->baseBuild) {
        const char* name = BuildIdAndDbId2Button(record.templateId, record.dbId);
        auto button = name && baseBgButton_ ? baseBgButton_->getChildByName(name) : nullptr;
        if (!button) continue;
        if (auto bar = barOn(button, kBaseBar, kBaseBarZ, barPlace(record.templateId))) {
            showProgress(bar, record.time, record.allTime);
        }
    }
    if (!outSideGbButton_) return;
    for (const OutsideBlockVO& record : pd->outSideBuild) {
        const gBlock::Row* block = fitsInt(record.blockId) ? gBlock::get(static_cast<int>(record.blockId)) : nullptr;
        auto plot = block ? outSideGbButton_->getChildByName(block->position) : nullptr;
        if (!plot) continue;
        const Vec2 place = barPlace(record.templateId);
        if (auto bar = barOn(plot, kOutsideBar, kOutsideBarZ, place)) {
            // The plot's building may have changed: its bar follows.
            if (showProgress(bar, record.time, record.allTime)) bar->setPosition(place);
        }
    }
}

// ---- the helicopter --------------------------------------------------------------------

void WorldScene::dofeijianimation() {
    // A restarted session builds a new city: the chain already running serves it.
    if (auto chain = gHelicopterChain.lock(); chain && chain->armed) return;
    armHelicopter();
}

// ---- ambient traffic ------------------------------------------------------------------

void WorldScene::setRandomSource(RandomSource source) { gRandomSource = std::move(source); }

void WorldScene::resetAmbientForTests() { gAmbientCounter = 0; }

void WorldScene::doAnimation() {
    // One roll in three passes.
    if (roll(0, 2) != 1) return;
    ++gAmbientCounter;
    const int id = kAmbientSequence[static_cast<size_t>(gAmbientCounter % 4)];
    const bool truck = id == kTruckWest || id == kTruckEast;
    // Drawn whether or not the animation builds, so the dice stay in step.
    const float height = truck ? 0 : static_cast<float>(roll(kFlightLowest, kFlightHighest));

    NodePtr parent = baseBgButton_ && truck ? baseBgButton_->getChildByName(kRoad) : baseBgButton_;
    if (!parent) return;
    const std::string descriptor(gUIeffect::effect(id));
    if (missingArt_.count(descriptor)) return;
    auto anim = Animation::createAnimation(descriptor);
    if (!anim) {
        missingArt_.insert(descriptor);
        return;
    }
    std::shared_ptr<engine::FiniteTimeAction> move;
    int z = kFlyingZ;
    if (id == kTruckWest) {
        anim->setPosition(1298, 364);
        move = engine::MoveTo::create(kTruckSeconds, {0, 1016});
        z = 0;
    } else if (id == kTruckEast) {
        anim->setPosition(0, 1000);
        move = engine::MoveTo::create(kTruckSeconds, {1298, 348});
        z = 2;
    } else {
        anim->setPosition(0, height);
        move = engine::MoveBy::create(id == kJet ? kJetSeconds : kBirdSeconds, kFlight);
    }
    parent->addChild(anim, z, descriptor);
    anim->runAction(engine::Sequence::create(move, engine::RemoveSelf::create()));
}

// ---- airport lights --------------------------------------------------------------------

void WorldScene::addAirportLights() {
    if (!baseBgButton_) return;
    for (const char* name : kBridges) {
        if (auto bridge = baseBgButton_->getChildByName(name)) {
            Animation::playAnimation(bridge, gUIeffect::effect(kAirportLights));
        }
    }
}
