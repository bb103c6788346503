/*
 * Moves one supply box between a parked place and a drawn spot on the home map as drops come and
 * go. A push goes through updateParachute, which draws and stores the spot, lets the parachute
 * fall and ends in updateBox; that reads the stored spot back and writes the drop id into the
 * box's userData. A tap sends this id, and the state in the reply decides whether the box is
 * parked. The box is looked up by name on the current map at each use, so no pointer to it is
 * kept.
 */
#include "app/scenes/Airborne.h"

#include <algorithm>
#include <limits>
#include <random>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/data/gMaterialCoordinate.h"
#include "app/data/gUIeffect.h"
#include "app/scenes/WorldScene.h"
#include "app/unit/PlayerData.h"
#include "app/views/kit/Animation.h"
#include "app/net/ResultPrompts.h"
#include "app/net/Connect.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "engine/Armature.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;
using engine::NodePtr;

constexpr int kParachuteEffect = 30;
constexpr int kBoxEffect = 31;
constexpr long long kGold = -1;

Airborne::RandomSource gRandomSource;

int roll(int lo, int hi) {
    // A set source is held to the range as well, so its result cannot become an index off the
    // table: for 1 to 5, a 9 counts as 5.
    if (gRandomSource) return std::clamp(gRandomSource(lo, hi), lo, hi);
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(lo, hi)(engine);
}

// The running city's home map; during the city's construction, before the
// city has taken it, straight from its base layout.
NodePtr homeMap() {
    auto city = WorldScene::current();
    if (!city) return nullptr;
    if (city->BaseBgButton()) return city->BaseBgButton();
    return city->BaseBg().find("ScrollView_1/homeMap_mi");
}

// Only the position changes; the drop id in userData stays until updateBox writes another.
void park(const NodePtr& box) { box->setPosition({Airborne::kParkX, Airborne::kParkY}); }

// The toast of a claimed drop; a gold drop also sets the player's gold.
std::string rewardText(const Json& reply) {
    std::string text = StringRes::text("exchange_get_reward");
    const long long templateId = JsonRecord::getInt(reply, "templateId");
    if (templateId == kGold) {
        text += std::to_string(JsonRecord::getInt(reply, "gold")) + " " + StringRes::text("coin");
        auto pd = PlayerData::hasInstance() ? PlayerData::getInstanse() : nullptr;
        // The total replaces the player's gold, while the toast names the amount of this drop,
        // which comes from a different field.
        if (const Json& all = JsonRecord::field(reply, "allGold"); pd && all.is_number()) {
            pd->setBasicField("gold", all);
            if (auto city = WorldScene::current()) city->FreshTopPage();
        }
        return text;
    }
    // The range is tested before the cast, because an id beyond int would turn into some other
    // number and could name a wrong item. Without a row the toast keeps the count and leaves the
    // name out.
    const gItem::Row* row = templateId > 0 && templateId <= std::numeric_limits<int>::max()
                                ? gItem::get(static_cast<int>(templateId))
                                : nullptr;
    if (!row) engine::logf("Airborne: the drop held item {}, which is not in the item table", templateId);
    return text + (row ? StringRes::text(row->name) : std::string()) + " x" +
           std::to_string(JsonRecord::getInt(reply, "count"));
}

void onClaimed(const Json& reply) {
    switch (JsonRecord::getInt(reply, "state")) {
        case 1:
            FlyWordPrompt::prompt(rewardText(reply));
            Airborne::resetBox();
            break;
        case 2:
            Common::showCodeInfo(Airborne::kGoneCode);
            Airborne::resetBox();
            break;
        default:
            // The box keeps its place and its id, so another tap sends the claim again.
            engine::logf("Airborne: claim answered with state {}; the box stays", JsonRecord::getInt(reply, "state"));
    }
}

void claim() {
    const long long id = Airborne::boxId();
    if (id <= 0) {
        engine::log("Airborne: the box was tapped without a drop");
        return;
    }
    Connect::sendMsg("PlayerAction", "getAirborneRes", Json{{"resId", id}}, &onClaimed);
}

}  // namespace

void Airborne::init() {
    auto map = homeMap();
    if (!map) {
        engine::log("Airborne: no base map to put the box on");
        return;
    }
    // updateBox calls this for each drop above 0, so a box that is already there must be left as
    // it is.
    if (map->getChildByName(kBoxName)) return;
    auto box = Animation::createAnimation(gUIeffect::effect(kBoxEffect));
    if (!box) {
        engine::log("Airborne: the box did not build");
        return;
    }
    box->setName(kBoxName);
    // The type matters: boxId casts to exactly long long, and an id stored as an int would read as
    // 0.
    box->userData() = 0LL;
    if (auto area = map->getChildByName(kClickArea)) {
        auto copy = area->clone();
        // On the box's origin, whatever the box's own extent.
        const engine::Size size = box->getContentSize();
        // A child's position counts from the lower left corner of its parent, so the anchor times
        // the size is the point that setPosition puts on the spot: anchor 0.5, 0.5 and size 100 by
        // 80 give 50, 40.
        copy->setPosition({box->getAnchorPoint().x * size.width, box->getAnchorPoint().y * size.height});
        DialogUtil::addClickEvent(copy, &claim);
        box->addChild(copy);
    } else {
        engine::logf("Airborne: the base map has no {}; the box cannot be tapped", kClickArea);
    }
    map->addChild(box, kZOrder);
    park(box);
}

void Airborne::updateParachute(long long id) {
    resetBox();
    if (id <= 0) {
        updateBox(id);
        return;
    }
    FlyWordPrompt::prompt(StringRes::text("air_1"));
    // Drawing also stores the index, so updateBox finds this same spot again when the parachute
    // lands.
    const auto spot = randPos();
    auto map = homeMap();
    auto chute = std::dynamic_pointer_cast<engine::Armature>(
        spot && map ? Animation::createAnimation(gUIeffect::effect(kParachuteEffect)) : nullptr);
    if (!chute) {
        engine::logf("Airborne: no parachute for drop {}; the box is put down at once", id);
        updateBox(id);
        return;
    }
    chute->setName(kParachuteName);
    chute->setPosition({spot->x + kParachuteDx, spot->y + kParachuteDy});
    // Landed at its event; at the end of its play should the file lack the event.
    std::weak_ptr<engine::Node> weak = chute;
    // Both callbacks below end here; whichever comes second finds the node gone or without a
    // parent and stops, so the box is put down once. The pointer is weak because the parachute
    // holds the callbacks and would otherwise keep itself alive.
    auto land = [weak, id] {
        auto node = weak.lock();
        if (!node || !node->getParent()) return;
        node->removeFromParent();
        updateBox(id);
    };
    chute->setFrameEventCallback([land](engine::Armature&, const std::string& event, const std::string&, int) {
        if (event == kLandedEvent) land();
    });
    chute->setCompletionCallback([land](engine::Armature&, const std::string&) { land(); });
    map->addChild(chute, kZOrder);
}

void Airborne::updateBox(long long id) {
    if (id <= 0) {
        resetBox();
        return;
    }
    init();
    auto b = box();
    if (!b) return;
    // When the stored index has no spot this draws a new one and stores it, so the next call gives
    // the same place. The id is written only once a spot is known.
    const auto spot = getSavePos();
    if (!spot) {
        engine::logf("Airborne: no spot for drop {}; the box stays parked", id);
        park(b);
        return;
    }
    b->setPosition(*spot);
    b->userData() = id;
}

void Airborne::resetBox() {
    if (auto b = box()) park(b);
}

std::optional<engine::Vec2> Airborne::randPos() {
    const int spots = gMaterialCoordinate::count();
    if (spots == 0) {
        engine::log("Airborne: the spot table is empty");
        return std::nullopt;
    }
    // Indexes count from 1, so the number of spots is itself a valid index.
    const int index = roll(1, spots);
    engine::UserDefault::getInstance().setIntegerForKey(kPosKey, index);
    return gMaterialCoordinate::pos(index);
}

std::optional<engine::Vec2> Airborne::getSavePos() {
    return getPos(engine::UserDefault::getInstance().getIntegerForKey(kPosKey, -1));
}

std::optional<engine::Vec2> Airborne::getPos(long long index) {
    if (auto spot = gMaterialCoordinate::pos(index)) return spot;
    return randPos();
}

NodePtr Airborne::box() {
    auto map = homeMap();
    return map ? map->getChildByName(kBoxName) : nullptr;
}

long long Airborne::boxId() {
    auto b = box();
    const auto* id = b ? std::any_cast<long long>(&b->userData()) : nullptr;
    return id ? *id : 0;
}

void Airborne::setRandomSource(RandomSource source) { gRandomSource = std::move(source); }
