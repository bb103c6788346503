/*
 * Checks a list of level rewards with a countdown, using recorded requests and hand-made replies.
 * The open() helper hangs the window under a counting hub, checks the request and answers it with
 * rows and a remaining time in seconds. The tests then follow a row through its states: the reward
 * slots it draws, the claim it sends, the reply that marks it and the toast built from the same
 * reward text. The rest covers the clock, the slide on closing, and replies that come late or hold
 * bad entries.
 */
#include "app/views/activity/NewPlayerUpgrade.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "engine/Button.h"
#include "engine/ListView.h"

namespace {

using engine::Json;

// Counts reload calls; the close test expects none.
class UpgradeHub : public engine::Layer, public EventWindow::Hub {
public:
    static std::shared_ptr<UpgradeHub> make() { return std::shared_ptr<UpgradeHub>(new UpgradeHub()); }
    void getActivityList() override { ++reloads; }
    int reloads = 0;
};

Json item(int id, int count) { return {{"type", 1}, {"id", id}, {"count", count}}; }

// Gold is a field of its own beside the item list. State 0 is a level not reached, 1 can be
// claimed and 2 is claimed.
Json row(int lv, int gold, Json items, int state) {
    return {{"lv", lv}, {"gold", gold}, {"rewarItemsVOs", std::move(items)}, {"state", state}};
}

// The table holds a text key as the name, so it goes through the string table.
std::string itemName(int id) { return StringRes::text(gItem::get(id)->name); }

class NewPlayerUpgradeTest : public ActivityFixture {
protected:
    // Replaces the hub on each call, so a test can open a second window without touching the
    // first. The time is in seconds, one hour unless given.
    std::shared_ptr<NewPlayerUpgrade> open(const Json& rows, double time = 3600) {
        hub = UpgradeHub::make();
        scene()->addChild(hub);
        NewPlayerUpgrade::show(hub);
        EXPECT_GE(lastSent("OpenActivity"), 0);
        // Returns null when nothing was sent, since there would be no request to answer; the
        // callers stop on that with ASSERT_NE.
        if (lastSent("OpenActivity") < 0) return nullptr;
        EXPECT_EQ(sent.back().action, "LvupActivityAction");
        EXPECT_EQ(sent.back().data, Json::object());
        answer("OpenActivity", Json{{"time", time}, {"activityVOs", rows}});
        return std::dynamic_pointer_cast<NewPlayerUpgrade>(hub->getChildByName(NewPlayerUpgrade::kName));
    }
    // Rows count from 0, while the slots in the two helpers below count from 1 like the node
    // names.
    engine::NodePtr rowNode(const std::shared_ptr<NewPlayerUpgrade>& v, size_t i) { return v->list()->getItem(i); }
    static bool slotShown(const engine::NodePtr& r, int slot) {
        auto n = r->seekNodeByName("icon_" + std::to_string(slot));
        return n && n->isVisible();
    }
    static std::string slotCount(const engine::NodePtr& r, int slot) {
        return textNamed(r->seekNodeByName("icon_" + std::to_string(slot)), "num_desc");
    }
    std::shared_ptr<UpgradeHub> hub;
};

TEST_F(NewPlayerUpgradeTest, GoldTakesTheFirstSlotAndTheItemsFillTheRestUpToThree) {
    struct Case {
        const char* name;
        Json row;
        std::vector<bool> shown;
        std::vector<std::string> counts;  // of the shown slots
        std::string text;
    };
    // The second case shows the limit of three: item 102 with its count of 9 appears neither in a
    // slot nor in the reward text. The first shows that gold uses up one of the three places.
    const std::vector<Case> cases = {
        {"gold and two items",
         row(5, 100, Json::array({item(42, 5), item(43, 1)}), 1),
         {true, true, true},
         {"x100", "x5", "x1"},
         "x100 " + itemName(42) + "x5 " + itemName(43) + "x1 "},
        {"four items, no gold",
         row(10, 0, Json::array({item(42, 2), item(43, 3), item(65, 4), item(102, 9)}), 0),
         {true, true, true},
         {"x2", "x3", "x4"},
         itemName(42) + "x2 " + itemName(43) + "x3 " + itemName(65) + "x4 "},
        {"gold only", row(30, 1000, Json::array(), 2), {true, false, false}, {"x1000"}, "x1000 "},
    };
    Json rows = Json::array();
    for (const auto& c : cases) rows.push_back(c.row);
    auto v = open(rows);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->list()->getItemCount(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        auto r = rowNode(v, i);
        EXPECT_EQ(textNamed(r, "text_lv"), StringRes::format("LV2", cases[i].row["lv"].get<int>()));
        for (int s = 1; s <= 3; ++s) EXPECT_EQ(slotShown(r, s), cases[i].shown[static_cast<size_t>(s - 1)]) << s;
        for (size_t s = 0; s < cases[i].counts.size(); ++s)
            EXPECT_EQ(slotCount(r, static_cast<int>(s + 1)), cases[i].counts[s]);
        // The reward text ends each reward with a blank; the gold's name comes first.
        const std::string text = v->rewardText(i);
        // Only the end of the text is compared, because the gold's name stands in front of "x100
        // ". The length is checked first: if the text were shorter, the unsigned subtraction below
        // would wrap and substr would throw.
        ASSERT_GE(text.size(), cases[i].text.size());
        EXPECT_EQ(text.substr(text.size() - cases[i].text.size()), cases[i].text);
    }
}

TEST_F(NewPlayerUpgradeTest, TheButtonAndMarkFollowTheRowState) {
    auto v = open(
        Json::array({row(5, 100, Json::array(), 0), row(10, 100, Json::array(), 1), row(15, 100, Json::array(), 2)}));
    ASSERT_NE(v, nullptr);
    struct Expect {
        bool button, enabled, mark;
    };
    // The index is also the row's state. On the claimed row the button is hidden, so its enabled
    // value is not checked.
    const Expect want[] = {{true, false, false}, {true, true, false}, {false, false, true}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE("state " + std::to_string(i));
        auto b = std::dynamic_pointer_cast<engine::Button>(rowNode(v, i)->seekNodeByName("btn_claim"));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isVisible(), want[i].button);
        if (want[i].button) {
            EXPECT_EQ(b->isEnabled(), want[i].enabled);
        }
        EXPECT_EQ(rowNode(v, i)->seekNodeByName("img_claimed")->isVisible(), want[i].mark);
    }
    // The grey button of a level not reached sends nothing.
    tap(rowNode(v, 0)->seekNodeByName("btn_claim"));
    EXPECT_EQ(lastSent("getActivityLvUpReward"), -1);
}

TEST_F(NewPlayerUpgradeTest, AClaimOfStateOneMarksTheRowAndToastsItsRewards) {
    auto v = open(Json::array({row(5, 100, Json::array({item(42, 5)}), 1)}));
    ASSERT_NE(v, nullptr);
    auto r = rowNode(v, 0);
    // A refused claim (state 0) leaves the row claimable; the player may tap again.
    tap(r->seekNodeByName("btn_claim"));
    ASSERT_GE(lastSent("getActivityLvUpReward"), 0);
    EXPECT_EQ(sent.back().data, (Json{{"lv", 5}}));
    answer("getActivityLvUpReward", Json{{"state", 0}});
    EXPECT_TRUE(r->seekNodeByName("btn_claim")->isVisible());
    EXPECT_TRUE(toasts().empty());
    // The first reply must have released the row for another try, which the count of two requests
    // proves.
    tap(r->seekNodeByName("btn_claim"));
    EXPECT_EQ(countSent("getActivityLvUpReward"), 2u);
    answer("getActivityLvUpReward", Json{{"state", 1}});
    EXPECT_FALSE(r->seekNodeByName("btn_claim")->isVisible());
    EXPECT_TRUE(r->seekNodeByName("img_claimed")->isVisible());
    ASSERT_EQ(toasts().size(), 1u);
    // The toast wraps the text of rewardText(), so the row and the toast cannot name different
    // rewards.
    EXPECT_EQ(toasts()[0], StringRes::format("exchange_success", v->rewardText(0)));
    EXPECT_NE(toasts()[0].find(itemName(42) + "x5"), std::string::npos);
}

TEST_F(NewPlayerUpgradeTest, TheCountdownShowsDaysToSecondsAndStopsAtZero) {
    auto v = open(Json::array(), 61);
    ASSERT_NE(v, nullptr);
    // 61 seconds split into 1 minute and 1 second; the units are not padded and the zero ones are
    // still written.
    EXPECT_EQ(textNamed(v, "text_time"), "0d0h1m1s");
    advance(0.8);
    EXPECT_EQ(textNamed(v, "text_time"), "0d0h1m0s");
    // Runs 70 seconds with about 60 left, so a clock that did not stop would go below zero.
    advance(70);
    EXPECT_EQ(textNamed(v, "text_time"), "0d0h0m0s");
    advance(8);
    EXPECT_EQ(textNamed(v, "text_time"), "0d0h0m0s");
    EXPECT_EQ(v->timeLeft(), 0);

    // The sum is 183845 seconds, which fills all four units with different numbers and would
    // expose a swapped one.
    auto longer = open(Json::array(), 2 * 86400 + 3 * 3600 + 4 * 60 + 5);
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(textNamed(longer, "text_time"), "2d3h4m5s");
}

TEST_F(NewPlayerUpgradeTest, ClosingSlidesDownWithoutReloadingTheCentre) {
    auto v = open(Json::array({row(5, 100, Json::array(), 1)}));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(textNamed(v->panel().root, "text_title"), StringRes::text("activitydes_4"));
    advance(0.4);  // the slide in
    tap(v->panel().find("btn_close"));
    EXPECT_NE(v->getParent(), nullptr) << "still sliding";
    advance(0.4);
    EXPECT_EQ(v->getParent(), nullptr);
    EXPECT_EQ(hub->reloads, 0);
    // A row tapped after the close sends nothing.
    v->claim(0);
    EXPECT_EQ(lastSent("getActivityLvUpReward"), -1);
}

TEST_F(NewPlayerUpgradeTest, AFailedOpenBuildsNothingAndBadRowsAreSkipped) {
    hub = UpgradeHub::make();
    scene()->addChild(hub);
    NewPlayerUpgrade::show(hub);
    EXPECT_EQ(hub->getChildByName(NewPlayerUpgrade::kName), nullptr) << "nothing before the reply";
    // A reply after the centre has gone builds nothing.
    hub->removeFromParent();
    // The request outlives the hub's place in the scene. The test still holds the hub, so it can
    // look for a window under it afterwards.
    answer("OpenActivity", Json{{"time", 10}, {"activityVOs", Json::array()}});
    EXPECT_EQ(hub->getChildByName(NewPlayerUpgrade::kName), nullptr);
    // Only the real row is listed, and the junk item inside it does no harm. The negative time
    // must show as zero.
    auto v = open(Json::array({"not a row", row(5, 100, Json::array({"junk", item(42, 1)}), 1)}), -5);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->list()->getItemCount(), 1u);
    EXPECT_EQ(textNamed(v, "text_time"), "0d0h0m0s");
}

}  // namespace
