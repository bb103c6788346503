/*
 * Checks the spy report window: its price and experience formulas, what it shows and what it
 * sends. The formula tests call static functions and need no scene. The others build a record with
 * base() or point(), open the window on the scene set as gWorldScene and read the labels block by
 * block from its list. Requests collect in sent, and answer() plays the reply, which takes the
 * attack from the march time on to the troops.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/cfg/StringRes.h"
#include "app/data/gWorldTerrain.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/views/Field/SpyInfo.h"
#include "app/views/buff/BuffWindowFixture.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"

using engine::Json;

// The price grows with the level, and a base costs twice as much as a point or camp of the same
// level. The comparison has a tolerance because the result keeps its fraction.
TEST(SpyInfoPrice, FollowsLevelAndTarget) {
    struct Case {
        int type;
        double level;
        double price;
    };
    // Level 1: a point or camp 135, a base 270; level 2 about 332.4, unrounded.
    const Case cases[] = {{1, 1, 135}, {2, 1, 270}, {1, 2, 332.41}, {2, 2, 664.82}, {1, 10, 2693.60}};
    for (const auto& c : cases) {
        EXPECT_NEAR(SpyInfo::needCrystal(c.type, c.level), c.price, 0.01) << c.type << " lv " << c.level;
    }
    // The function itself must not round: 332.41 has to differ from 332.
    EXPECT_NE(SpyInfo::needCrystal(1, 2), std::round(SpyInfo::needCrystal(1, 2)));
    // The doubling holds at each level from 1 to 30, not just at those listed above.
    for (int lv = 1; lv <= 30; ++lv) EXPECT_DOUBLE_EQ(SpyInfo::needCrystal(2, lv), 2 * SpyInfo::needCrystal(1, lv));
}

// The square levels 1, 4 and 9 give whole results: 9^2.5 is 243, and 50 x 293 = 14650. They make
// sure that rounding up adds nothing to an exact figure, while levels 2 and 3 have a fraction to
// raise.
TEST(SpyInfoPrice, CampFigureRoundsUp) {
    // 50 x (lv^2.5 + 50): lv 2 gives 2782.84..., lv 3 3279.42..., lv 4 exactly 4100.
    const std::pair<double, int64_t> cases[] = {{1, 2550}, {2, 2783}, {3, 3280}, {4, 4100}, {9, 14650}};
    for (const auto& [lv, figure] : cases) EXPECT_EQ(SpyInfo::campExperience(lv), figure) << lv;
}

// Opens reports for a player with 5000 crystal. The records say 4800, so a test can see which of
// the two ends up in the player data.
class SpyInfoTest : public BuffWindowFixture {
protected:
    void SetUp() override {
        BuffWindowFixture::SetUp();
        gWorldTerrain::load();
        gWorldScene = scene();
        setPlayerRecord({{"playerId", 7}, {"x", 10}, {"y", 10}, {"crystal", 5000}, {"gold", 100}});
    }
    // Lets go of the scene and the terrain table before the base fixture ends, the reverse of
    // SetUp.
    void TearDown() override {
        gWorldScene.reset();
        gWorldTerrain::clear();
        BuffWindowFixture::TearDown();
    }
    // The record is handed over at creation, before the window joins the scene. isNpc picks the
    // camp form of the report.
    std::shared_ptr<SpyInfo> open(const Json& record, bool isNpc = false) {
        auto spy = SpyInfo::create(record, isNpc);
        scene()->addChild(spy);
        return spy;
    }
    // The text of a label in the block at that place of the list.
    static std::string blockText(const std::shared_ptr<SpyInfo>& spy, size_t block, const std::string& name) {
        // Block 0 is the target, block 1 the plunder or yield, block 2 the troops. A missing block
        // gives a marker text, so the comparison fails readably and no index runs past the list.
        auto list = spy->content().find<engine::ListView>("listview_spy_report");
        if (!list || list->getItemCount() <= block) return "<no block>";
        return textNamed(list->getItems()[block], name);
    }
    // Report on another player's base. The plunder amounts lie around the limits of the short
    // number form, one troop entry has units and one a count of 0, and canAtk 1 shows the attack
    // button.
    static Json base() {
        return {{"crystal", 4800},
                {"recordId", 55},
                {"type", 2},
                {"point", "12,34"},
                {"playerName", "Rook"},
                {"guildName", ""},
                {"terrainId", 1},
                {"time", "2026-12-28 09:00:00"},
                {"defend", ""},
                {"robVO", {{"fe", 12345}, {"oil", 999}, {"lead", 1000}, {"taitan", 2500000}, {"crystal", 0}}},
                {"armies",
                 Json::array({{{"id", 1}, {"index", 1}, {"count", 12}}, {{"id", 2}, {"index", 4}, {"count", 0}}})},
                {"canAtk", 1},
                {"x", 12},
                {"y", 34}};
    }
    // Report on a resource point with a defender in a guild. yieldUp is a factor on yield, so 1
    // means no bonus, and a nowGather of 0 leaves its line out. canAtk 0 hides the attack button.
    static Json point(double yield, double yieldUp, double nowGather) {
        return {{"crystal", 4800},
                {"recordId", 56},
                {"type", 1},
                {"spyAdd", 3},
                {"point", "5,6"},
                {"terrainId", 2},
                {"time", "t"},
                {"defend", "Kite"},
                {"guildName", "Wolves"},
                {"yield", yield},
                {"yieldUp", yieldUp},
                {"nowGather", nowGather},
                {"armies", Json::array()},
                {"canAtk", 0},
                {"x", 5},
                {"y", 6}};
    }
};

TEST_F(SpyInfoTest, BaseShowsTargetPlunderAndTroops) {
    auto spy = open(base());
    // Opening the report is enough to write its crystal balance to the player, from 5000 to 4800.
    EXPECT_EQ(PlayerData::getInstanse()->basicData["crystal"], 4800);
    EXPECT_EQ(textNamed(spy, "text_title"), StringRes::text("spy_2"));
    // An empty guild name leaves its brackets standing here, whereas the empty defender below
    // leaves the bare label.
    EXPECT_EQ(blockText(spy, 0, "text_spy_1"), StringRes::text("spy_3") + "Rook()(12,34)");
    EXPECT_EQ(blockText(spy, 0, "text_spy_2"), StringRes::text("spy_4") + StringRes::text("terrain_1"));
    EXPECT_EQ(blockText(spy, 0, "text_spy_3"), StringRes::text("spy_5") + "2026-12-28 09:00:00");
    EXPECT_EQ(blockText(spy, 0, "text_spy_4"), StringRes::text("spy_6"));

    // 999 is printed as it is. From 1000 on one decimal and a letter are used: 12345 reads 12.3K
    // and 2500000 reads 2.5M.
    const std::pair<const char*, std::string> plunder[] = {
        {"text_spy_6", StringRes::format("res_max_rob", StringRes::text("ferrum"), "12.3K")},
        {"text_spy_7", StringRes::format("res_max_rob", StringRes::text("oil"), "999")},
        {"text_spy_8", StringRes::format("res_max_rob", StringRes::text("lead"), "1.0K")},
        {"text_spy_9", StringRes::format("res_max_rob", StringRes::text("titanium"), "2.5M")},
        {"text_spy_10", StringRes::format("res_max_rob", StringRes::text("crystal"), "0")}};
    for (const auto& [label, text] : plunder) EXPECT_EQ(blockText(spy, 1, label), text) << label;

    EXPECT_EQ(blockText(spy, 2, "text_troops_1"), StringRes::text("Tank_Name_1") + "(12)");
    // The entry with a count of 0 leaves its label empty, with no name and no \"(0)\".
    EXPECT_EQ(blockText(spy, 2, "text_troops_4"), "");
    auto list = spy->content().find<engine::ListView>("listview_spy_report");
    auto icon = engine::nodeCast<engine::ImageView>(list->getItems()[2]->seekNodeByName("icon_troop_1"));
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon->getTextureName().find("icon_tank_1"), std::string::npos) << icon->getTextureName();
    EXPECT_TRUE(visible(spy, "btn_attack"));
}

// One to three lines: the yield, the yield with its bonus when yieldUp is above 1, and nowGather
// when it is not 0. The bonus line is written in full, 1000 x 1.5 = 1500, while the plain yield
// uses the short form 1.0K.
TEST_F(SpyInfoTest, PointShowsYieldLines) {
    struct Case {
        double yield, yieldUp, nowGather;
        std::string text;
    };
    const std::string name = StringRes::text("oil");
    const Case cases[] = {
        {1000, 1, 0, StringRes::format("spy_7", name + "1.0K")},
        {1000, 1.5, 0, StringRes::format("spy_7", name + "1.0K") + "\n" + StringRes::format("spy_8", "1500")},
        {800, 1, 40, StringRes::format("spy_7", name + "800") + "\n" + StringRes::format("spy_9", "40")},
        {800, 2, 40,
         StringRes::format("spy_7", name + "800") + "\n" + StringRes::format("spy_8", "1600") + "\n" +
             StringRes::format("spy_9", "40")},
    };
    for (const auto& c : cases) {
        auto spy = open(point(c.yield, c.yieldUp, c.nowGather));
        EXPECT_EQ(blockText(spy, 1, "text_spy_5"), c.text) << c.yield << " x" << c.yieldUp;
        EXPECT_EQ(blockText(spy, 0, "text_spy_1"), StringRes::text("spy_3") + name + "(5,6)");
        EXPECT_EQ(blockText(spy, 0, "text_spy_4"), StringRes::text("spy_6") + "Kite(Wolves)");
        EXPECT_FALSE(visible(spy, "btn_attack"));
        spy->removeFromParent();
    }
}

// A point record opened with isNpc set: the yield block then holds the experience line instead.
// spylv 2 gives 2782.84..., shown as 2783.
TEST_F(SpyInfoTest, CampShowsExperienceRoundedUp) {
    Json record = point(0, 1, 0);
    record["spyAdd"] = 7;
    record["spylv"] = 2;
    auto spy = open(record, true);
    EXPECT_EQ(blockText(spy, 1, "text_spy_5"), StringRes::format("Rebel_report", "2783"));
}

// Two requests in a row: the coordinates go out for the march time, and its reply both closes the
// report and asks for the troops.
TEST_F(SpyInfoTest, AttackAsksMarchTimeThenOpensTroops) {
    auto spy = open(base());
    tap(spy->content().find("btn_attack"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "getMoveTime");
    EXPECT_EQ(sent[0].data, (Json{{"x", 12}, {"y", 34}}));
    EXPECT_NE(spy->getParent(), nullptr);  // stays until the reply
    answer(0, {{"time", 42}});
    EXPECT_EQ(spy->getParent(), nullptr);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "getTroopInfo");
}

// The report's recordId, 55, goes out as id. Unlike the attack, the window does not wait for the
// reply.
TEST_F(SpyInfoTest, DeleteSendsReportIdAndClosesAtOnce) {
    auto spy = open(base());
    tap(spy->content().find("btn_del"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].action, "MailAction");
    EXPECT_EQ(sent[0].method, "delMail");
    EXPECT_EQ(sent[0].data, (Json{{"id", 55}, {"type", 2}}));
    EXPECT_EQ(spy->getParent(), nullptr);
}

// No simulated time passes before the check, as this window closes without a pop-out.
TEST_F(SpyInfoTest, CloseRemovesAtOnce) {
    auto spy = open(base());
    tap(spy->seekNodeByName("btn_close"));
    EXPECT_EQ(spy->getParent(), nullptr);
    EXPECT_TRUE(sent.empty());
}
