// The seven-day sign-in on recorded requests: the rows, a claim copying the
// reply into the player's record, and the switch to the thirty-day sign-in.
#include "app/views/activity/Sign7Days.h"

#include "app/cfg/StringRes.h"
#include "app/views/activity/ActivityFixture.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// Amounts run on from ten times the day: day 2 with seven gifts gives 20 to 26. The counts used
// here stay below ten, so no two days share an amount.
Json gifts(int64_t day, int count) {
    Json g = Json::array();
    for (int i = 0; i < count; ++i) g.push_back({{"type", 4}, {"baseId", 0}, {"num", 10 * day + i}});
    return g;
}

// Day 1 claimed, day 2 claimable, days 3-7 not yet; day 2 holds seven rewards.
Json openReply() {
    Json list = Json::array();
    for (int64_t d = 1; d <= 7; ++d) {
        list.push_back({{"day", d}, {"state", d == 1 ? 2 : d == 2 ? 1 : 0}, {"gifts", gifts(d, d == 2 ? 7 : 2)}});
    }
    return {{"gifts", list}};
}

// The helpers rows() and claimDay2() read the window member, so a test must assign it from open()
// and check it for null before calling them.
class Sign7DaysTest : public ActivityFixture {
protected:
    std::shared_ptr<Sign7Days> open() {
        Sign7Days::show(scene());
        EXPECT_GE(lastSent("open7daysGift"), 0);
        // Returning null here lets the caller's ASSERT stop the test before sent[0] is read from
        // an empty list.
        if (lastSent("open7daysGift") < 0) return nullptr;
        EXPECT_EQ(sent[0].action, "SevenDaysAction");
        answer("open7daysGift", openReply());
        return std::dynamic_pointer_cast<Sign7Days>(scene()->getChildByName(Sign7Days::kName));
    }
    static std::vector<int> rowsShowing(const std::shared_ptr<Sign7Days>& w, const char* name) {
        std::vector<int> out;
        for (size_t i = 0; i < w->rows().size(); ++i) {
            if (auto n = w->rows()[i]->seekNodeByName(name); n && n->isVisible())
                out.push_back(static_cast<int>(i + 1));
        }
        return out;
    }
    // The reply's field names differ from the record's: combat ends up in comat, pre in prestige
    // and preLv in prestigeLv. An ASSERT that fails in here leaves this helper alone, and the
    // calling test carries on.
    void claimDay2(int64_t openSign) {
        tap(rows()[1]->seekNodeByName("btn_get"));
        ASSERT_GE(lastSent("get7daysGift"), 0);
        EXPECT_EQ(sent.back().data, (Json{{"day", 2}}));
        answer("get7daysGift",
               {{"state", 1}, {"combat", 5120}, {"gold", 2040}, {"pre", 330}, {"preLv", 4}, {"openSign", openSign}});
    }
    std::vector<std::shared_ptr<engine::Widget>> rows() { return window->rows(); }
    std::shared_ptr<Sign7Days> window;
};

TEST_F(Sign7DaysTest, TheClaimableDayHasTheButtonTheNextAloneSaysTomorrowAndFiveRewardsShowAtMost) {
    window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(rows().size(), 7u);
    EXPECT_EQ(rowsShowing(window, "btn_get"), std::vector<int>{2});
    EXPECT_EQ(rowsShowing(window, "text_tomorrow"), std::vector<int>{3});
    EXPECT_EQ(rowsShowing(window, "icon_get"), std::vector<int>{1});
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(rows()[1]->seekNodeByName("icon_reward" + std::to_string(i))->isVisible());
    std::string five;
    // Builds the amounts 20 to 24. Day 2 also holds 25 and 26, and the exact comparison fails if
    // either of them gets into the text.
    for (int i = 0; i < 5; ++i) five += StringRes::text("gold") + "x" + std::to_string(20 + i) + " ";
    EXPECT_EQ(window->rowTexts()[1], five) << "the text names the five rewards shown";
}

TEST_F(Sign7DaysTest, AClaimCopiesTheReplyIntoTheRecordAndOnlyTheLastDaySwitchesToThirtyDays) {
    struct Case {
        int64_t openSign;
        bool closes;
    };
    // An openSign of 1 keeps the seven-day window open; 2 closes it and sets signOr7day to 2.
    for (const Case& c : {Case{1, false}, Case{2, true}}) {
        SCOPED_TRACE(c.openSign);
        sent.clear();
        // Every starting value differs from the reply's, so a field that was not copied shows up.
        // The record is set again for each case because the previous claim overwrote it.
        setPlayerRecord({{"gold", 100}, {"comat", 1}, {"prestige", 2}, {"prestigeLv", 1}});
        pd()->signOr7day = 1;
        window = open();
        ASSERT_NE(window, nullptr);
        claimDay2(c.openSign);
        EXPECT_EQ(pd()->basic().gold, 2040);
        EXPECT_EQ(pd()->basic().comat, 5120);
        EXPECT_EQ(pd()->basic().prestige, 330);
        EXPECT_EQ(pd()->basic().prestigeLv, 4);
        EXPECT_EQ(rowsShowing(window, "icon_get"), (std::vector<int>{1, 2}));
        EXPECT_EQ(rowsShowing(window, "btn_get"), std::vector<int>{});
        // Claiming day 2 changes its own row in place, so the mark set on day 3 when the window
        // opened stays where it was.
        EXPECT_EQ(rowsShowing(window, "text_tomorrow"), std::vector<int>{3}) << "the list is not rebuilt";
        ASSERT_FALSE(toasts().empty());
        EXPECT_EQ(toasts().back(), StringRes::format("exchange_success", window->rowTexts()[1]));
        EXPECT_EQ(pd()->signOr7day, c.closes ? 2 : 1);
        advance(0.5);
        EXPECT_EQ(scene()->getChildByName(Sign7Days::kName) != nullptr, !c.closes);
        // The case that closes has already removed its window. The other must do it here, or the
        // next lookup by name could find the old one.
        if (!c.closes) window->removeFromParent();
    }
}

TEST_F(Sign7DaysTest, AReplyStateOtherThanOneLeavesTheDayClaimable) {
    setPlayerRecord({{"gold", 100}});
    window = open();
    ASSERT_NE(window, nullptr);
    tap(rows()[1]->seekNodeByName("btn_get"));
    // The gold of 0 and the openSign of 2 are bait: with a state other than 1 neither may be
    // applied, so the record keeps 100 and the window stays open.
    answer("get7daysGift", {{"state", 0}, {"gold", 0}, {"openSign", 2}});
    EXPECT_EQ(pd()->basic().gold, 100);
    EXPECT_EQ(rowsShowing(window, "btn_get"), std::vector<int>{2});
    EXPECT_TRUE(toasts().empty());
    advance(0.5);
    EXPECT_NE(scene()->getChildByName(Sign7Days::kName), nullptr);
}

}  // namespace
