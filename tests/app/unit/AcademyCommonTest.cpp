/*
 * Checks the academy helpers against small node trees and JSON records built by hand. The fixture
 * tests load the game tables and draw a general's attributes into numbered slots, then read back
 * the label, icon, arrow and next value. The plain tests cover the star row, cost strings, row
 * layout, record merging and the recruit timers, and the last test completes skill records from
 * the tables. Several tests call a helper repeatedly on the same object, so later expectations
 * depend on what earlier calls left behind.
 */
#include "app/unit/AcademyCommon.h"

#include <gtest/gtest.h>

#include "app/cfg/CommonIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/GeneralData.h"
#include "engine/ImageView.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using namespace AcademyCommon;

// The game tables loaded, and attribute slots as the layouts hold them: prefix
// "panel_item_0" followed by the slot number, each with an icon, a label, an
// arrow and a next value.
class AcademyTablesTest : public UiKitFixture {
protected:
    // Four slots are enough here, as no test fills more than three.
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
        parent = engine::Node::create();
        for (int i = 1; i <= 4; ++i) addSlot(i);
    }
    void TearDown() override {
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // Both texts start as "-", which marks a slot that drawing has not touched; tests compare with
    // it to prove that a slot stayed unfilled.
    void addSlot(int i) {
        auto slot = engine::Node::create();
        slot->setName("panel_item_0" + std::to_string(i));
        auto icon = engine::ImageView::create("");
        icon->setName("icon");
        auto label = engine::Text::create("-", "", 20);
        label->setName("label");
        auto arrow = engine::ImageView::create("");
        arrow->setName("arrow");
        auto next = engine::Text::create("-", "", 20);
        next->setName("next");
        // The list type is spelled out because the children are of two pointer types, which a bare
        // braced list could not unify to NodePtr.
        for (const engine::NodePtr& n : std::initializer_list<engine::NodePtr>{icon, label, arrow, next})
            slot->addChild(n);
        parent->addChild(slot);
    }
    // Gives null for a missing slot or child. The helpers label(), next() and icon() dereference
    // the result, so ask them only about slots that exist.
    engine::NodePtr in(int slot, const char* name) {
        auto s = parent->getChildByName("panel_item_0" + std::to_string(slot));
        return s ? s->getChildByName(name) : nullptr;
    }
    std::string label(int slot) { return engine::nodeCast<engine::Text>(in(slot, "label"))->getString(); }
    std::string next(int slot) { return engine::nodeCast<engine::Text>(in(slot, "next"))->getString(); }
    std::string icon(int slot) { return engine::nodeCast<engine::ImageView>(in(slot, "icon"))->getTextureName(); }
    // The names follow the order prefix, icon, label, arrow, next value, and must match those
    // given in addSlot().
    void draw(const Json& general) { Attribute(parent, {"panel_item_0", "icon", "label", "arrow", "next"}, general); }

    engine::NodePtr parent;
};

TEST_F(AcademyTablesTest, TheNextValueGrowsWithLevelAndQuality) {
    // General 1: base hit 3.34, dodge 1.76, crit 1.22, armour 1.66, no pierce or def.
    struct Case {
        int lv, que;
        const char* hitNext;
    };
    // The record's hit stays at 3.34 in both cases, so the rise from 3.61% to 15.52% comes from
    // level and quality alone. A maxlv of 40 keeps both below the cap, where the next value shows.
    for (const Case& c : {Case{1, 1, "3.61%"}, Case{29, 2, "15.52%"}}) {
        draw({{"templateId", 1}, {"lv", c.lv}, {"maxlv", 40}, {"que", c.que}, {"hit", 3.34}, {"crit", 1.5}});
        EXPECT_EQ(label(1), StringRes::text("playerskill_name01") + "+3.34%");
        EXPECT_EQ(next(1), c.hitNext) << c.lv;
        EXPECT_TRUE(in(1, "arrow")->isVisible());
        // Dodge is 0 in the record: crit takes the second slot.
        EXPECT_EQ(label(2), StringRes::text("playerskill_name03") + "+1.50%");
        // The icon goes by attribute and not by slot: crit stands in slot 2 but keeps icon 3.
        EXPECT_EQ(icon(2), std::string(*gGeneralAttributeIcon.get(3)));
    }
    // The label, arrow and next value stand in a row 6 apart.
    auto l = in(1, "label"), a = in(1, "arrow");
    EXPECT_FLOAT_EQ(a->getPositionX(), l->getPositionX() + l->getContentSize().width + 6);
}

TEST_F(AcademyTablesTest, ZeroAttributesTakeNoSlotAndTheCapHidesTheNextValue) {
    // Level 5 of 5 is the cap, so the arrow and next value must be hidden while the labels are
    // still written.
    draw({{"templateId", 3}, {"lv", 5}, {"maxlv", 5}, {"que", 1}, {"pierce", 1.98}, {"def", 2.42}});
    EXPECT_EQ(label(1), StringRes::text("aca_pierce") + "+1.98%");
    EXPECT_EQ(icon(1), std::string(*gGeneralAttributeIcon.get(5)));
    EXPECT_EQ(label(2), StringRes::text("aca_def") + "+2.42%");
    // Two attributes are above 0, so the third slot keeps its placeholder.
    EXPECT_EQ(label(3), "-");
    for (int s : {1, 2}) {
        EXPECT_FALSE(in(s, "arrow")->isVisible());
        EXPECT_FALSE(in(s, "next")->isVisible());
    }
    // One level below the cap they show.
    draw({{"templateId", 3}, {"lv", 4}, {"maxlv", 5}, {"que", 1}, {"pierce", 1.98}, {"def", 2.42}});
    EXPECT_TRUE(in(1, "arrow")->isVisible());
    EXPECT_TRUE(in(2, "next")->isVisible());

    // All six at 0: nothing is filled.
    auto fresh = engine::Node::create();
    // addSlot() and draw() both work on parent, so replacing it gives a tree with none of the
    // earlier labels.
    parent = fresh;
    addSlot(1);
    // Only hit and dodge are given as 0; the other four are absent and must count the same.
    draw({{"templateId", 1}, {"lv", 1}, {"maxlv", 5}, {"que", 1}, {"hit", 0}, {"dodge", 0}});
    EXPECT_EQ(label(1), "-");
}

TEST_F(AcademyTablesTest, AMissingSlotIsSkippedButCountsItsPlace) {
    parent->removeChildByName("panel_item_02");
    // Hit takes place 1, dodge uses up place 2 although its slot is gone, and crit lands in slot
    // 3. Level 1 of 1 is the cap, which does not keep the labels from being written.
    draw({{"templateId", 1}, {"lv", 1}, {"maxlv", 1}, {"que", 1}, {"hit", 1}, {"dodge", 2}, {"crit", 3}});
    EXPECT_EQ(label(1), StringRes::text("playerskill_name01") + "+1.00%");
    EXPECT_EQ(label(3), StringRes::text("playerskill_name03") + "+3.00%");
}

TEST(AcademyCommon, TheStarRowShowsOnlyTheImageOfTheCount) {
    auto parent = engine::Node::create();
    for (int i = 1; i <= 5; ++i) {
        if (i == 4) continue;  // a layout without the four-star image
        auto s = engine::Node::create();
        s->setName("panel_star_0" + std::to_string(i));
        parent->addChild(s);
    }
    // Joins the numbers of the visible stars, so an image left over from an earlier count would
    // show up, as in "13" instead of "1".
    auto shown = [&] {
        std::string out;
        for (int i = 1; i <= 5; ++i) {
            auto s = parent->getChildByName("panel_star_0" + std::to_string(i));
            if (s && s->isVisible()) out += std::to_string(i);
        }
        return out;
    };
    // The counts run on one parent, so each call must also hide the star shown before it. Counts 0
    // and 6 have no image, and neither does 4 in this layout, so nothing may show.
    for (auto [count, expected] :
         std::initializer_list<std::pair<int, const char*>>{{3, "3"}, {1, "1"}, {0, ""}, {5, "5"}, {6, ""}, {4, ""}}) {
        showStar(parent, "panel_star_0", count);
        EXPECT_EQ(shown(), expected) << count;
    }
}

TEST(AcademyCommon, SplitFormatCutsCostStrings) {
    struct Case {
        const char* text;
        std::vector<std::string> ids, counts;
    };
    // The two lists stay parallel: in "43,65:5" the first item has no count and gets an empty
    // string, so "5" still belongs to "65". Empty text gives two empty lists, not a single empty
    // entry.
    for (const Case& c : {Case{"43:10,65:20,66:2", {"43", "65", "66"}, {"10", "20", "2"}},
                          Case{"43:10", {"43"}, {"10"}}, Case{"43,65:5", {"43", "65"}, {"", "5"}}, Case{"", {}, {}}}) {
        auto [ids, counts] = splitFormat(c.text, ",", ":");
        EXPECT_EQ(ids, c.ids) << c.text;
        EXPECT_EQ(counts, c.counts) << c.text;
    }
}

TEST(AcademyCommon, NodesFormatXPlacesEachNodeAfterThePrevious) {
    auto a = engine::Node::create(), b = engine::Node::create(), c = engine::Node::create();
    a->setPosition({10, 5});
    a->setContentSize({40, 20});
    b->setContentSize({30, 20});
    b->setPosition({0, 7});
    c->setPosition({999, 0});
    // The default gap is 6: b goes to 10 + 40 + 6 = 56 and c to 56 + 30 + 6 = 92, whatever x they
    // had before. The y of b is left alone.
    nodesFormatX({a, b, c});
    EXPECT_FLOAT_EQ(a->getPositionX(), 10);
    EXPECT_FLOAT_EQ(b->getPositionX(), 56);
    EXPECT_FLOAT_EQ(b->getPositionY(), 7);
    EXPECT_FLOAT_EQ(c->getPositionX(), 92);
    // With a gap of 10, b moves to 10 + 40 + 10 = 60.
    nodesFormatX({a, b}, 10);
    EXPECT_FLOAT_EQ(b->getPositionX(), 60);
    // A single node stays where it is.
    nodesFormatX({c});
    EXPECT_FLOAT_EQ(c->getPositionX(), 92);
}

TEST(AcademyCommon, CopyValuesMergesAndKeepsTheCachePlace) {
    // The middle record has no templateId but still takes a place, so template 9 gets _pos 3,
    // counted from 1.
    GeneralData::reset(Json::parse(R"([{"templateId":4,"lv":1},{"uuid":"x"},{"templateId":9,"lv":3,"que":2}])"));
    Json shown = *GeneralData::get(9);
    EXPECT_EQ(shown["_pos"], 3);
    EXPECT_EQ((*GeneralData::get(4))["_pos"], 1);
    // The incoming record has neither _pos nor que, so both must survive the merge, while lv is
    // overwritten and exp is added.
    copyValues(shown, Json{{"templateId", 9}, {"lv", 4}, {"exp", 10}});
    EXPECT_EQ(shown["_pos"], 3);
    EXPECT_EQ(shown["lv"], 4);
    EXPECT_EQ(shown["que"], 2);
    EXPECT_EQ(shown["exp"], 10);
    // A value that is not an object must leave the target unchanged.
    copyValues(shown, Json("not a record"));
    EXPECT_EQ(shown["lv"], 4);
    // The cache is shared beyond this test, so it is emptied again.
    GeneralData::reset(Json::array());
}

TEST(AcademyCommon, TheFreeRecruitHintAndTheCountdown) {
    // Arguments are the common count and time, then the elite count and time. A recruit is free
    // when its count is above 0 and its time is 0; either kind is enough.
    auto state = [](long long cc, double ct, long long ec, double et) {
        return RecruitState::from(Json{{"freeCommonRecruitCount", cc},
                                       {"freeCommonRecruitTime", ct},
                                       {"freeEliteRecruitCount", ec},
                                       {"freeEliteRecruitTime", et}});
    };
    EXPECT_FALSE(state(3, 120, 0, 0).haveFree());
    EXPECT_TRUE(state(3, 0, 0, 0).haveFree());
    EXPECT_FALSE(state(0, 0, 0, 50).haveFree());
    EXPECT_TRUE(state(0, 0, 1, 0).haveFree());
    EXPECT_FALSE(state(0, 0, 1, 30).haveFree());
    // A bad time from the server is taken as 0.
    EXPECT_TRUE(state(1, -5, 0, 0).haveFree());

    // Ticks of 1 take the common time from 1.5 to 0.5 and then to 0, not to -0.5. The elite time
    // goes 2.5, 1.5, 0.5, 0, so its grant comes on the third tick.
    RecruitState s = state(2, 1.5, 0, 2.5);
    auto t = s.tick(1);
    EXPECT_TRUE(t.common && t.elite);
    EXPECT_DOUBLE_EQ(s.freeCommonRecruitTime, 0.5);
    EXPECT_EQ(s.freeEliteRecruitCount, 0);
    s.tick(1);
    EXPECT_DOUBLE_EQ(s.freeCommonRecruitTime, 0);
    EXPECT_EQ(s.freeEliteRecruitCount, 0);
    s.tick(1);
    // The elite timer ran out: one free elite recruit, granted once.
    EXPECT_EQ(s.freeEliteRecruitCount, 1);
    EXPECT_DOUBLE_EQ(s.freeEliteRecruitTime, 0);
    t = s.tick(1);
    // With both timers already at 0 the tick reports no change, and the elite count must not grow
    // a second time.
    EXPECT_FALSE(t.common || t.elite);
    EXPECT_EQ(s.freeEliteRecruitCount, 1);
    EXPECT_TRUE(s.haveFree());
}

}  // namespace

namespace {

TEST_F(AcademyTablesTest, SkillRecordsAreIndexedBySlotAndCompletedFromTheirRows) {
    Json skills = Json::parse(R"([{"templateId":9,"skillindex":2,"lv":1},{"templateId":11,"skillindex":1,"lv":3},
                                  {"templateId":99999,"skillindex":3}])");
    // Fills the records in place and maps each skillindex to a position in the array: slot 1 leads
    // to position 1, slot 2 to position 0 and slot 3 to position 2.
    const auto index = AcademyCommon::initGeneralSkillData(skills);
    EXPECT_EQ(index.len, 3u);
    ASSERT_EQ(index.bySlot.count(1), 1u);
    const Json& first = skills[index.bySlot.at(1)];
    EXPECT_EQ(first["templateId"], 11);
    EXPECT_EQ(first["mType"], "dam");
    EXPECT_DOUBLE_EQ(first["mEffect"].get<double>(), 2.5);
    EXPECT_EQ(first["skillname"], StringRes::text("skillname_11"));
    EXPECT_EQ(first["icon"], "res/pic/academy/manage/skill/icon_skill_11.png");
    EXPECT_EQ(skills[index.bySlot.at(2)]["mType"], "point");
    EXPECT_DOUBLE_EQ(skills[index.bySlot.at(2)]["mEffect"].get<double>(), 10);
    // No row: indexed, left as sent.
    EXPECT_FALSE(skills[index.bySlot.at(3)].contains("mType"));
    Json none = "x";
    // Input that is not an array gives an empty index.
    EXPECT_EQ(AcademyCommon::initGeneralSkillData(none).len, 0u);
}

}  // namespace
