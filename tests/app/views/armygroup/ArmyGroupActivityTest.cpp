// The army-group activity window on recorded requests: the information tab
// from the handed record, the level pager, the welfare requested once, accept
// against gather, and the ranking with the own row first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/support/UiKitFixture.h"
#include "app/views/armygroup/ArmyGroupActivity.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"
#include "engine/LoadingBar.h"
#include "engine/PageView.h"
#include "engine/Text.h"

namespace {

using engine::Json;
using Strings = std::vector<std::string>;

// Both lists run titanium, crystal, iron, oil, lead, and need five entries each, since the
// indexing is unchecked. The first list is what was received, the second what can still be
// claimed.
Json welfare(std::vector<int> got, std::vector<int> claimable) {
    return {{"getTitan", got[0]},
            {"getCrystal", got[1]},
            {"getFe", got[2]},
            {"getOil", got[3]},
            {"getLead", got[4]},
            {"welfareTitan", claimable[0]},
            {"welfareCrystal", claimable[1]},
            {"welfareFe", claimable[2]},
            {"welfareOil", claimable[3]},
            {"welfareLead", claimable[4]}};
}

// Level and activity are derived from the rank, so rank 1 has level 21 and 99 active points. For
// online, the ranking test treats 1 as present and 2 as offline.
Json member(int rank, const std::string& name, int job, int online) {
    return {{"rank", rank}, {"playerName", name}, {"lv", 20 + rank}, {"dayActive", 100 - rank},
            {"job", job},   {"online", online}};
}

class ArmyGroupActivityTest : public UiKitFixture {
protected:
    // The window leaves the scene before the base fixture is torn down. The null check covers a
    // test that stopped before a window existed.
    void TearDown() override {
        if (window) window->removeFromParent();
        UiKitFixture::TearDown();
    }
    // Shows the window from a ready-made record. The request log is emptied just before, so the
    // final check sees only what the window itself sent, even after half a second for its opening
    // to finish.
    void open(int activeLv = 2, int active = 6000) {
        auto record = std::make_shared<Json>(Json{{"activeLv", activeLv},
                                                  {"active", active},
                                                  {"activeMax", 1000},
                                                  {"donateActive", 11},
                                                  {"fbActive", 22},
                                                  {"guildBuyActive", 33},
                                                  {"defendActive", 44}});
        // Without this, requests from the fixture's setup would count against the window.
        sent.clear();
        window = ArmyGroupActivity::show(scene(), record);
        ASSERT_NE(window, nullptr);
        advance(0.5);
        EXPECT_TRUE(sent.empty()) << "the window opens without a request";
    }
    std::string text(const std::string& name) { return textNamed(window->layout().root, name); }
    Strings methods() const {
        Strings out;
        for (const auto& r : sent) out.push_back(r.method);
        return out;
    }
    // The shown rows of a list: the template each was copied from and its text.
    Strings rows(const char* list) {
        Strings out;
        for (const auto& item : window->layout().find<engine::ListView>(list)->getItems())
            out.push_back(item->getName());
        return out;
    }
    std::shared_ptr<ArmyGroupActivity> window;
};

TEST_F(ArmyGroupActivityTest, TheInformationTabMeasuresAgainstTwelveThousandAndMarksTheCurrentLevelsPage) {
    open(2, 6000);
    // 6000 of 12000 is 50 percent. The record's activeMax of 1000 plays no part in the bar or its
    // text.
    EXPECT_FLOAT_EQ(window->layout().find<engine::LoadingBar>("bar_active")->getPercent(), 50.0f);
    EXPECT_EQ(text("text_active"), "6000/12000");
    EXPECT_EQ(text("text_level"), StringRes::format("army_group_lv", 2));
    EXPECT_EQ(text("text_source_3"), StringRes::format("active_source_buy", "33"));

    auto pager = window->pager();
    ASSERT_EQ(pager->getPageCount(), 5u);
    // Page indexes start at 0 while levels start at 1, so level 2 opens on page 1 and the caption
    // adds the one back.
    EXPECT_EQ(pager->getCurrentPageIndex(), 1);
    EXPECT_EQ(text("text_caption"), StringRes::format("lv_welfare", 2));
    // Page 1 holds one line, page 2 two; only the current level's boxes are ticked.
    auto page1 = pager->getPage(0), page2 = pager->getPage(1);
    EXPECT_TRUE(page1->seekNodeByName("text_single")->isVisible());
    EXPECT_FALSE(page1->seekNodeByName("text_1")->isVisible());
    EXPECT_FALSE(page2->seekNodeByName("text_single")->isVisible());
    EXPECT_TRUE(std::dynamic_pointer_cast<engine::CheckBox>(page2->seekNodeByName("cb_1"))->isSelected());
    EXPECT_FALSE(std::dynamic_pointer_cast<engine::CheckBox>(page1->seekNodeByName("cb_single"))->isSelected());

    // The arrows stop at the ends.
    struct Case {
        int delta;
        long page;
    };
    // Starting from index 1, the first step left reaches 0 and the second is held there. Four
    // steps right reach 4, the last of five pages, and the fifth is held.
    const Case cases[] = {{-1, 0}, {-1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 4}};
    for (const auto& c : cases) {
        window->turn(c.delta);
        // The page turn needs time to finish before the index and caption are read.
        advance(0.5);
        EXPECT_EQ(pager->getCurrentPageIndex(), c.page);
        EXPECT_EQ(text("text_caption"), StringRes::format("lv_welfare", c.page + 1));
    }
}

TEST_F(ArmyGroupActivityTest, TheWelfareTabAsksOnceAndAcceptGivesWayToGatherAfterTheClaim) {
    open();
    // The first visit to tab 2 sends both requests, for the welfare and for the ranking. Going
    // away and back adds none, even though no reply has arrived yet.
    window->setTabSelect(2);
    window->setTabSelect(1);
    window->setTabSelect(2);
    EXPECT_EQ(methods(), (Strings{"showGuildWelfare", "showGuildActiveRank"}));

    // Nothing received yet, something to claim (titanium first, lead last).
    answer("showGuildWelfare", welfare({0, 0, 0, 0, 0}, {1500, 2, 3, 4, 5}));
    // The order carries the meaning: the no-collection row sits under today's heading because
    // nothing was received, and the resources row comes last, under the donation heading, because
    // they are still to be claimed.
    EXPECT_EQ(rows("listview_record"),
              (Strings{"panel_today_get", "panel_no_collection", "panel_donation", "panel_res"}));
    auto res = window->layout().find<engine::ListView>("listview_record")->getItems().back();
    // 1500 is shortened to 1.5K while 5 is shown in full. Checking the first and last resource
    // would also reveal a reversed or shifted order.
    EXPECT_EQ(textNamed(res, "text_titan"), "1.5K");
    EXPECT_EQ(textNamed(res, "text_lead"), "5");
    EXPECT_TRUE(window->layout().find("btn_accept")->isVisible());
    EXPECT_FALSE(window->layout().find("btn_collect")->isVisible());

    sent.clear();
    window->accept();
    EXPECT_EQ(methods(), (Strings{"getWelfareRes"}));
    // The claim's reply has the same shape with the two halves swapped. The resources row
    // therefore moves up under today's heading, and the no-reward row takes the place it leaves.
    answer("getWelfareRes", welfare({1500, 2, 3, 4, 5}, {0, 0, 0, 0, 0}));
    EXPECT_EQ(rows("listview_record"), (Strings{"panel_today_get", "panel_res", "panel_donation", "panel_no_reward"}));
    EXPECT_FALSE(window->layout().find("btn_accept")->isVisible());
    EXPECT_TRUE(window->layout().find("btn_collect")->isVisible());

    // A reply without a body leaves the list.
    window->drawWelfare(Json::object());
    EXPECT_EQ(rows("listview_record").size(), 4u);
}

TEST_F(ArmyGroupActivityTest, TheRankingPutsTheOwnEntryFirstAndGreysOfflineMembers) {
    open();
    window->setTabSelect(2);
    window->showSubTab(2);
    // The own record also stands in the member list at rank 3, so three members give four rows.
    Json others = Json::array({member(1, "Anvil", 1, 2), member(2, "Frost", 2, 1), member(3, "Me", 3, 1)});
    answer("showGuildActiveRank", {{"guildPlayerVO", member(3, "Me", 3, 1)}, {"guildPlayerVOs", others}});
    const auto& items = window->layout().find<engine::ListView>("listview_ranking")->getItems();
    ASSERT_EQ(items.size(), 4u) << "the own entry first and again in its place";
    Strings names;
    for (const auto& i : items) names.push_back(textNamed(i, "text_name"));
    EXPECT_EQ(names, (Strings{"Me", "Anvil", "Frost", "Me"}));
    // Both rows carry the same name, so the own marker is what tells the extra first row from the
    // ranked one.
    EXPECT_TRUE(items[0]->seekNodeByName("img_own")->isVisible());
    EXPECT_FALSE(items[3]->seekNodeByName("img_own")->isVisible());
    // The cast result is used unchecked: a row without a text_name of the Text type would crash
    // here instead of failing an expectation.
    auto colour = [](const engine::NodePtr& row) {
        return std::dynamic_pointer_cast<engine::Text>(row->seekNodeByName("text_name"))->getTextColor();
    };
    // Anvil was built with online 2 and Frost with 1, so the two rows show the grey and the full
    // colour side by side.
    EXPECT_EQ(colour(items[1]).r, 103) << "offline: light grey";
    EXPECT_EQ(colour(items[2]).r, 255);
    EXPECT_TRUE(window->layout().find("panel_ranking")->isVisible());
    EXPECT_FALSE(window->layout().find("panel_record")->isVisible());
}

}  // namespace
