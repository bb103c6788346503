// The air drop on the city's base map: the stored spot, the parachute of a
// push and the box it leaves, and the claim of a tap answered by the devserver.

#include "app/scenes/Airborne.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/Prompt_1.h"
#include "app/data/gItem.h"
#include "app/scenes/CityFixture.h"
#include "app/scenes/MapArt.h"
#include "devserver/Airdrop.h"
#include "engine/ArmatureFile.h"
#include "engine/ScrollView.h"

namespace {

using engine::NodePtr;
using engine::Vec2;

// The spots of the base map by index.
const Vec2 kSpots[] = {{841, 580}, {1046, 683}, {593, 486}, {1084, 838}, {689, 1033}, {186, 900}, {569, 1000}};
// Spots are numbered from 1 to 7, the array from 0: spot(3) is {593, 486}. The argument is not
// checked, so it has to stay in that range.
Vec2 spot(int index) { return kSpots[index - 1]; }
// The box is never removed when there is no drop; it is moved here, off the map, so its position
// tells whether a drop is waiting.
const Vec2 kParked{-500, -500};
// The parachute's drop lasts 4 s.
constexpr double kDropSeconds = 4;

// Runs the air drop inside a real city scene connected to the devserver. Tests drive it directly
// through updateBox and updateParachute, or through a server push with serverDrop, and then read
// the box's position, the drop id, the stored spot and the toasts. The drawn spots come from
// dice(), so each expected position is known beforehand.
class AirborneTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        Prompt_1::load();
        // -1 is no valid spot, so a test that stores none itself makes the next drop draw one.
        engine::UserDefault::getInstance().setIntegerForKey(Airborne::kPosKey, -1);
        city = enter();
        // The condition never holds, so this simply runs 30 frames, about a second, to let the
        // entry's requests start before the next line waits for their wait layers to go.
        pumpUntil([] { return false; }, 30);
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        clearToasts();
    }
    void TearDown() override {
        // The random source and the stored tables are static and outlive a test. The city is let
        // go before the tables it was built from are cleared.
        Airborne::setRandomSource({});
        city.reset();
        engine::ArmatureFactory::getInstance().clear();
        clearGameTables();
        gPrompt_1.clear();
        CityFixture::TearDown();
    }

    // Dice that give these numbers in turn; a throw beyond them fails the test.
    void dice(std::deque<int> numbers) {
        // Shared, because the source is a copyable function: each copy must take numbers from the
        // same queue, which also has to live on after dice() returns.
        auto queue = std::make_shared<std::deque<int>>(std::move(numbers));
        Airborne::setRandomSource([queue](int lo, int hi) {
            EXPECT_EQ(lo, 1);
            EXPECT_EQ(hi, 7);
            if (queue->empty()) {
                ADD_FAILURE() << "a spot was drawn unexpectedly";
                // After recording the failure it still returns a valid spot, so the code under
                // test can carry on to the end.
                return lo;
            }
            const int n = queue->front();
            queue->pop_front();
            return n;
        });
    }
    // The default of -99 tells a key that was never written from a stored -1.
    int stored() { return engine::UserDefault::getInstance().getIntegerForKey(Airborne::kPosKey, -99); }
    NodePtr box() {
        auto b = city->BaseBgButton()->getChildByName(Airborne::kBoxName);
        EXPECT_NE(b, nullptr);
        return b;
    }
    std::vector<NodePtr> parachutes() {
        std::vector<NodePtr> out;
        for (const auto& c : city->BaseBgButton()->getChildren()) {
            if (c->getName() == Airborne::kParachuteName) out.push_back(c);
        }
        return out;
    }
    void clearToasts() {
        auto note = director().getNotificationNode();
        // Collected first and removed afterwards, since removing a child changes the list being
        // walked.
        std::vector<NodePtr> old;
        for (const auto& c : note->getChildren()) {
            if (c->typeName() == "FlyWordPrompt") old.push_back(c);
        }
        for (const auto& c : old) c->removeFromParent();
    }
    // A drop the devserver sets and pushes, once the client has heard it.
    void serverDrop(long long id, devserver::AirdropContents contents = {}) {
        ASSERT_TRUE(devserver::pushAirdrop(server(), serverLink(), id, contents));
        // A real drop shows itself by its parachute. A push without a drop has none, so there the
        // parked box is the sign; the box must stand on a spot beforehand, or the wait is over
        // before the push arrives.
        ASSERT_TRUE(pumpUntil([&] { return !parachutes().empty() || (id <= 0 && box()->getPosition() == kParked); }));
    }
    // Taps the box's touch area with the head-up display out of the way, and
    // waits for the reply.
    void tapBox() {
        for (const auto* hud : {&city->topUI(), &city->MiddleUI(), &city->BottomUI()}) hud->root->setVisible(false);
        if (auto chat = city->getChildByName("chatShowTopBtn")) chat->setVisible(false);
        auto area = box()->getChildByName(Airborne::kClickArea);
        ASSERT_NE(area, nullptr);
        bringIntoView(city->BaseBg().find<engine::ScrollView>("ScrollView_1"), box());
        // Counted before the tap, so that a claim from an earlier round does not satisfy the wait.
        const size_t before = requestsOf("PlayerAction", "getAirborneRes").size();
        tap(area);
        ASSERT_TRUE(pumpUntil([&] { return requestsOf("PlayerAction", "getAirborneRes").size() > before; }));
        // The request reaching the server is not enough: the wait layer goes only once the reply
        // is in, and one more frame lets its effects show.
        ASSERT_TRUE(pumpUntil([this] { return waitLayers() == 0; }));
        frame();
    }

    std::shared_ptr<WorldScene> city;
};

TEST_F(AirborneTest, TheCityMakesAParkedBoxWithTheMapsTouchArea) {
    EXPECT_EQ(box()->getPosition(), kParked);
    EXPECT_EQ(box()->getLocalZOrder(), 1000);
    EXPECT_EQ(Airborne::boxId(), 0);
    ASSERT_NE(box()->getChildByName(Airborne::kClickArea), nullptr);
    // Made once: building it again leaves the one box.
    Airborne::init();
    EXPECT_EQ(childrenNamed(city->BaseBgButton(), Airborne::kBoxName), 1u);
}

TEST_F(AirborneTest, AWaitingDropStandsOnTheStoredSpotAndABadStoredSpotIsDrawnAgain) {
    struct Case {
        const char* stored;  // as the key-value store holds it
        std::deque<int> dice;
        int spot;
    };
    // Values outside 1 to 7, or not numbers, cause one draw: "8" draws 7, which is then stored in
    // its place. "3" and "7" come with empty dice, so a draw there would fail the test; 7 also
    // checks the upper bound.
    const Case cases[] = {
        {"-1", {5}, 5}, {"8", {7}, 7}, {"0", {2}, 2}, {"abc", {1}, 1}, {"3", {}, 3}, {"7", {}, 7},
    };
    long long id = 40;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        engine::UserDefault::getInstance().setStringForKey(Airborne::kPosKey, c.stored);
        dice(c.dice);
        Airborne::updateBox(++id);
        EXPECT_EQ(box()->getPosition(), spot(c.spot));
        EXPECT_EQ(Airborne::boxId(), id);
        EXPECT_EQ(stored(), c.spot);
        // The counters without a drop park it.
        Airborne::updateBox(0);
        EXPECT_EQ(box()->getPosition(), kParked);
    }
}

TEST_F(AirborneTest, ADropWaitingWhenTheBadgeCountersArriveStandsOnTheStoredSpot) {
    engine::UserDefault::getInstance().setIntegerForKey(Airborne::kPosKey, 6);
    // No numbers at all: the box must use the stored spot 6 without drawing.
    dice({});
    auto tips = server().world().interfaceOf(10001)->at("getGametipsVO");
    tips["airborneId"] = 33;
    // Patched on the server before the counters are requested, so that the reply carries the
    // waiting drop.
    server().world().patchInterface(10001, {{"getGametipsVO", tips}});
    city->getGametips();
    ASSERT_TRUE(pumpUntil([] { return Airborne::boxId() == 33; }));
    EXPECT_EQ(box()->getPosition(), spot(6));
    EXPECT_TRUE(parachutes().empty());
}

TEST_F(AirborneTest, APushDropsAParachuteAndTheBoxStandsWhereItLandsAfterItsEvent) {
    engine::UserDefault::getInstance().setIntegerForKey(Airborne::kPosKey, 2);
    dice({4});
    Airborne::updateBox(8);
    ASSERT_EQ(box()->getPosition(), spot(2));
    serverDrop(9);
    ASSERT_EQ(parachutes().size(), 1u);
    // The new spot is stored when the push arrives, not when the parachute lands.
    EXPECT_EQ(stored(), 4);
    // The parachute starts beside and above its target: spot 4 is {1084, 838}, so it appears at
    // {1044, 946}.
    EXPECT_EQ(parachutes()[0]->getPosition(), spot(4) + Vec2(-40, 108));
    EXPECT_EQ(parachutes()[0]->getLocalZOrder(), 1000);
    EXPECT_EQ(toasts(), Strings{StringRes::text("air_1")});
    // The box of the earlier drop is parked at once and stays away while the parachute falls.
    EXPECT_EQ(box()->getPosition(), kParked);

    // The two steps bracket the landing: at 3.7 s the parachute still hangs, at 4.2 s it has gone
    // and the box stands with id 9.
    advance(kDropSeconds - 0.3);
    EXPECT_EQ(parachutes().size(), 1u);
    EXPECT_EQ(box()->getPosition(), kParked);
    advance(0.5);
    EXPECT_TRUE(parachutes().empty());
    EXPECT_EQ(box()->getPosition(), spot(4));
    EXPECT_EQ(Airborne::boxId(), 9);
}

TEST_F(AirborneTest, EachOfTwoParachutesLeavesTheBoxOnTheSpotDrawnLastWithItsOwnId) {
    dice({1, 6});
    Airborne::updateParachute(21);
    advance(2);
    Airborne::updateParachute(22);
    EXPECT_EQ(stored(), 6);
    ASSERT_EQ(parachutes().size(), 2u);
    // 4.2 s after the first parachute and 2.2 s after the second, so only the first has landed.
    // The box takes the id of that one, 21, but the spot last stored, 6, because both share the
    // one stored spot. The second lands at 6 s and only changes the id to 22.
    advance(kDropSeconds - 2 + 0.2);
    EXPECT_EQ(parachutes().size(), 1u);
    EXPECT_EQ(box()->getPosition(), spot(6));
    EXPECT_EQ(Airborne::boxId(), 21);
    advance(2);
    EXPECT_TRUE(parachutes().empty());
    EXPECT_EQ(Airborne::boxId(), 22);
}

TEST_F(AirborneTest, APushWithoutADropParksTheBoxWithoutAToastOrParachute) {
    engine::UserDefault::getInstance().setIntegerForKey(Airborne::kPosKey, 2);
    dice({});
    Airborne::updateBox(5);
    ASSERT_EQ(box()->getPosition(), spot(2));
    serverDrop(0);
    EXPECT_EQ(box()->getPosition(), kParked);
    EXPECT_TRUE(parachutes().empty());
    EXPECT_TRUE(toasts().empty());
    // A push without a drop leaves the stored spot as it was.
    EXPECT_EQ(stored(), 2);
}

TEST_F(AirborneTest, ATapClaimsTheDropShowsWhatItHeldAndParksTheBox) {
    const std::string got = StringRes::text("exchange_get_reward");
    struct Case {
        devserver::AirdropContents contents;
        std::string toast;
        long long gold;
    };
    // The cases run in order on one player. The first holds 250 gold and raises 1860 to 2110; the
    // second holds three of item 47, so the gold must stay at 2110.
    const Case cases[] = {
        {{-1, 250}, got + "250 " + StringRes::text("coin"), 1860 + 250},
        {{47, 3}, got + StringRes::text(gItem::get(47)->name) + " x3", 1860 + 250},
    };
    long long id = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toast);
        dice({3});
        serverDrop(++id, c.contents);
        advance(kDropSeconds + 0.2);
        ASSERT_EQ(box()->getPosition(), spot(3));
        // Removes the toast that announced the drop, so that only the claim's own toast is
        // compared below.
        clearToasts();
        tapBox();
        const auto claims = requestsOf("PlayerAction", "getAirborneRes");
        EXPECT_EQ(claims.back().data, (engine::Json{{"resId", id}}));
        EXPECT_EQ(toasts(), Strings{c.toast});
        EXPECT_EQ(pd()->basic().gold, c.gold);
        EXPECT_EQ(box()->getPosition(), kParked);
    }
}

TEST_F(AirborneTest, AClaimOfADropThatIsGoneShowsItsPromptAndParksTheBox) {
    engine::UserDefault::getInstance().setIntegerForKey(Airborne::kPosKey, 5);
    // The box is placed on the client alone, so the tap sends a claim the server has to turn down.
    Airborne::updateBox(77);  // the devserver has no such drop
    tapBox();
    EXPECT_EQ(dialogText(), StringRes::text("Prompt_158"));
    EXPECT_EQ(box()->getPosition(), kParked);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(AirborneTest, AnotherReplyStateLeavesTheBoxWhereItStands) {
    server().setHandler("PlayerAction", "getAirborneRes", [](const devserver::TcpRequest&) {
        return devserver::Reply::ok({{"state", 3}});
    });
    engine::UserDefault::getInstance().setIntegerForKey(Airborne::kPosKey, 5);
    Airborne::updateBox(78);
    tapBox();
    // tapBox has already waited for the reply, so the box is still there because state 3 changes
    // nothing, not because the answer is late.
    EXPECT_EQ(box()->getPosition(), spot(5));
    EXPECT_EQ(dialogText(), "");
    EXPECT_TRUE(toasts().empty());
}

}  // namespace
