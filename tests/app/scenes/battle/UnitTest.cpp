/*
 * Checks a unit's whole life in battle: how it is built, idles, fires, is hit, dies, and what its
 * pending timers do once it has left the scene. Each test places units through the fixture,
 * triggers one action, advances the clock by hand and compares the node tree, the gathered events
 * and the field's record of removed units. Firing, hits and timers run from tables of parameters,
 * and other tests loop over their own cases. The events and the field's record outlast a single
 * round, so loops that count them clear them in between. Order matters: skills are loaded before
 * the shots that name them.
 */
#include <cmath>
#include <numbers>
#include <string>

#include <fmt/format.h>

#include "app/scenes/battle/UnitFixture.h"
#include "engine/Sprite.h"
#include "engine/TextBMFont.h"

namespace {

constexpr double kFrame = 1.0 / 30;
// Tolerance in pixels for positions that pass through several conversions between node spaces.
constexpr float kNear = 0.01f;

// Reads the parent, so the node must still be attached to one.
engine::Vec2 worldOf(const engine::NodePtr& node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

void expectNear(const engine::Vec2& got, const engine::Vec2& want, float tolerance = kNear) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
}

// Skills seen at the closing tick (shown after firing) and at the hit-target checks (shown when the
// unit's bullet strikes): etype 2 after firing, etypes 5 and 6 at the checks.
constexpr const char* kStepSkills = R"({
  "50": {"id": 50, "condition": 1, "disbuff": 2, "etype": 2, "covertime": 1, "bufficon": "fx;ticon;loop_play"},
  "51": {"id": 51, "condition": 3, "disbuff": 4, "etype": 5, "covertime": 1, "bufficon": "fx;ticon;loop_play"},
  "52": {"id": 52, "condition": 3, "disbuff": 4, "etype": 6, "covertime": 1, "bufficon": "fx;ticon;loop_play"},
  "60": {"id": 60, "condition": 3, "disbuff": 1, "etype": 4, "covertime": 0, "bufficon": "0"}
})";

// Gives a record of type 1, which starts the skill. Which step shows it depends on the skill's
// condition in the table, not on where the record stands in the list.
Battle::SkillBuff shown(int64_t skillId, int64_t effect = 1) { return {skillId, 1, effect, 0}; }
// Skill 60 has no icon, so such a burn shows itself by its floating number and the new count
// alone.
Battle::SkillBuff burn(int64_t damage, int64_t remain) { return {60, 1, damage, remain}; }

}  // namespace

// --- creation ---

class UnitCreationTest : public UnitFixture {};

TEST_F(UnitCreationTest, PartsStandAtTheMarkersOfTheirSide) {
    struct Case {
        bool top;
        const char* idle;
        engine::Vec2 num, gun, headOffset, rowOffset, rowAnchor, smokeOver, smokeDown;
    };
    // The sides mostly mirror each other, as the smoke at (10, -20) and (-10, 20) shows. The row's
    // anchor is x 0 on top and x 1 at the bottom, so as icons are added a top row grows to the
    // right and a bottom row to the left.
    const Case cases[] = {
        {true, "up_idle", kUpNum, kUpGun, {30, 50}, {24, -36}, {0, 0}, {10, -20}, {10, -25}},
        {false, "down_idle", kDownNum, kDownGun, {-30, 18}, {-24, -36}, {1, 0}, {-10, 20}, {-10, 25}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top ? "top" : "bottom");
        auto unit = place({.baseId = 1, .isTop = c.top, .index = 2, .num = 37, .commander = 7, .qua = 3});
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->unitNode()->getCurrentAnimation(), c.idle);
        // Markers and offsets are given in the unit's space, while the parts hang under different
        // parents. Both sides of each comparison are brought to world space first.
        auto at = [&](const engine::Vec2& p) { return unit->convertToWorldSpace(p); };

        auto badge = unit->badge();
        EXPECT_EQ(badge->getParent(), unit->unitNode().get());
        EXPECT_EQ(badge->getLocalZOrder(), 500);
        EXPECT_TRUE(badge->isVisible());
        expectNear(worldOf(badge), at(c.num));
        auto text = engine::nodeCast<engine::Text>(badge->seekNodeByName("text_num"));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), "37");
        // The badge is sized from its text, 18 px wider and 4 px higher, so it has to be measured
        // again when the number of digits changes.
        EXPECT_EQ(badge->getContentSize().width, text->getContentSize().width + 18);
        EXPECT_EQ(badge->getContentSize().height, text->getContentSize().height + 4);
        EXPECT_EQ(unit->shownNum(), 37);

        auto head = unit->header();
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->getLocalZOrder(), 501);
        expectNear(worldOf(head), at(c.gun + c.headOffset));

        auto row = unit->buffRow();
        EXPECT_EQ(row->getLocalZOrder(), 500);
        EXPECT_EQ(row->getAnchorPoint(), c.rowAnchor);
        expectNear(worldOf(row), at(c.num + c.rowOffset));
        EXPECT_EQ(row->getContentSize().width, 0);

        // The fog stands twice: on the unit node at z 10 and on the unit itself at z -1, so one
        // lies over the art and the other under it.
        auto over = armatures(unit->unitNode(), "tfog");
        auto under = armatures(unit, "tfog");
        ASSERT_EQ(over.size(), 1u);
        ASSERT_EQ(under.size(), 1u);
        EXPECT_EQ(over[0]->getLocalZOrder(), 10);
        EXPECT_EQ(under[0]->getLocalZOrder(), -1);
        expectNear(worldOf(over[0]), at(c.smokeOver));
        expectNear(worldOf(under[0]), at(c.smokeDown));

        // Markers serve for their positions alone and must not be drawn. Those of the other side
        // are hidden as well, whichever side the unit is on.
        for (const char* marker :
             {"up_gun", "down_gun", "up_smoke_over", "up_smoke_down", "down_smoke_over", "down_smoke_down"}) {
            EXPECT_FALSE(unit->unitNode()->seekNodeByName(marker)->isVisible()) << marker;
        }
    }
}

TEST_F(UnitCreationTest, TheGeneralsHeadShowsItsQualityAndStartsHidden) {
    auto unit = place({.commander = 7, .qua = 3});
    auto head = unit->header();
    ASSERT_NE(head, nullptr);
    EXPECT_FALSE(head->isVisible());
    for (int star = 1; star <= 5; ++star) {
        // With quality 3, panel_star_3 alone is visible: the panels are alternatives, not stars
        // that add up.
        EXPECT_EQ(head->seekNodeByName("panel_star_" + std::to_string(star))->isVisible(), star == 3) << star;
    }
    EXPECT_EQ(engine::nodeCast<engine::ImageView>(head->seekNodeByName("panel_outline"))->getTextureName(),
              "pic/academy/general/outline/outline_general_blue.png");
    EXPECT_EQ(engine::nodeCast<engine::ImageView>(head->seekNodeByName("icon_avatar"))->getTextureName(),
              "pic/head_7.png");
    unit->setCommanderVisible(true);
    EXPECT_TRUE(head->isVisible());
    unit->setCommanderVisible(false);
    EXPECT_FALSE(head->isVisible());

    auto plain = place({.index = 2, .commander = 0});
    // Commander 0 means no general, so header() is null. setCommanderVisible must accept that and
    // must not build a head on demand.
    EXPECT_EQ(plain->header(), nullptr);
    plain->setCommanderVisible(true);
    EXPECT_EQ(plain->unitNode()->seekNodeByName("panel_general"), nullptr);
}

TEST_F(UnitCreationTest, AUnitWithoutARowIsNotMadeAndOneWithoutArtStillPlays) {
    // An id without a row gives a null unit and a log entry with the id, so a caller of place has
    // to check the result.
    EXPECT_EQ(place({.baseId = 404}), nullptr);
    EXPECT_TRUE(logContains("404"));

    auto bare = place({.baseId = 9, .index = 4, .num = 3});
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(logContains("nothing"));
    bare->fireWithData(shotOf(2));
    advance(1);
    // The aim leaves 0, and there is no shooter to take art or sound from. The unit must still die
    // and be reported to the field exactly once.
    bare->hitCallBack(aim(1, 40, 0), nullptr);
    advance(9);
    EXPECT_EQ(details("fire"), (std::vector<std::string>{"btm4 1", "btm4 2"}));
    EXPECT_EQ(field->removed, std::vector<std::string>{"btm4"});
}

TEST_F(UnitCreationTest, IdleMotionSwingsAlongTheSlopeAndRepeatsWithTheSeed) {
    // Seeds the shared generator before placing the unit, so any draw made while it is built is
    // repeated too. Removing the unit at the end leaves the slot free for the next run.
    auto trace = [&](int seed) {
        *random = std::mt19937(static_cast<unsigned>(seed));
        auto unit = place({.index = 5}, true);
        const engine::Vec2 rest = unit->getPosition();
        std::vector<float> offsets;
        // 900 frames are 30 s. A full swing out and back takes 2 to 4 s, so several swings on
        // either side are seen.
        for (int i = 0; i < 30 * 30; ++i) {
            advance(kFrame);
            const engine::Vec2 d = unit->getPosition() - rest;
            // On the ground's slope: 2 px sideways for 1 up, at most 18 px sideways.
            EXPECT_NEAR(d.y, d.x / 2, kNear);
            EXPECT_LE(std::abs(d.x), 18 + kNear);
            offsets.push_back(d.x);
        }
        unit->removeFromParent();
        return offsets;
    };
    // The fastest leg covers 18 px in 1 s, or 0.6 px a frame. The frame nearest the turning point
    // can miss it by that much, which is why the extremes are allowed 1 px.
    const auto first = trace(11);
    // Both ways, nearly to the end (a frame's move short at most).
    EXPECT_NEAR(*std::max_element(first.begin(), first.end()), 18, 1);
    EXPECT_NEAR(*std::min_element(first.begin(), first.end()), -18, 1);
    // Compares floats exactly: with the same seed and the same frame steps each value has to come
    // out bit for bit the same.
    EXPECT_EQ(trace(11), first);
}

TEST_F(UnitCreationTest, IdleLegsOfOneAndAHalfSecondsOrMoreGoUpTheSlopeAndShorterOnesDown) {
    // A leg goes out 18 px in d seconds (1 to 2 s) and back in as long: its
    // speed tells its length. Legs of 1.5 s or more go up the slope (+x, +y),
    // shorter legs down it.
    int up = 0, down = 0, wrong = 0;
    std::string firstWrong;
    // Several seeds, each watched for 40 s, so that the result does not hang on one lucky run of
    // draws.
    for (int seed : {3, 11, 29}) {
        *random = std::mt19937(static_cast<unsigned>(seed));
        auto unit = place({.index = 5}, true);
        const engine::Vec2 rest = unit->getPosition();
        float x = 0, step = 0;
        for (int i = 0; i < 30 * 40; ++i) {
            advance(kFrame);
            const float nx = (unit->getPosition() - rest).x;
            const float nstep = nx - x;
            // Two equal steps in a row: inside one move, away from its ends.
            const bool steady = std::abs(nstep) > 1e-3f && std::abs(nstep - step) < 1e-4f;
            // Frames going back to rest are left out, so each leg is judged on its way out.
            const bool outward = std::abs(nx) > std::abs(x);
            if (steady && outward) {
                // A step of 0.36 px in 1/30 s is 10.8 px/s, and 18 / 10.8 gives a leg of 1.67 s,
                // which has to go up the slope. A step of 0.6 px gives 1 s and has to go down.
                const double legSeconds = 18.0 / (std::abs(nstep) / kFrame);
                // Within 5 ms of the limit, rounding in the measured step could put a leg on the
                // wrong side, so such legs are not judged.
                if (std::abs(legSeconds - 1.5) > 0.005) {
                    const bool longLeg = legSeconds > 1.5;
                    // The counter goes up on a mismatch only, because && skips its right side
                    // otherwise. Its old value is 0 just once, so the text describes the first
                    // mismatch and later ones are merely counted.
                    if ((nx > 0) != longLeg && wrong++ == 0) {
                        firstWrong = fmt::format("a leg of {:.2f} s going {} at {:.2f} s, seed {}", legSeconds,
                                                 nx > 0 ? "up" : "down", i * kFrame, seed);
                    }
                    (longLeg ? up : down) += 1;
                }
            }
            x = nx;
            step = nstep;
        }
        unit->removeFromParent();
    }
    // Zero mismatches would also result if no frame had qualified, so both kinds of leg must have
    // been seen as well.
    EXPECT_EQ(wrong, 0) << "frames on the wrong side of the slope; the first: " << firstWrong;
    // Both kinds were seen, many frames each.
    EXPECT_GT(up, 30);
    EXPECT_GT(down, 30);
}

// --- firing ---

struct FireCase {
    const char* what;
    // Picks the unit through unitOfKind and also names the expected sound: kind 3 plays
    // sound/fire_3.mp3.
    int kind;
    bool top;
    // Seconds between two ticks. The closing tick comes one interval after the last shot, so two
    // aims close at 2 * 0.35 = 0.7 s.
    double interval;
    bool jerks;           // tanks and anti-tank guns jump back and their smoke drifts
    bool attacks;         // all but rocket launchers play the attack animation
    bool shell;           // the rocket launcher's row throws none
    engine::Vec2 bullet;  // the side's travel vector of the kind
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the struct's namespace. Without it a failure would print the raw bytes.
void PrintTo(const FireCase& c, std::ostream* os) { *os << c.what; }

// WithParamInterface adds just the parameter, since UnitFixture already brings the test base
// class. Tests declared on this class with TEST_F have no parameter and must not call GetParam.
class UnitFiringTest : public UnitFixture, public ::testing::WithParamInterface<FireCase> {};

TEST_P(UnitFiringTest, TwoAimsTickAtTheIntervalThenClose) {
    const auto& c = GetParam();
    loadSkills(kStepSkills);
    auto unit = unitOfKind(c.kind, c.top);
    auto ground = c.top ? topGround : bottomGround;
    const engine::Vec2 rest = unit->getPosition();
    // A rocket launcher's first rocket leaves 8 px right of and 4 below the gun marker.
    const engine::Vec2 gun = (c.top ? kUpGun : kDownGun) + (c.kind == 4 ? engine::Vec2(8, -4) : engine::Vec2(0, 0));
    const double t0 = now();

    auto shot = shotOf(2);
    shot.skillBuffs = {shown(50)};
    // Without a burn the returned delay is 0, yet nothing fires inside the call: the first tick
    // waits for the next frame.
    EXPECT_EQ(unit->fireWithData(shot), 0);
    EXPECT_TRUE(of("fire").empty());
    advance(kFrame);
    ASSERT_EQ(of("fire").size(), 1u);
    const double t1 = of("fire")[0].time;
    EXPECT_LE(t1 - t0, kFrame + 1e-6);
    // A rocket launcher stays in its idle animation while firing.
    EXPECT_EQ(unit->unitNode()->getCurrentAnimation(),
              c.attacks ? (c.top ? "up_attack" : "down_attack") : (c.top ? "up_idle" : "down_idle"));

    // The bullet waits hidden for 0.1 s at the muzzle, turned along its vector.
    auto bullets = armatures(unit, "tbullet");
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_FALSE(bullets[0]->isVisible());
    expectNear(bullets[0]->getPosition(), gun);
    // Rotation counts clockwise, hence the negated y: for (2000, 1200) the bullet stands at about
    // -31 degrees.
    EXPECT_NEAR(bullets[0]->getRotation(), std::atan2(-c.bullet.y, c.bullet.x) * 180 / std::numbers::pi, 0.01);
    EXPECT_EQ(count(unit, "tfire"), 1u);
    EXPECT_EQ(count(ground, "tshell"), c.shell ? 1u : 0u);
    auto smoke = armatures(ground, "trecoil");
    ASSERT_EQ(smoke.size(), 1u);
    EXPECT_EQ(smoke[0]->getLocalZOrder(), 0);
    // The recoil smoke lies on the ground and not on the unit, so it stays behind when the unit
    // jumps back. At the bottom it starts 20 px lower.
    expectNear(smoke[0]->getPosition(), rest + engine::Vec2(0, c.top ? 0 : -20));

    // 0.2 s on: the recoil (14, 7) away from the enemy is over and the smoke drifts with the ground.
    advance(0.2);
    EXPECT_TRUE(bullets[0]->isVisible());
    // A positive dot product means that the bullet flies forward, and a cross product near 0 that
    // it keeps to its line. The vector is over 2000 long, so a tolerance of 1 allows less than a
    // thousandth of a pixel off that line.
    const engine::Vec2 flown = bullets[0]->getPosition() - gun;
    EXPECT_GT(flown.x * c.bullet.x + flown.y * c.bullet.y, 0);
    EXPECT_NEAR(flown.x * c.bullet.y - flown.y * c.bullet.x, 0, 1);
    // Away from the enemy is up and to the right for the top side, down and to the left for the
    // bottom. Recoil and drift keep the slope of 2 sideways to 1 up.
    const float away = c.top ? 1.0f : -1.0f;
    expectNear(unit->getPosition() - rest, c.jerks ? engine::Vec2(14 * away, 7 * away) : engine::Vec2(0, 0));
    const engine::Vec2 drift = smoke[0]->getPosition() - (rest + engine::Vec2(0, c.top ? 0 : -20));
    if (c.jerks) {
        EXPECT_GT(drift.x * away, 0);
        EXPECT_NEAR(drift.y, drift.x / 2, kNear);
    } else {
        expectNear(drift, {0, 0});
    }

    advance(2);
    const auto fires = of("fire");
    ASSERT_EQ(fires.size(), 2u);
    EXPECT_EQ(fires[1].detail, (c.top ? "top3" : "btm1") + std::string(" 2"));
    // The second shot is measured from the first one's actual time, so the frame lost before the
    // first tick does not count against the interval.
    EXPECT_GE(fires[1].time - t1, c.interval - 1e-6);
    EXPECT_LE(fires[1].time - t1, c.interval + kFrame + 1e-6);
    // The closing tick (its after-firing step shows the skill) comes one more interval on.
    const auto closing = of("buff+");
    ASSERT_EQ(closing.size(), 1u);
    EXPECT_NEAR(closing[0].time - t1, 2 * c.interval, kFrame + 1e-6);
    const std::string fireSound = "sound/fire_" + std::to_string(c.kind) + ".mp3";
    // Two sounds for two aims: the closing tick is silent.
    EXPECT_EQ(details("sound"), (std::vector<std::string>{fireSound, fireSound}));
    // Back at rest a second after the closing tick.
    expectNear(unit->getPosition(), rest);
}

// Each kind runs on one side only, and the sides alternate, so both get covered without the full
// set of combinations.
INSTANTIATE_TEST_SUITE_P(
    Kinds, UnitFiringTest,
    ::testing::Values(FireCase{"tank bottom", 1, false, 0.35, true, true, true, {2000, 1200}},
                      FireCase{"anti-tank gun top", 2, true, 0.35, true, true, true, {-2200, -500}},
                      FireCase{"self-propelled gun bottom", 3, false, 0.35, false, true, true, {1200, 2000}},
                      FireCase{"rocket launcher top", 4, true, 0.15, false, false, false, {-2200, 0}}),
    [](const auto& info) {
        // Test names may hold letters, digits and underscores. "anti-tank gun top" becomes
        // anti_tank_gun_top, and the labels must still differ after that.
        std::string name = info.param.what;
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
        return name;
    });

TEST_F(UnitFiringTest, ARocketLauncherLaunchesFromTheSixOffsetsInTurn) {
    for (bool top : {true, false}) {
        SCOPED_TRACE(top ? "top" : "bottom");
        auto unit = place({.baseId = 4, .isTop = top, .index = 6});
        unit->fireWithData(shotOf(6));
        // Comes to 1 s. The sixth rocket leaves five intervals after the first, at about 0.78 s,
        // and all the flames are still in place when they are read.
        advance(6 * 0.15 + 0.1);
        ASSERT_EQ(of("fire").size(), 6u);
        const engine::Vec2 gun = top ? kUpGun : kDownGun;
        // The pattern has three places and starts again with the fourth rocket.
        const engine::Vec2 offsets[] = {{8, -4}, {0, 0}, {-8, 4}, {8, -4}, {0, 0}, {-8, 4}};
        auto flames = armatures(unit, "tfire");
        ASSERT_EQ(flames.size(), 6u);
        for (size_t i = 0; i < 6; ++i) expectNear(flames[i]->getPosition(), gun + offsets[i]);
        events.clear();
    }
}

// With no aims the first tick is already the closing one. It shows the after-firing skill,
// although that record stands third, and starts a single bullet check.
TEST_F(UnitFiringTest, AShotWithoutAimsClosesAtOnceAndChecksItsBulletOnce) {
    loadSkills(kStepSkills);
    auto unit = unitOfKind(1);
    Battle::Shot shot;
    // Checks look at the record of their number: one check shows only the first.
    shot.skillBuffs = {shown(51), shown(52), shown(50)};
    const double t0 = now();
    EXPECT_EQ(unit->fireWithData(shot), 0);
    advance(kFrame);
    EXPECT_EQ(details("buff+"), std::vector<std::string>{"btm1 2"});
    EXPECT_TRUE(of("fire").empty());
    // Brings the clock to about 1.43 s, just short of the check at 1.5 s; the next 0.2 s carry it
    // past. The check reads the first record, etype 5, and the second is not shown even much
    // later.
    advance(1.4);
    EXPECT_EQ(details("buff+").size(), 1u);
    advance(0.2);
    EXPECT_EQ(details("buff+"), (std::vector<std::string>{"btm1 2", "btm1 5"}));
    EXPECT_NEAR(of("buff+")[1].time - t0, 1.5, 2 * kFrame);
    advance(5);
    EXPECT_EQ(details("buff+").size(), 2u);
    EXPECT_TRUE(of("sound").empty());
}

// --- hits ---

struct HitCase {
    const char* what;
    bool top;
    // As the cases use it: 0 is a normal hit, 1 a critical one, 2 a miss and 3 an empty slot. The
    // number, the shaking and the strike art depend on it.
    int type;
    // 0 shows no shield, 1 shows tshield1 and 2 shows tshield2, each at its own offset from the
    // gun marker.
    int restrain;
    // An air strike has no shooter: the test passes null and sets the flag, and a fixed sound
    // takes the place of the shooter's.
    bool jet;
    const char* number;  // "" without one
    float numberScale;   // of the number or the miss image after its 0.2 s pop
    bool shakes;
    bool miss;
    const char* shield;  // "" without one
    engine::Vec2 shieldOffset;
    size_t strikes;  // the shooter's strike art
    const char* sound;
};

void PrintTo(const HitCase& c, std::ostream* os) { *os << c.what; }

// Serves TEST_P and TEST_F alike. The plain tests below have no parameter, so they must not call
// GetParam.
class UnitHitTest : public UnitFixture, public ::testing::WithParamInterface<HitCase> {};

TEST_P(UnitHitTest, AnAimShowsWhatItsTypeAndRestrainSay) {
    const auto& c = GetParam();
    auto target = place({.baseId = 1, .isTop = c.top, .index = 2, .num = 20});
    auto shooter = place({.baseId = 3, .isTop = !c.top, .index = 5});
    auto ground = c.top ? topGround : bottomGround;
    auto over = ground->getParentPtr();
    target->hitCallBack(aim(c.type, 120, 7, c.restrain), c.jet ? nullptr : shooter.get(), c.jet);

    EXPECT_EQ(details("hit"),
              std::vector<std::string>{std::string(c.top ? "top2 " : "btm2 ") + std::to_string(c.type) + " 7"});
    EXPECT_EQ(details("sound"), std::vector<std::string>{c.sound});
    // The unit had 20 and the aim takes 120, but the count becomes the 7 that the aim says is
    // left. That holds for a miss and an empty slot as well.
    EXPECT_EQ(target->shownNum(), 7);
    EXPECT_EQ(engine::nodeCast<engine::Text>(target->badge()->seekNodeByName("text_num"))->getString(), "7");
    EXPECT_FALSE(target->isDead());
    EXPECT_EQ(count(target, "thit"), c.strikes);
    EXPECT_EQ(count(target, "tmiss"), c.miss ? 1u : 0u);
    if (c.miss) {
        expectNear(armatures(target, "tmiss")[0]->getPosition(), c.top ? kUpGun : kDownGun);
    }
    for (const char* shield : {"tshield1", "tshield2"}) {
        const bool wanted = std::string(c.shield) == shield;
        ASSERT_EQ(count(target, shield), wanted ? 1u : 0u) << shield;
        if (wanted)
            expectNear(armatures(target, shield)[0]->getPosition(), (c.top ? kUpGun : kDownGun) + c.shieldOffset);
    }
    // The ground of the side that was hit shakes, and it is handed to the field once.
    EXPECT_EQ(field->shaken, c.shakes ? std::vector<engine::NodePtr>{ground} : std::vector<engine::NodePtr>{});

    // The number (or the miss image) floats over the ground's parent, where the unit stands.
    engine::NodePtr floating;
    // Nothing names the floating node, so it is found by its z order of 120 among the children of
    // the ground's parent.
    for (const auto& child : over->getChildren()) {
        if (child->getLocalZOrder() == 120) floating = child;
    }
    // The first character of an empty string is the terminating zero, so *c.number is false
    // exactly when no number is expected.
    const bool floats = *c.number || c.miss;
    ASSERT_EQ(floating != nullptr, floats);
    if (*c.number) {
        EXPECT_EQ(details("number"), std::vector<std::string>{std::string(c.top ? "top2 " : "btm2 ") + c.number});
        EXPECT_EQ(engine::nodeCast<engine::TextBMFont>(floating)->getString(), c.number);
    } else {
        EXPECT_TRUE(of("number").empty());
    }
    if (c.miss) {
        EXPECT_NE(engine::nodeCast<engine::Sprite>(floating), nullptr);
    }
    // The empty slot ends here, so the scale in its row is not used.
    if (!floats) return;
    const engine::Vec2 start = floating->getPosition();
    expectNear(over->convertToWorldSpace(start), worldOf(target));
    advance(0.3);
    EXPECT_NEAR(floating->getScale(), c.numberScale, kNear);
    EXPECT_NEAR(floating->getPositionY() - start.y, 40, kNear);
    // Now 1.25 s after the hit the node is still there, and 0.1 s later it is gone. The local
    // pointer keeps it alive, so its parent can still be asked for.
    advance(0.95);
    EXPECT_NE(floating->getParent(), nullptr);
    advance(0.1);
    EXPECT_EQ(floating->getParent(), nullptr);
}

// The labels become test names unchanged, so they may hold letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Types, UnitHitTest,
    ::testing::Values(
        HitCase{"normal", false, 0, 0, false, "-120", 0.5f, false, false, "", {}, 1, "sound/hit_3.mp3"},
        HitCase{"critical_top_counter",
                true,
                1,
                1,
                false,
                "-120",
                0.75f,
                true,
                false,
                "tshield1",
                {0, -20},
                1,
                "sound/hit_3.mp3"},
        HitCase{"critical_bottom_reverse",
                false,
                1,
                2,
                false,
                "-120",
                0.75f,
                true,
                false,
                "tshield2",
                {20, -10},
                1,
                "sound/hit_3.mp3"},
        HitCase{"miss", true, 2, 0, false, "", 1.0f, false, true, "", {}, 0, "sound/hit_3.mp3"},
        HitCase{"empty_slot", false, 3, 0, false, "", 0, false, false, "", {}, 1, "sound/hit_3.mp3"},
        HitCase{"air_support", true, 0, 0, true, "-120", 0.5f, false, false, "", {}, 0, "res/sound/Tank_Dead.mp3"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(UnitHitTest, AnIncomingBulletFliesBackAlongItsSideThenLands) {
    for (bool top : {true, false}) {
        SCOPED_TRACE(top ? "top" : "bottom");
        auto target = place({.baseId = 2, .isTop = top, .index = 1});
        auto shooter = place({.baseId = 1, .isTop = !top, .index = 4});
        Battle::Aim a = aim(0, 55, 3);
        // hit sends a bullet first, and the effects of hitCallBack follow when it lands. The art
        // and the vector go by the shooter's kind, a tank here, but by the target's side.
        target->hit(a, shooter);
        auto bullets = armatures(target, "tbullet");
        ASSERT_EQ(bullets.size(), 1u);
        // A tank's vector of the target's side; the bullet points back along it.
        const engine::Vec2 v = top ? engine::Vec2(-2200, -420) : engine::Vec2(2000, 1200);
        // The bullet starts at the vector's far end and flies to the target, so it points along
        // -v. For (2000, 1200) that is about 149 degrees, counted clockwise.
        expectNear(bullets[0]->getPosition(), v);
        EXPECT_NEAR(bullets[0]->getRotation(), std::atan2(v.y, -v.x) * 180 / std::numbers::pi, 0.01);
        // The flight takes 0.5 s: nothing has landed at 0.45 s, and at 0.55 s the bullet is gone
        // and the count has changed.
        advance(0.45);
        EXPECT_TRUE(of("hit").empty());
        advance(0.1);
        EXPECT_EQ(of("hit").size(), 1u);
        EXPECT_EQ(count(target, "tbullet"), 0u);
        EXPECT_EQ(target->shownNum(), 3);
        events.clear();
    }
}

// --- death ---

TEST_F(UnitHitTest, DeathTellsTheFieldOnceLeavesAWreckOfTheUnitsWidthAndDriftsOffIn8s) {
    struct Case {
        bool top;
        int index;
        const char* key;
        engine::Vec2 drift;  // (100, 50) px/s with the ground for 8 s
    };
    // 100 px/s for 8 s make 800 sideways and 50 px/s make 400 up. The bottom side drifts the
    // opposite way.
    const Case cases[] = {{true, 3, "top3", {800, 400}}, {false, 1, "btm1", {-800, -400}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        field->removed.clear();
        events.clear();
        auto unit = place({.baseId = 1, .isTop = c.top, .index = c.index, .commander = 7, .qua = 1});
        auto shooter = place({.baseId = 2, .isTop = !c.top, .index = 6});
        const engine::Vec2 rest = unit->getPosition();
        // The aim leaves 0, so the unit dies within this call, and everything down to the wreck is
        // checked before the clock moves.
        unit->hitCallBack(aim(0, 500, 0), shooter.get());
        EXPECT_TRUE(unit->isDead());
        EXPECT_EQ(field->removed, std::vector<std::string>{c.key});
        EXPECT_EQ(details("death"), std::vector<std::string>{c.key});
        EXPECT_EQ(details("sound"), (std::vector<std::string>{"sound/hit_2.mp3", "res/sound/Tank_Dead.mp3"}));
        // Asks whether the node or one of its ancestors is hidden, so it does not matter at which
        // level death hides the parts.
        EXPECT_FALSE(unit->badge()->isVisibleInTree());
        EXPECT_FALSE(unit->buffRow()->isVisibleInTree());
        EXPECT_FALSE(unit->header()->isVisibleInTree());
        EXPECT_EQ(count(unit->unitNode(), "tfog") + count(unit, "tfog"), 0u);
        // A deadly hit leaves no strike art; the death art and the wreck take its place.
        EXPECT_EQ(count(unit, "thit"), 0u);
        EXPECT_EQ(count(unit, "tdie"), 1u);
        auto wrecks = armatures(unit, "twreck");
        ASSERT_EQ(wrecks.size(), 1u);
        EXPECT_EQ(wrecks[0]->getLocalZOrder(), -1);
        // The wreck's art is scaled to the width of a unit, whatever its own size.
        EXPECT_NEAR(wrecks[0]->getBoundingBox().size.width, kUnitWidth, kNear);

        advance(4);
        // Halfway through, half the drift is done. One frame moves the unit 3.3 px sideways, and
        // the tolerance of 4 px covers that.
        expectNear(unit->getPosition() - rest, c.drift * 0.5f, 4);
        advance(3.9);
        EXPECT_NE(unit->getParent(), nullptr);
        advance(0.2);
        EXPECT_EQ(unit->getParent(), nullptr);
        // Leaving the scene after the drift must not report the unit to the field a second time.
        EXPECT_EQ(field->removed.size(), 1u);
        shooter->removeFromParent();
    }
}

TEST_F(UnitHitTest, AUnitDiesOnce) {
    loadSkills(kStepSkills);
    struct Case {
        const char* what;
        std::function<void(const std::shared_ptr<Unit>& unit, const std::shared_ptr<Unit>& shooter)> kill;
    };
    const Case cases[] = {
        {"two hits with nothing left",
         [](auto& unit, auto& shooter) {
             unit->hitCallBack(aim(0, 9, 0), shooter.get());
             unit->hitCallBack(aim(1, 9, 0), shooter.get());
         }},
        {"a second bullet in flight",
         [](auto& unit, auto& shooter) {
             // Both bullets are in the air before either lands, so the second one lands on a unit
             // that has already died.
             unit->hit(aim(0, 9, 0), shooter);
             unit->hit(aim(0, 9, 0), shooter);
         }},
        {"an air strike on the wreck",
         [](auto& unit, auto& shooter) {
             unit->hitCallBack(aim(0, 9, 0), shooter.get());
             unit->hitCallBack(aim(0, 9, 0), nullptr, true);
         }},
        {"two burns before firing",
         [](auto& unit, auto&) {
             Battle::Shot shot = shotOf(1);
             // Both records leave 0, and both are handled within fireWithData before any shot, so
             // the second burn meets a dead unit.
             shot.skillBuffs = {burn(9, 0), burn(9, 0)};
             unit->fireWithData(shot);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        field->removed.clear();
        events.clear();
        auto unit = place({.baseId = 2, .index = 2});
        auto shooter = place({.baseId = 1, .isTop = true, .index = 6});
        c.kill(unit, shooter);
        advance(1);
        EXPECT_EQ(field->removed, std::vector<std::string>{"btm2"});
        EXPECT_EQ(details("death"), std::vector<std::string>{"btm2"});
        const auto sounds = details("sound");
        // Counts the death sound alone, since hits and shots add sounds of their own to the list.
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "res/sound/Tank_Dead.mp3"), 1);
        EXPECT_EQ(count(unit, "twreck"), 1u);
        EXPECT_EQ(count(unit, "tdie"), 1u);
        // With the first second this makes 9 s, enough for the bullet's 0.5 s of flight and the 8
        // s of drift after it.
        advance(8);
        EXPECT_EQ(unit->getParent(), nullptr);
        EXPECT_EQ(field->removed.size(), 1u);
        shooter->removeFromParent();
    }
}

// --- timers ---

struct TimerCase {
    const char* what;
    // Chooses how much is pending at removal: all ticks when set, otherwise the third shot, the
    // closing tick and the bullet checks.
    bool burnFirst;   // the first tick waits 0.5 s behind a burn
    bool wholeLayer;  // the replay layer popped, not only the unit
};

void PrintTo(const TimerCase& c, std::ostream* os) { *os << c.what; }

class UnitTimerTest : public UnitFixture, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(UnitTimerTest, TimersDueAfterTheUnitLeftDoNothing) {
    const auto& c = GetParam();
    loadSkills(kStepSkills);
    auto unit = place({.baseId = 1, .index = 3});
    Battle::Shot shot = shotOf(3);
    // Were the checks to run after the removal, these records would show up as "buff+" events, so
    // the empty list at the end proves that they did nothing.
    shot.skillBuffs = {shown(51), shown(52)};
    if (c.burnFirst) shot.skillBuffs.push_back(burn(4, 6));
    unit->fireWithData(shot);
    // At 0.2 s the burn still holds back the first tick. At 0.45 s the ticks at about 0 and 0.35 s
    // have fired and the third, due at 0.7 s, is waiting.
    advance(c.burnFirst ? 0.2 : 0.45);
    const size_t fired = of("fire").size();
    EXPECT_EQ(fired, c.burnFirst ? 0u : 2u);
    const size_t sounds = of("sound").size();
    if (c.wholeLayer) {
        // Takes the unit out with its ancestor, without removing it from its own parent. The local
        // pointer keeps it alive in both cases, so the timers have to notice that it left the
        // scene, not that it was destroyed.
        layer->removeFromParent();
    } else {
        unit->removeFromParent();
    }
    // Far beyond the last due time of the shot, so a late timer would have shown itself by now.
    advance(10);
    EXPECT_EQ(of("fire").size(), fired);
    EXPECT_EQ(of("sound").size(), sounds);
    EXPECT_TRUE(of("buff+").empty());
    EXPECT_TRUE(of("death").empty());
}

INSTANTIATE_TEST_SUITE_P(Removals, UnitTimerTest,
                         ::testing::Values(TimerCase{"unit_removed_before_its_first_tick", true, false},
                                           TimerCase{"layer_popped_mid_shot", false, true}),
                         [](const auto& info) { return std::string(info.param.what); });
