/*
 * Checks how a unit shows battle skills: icons in its buff row, art on its body and floating burn
 * numbers, from the record that starts a skill to its removal or the unit's death. Records go in
 * directly through addSkillEffect and removeSkillEffect, or ride in a shot or an aim, where the
 * unit picks the moment itself. The tests advance the clock by hand, then read the node tree and
 * the events that the fixture gathers. Events pile up during a test, so a loop that reads them
 * clears them at the start of each round.
 */
#include "app/scenes/battle/UnitFixture.h"

namespace {

constexpr double kFrame = 1.0 / 30;

// Skills by what they test: etype 1 twice (skills 1 and 2), etype 6 with three body effects at
// the markers "gun" and "body" (skill 5) and its removal by another skill of that etype (8), a
// burn (4), an icon without a number (3), and skills shown after firing (6) or when hit (7).
// Every icon is the test icon, 30 wide.
constexpr const char* kSkills = R"({
  "1": {"id": 1, "etype": 1, "condition": 2, "disbuff": 2, "covertime": 1,
        "skilleffects": "fx;tbody_a;loop_play", "vpoint": "0", "layer": "0", "bufficon": "fx;ticon;loop_play"},
  "2": {"id": 2, "etype": 1, "condition": 2, "disbuff": 3, "covertime": 1,
        "skilleffects": "fx;tbody_b;loop_play", "vpoint": "0", "layer": "0", "bufficon": "fx;ticon;loop_play"},
  "3": {"id": 3, "etype": 3, "condition": 1, "disbuff": 1, "covertime": 0,
        "skilleffects": "0", "bufficon": "fx;ticon;loop_play"},
  "4": {"id": 4, "etype": 4, "condition": 3, "disbuff": 1, "covertime": 1,
        "skilleffects": "fx;tbody_c;loop_play", "layer": "2", "bufficon": "fx;ticon;loop_play"},
  "5": {"id": 5, "etype": 6, "condition": 3, "disbuff": 4, "covertime": 1,
        "skilleffects": "fx;tbody_a;loop_play,fx;tbody_b;loop_play,fx;tbody_c;loop_play",
        "vpoint": "gun,body", "layer": "3,4,5", "bufficon": "fx;ticon;loop_play"},
  "6": {"id": 6, "etype": 2, "condition": 1, "disbuff": 3, "covertime": 1,
        "skilleffects": "0", "bufficon": "fx;ticon;loop_play"},
  "7": {"id": 7, "etype": 5, "condition": 2, "disbuff": 3, "covertime": 1,
        "skilleffects": "0", "bufficon": "fx;ticon;loop_play"},
  "8": {"id": 8, "etype": 6, "condition": 3, "disbuff": 4, "covertime": 1, "skilleffects": "0", "bufficon": "0"}
})";
// Must equal the width of the test icon's art, because the expected row widths and the centre of
// an icon's number are worked out from it.
constexpr float kIconWidth = 30;

// The second field is the record's type: 1 starts a skill and 0 ends it. The effect is what an
// icon shows as its number, so add(1, 25) asks for "25".
Battle::SkillBuff add(int64_t skillId, int64_t effect = 1) { return {skillId, 1, effect, 0}; }
Battle::SkillBuff end(int64_t skillId) { return {skillId, 0, 0, 0}; }
// The last field is what the unit has left after the burn. It becomes the shown count as it
// stands; nothing is subtracted from the old count.
Battle::SkillBuff burn(int64_t damage, int64_t remain) { return {4, 1, damage, remain}; }

// Keeps the row's order, so comparing the result checks the order of the icons as well as which
// ones are there.
std::vector<std::string> itemNames(const std::shared_ptr<engine::ListView>& row) {
    std::vector<std::string> out;
    for (const auto& item : row->getItems()) out.push_back(item->getName());
    return out;
}

}  // namespace

class UnitSkillTest : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        loadSkills(kSkills);
    }
    std::string iconNumber(const std::shared_ptr<Unit>& unit, int etype) {
        for (const auto& item : unit->buffRow()->getItems()) {
            if (item->getName() != "SkillBuff" + std::to_string(etype)) continue;
            for (const auto& child : item->getChildren()) {
                if (auto text = engine::nodeCast<engine::Text>(child)) return text->getString();
            }
            return "<none>";
        }
        return "<no icon>";
    }
    // Sums over the arts and not over the skills. Skills 1 and 5 both use tbody_a, so a unit
    // showing both counts 1 + 3 = 4.
    size_t bodyEffects(const std::shared_ptr<Unit>& unit) {
        size_t n = 0;
        for (const char* art : {"tbody_a", "tbody_b", "tbody_c"}) n += count(unit->unitNode(), art);
        return n;
    }
};

TEST_F(UnitSkillTest, ASecondAddOfAnEtypeOnlyUpdatesTheIconsNumber) {
    auto unit = place({.isTop = true, .index = 3});
    unit->addSkillEffect(add(1, 10));
    unit->addSkillEffect(add(1, 25));
    unit->addSkillEffect(add(2, 40));  // another skill of the same etype
    EXPECT_EQ(itemNames(unit->buffRow()), std::vector<std::string>{"SkillBuff1"});
    // The number follows the latest record, 10 to 25 to 40, even though the last one comes from
    // skill 2. The body art does not follow: it stays that of skill 1, which was there first.
    EXPECT_EQ(iconNumber(unit, 1), "40");
    EXPECT_EQ(count(unit->unitNode(), "tbody_a"), 1u);
    EXPECT_EQ(count(unit->unitNode(), "tbody_b"), 0u);
    auto body = unit->unitNode()->getChildByName("SkillEffect1");
    ASSERT_NE(body, nullptr);
    // The main body effect stands at z 10 plus its layer, here 10 + 0.
    EXPECT_EQ(body->getLocalZOrder(), 10);
    // An event's detail is the unit's key, then the etype. Three adds give one event, since the
    // second and third find etype 1 already shown.
    EXPECT_EQ(details("buff+"), std::vector<std::string>{"top3 1"});
}

TEST_F(UnitSkillTest, TheIconCarriesANumberUnlessItBurnsOrHasNoCoverTime) {
    struct Case {
        const char* what;
        int64_t skill;
        int etype;
        const char* number;
    };
    // The burning skill has a cover time of 1 and still gets no number, so its etype 4 decides
    // that and not its cover time.
    const Case cases[] = {{"cover time 1", 1, 1, "12"}, {"cover time 0", 3, 3, "<none>"}, {"burning", 4, 4, "<none>"}};
    int index = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto unit = place({.index = index++});
        unit->addSkillEffect(add(c.skill, 12));
        EXPECT_EQ(iconNumber(unit, c.etype), c.number);
        auto icon = unit->buffRow()->getItem(0);
        ASSERT_NE(icon, nullptr);
        // The number is a child of the icon and must not widen it, or the row's width would change
        // with the digits.
        EXPECT_EQ(icon->getContentSize().width, kIconWidth);
        for (const auto& child : icon->getChildren()) {
            auto text = engine::nodeCast<engine::Text>(child);
            if (!text) continue;
            // Its bottom centre 6 px over the icon's top, outlined in black 3 px wide.
            EXPECT_EQ(text->getAnchorPoint(), engine::Vec2(0.5f, 0));
            EXPECT_EQ(text->getPosition(), engine::Vec2(kIconWidth / 2, icon->getContentSize().height + 6));
            EXPECT_TRUE(text->getEffects().outline);
            EXPECT_EQ(text->getEffects().outlineSize, 3);
        }
    }
}

TEST_F(UnitSkillTest, ThreeBodyEffectsComeAndGoTogether) {
    for (bool top : {true, false}) {
        SCOPED_TRACE(top ? "top" : "bottom");
        events.clear();
        auto unit = place({.isTop = top, .index = 4});
        auto arm = unit->unitNode();
        unit->addSkillEffect(add(5));
        EXPECT_EQ(bodyEffects(unit), 3u);
        // A node's position is in its parent's space. Going through the parent gives world
        // coordinates, which can be compared with markers converted from the unit's own space.
        auto at = [&](const engine::NodePtr& n) { return n->getParent()->convertToWorldSpace(n->getPosition()); };
        auto main = arm->getChildByName("SkillEffect6");
        ASSERT_NE(main, nullptr);
        // z 10 plus the first layer at the first marker; the others at their own layers and markers.
        EXPECT_EQ(main->getLocalZOrder(), 13);
        EXPECT_EQ(at(main), unit->convertToWorldSpace(top ? kUpGun : kDownGun));
        auto second = armatures(arm, "tbody_b");
        auto third = armatures(arm, "tbody_c");
        ASSERT_EQ(second.size(), 1u);
        ASSERT_EQ(third.size(), 1u);
        EXPECT_EQ(second[0]->getLocalZOrder(), 4);
        EXPECT_EQ(at(second[0]), unit->convertToWorldSpace(top ? kUpBody : engine::Vec2(-5, 5)));
        EXPECT_EQ(third[0]->getLocalZOrder(), 5);
        ASSERT_EQ(unit->effects().size(), 1u);
        // The map has one entry for the etype, under the main effect's name, and it lists two
        // items although three effects are on the body. Removal has to clear both the named child
        // and this list.
        EXPECT_EQ(unit->effects().at("SkillEffect6").size(), 2u);

        const std::string key = top ? "top4" : "btm4";
        unit->removeSkillEffect(end(3));  // an etype not shown
        EXPECT_TRUE(of("buff-").empty());
        // Skill 8 was never added. Its record still removes what skill 5 put up, because the match
        // is by etype 6 and not by skill id.
        unit->removeSkillEffect(end(8));  // another skill of etype 6
        EXPECT_EQ(bodyEffects(unit), 0u);
        EXPECT_TRUE(unit->effects().empty());
        EXPECT_EQ(unit->buffRow()->getItemCount(), 0u);
        EXPECT_EQ(unit->buffRow()->getContentSize().width, 0);
        EXPECT_EQ(details("buff-"), std::vector<std::string>{key + " 6"});
    }
}

TEST_F(UnitSkillTest, TheBuffRowIsAsWideAsItsIconsAndTheirMargins) {
    auto unit = place({.isTop = true, .index = 2});
    auto row = unit->buffRow();
    const float height = row->getContentSize().height;
    // Margins lie between icons, not at the ends: n icons take n * 30 plus n - 1 margins. A single
    // icon is therefore exactly 30 wide and an empty row 0.
    const float two = 2 * kIconWidth + kBuffMargin;
    struct Step {
        Battle::SkillBuff buff;
        float width;
        std::vector<std::string> icons;
    };
    // The steps build on each other on one unit. The fourth takes the middle icon out, so the last
    // icon has to close the gap and keep its place after the first.
    const Step steps[] = {
        {add(1), kIconWidth, {"SkillBuff1"}},
        {add(6), two, {"SkillBuff1", "SkillBuff2"}},
        {add(5), 3 * kIconWidth + 2 * kBuffMargin, {"SkillBuff1", "SkillBuff2", "SkillBuff6"}},
        {end(6), two, {"SkillBuff1", "SkillBuff6"}},
        {end(1), kIconWidth, {"SkillBuff6"}},
        {end(8), 0, {}},
    };
    for (const auto& s : steps) {
        if (s.buff.type == 1) {
            unit->addSkillEffect(s.buff);
        } else {
            unit->removeSkillEffect(s.buff);
        }
        EXPECT_EQ(row->getContentSize().width, s.width);
        EXPECT_EQ(row->getContentSize().height, height);
        EXPECT_EQ(itemNames(row), s.icons);
    }
}

TEST_F(UnitSkillTest, DeathRemovesEveryIconAndBodyEffect) {
    auto unit = place({.index = 5});
    unit->addSkillEffect(add(5));
    unit->addSkillEffect(add(1));
    unit->addSkillEffect(add(7));
    // Skill 5 brings three effects and skill 1 one. Skill 7 has an icon but no body art, so its
    // removal shows in the row and in the events alone.
    EXPECT_EQ(bodyEffects(unit), 4u);
    unit->dead();
    EXPECT_EQ(bodyEffects(unit), 0u);
    EXPECT_TRUE(unit->effects().empty());
    EXPECT_EQ(unit->buffRow()->getItemCount(), 0u);
    EXPECT_EQ(unit->buffRow()->getContentSize().width, 0);
    auto removed = details("buff-");
    // Sorted because the order in which death clears the etypes is left open; what counts is one
    // removal for each.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed, (std::vector<std::string>{"btm5 1", "btm5 5", "btm5 6"}));
    // A dead unit takes no new effect.
    unit->addSkillEffect(add(6));
    EXPECT_EQ(unit->buffRow()->getItemCount(), 0u);
}

// Skill 99 is not in the table. A step that walks the records stops there and leaves the later
// ones unshown, while a bullet check goes straight to the record of its own number.
TEST_F(UnitSkillTest, AnUnknownSkillEndsTheWalkOfEveryStepButTheBulletCheck) {
    struct Case {
        const char* what;
        std::function<void(const std::shared_ptr<Unit>& unit, const std::shared_ptr<Unit>& enemy)> run;
        std::vector<std::string> added;    // etypes, in order
        std::vector<std::string> numbers;  // floating on the unit
    };
    const Case cases[] = {
        {"before firing",
         [](auto& unit, auto&) {
             // The first burn leaves 8 and floats -30. The walk then meets skill 99, so the second
             // burn neither floats -20 nor brings the count down to 5.
             Battle::Shot shot;
             // Burns whatever their type; type 0 keeps the bullet check from showing them.
             shot.skillBuffs = {{4, 0, 30, 8}, add(99), {4, 0, 20, 5}};
             EXPECT_FLOAT_EQ(unit->fireWithData(shot), 0.5f);
             EXPECT_EQ(unit->shownNum(), 8);
         },
         {},
         {"-30"}},
        {"after firing",
         [](auto& unit, auto&) {
             Battle::Shot shot;
             // Etype 2 of skill 6 is shown, then the walk ends. Skill 3 has the same condition and
             // would be shown too if the walk went on.
             shot.skillBuffs = {add(6), add(99), add(3)};
             unit->fireWithData(shot);
         },
         {"2"},
         {}},
        {"when hit",
         [](auto& unit, auto& enemy) {
             // The aim takes 5 and leaves 9, so -5 floats whatever the records hold. Etype 1 is
             // shown, and etype 5 of skill 7 is not reached.
             Battle::Aim a = aim(0, 5, 9);
             a.skillBuffs = {add(1), add(99), add(7)};
             unit->hitCallBack(a, enemy.get());
         },
         {"1"},
         {"-5"}},
        {"when its bullets strike",
         [](auto& unit, auto&) {
             Battle::Shot shot = shotOf(2);
             // Check 1 finds skill 99 and shows nothing. Check 2 still reads the second record and
             // shows etype 6.
             shot.skillBuffs = {add(99), add(5)};
             unit->fireWithData(shot);
         },
         {"6"},
         {}},
    };
    int index = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        auto unit = place({.index = index});
        auto enemy = place({.baseId = 2, .isTop = true, .index = index++});
        c.run(unit, enemy);
        // Long enough for the slowest step, the second bullet check, which comes about 1.85 s
        // after the first tick.
        advance(5);
        std::vector<std::string> added, numbers;
        for (const auto& d : details("buff+")) added.push_back(d.substr(d.find(' ') + 1));
        for (const auto& d : details("number")) {
            // The space after the key makes the match exact, and numbers floating on the enemy are
            // left out.
            if (d.starts_with(unit->key() + " ")) numbers.push_back(d.substr(d.find(' ') + 1));
        }
        EXPECT_EQ(added, c.added);
        EXPECT_EQ(numbers, c.numbers);
    }
}

TEST_F(UnitSkillTest, TheBulletChecksComeAfterEachFiringTickAndLookAtTheirOwnRecord) {
    auto unit = place({.isTop = true, .index = 1});
    Battle::Shot shot = shotOf(2);
    // Check 1 looks at the first record, check 2 at the second, check 3 (the closing tick's) at none.
    shot.skillBuffs = {add(7), add(5)};
    unit->fireWithData(shot);
    advance(kFrame);
    ASSERT_EQ(of("fire").size(), 1u);
    const double t1 = of("fire")[0].time;
    // Ends half a frame before check 2 is due at 0.35 + 1.5 = 1.85 s, so rounding cannot tip it
    // over. Check 1, due at 1.5 s, has passed by now: it found skill 7, which belongs to being
    // hit, and showed nothing.
    advance(1.5 + 0.35 - kFrame / 2);
    EXPECT_TRUE(of("buff+").empty());
    advance(2 * kFrame);
    ASSERT_EQ(details("buff+"), std::vector<std::string>{"top1 6"});
    // 2 x 0.5 s of bullet flight, 0.15 s to the hit and one firing interval after tick 2.
    EXPECT_NEAR(of("buff+")[0].time - t1, 0.35 + 1.5, 2 * kFrame);
    advance(3);
    EXPECT_EQ(details("buff+").size(), 1u);
}

// Burns take effect inside fireWithData, before the clock moves, and it returns the 0.5 s by which
// they put off the first tick. A unit killed by its burn still fires that shot.
TEST_F(UnitSkillTest, BurnsShowBeforeTheShotWhichStillFiresHalfASecondLater) {
    struct Case {
        const char* what;
        std::vector<Battle::SkillBuff> burns;
        std::vector<std::string> numbers;
        int64_t shown;
        size_t deaths;
    };
    // The unit starts with 40, so losing 30 would leave 10; the expected 6 shows that the count
    // comes from the record. In the last case the second burn still floats its number on a unit
    // that is already dead, but death is told once.
    const Case cases[] = {
        {"a burn that leaves 6", {burn(30, 6)}, {"btm1 -30"}, 6, 0},
        {"a burn that leaves none", {burn(30, 0)}, {"btm2 -30"}, 0, 1},
        {"two burns to none", {burn(30, 0), burn(12, 0)}, {"btm3 -30", "btm3 -12"}, 0, 1},
    };
    int index = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        field->removed.clear();
        auto unit = place({.index = index++, .num = 40});
        Battle::Shot shot = shotOf(1);
        shot.skillBuffs = c.burns;
        const double t0 = now();
        EXPECT_FLOAT_EQ(unit->fireWithData(shot), 0.5f);
        EXPECT_EQ(details("number"), c.numbers);
        EXPECT_EQ(unit->shownNum(), c.shown);
        EXPECT_EQ(of("death").size(), c.deaths);
        EXPECT_EQ(field->removed.size(), c.deaths);
        EXPECT_TRUE(of("fire").empty());
        advance(1);
        ASSERT_EQ(of("fire").size(), 1u);
        // A timer runs on the first frame at or after its due time, so the shot may be up to one
        // frame late but not early. The 1e-6 absorbs rounding in the summed clock.
        EXPECT_GE(of("fire")[0].time - t0, 0.5 - 1e-6);
        EXPECT_LE(of("fire")[0].time - t0, 0.5 + kFrame + 1e-6);
        advance(9);
        EXPECT_EQ(of("death").size(), c.deaths);
        EXPECT_EQ(field->removed.size(), c.deaths);
    }
}
