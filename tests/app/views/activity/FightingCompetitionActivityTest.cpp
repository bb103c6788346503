// The combat-power race on recorded requests.
#include "app/views/activity/FightingCompetitionActivity.h"

#include <array>

#include "app/util/JsonRecord.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/Tank.h"
#include "app/data/gItem.h"
#include "app/data/gZldbp.h"
#include "app/data/parts.h"
#include "app/views/activity/RankEventFixture.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// Builds one reward entry. Kinds 3, 4 and 6 are named by kind alone, so the tests pass 0 as their
// id.
Json reward(int type, int id, int num) { return {{"type", type}, {"baseId", id}, {"num", num}}; }

class FightingCompetitionActivityTest : public RankEventFixture {
protected:
    // The window asks for its record without any payload once it is created and on the hub. The
    // checks come before the answer, while that request is still the last one sent.
    std::shared_ptr<FightingCompetitionActivity> open(const Json& record) {
        auto w = FightingCompetitionActivity::create();
        hub->addChild(w);
        EXPECT_EQ(sent.back().method, "openCombatRank");
        EXPECT_TRUE(sent.back().data.is_null()) << "no payload";
        answer("openCombatRank", record);
        return w;
    }
    // Builds a full record. In these tests type 1 is the running race and type 2 the time for
    // claims, and isget goes from 0, not entitled, over 1, claimable, to 2, claimed. The info
    // entry fills the player's own row.
    static Json record(int type, int isget, Json rank = Json::array(), int rownum = 5, double num = 1500) {
        return {{"beginTime", "12-01"},
                {"endTime", "12-28"},
                {"type", type},
                {"gifts", Json::array({{{"rankmin", 1}, {"rankmax", 1}, {"gifts", Json::array({reward(4, 0, 100)})}},
                                       {{"rankmin", 2}, {"rankmax", 10}, {"gifts", Json::array({reward(3, 0, 50)})}}})},
                {"info", {{"rownum", rownum}, {"name", "Me"}, {"num", num}, {"guildName", ""}, {"isget", isget}}},
                {"rank", rank}};
    }
    // Gives n entries ranked from 1 with the same figure, so 2500000 reads as 2.5M in whichever
    // row is checked.
    static Json top(size_t n) {
        Json list = Json::array();
        for (size_t i = 1; i <= n; ++i) {
            list.push_back({{"rownum", i}, {"name", "P" + std::to_string(i)}, {"num", 2500000}, {"guildName", "G"}});
        }
        return list;
    }
};

TEST_F(FightingCompetitionActivityTest, ItemStrNamesKindsOneToSixSideBySide) {
    const gItem::Row* item = gItem::get(45);
    const Tank::Row* unit = Tank::get(1);
    // Both rows are read through pointers below, so the test stops here if the tables lack them.
    ASSERT_TRUE(item && unit);
    // Takes the first part in the table, whichever it is. Its name is used as it stands, without a
    // lookup in StringRes.
    const auto& part = parts::rows().begin()->second;
    struct Case {
        Json rewards;
        std::string text;
    };
    // Kinds 1, 2 and 5 need a known id, and 999999 therefore adds nothing. Kinds 7 and 11 are left
    // out as well. Several rewards follow each other without a separator, as in prestige x50 and
    // coin x100.
    const Case cases[] = {
        {Json::array(), ""},
        {Json::array({reward(1, 45, 2)}), StringRes::text(item->name) + "x2"},
        {Json::array({reward(2, 1, 3)}), StringRes::text(unit->name) + "x3"},
        {Json::array({reward(3, 0, 50), reward(4, 0, 100)}),
         StringRes::text("prestige") + "x50" + StringRes::text("coin") + "x100"},
        {Json::array({reward(5, part.id, 1)}), part.name + "x1"},
        {Json::array({reward(6, 0, 7)}), StringRes::text("rank_title_3") + "x7"},
        {Json::array({reward(7, 0, 900), reward(11, 0, 5)}), ""},
        {Json::array({reward(1, 999999, 1)}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewards.dump());
        EXPECT_EQ(FightingCompetitionActivity::getItemStr(c.rewards), c.text);
    }
    // A value that is not a list gives an empty text rather than an error.
    EXPECT_EQ(FightingCompetitionActivity::getItemStr(Json("junk")), "");
}

TEST_F(FightingCompetitionActivityTest, PhaseAndClaimStateDecideButtonTitleAndTimeRow) {
    struct Case {
        int type, isget;
        bool enabled;
        const char* title;  // null: the layout's own
        std::string time;
        engine::Color3B color;
    };
    const std::string period = "12-01-12-28";
    // In type 1 the claim state makes no difference: the button is disabled and keeps its layout
    // title. In type 2 it is enabled even for isget 0, where a tap only explains the refusal, and
    // is disabled once isget is 2.
    const Case cases[] = {
        {1, 0, false, nullptr, period, {120, 230, 120}},
        {1, 1, false, nullptr, period, {120, 230, 120}},
        {2, 0, true, "new_server_combat6", StringRes::text("new_server_combat1"), CommonColor::Red},
        {2, 1, true, "new_server_combat6", StringRes::text("new_server_combat5"), CommonColor::Red},
        {2, 2, false, "new_server_combat3", StringRes::text("new_server_combat5"), CommonColor::Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " isget " + std::to_string(c.isget));
        auto w = open(record(c.type, c.isget));
        auto b = w->claimButton();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isEnabled(), c.enabled);
        EXPECT_EQ(b->getTitleText(), c.title ? StringRes::text(c.title) : "领取");
        auto rows = w->eventList();
        ASSERT_EQ(rows->getItemCount(), 4u + 5u) << "time, rule, rewards, heading and five ways";
        EXPECT_EQ(textNamed(rows->getItem(0), "text_time"), c.time);
        const auto color = colorOf(rows->getItem(0), "text_time");
        // Turned into int arrays so that one check covers all three channels.
        EXPECT_EQ((std::array<int, 3>{color.r, color.g, color.b}),
                  (std::array<int, 3>{c.color.r, c.color.g, c.color.b}));
        w->removeFromParent();
        sent.clear();
    }
}

TEST_F(FightingCompetitionActivityTest, ClaimTapsSendOnlyWhenEntitledAndTheGrantUpdatesPageAndGold) {
    setPlayerRecord({{"gold", 100}});
    auto w = open(record(2, 0));
    // Not entitled: the enabled button answers with a toast and sends nothing.
    tap(w->claimButton());
    EXPECT_EQ(countSent("getCombatRankGift"), 0u);
    EXPECT_EQ(toasts(), (std::vector<std::string>{StringRes::text("new_server_combat1")}));

    auto v = open(record(2, 1));
    tap(v->claimButton());
    ASSERT_EQ(countSent("getCombatRankGift"), 1u);
    EXPECT_TRUE(sent.back().isShowUI);
    // The refusal carries a gold figure of its own. Neither that 999 nor a new claim state may
    // reach the player's data.
    answer("getCombatRankGift", {{"state", 0}, {"gold", 999}});
    EXPECT_EQ(JsonRecord::getInt(v->record()["info"], "isget"), 1) << "a refusal changes nothing";
    EXPECT_EQ(pd()->basic().gold, 100);
    // State 1 makes the figures count: the button changes to claimed and the player's gold becomes
    // the 600 of the reply.
    answer("getCombatRankGift", {{"state", 1}, {"gift", Json::array({reward(4, 0, 500)})}, {"gold", 600}});
    EXPECT_EQ(toasts().back(), StringRes::text("new_server_combat2") + " " + StringRes::text("coin") + "x500");
    EXPECT_FALSE(v->claimButton()->isEnabled());
    EXPECT_EQ(v->claimButton()->getTitleText(), StringRes::text("new_server_combat3"));
    EXPECT_EQ(pd()->basic().gold, 600);
}

TEST_F(FightingCompetitionActivityTest, RankingShowsOwnRowThenAtMostThirtyAndTheGap) {
    struct Case {
        Json rank;
        int rownum;
        size_t rows;  // own row included
        std::string ownRank;
    };
    Json holed = top(5);
    // A null in the fourth place ends the list there. Ranks 1 to 3 and the own row make four rows;
    // skipping just the hole would give five.
    holed[3] = nullptr;
    // Of 35 entries 30 are shown, 31 rows with the own one. An own rank of 0 or -2 is outside the
    // list and reads 30+, whereas 12 and 7 are shown as they are.
    const Case cases[] = {
        {top(35), 0, 31, "30+"}, {top(5), -2, 6, "30+"}, {holed, 12, 4, "12"}, {Json::array(), 7, 1, "7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank.dump().substr(0, 40));
        auto w = open(record(1, 0, c.rank, c.rownum, 999));
        auto list = w->rankList();
        ASSERT_EQ(list->getItemCount(), c.rows);
        EXPECT_EQ(textNamed(list->getItem(0), "text_rank"), c.ownRank);
        EXPECT_EQ(textNamed(list->getItem(0), "text_num"), "999");
        // The record's guild name is empty, and the row shows the placeholder text from StringRes
        // instead of a blank.
        EXPECT_EQ(textNamed(list->getItem(0), "text_guild"), StringRes::text("null"));
        // Item 4 holds rank 4, which needs at least five rows to exist. Rank 1 has its own panel
        // and no number, while rank 4 uses the common panel and shows one.
        if (c.rows >= 5) {
            EXPECT_EQ(list->getItem(1)->getName(), "panel_rank_1");
            EXPECT_EQ(textNamed(list->getItem(1), "text_rank"), "");
            EXPECT_EQ(textNamed(list->getItem(1), "text_num"), "2.5M");
            EXPECT_EQ(list->getItem(4)->getName(), "panel_rank_other");
            EXPECT_EQ(textNamed(list->getItem(4), "text_rank"), "4");
        }
        // With the own row alone there is nobody to compare with, so the gap line is empty.
        const std::string gap = c.rows > 1 ? StringRes::format("new_server_combat7", std::string("2.5M")) : "";
        EXPECT_EQ(textNamed(w, "text_gap"), gap);
        w->removeFromParent();
        sent.clear();
    }
}

TEST_F(FightingCompetitionActivityTest, BandsReadSingleOrSpannedRanks) {
    // A band whose two ends are equal is written as one number, not as 1-1.
    EXPECT_EQ(FightingCompetitionActivity::bandText(1, 1), "1");
    EXPECT_EQ(FightingCompetitionActivity::bandText(2, 10), "2-10");
    EXPECT_EQ(FightingCompetitionActivity::ownRankText(0), "30+");
    EXPECT_EQ(FightingCompetitionActivity::ownRankText(3), "3");
}

TEST_F(FightingCompetitionActivityTest, AJumpMadeRemovesTheHubARefusedOneKeepsIt) {
    // The rest of the test relies on where these two rows lead, so a changed table stops it here
    // and not with a puzzling failure later.
    ASSERT_EQ(gZldbp::get(2)->jump, "20");
    ASSERT_EQ(gZldbp::get(3)->jump, "5");
    auto w = open(record(1, 0));
    w->jump(2);  // no science centre: refused with its tip
    EXPECT_NE(hub->getParent(), nullptr);
    EXPECT_EQ(w->getParent(), hub.get());
    EXPECT_EQ(toasts().back(), StringRes::text("jumptip_2"));
    // The first four rows are time, rule, rewards and heading, so the third way stands at 4 + 2 =
    // 6.
    tap(w->eventList()->getItem(4 + 2)->seekNodeByName("btn_jump"));  // the third way: the tank factory
    EXPECT_EQ(hub->getParent(), nullptr) << "the centre goes at once";
    // The hub is removed directly and not by closing the window, so its list is not reloaded.
    EXPECT_EQ(hub->reloads, 0);
}

TEST_F(FightingCompetitionActivityTest, ARefusedOpenLeavesTheWindowEmpty) {
    // No answer is fed here, so the window stays as create leaves it: both pages hidden and the
    // list without rows.
    auto w = FightingCompetitionActivity::create();
    hub->addChild(w);
    EXPECT_FALSE(w->eventPage()->isVisible());
    EXPECT_FALSE(w->rankPage()->isVisible());
    EXPECT_EQ(w->eventList()->getItemCount(), 0u);
}

}  // namespace
