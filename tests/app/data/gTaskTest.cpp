/*
 * Checks the task table and the small text formats inside its rows: conditions such as
 * char:1,part:3, unit rewards such as id:1,count:5 and jump targets such as 1:0. The first tests
 * hold known rows and the reward list built from them, and the TaskRules tests feed the parsers by
 * hand without a table. Titles, descriptions and progress lines take a text lookup as an argument,
 * so one test supplies its own texts over a patched table while the last uses the real ones.
 */
#include "app/data/gTask.h"

#include "app/data/TablesFixture.h"
#include "app/data/Tank.h"
#include "app/data/pve_mission.h"

namespace {

using TaskTest = TablesFixture;

TEST_F(TaskTest, TheFirstFiveTasksAreTheGameOnes) {
    struct Want {
        const char* icon;
        const char* cond;
        int exp, medal;
        const char* tank;
    };
    const Want want[] = {
        {"res/pic/player/level/icon_military_rank_1.png", "char:1,part:3", 810, 2, "id:1,count:5"},
        {"res/pic/player/level/icon_military_rank_1.png", "char:1,part:6", 1920, 4, "id:2,count:5"},
        {"res/pic/player/level/icon_military_rank_1.png", "char:1,part:10", 3750, 6, "id:3,count:5"},
        {"res/pic/player/level/icon_military_rank_1.png", "char:1,part:16", 6480, 8, "id:4,count:5"},
        {"res/pic/player/level/icon_military_rank_2.png", "char:2,part:4", 10290, 10, "id:1,count:10"}};
    for (int id = 1; id <= 5; ++id) {
        const gTask::Row* t = gTask::get(id);
        ASSERT_NE(t, nullptr) << id;
        const Want& w = want[id - 1];
        SCOPED_TRACE(id);
        EXPECT_EQ(t->name, "Task_Name_" + std::to_string(id));
        EXPECT_EQ(t->desc, "Task_Description_" + std::to_string(id));
        EXPECT_EQ(t->type, 2);
        EXPECT_EQ(t->iconzoom, 0.8);
        EXPECT_EQ(t->icon, w.icon);
        EXPECT_EQ(t->gotothere, "1:0");
        EXPECT_EQ(t->cond, w.cond);
        EXPECT_EQ(t->pro, "pro_1");
        const gTask::Reward& r = t->reward;
        // Prestige is 25 in all five rows and the five resources are 0, so Want carries just the
        // exp and medal that vary.
        EXPECT_EQ(std::vector<int>({r.exp, r.prestige, r.medal, r.ferrum, r.oil, r.lead, r.titan, r.crystal}),
                  std::vector<int>({w.exp, 25, w.medal, 0, 0, 0, 0, 0}));
        EXPECT_EQ(r.tank, w.tank);
        EXPECT_FALSE(r.guildcap);
    }
}

TEST_F(TaskTest, TaskOneShowsFourRewards) {
    // Zero amounts are left out and the rest keep a fixed order, with the unit last. Its entry
    // comes from id:1,count:5, giving unit 1 and amount 5.
    auto shown = gTask::shownRewards(gTask::get(1)->reward);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].kind, "exp");
    EXPECT_EQ(shown[0].amount, 810);
    EXPECT_EQ(shown[1].kind, "prestige");
    EXPECT_EQ(shown[1].amount, 25);
    EXPECT_EQ(shown[2].kind, "medal");
    EXPECT_EQ(shown[2].amount, 2);
    EXPECT_EQ(shown[3].kind, "tank");
    EXPECT_EQ(shown[3].unitId, 1);
    EXPECT_EQ(shown[3].amount, 5);
    // The label key is not always the kind: medal borrows an item's name and titan is spelled
    // titanium, while oil is used as it is.
    EXPECT_EQ(gTask::rewardLabelKey("medal"), "Item_Name_42");
    EXPECT_EQ(gTask::rewardLabelKey("titan"), "titanium");
    EXPECT_EQ(gTask::rewardLabelKey("oil"), "oil");
    // Every row fits the pop-up's four places and names units that exist.
    for (const auto& [id, t] : gTask::rows()) {
        auto rewards = gTask::shownRewards(t.reward);
        // The guildcap reward is not part of the list, so it is counted on top.
        EXPECT_LE(rewards.size() + (t.reward.guildcap ? 1 : 0), 4u) << id;
        for (const auto& r : rewards) {
            if (r.kind == "tank") {
                EXPECT_NE(Tank::get(r.unitId), nullptr) << id;
            }
        }
    }
}

TEST(TaskRules, AUnitRewardNeedsItsCount) {
    gTask::Reward r;
    // A unit with a missing or unreadable count gives no entry at all, rather than one with amount
    // 0.
    r.tank = "id:3";
    EXPECT_TRUE(gTask::shownRewards(r).empty());
    r.tank = "id:3,count:x";
    EXPECT_TRUE(gTask::shownRewards(r).empty());
    r.tank = "";
    // The other amounts were never set and do not show, so a fresh Reward starts with nothing to
    // display.
    r.titan = 7;
    auto shown = gTask::shownRewards(r);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, "titan");
}

TEST(TaskRules, TheAmountLiesBetweenTheFirstTwoColons) {
    struct Case {
        const char* cond;
        std::optional<double> amount;
    };
    // With a single colon the amount runs to the end of the text, so lv:10 gives 10. In
    // char:1,part:3 the part between the colons is 1,part, which is not a number, so there is no
    // amount.
    for (const Case& c : {Case{"ferrum:5000", 5000}, Case{"lv:10", 10}, Case{"char:1,part:3", std::nullopt},
                          Case{"count:2.5", 2.5}, Case{"nothing", std::nullopt}, Case{"", std::nullopt}}) {
        EXPECT_EQ(gTask::amount(c.cond), c.amount) << c.cond;
    }
    // Finds a field by its name wherever it stands in the list; a name that is not there gives no
    // value.
    EXPECT_EQ(gTask::condValue("id:3,count:50", "id"), 3);
    EXPECT_EQ(gTask::condValue("id:3,count:50", "count"), 50);
    EXPECT_FALSE(gTask::condValue("char:1,part:3", "id"));
}

TEST_F(TaskTest, TitlesFollowTheirList) {
    // Row 1 has a plain amount as its condition and row 2 a unit with a count, which gives one row
    // for each way of filling a title. Just row 2 has a jumptip.
    patchTable("task.json", R"({
        "1": {"name": "t_amount", "desc": "t_amount", "type": 3, "iconzoom": 1, "icon": "", "gotothere": "1:0",
              "cond": "ferrum:5000", "pro": "t_pro", "reward": {"exp": 1, "prestige": 0, "medal": 0, "ferrum": 0,
              "oil": 0, "lead": 0, "titan": 0, "crystal": 0, "tank": ""}},
        "2": {"name": "t_unit", "desc": "t_unit", "type": 1, "iconzoom": 1, "icon": "", "gotothere": "4:2",
              "cond": "id:3,count:50", "pro": "t_pro", "reward": {"exp": 1, "prestige": 0, "medal": 0, "ferrum": 0,
              "oil": 0, "lead": 0, "titan": 0, "crystal": 0, "tank": ""}, "jumptip": "t_tip"}
    })");
    // Loads again so that the rows come from the patched table.
    ASSERT_TRUE(gTask::load());
    TableFile::TextLookup texts = [](std::string_view key) -> std::optional<std::string> {
        if (key == "t_amount") return "gather %d";
        if (key == "t_unit") return "make %s";
        if (key == "t_pro") return "%d done";
        if (key == "task_finish") return "finished";
        if (key == "Tank_Name_3") return "unit three";
        return std::nullopt;
    };
    const gTask::Row& amount = *gTask::get(1);
    const gTask::Row& unit = *gTask::get(2);
    EXPECT_EQ(gTask::title(amount, gTask::List::main, texts), "gather 5000");
    EXPECT_EQ(gTask::title(amount, gTask::List::resource, texts), "gather 5000");
    // The player list does not fill in the amount, so the placeholder stays in the title, unlike
    // in the main and resource lists.
    EXPECT_EQ(gTask::title(amount, gTask::List::player, texts), "gather %d");
    // The id in the condition names the unit: id:3 leads to the key Tank_Name_3, whose text
    // replaces the %s.
    EXPECT_EQ(gTask::title(unit, gTask::List::building, texts), "make unit three");
    EXPECT_EQ(gTask::title(unit, gTask::List::main, texts), "make unit three");
    EXPECT_EQ(gTask::description(amount, texts), "gather 5000");
    // The second argument decides: at 0 the figure 12 goes into the row's pro text, at 1 the
    // finished text is shown whatever the figure.
    EXPECT_EQ(gTask::progress(unit, 0, 12, texts), "12 done");
    EXPECT_EQ(gTask::progress(unit, 1, 12, texts), "finished");
    EXPECT_EQ(unit.jumptip, "t_tip");
    EXPECT_FALSE(amount.jumptip);
    // The field 4:2 splits at the colon into target 4 and parameter 2.
    auto jump = gTask::jump(unit);
    ASSERT_TRUE(jump);
    EXPECT_EQ(jump->target, 4);
    EXPECT_EQ(jump->parameter, 2);
}

TEST_F(TaskTest, TheCatalogueTitlesReadWithTheirRules) {
    // A main task names its stage plainly; the condition names a stage that exists.
    EXPECT_EQ(gTask::title(*gTask::get(1), gTask::List::main, lookup()), "攻克战役1-3");
    for (const auto& [id, t] : gTask::rows()) {
        auto chapter = gTask::condValue(t.cond, "char");
        auto stage = gTask::condValue(t.cond, "part");
        // Other kinds of condition lack these fields, so a stage is looked up just when both are
        // given.
        if (chapter && stage) {
            EXPECT_NE(pve_mission::get(*chapter, *stage), nullptr) << id;
        }
        // Unlike the stage check, this applies to each row: its gotothere must parse, and its
        // progress text must not be empty.
        EXPECT_TRUE(gTask::jump(t)) << id;
        EXPECT_FALSE(gTask::progress(t, 0, 1, lookup()).empty()) << id;
    }
    // With the first two figures at 0 the third, 7, is returned and not the 3 after it; a first
    // figure of 5 is returned over the smaller ones that follow.
    EXPECT_EQ(gTask::progressFigure(0, 0, 7, 3), 7);
    EXPECT_EQ(gTask::progressFigure(0, 0, 0, 0), 0);
    EXPECT_EQ(gTask::progressFigure(5, 2, 1, 1), 5);
}

}  // namespace
