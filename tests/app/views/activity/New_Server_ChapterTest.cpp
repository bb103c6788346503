/*
 * Runs the same checks on two ranking windows that share one base class and differ in the requests
 * they send. The table of twins holds a maker and the request names for each, and open() puts the
 * made window under a hub and answers its open request. The reply's phase and claim state decide
 * the button, its title and the period label, while its ranking and gift bands fill two lists on
 * two pages. A claim updates the player's gold and the window's own copy of the reply, which the
 * tests read back through data().
 */
#include "app/views/activity/New_Server_Chapter.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/views/activity/New_Server_Honor.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// The counter must stay at 0, because closing these windows does not reload the hub.
class CountingHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<CountingHub> make() { return std::shared_ptr<CountingHub>(new CountingHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

// The maker is a plain function pointer, so the lambdas below may not capture anything.
struct TwinCase {
    const char* name;
    std::shared_ptr<NewServerRanking> (*make)();
    const char* open;
    const char* claim;
};
// The casts give both lambdas the same return type, without which they would not convert to the
// pointer type in TwinCase.
const TwinCase kTwins[] = {
    {"chapter", [] { return std::static_pointer_cast<NewServerRanking>(New_Server_Chapter::create()); }, "openStarRank",
     "getStarRankGift"},
    {"honour", [] { return std::static_pointer_cast<NewServerRanking>(New_Server_Honor::create()); }, "openHonourRank",
     "getHonourRankGift"},
};

// The score falls as the place number grows: place 1 has 499, place 10 has 490.
Json entry(int rownum) {
    return {{"rownum", rownum}, {"name", "p" + std::to_string(rownum)}, {"lv", 30}, {"num", 500 - rownum}};
}

// A type of 2 is the phase in which rewards can be claimed. An own rownum of 0 means outside the
// ranking, and isget is 0 for nothing to claim, 1 for claimable and 2 for claimed. The first band,
// place 1, holds two gifts and the second, places 4 to 10, holds one.
Json reply(int type, int rownum, int isget, int ranked) {
    Json rank = Json::array();
    for (int i = 1; i <= ranked; ++i) rank.push_back(entry(i));
    return {{"beginTime", "12-01"},
            {"endTime", "12-28"},
            {"type", type},
            {"info", {{"rownum", rownum}, {"name", "me"}, {"lv", 21}, {"num", 77}, {"isget", isget}}},
            {"rank", rank},
            {"gifts", Json::array({{{"rankmin", 1},
                                    {"rankmax", 1},
                                    {"gifts", Json::array({{{"type", 4}, {"baseId", 0}, {"num", 1000}},
                                                           {{"type", 1}, {"baseId", 60}, {"num", 2}}})}},
                                   {{"rankmin", 4},
                                    {"rankmax", 10},
                                    {"gifts", Json::array({{{"type", 4}, {"baseId", 0}, {"num", 200}}})}}})}};
}

class NewServerRankingTest : public ActivityFixture {
protected:
    std::shared_ptr<NewServerRanking> open(const TwinCase& twin, const Json& body) {
        hub = CountingHub::make();
        scene()->addChild(hub);
        auto v = twin.make();
        if (!v) return nullptr;
        hub->addChild(v);
        // The qualified name picks the version that returns the record itself, or null, so that
        // its data can be read. The unqualified one used in other tests gives an index.
        const auto* req = UiKitFixture::lastSent(twin.open);
        EXPECT_TRUE(req && req->data.is_null()) << twin.name;
        answer(twin.open, body);
        return v;
    }
    // Node names show which row template was used, and in what order.
    static std::vector<std::string> names(const std::shared_ptr<engine::ListView>& list) {
        std::vector<std::string> out;
        for (const auto& item : list->getItems()) out.push_back(item->getName());
        return out;
    }
    std::shared_ptr<CountingHub> hub;
};

TEST_F(NewServerRankingTest, BothTwinsRankTheOwnRowFirstThenTheTopTenAndClaimOnce) {
    for (const TwinCase& twin : kTwins) {
        SCOPED_TRACE(twin.name);
        // Starts at 10 gold, so the 210 in the claim's reply is a visible change.
        setPlayerRecord(Json{{"gold", 10}, {"guildId", 0}});
        auto v = open(twin, reply(2, 0, 1, 12));
        ASSERT_TRUE(v);
        // Own row "10+" and ten ranked rows: three place templates, then plain ones.
        auto rows = names(v->rankList());
        // Twelve players are ranked but only ten are listed; with the own row that makes 11.
        ASSERT_EQ(rows.size(), 11u);
        EXPECT_EQ(rows[0], "panel_rank_own");
        EXPECT_EQ(textNamed(v->rankList()->getItems()[0], "text_rank"), "10+");
        EXPECT_EQ(rows[1], "panel_rank_1");
        EXPECT_EQ(rows[3], "panel_rank_3");
        EXPECT_EQ(rows[4], "panel_rank_n");
        EXPECT_EQ(textNamed(v->rankList()->getItems()[4], "text_rank"), "4");
        EXPECT_EQ(textNamed(v->rankList()->getItems()[10], "text_name"), "p10");
        // Description, rules, title, then the two bands labelled "1" and "4-10".
        ASSERT_EQ(v->infoList()->getItemCount(), 5u);
        EXPECT_EQ(textNamed(v->infoList()->getItems()[3], "text_band"), StringRes::format("new_activity_dd2", "1"));
        EXPECT_EQ(textNamed(v->infoList()->getItems()[4], "text_band"), StringRes::format("new_activity_dd2", "4-10"));
        EXPECT_EQ(textNamed(v->infoList()->getItems()[3], "num_desc"), "x1000");
        // The second band has a single gift, so its second icon must be hidden.
        EXPECT_FALSE(v->infoList()->getItems()[4]->seekNodeByName("icon_item_02")->isVisible());

        tap(v->claimButton());
        ASSERT_TRUE(UiKitFixture::lastSent(twin.claim));
        EXPECT_TRUE(UiKitFixture::lastSent(twin.claim)->data.is_null());
        answer(twin.claim,
               Json{{"state", 1}, {"gift", Json::array({{{"type", 4}, {"baseId", 0}, {"num", 200}}})}, {"gold", 210}});
        EXPECT_EQ(pd()->basicData["gold"], 210);
        // The reply does not carry isget; the window itself moves its copy from 1 to 2.
        EXPECT_EQ(v->data()["info"]["isget"], 2);
        EXPECT_FALSE(v->claimButton()->isEnabled());
        EXPECT_EQ(v->claimButton()->getTitleText(), StringRes::text("new_server_combat3"));
        EXPECT_EQ(v->periodLabel()->getString(), StringRes::text("new_server_combat5"));
        ASSERT_FALSE(toasts().empty());
        EXPECT_EQ(toasts().back(), StringRes::text("new_server_combat2") + " " + StringRes::text("coin") + "x200");
        v->closeWindow();
        EXPECT_FALSE(v->getParent());
        EXPECT_EQ(hub->reloads, 0) << "the close does not reload the hub";
        // The second twin needs an empty record, or a request of the first could satisfy its
        // checks.
        hub->removeFromParent();
        sent.clear();
    }
}

TEST_F(NewServerRankingTest, ThePhaseAndTheClaimStateChooseButtonTitleAndPeriodLabel) {
    // One row per pair of phase and claim state, with the look expected for it.
    struct Case {
        int type, isget;
        bool enabled;
        const char* title;
        const char* period;  // null: the dates
        bool red;
    };
    // In phase 1 the claim state makes no difference: the button is grey and the dates show. In
    // phase 2 only isget 2 disables it, so with isget 0 it can still be tapped.
    const Case cases[] = {
        {1, 1, false, "new_server_combat6", nullptr, false},
        {1, 2, false, "new_server_combat6", nullptr, false},
        {2, 0, true, "new_server_combat6", "new_server_combat1", true},
        {2, 1, true, "new_server_combat6", "new_server_combat5", true},
        {2, 2, false, "new_server_combat3", "new_server_combat5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " isget " << c.isget);
        auto v = open(kTwins[0], reply(c.type, 7, c.isget, 2));
        ASSERT_TRUE(v);
        EXPECT_EQ(v->claimButton()->isEnabled(), c.enabled);
        EXPECT_EQ(v->claimButton()->getTitleText(), StringRes::text(c.title));
        EXPECT_EQ(v->periodLabel()->getString(), c.period ? StringRes::text(c.period) : std::string("12-01-12-28"));
        // The test for red is simply that the green part is zero.
        EXPECT_EQ(v->periodLabel()->getTextColor().g == 0, c.red);
        // A list of two: own row "7", then the first- and second-place rows.
        EXPECT_EQ(names(v->rankList()), (std::vector<std::string>{"panel_rank_own", "panel_rank_1", "panel_rank_2"}));
        EXPECT_EQ(textNamed(v->rankList()->getItems()[0], "text_rank"), "7");
        hub->removeFromParent();
    }
}

TEST_F(NewServerRankingTest, NothingToClaimOnlyToastsAndAFailedClaimChangesNothing) {
    auto v = open(kTwins[1], reply(2, 0, 0, 0));
    ASSERT_TRUE(v);
    // The button takes the tap, but the window answers with a toast and sends no claim.
    tap(v->claimButton());
    EXPECT_FALSE(UiKitFixture::lastSent("getHonourRankGift"));
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("new_server_combat1"));
    EXPECT_EQ(v->rankList()->getItemCount(), 1u) << "an empty rank list shows the own row alone";

    auto w = open(kTwins[1], reply(2, 3, 1, 3));
    setPlayerRecord(Json{{"gold", 50}});
    tap(w->claimButton());
    // The refused reply carries a gold of 0 on purpose: copying it would wipe the 50 the player
    // holds.
    answer("getHonourRankGift", Json{{"state", 0}, {"gold", 0}});
    EXPECT_EQ(pd()->basicData["gold"], 50);
    EXPECT_EQ(w->data()["info"]["isget"], 1);
    EXPECT_TRUE(w->claimButton()->isEnabled());
}

TEST_F(NewServerRankingTest, PagesSwapAndAReplyAfterTheCloseTouchesNothing) {
    // Built by hand instead of through open(), because the reply has to wait until after the
    // close.
    hub = CountingHub::make();
    scene()->addChild(hub);
    auto v = New_Server_Chapter::create();
    ASSERT_TRUE(v);
    hub->addChild(v);
    EXPECT_EQ(v->shownPage(), 1);
    tap(v->page().find("btn_page2"));
    EXPECT_EQ(v->shownPage(), 2);
    EXPECT_FALSE(v->page().find("panel_info")->isVisible());
    EXPECT_TRUE(v->page().find("panel_rank")->isVisible());
    // The button of the page on show is disabled.
    EXPECT_FALSE(v->page().find<engine::Button>("btn_page2")->isEnabled());
    tap(v->panel().find("btn_close"));
    // The window leaves the hub at once, with no slide to wait for.
    EXPECT_FALSE(v->getParent());
    // The pending request is still answered, and the test's pointer keeps the window alive.
    // Neither the data nor the list may be filled any more.
    answer("openStarRank", reply(2, 1, 1, 3));
    EXPECT_TRUE(v->data().is_null());
    EXPECT_EQ(v->rankList()->getItemCount(), 0u);
}

}  // namespace
