/*
 * Drives the part search window through recorded requests: opening it, paying for one or ten
 * searches, the prize grid, the ranking and the rank reward. The window appears only once the open
 * request is answered, so each test that needs it goes through one helper that sends, answers and
 * then finds it in the scene. The activity id given at opening returns as "type" in the later
 * requests. Replies then change the window's stored data, from which its buttons and ranking rows
 * are checked.
 */
#include "app/views/activity/PartSearchView.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/cfg/StringRes.h"
#include "app/data/activityparts.h"
#include "app/data/gItem.h"
#include "app/data/parts.h"
#include "app/util/SlotReels.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"

namespace {

class PartSearchViewTest : public ActivityFixture {
protected:
    // The player's own entry has rank 11 and 150 supplies. The other three carry ranks 2, 0 and
    // -1, to cover a medal, a plain number and a rank below zero. State 1 allows the rank reward
    // and state 0 does not.
    static Json openReply(int64_t state = 1, int64_t freeCount = 2) {
        return {
            {"costGold", 20},
            {"freeCount", freeCount},
            {"state", state},
            {"getStartTime", "01-05"},
            {"getEndTime", "01-06"},
            {"activityPartsVO", {{"rank", 11}, {"playerName", "Me"}, {"lv", 30}, {"combat", 5000}, {"supplies", 150}}},
            {"activityPartsVOs",
             Json::array({Json{{"rank", 2}, {"playerName", "B"}}, Json{{"rank", 0}, {"playerName", "Z"}},
                          Json{{"rank", -1}, {"playerName", "N"}}})}};
    }
    // open() does not hand the window back, so it is looked up by type among the scene's children
    // after the reply. A missing window is reported as a failure here and the caller gets null.
    std::shared_ptr<PartSearchView> openView(const Json& reply = openReply(), int64_t id = 31) {
        PartSearchView::open(scene(), 1, "12-28～01-04", id);
        EXPECT_EQ(sent.back().method, "openActivityParts");
        EXPECT_EQ(sent.back().data, (Json{{"type", id}}));
        answer("openActivityParts", reply);
        for (const auto& c : scene()->getChildren())
            if (auto v = std::dynamic_pointer_cast<PartSearchView>(c)) return v;
        ADD_FAILURE() << "no view";
        return nullptr;
    }
    // Passes a null node through, so lookups can be chained on a page that may not exist.
    static engine::NodePtr at(const engine::NodePtr& n, const std::string& path) {
        return n ? n->findByPath(path) : nullptr;
    }
    static std::shared_ptr<engine::Button> freeBtn(const std::shared_ptr<PartSearchView>& v) {
        return std::dynamic_pointer_cast<engine::Button>(at(v->searchPage(), "btn_free"));
    }
    static std::shared_ptr<engine::ListView> ranks(const std::shared_ptr<PartSearchView>& v) {
        return std::dynamic_pointer_cast<engine::ListView>(at(v->rankPage(), "listview_line"));
    }
    static std::string pic(const engine::NodePtr& n) {
        auto iv = engine::nodeCast<engine::ImageView>(n);
        return iv ? iv->getTextureName() : "<none>";
    }
};

// missingNames returns the names it could not find in the layout, so an empty list means that each
// node is there. A node renamed in the layout shows up here by name.
TEST_F(PartSearchViewTest, TheLayoutHoldsEveryNodeTheWindowUses) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(PartSearchView::kLayout, {"panel_treasure_exploration",
                                                                           "panel_line",
                                                                           "listview_line",
                                                                           "panel_bg",
                                                                           "btn_info",
                                                                           "panel_linebg",
                                                                           "panel_line_1",
                                                                           "panel_line_4",
                                                                           "icon_fragmentbg_1",
                                                                           "icon_fragmentbg_4",
                                                                           "icon_accessory",
                                                                           "icon_material",
                                                                           "panel_itembg",
                                                                           "num_need",
                                                                           "num_need_2",
                                                                           "btn_free",
                                                                           "btn_exploration",
                                                                           "panel_ranking",
                                                                           "text_own",
                                                                           "text_ranking",
                                                                           "panel_item",
                                                                           "icon_medal",
                                                                           "text_name",
                                                                           "text_level",
                                                                           "text_fighting",
                                                                           "text_materials",
                                                                           "btn_get"}),
              std::vector<std::string>{});
}

TEST_F(PartSearchViewTest, ThePricesShowOneTenAndNine) {
    setPlayerRecord({{"gold", 179}});
    auto v = openView(openReply(1, 0));
    // Two nodes are called num_need: the one under panel_itembg holds the single price and the one
    // under panel_bg the price of ten, so each is read from its own parent.
    auto prices = v->searchPage()->getChildByName("panel_bg");
    // With a cost of 20, one search is 20, ten at full price are 20 x 10 = 200, and the price
    // really charged for ten is 20 x 9 = 180.
    EXPECT_EQ(textAt(v->searchPage(), "panel_itembg/num_need"), "20");
    EXPECT_EQ(textNamed(prices, "num_need"), "200");
    EXPECT_EQ(textNamed(prices, "num_need_2"), "180");
    const size_t before = sent.size();
    tap(at(v->searchPage(), "btn_exploration"));
    EXPECT_EQ(sent.size(), before) << "179 gold is short of 180";
    // Exactly 180 gold is enough, so the limit is inclusive. The request goes out only after the
    // dialog is confirmed, with "ten" set to 1.
    setPlayerRecord({{"gold", 180}});
    v->search(1);
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("part_search_prompt", 180, 10));
    EXPECT_EQ(sent.size(), before) << "nothing before the confirm";
    tapDialogAt("Button_ok");
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_EQ(sent.back().data, (Json{{"ten", 1}, {"type", 31}}));
}

TEST_F(PartSearchViewTest, AFreeSingleSearchIsSentWithoutADialog) {
    // Zero gold shows that a free search neither checks nor needs any.
    setPlayerRecord({{"gold", 0}});
    auto v = openView();
    EXPECT_EQ(freeBtn(v)->getTitleText(), StringRes::text("free_search_part"));
    tap(freeBtn(v));
    ASSERT_EQ(sent.back().method, "buyActivityParts");
    EXPECT_EQ(sent.back().data, (Json{{"ten", 0}, {"type", 31}}));
    struct Case {
        int64_t freeCount;
        const char* title;
        int64_t stored;
    };
    // Both replies answer the one tap above. A freeCount of 1 keeps the free title; -1 is stored
    // as 0 and brings back the title of a paid search.
    const Case cases[] = {{1, "free_search_part", 1}, {-1, "search_part", 0}};
    for (const auto& c : cases) {
        answer("buyActivityParts", {{"gold", 0}, {"freeCount", c.freeCount}, {"supplies", 175}});
        EXPECT_EQ(freeBtn(v)->getTitleText(), StringRes::text(c.title)) << c.freeCount;
        EXPECT_EQ(v->Data["freeCount"], c.stored);
    }
    // The 175 supplies in the reply replace the opening 150 in two places, the player's own total
    // and the own row at the top of the ranking.
    EXPECT_EQ(textAt(v->rankPage(), "text_own"), StringRes::format("cur_own_things", 175));
    EXPECT_EQ(textNamed(ranks(v)->getItem(0), "text_materials"), "175");
}

TEST_F(PartSearchViewTest, TheGridCellsListWhatTheyCanGive) {
    // Line 4 of activity 31: eight parts, each once, with 24~40 supplies.
    const auto line4 = SlotReels::gridRows(activityparts::gridFor(31)[15].rewards);
    ASSERT_EQ(line4.size(), 8u);
    const int parts209[] = {137, 138, 139, 140, 185, 197, 209, 221};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(line4[i]["rewardId"], parts209[i]);
        EXPECT_EQ(line4[i]["rewardCount"], 1);
        EXPECT_EQ(line4[i]["supplies"], "24~40");
    }
    EXPECT_EQ(activityparts::gridFor(31)[15].templateId, 209);
    EXPECT_EQ(activityparts::gridFor(12)[4].rewards, "240:5:3~5:1") << "other ids take the first grid";

    // Id 90 has no grid of its own and so shows the first one, like id 12 above.
    auto v = openView(openReply(), 90);
    EXPECT_EQ(pic(v->cell(1, 1)), PartSearchView::kPurpleCell);
    EXPECT_EQ(pic(v->cell(4, 4)), PartSearchView::kOrangeCell);
    // This guards the next check: if the table gained part 254, the cell would show its own icon
    // and the fallback to part 139 would no longer be tested.
    ASSERT_EQ(parts::get(254), nullptr) << "the table lacks the cell's own part";
    EXPECT_EQ(pic(at(v->cell(2, 3), "icon_accessory")), parts::get(139)->icon) << "its first prize stands in";
    // This cell matches entry 4 of the first grid, "240:5:3~5:1": the list names part 240 and
    // repeats the supplies range 3~5.
    tap(v->cell(1, 5));
    auto list = nodeAs<engine::ListView>("listview_info");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->getItemCount(), 1u);
    EXPECT_EQ(textNamed(list->getItem(0), "text_content"),
              StringRes::format("search_reward_desc", parts::get(240)->name, 10, "3~5"));
}

TEST_F(PartSearchViewTest, RankingRowsShowMedalsAndShortRanks) {
    auto v = openView();
    auto list = ranks(v);
    // The own entry comes first, followed by the three from the reply in their given order.
    ASSERT_EQ(list->getItemCount(), 4u);
    struct Case {
        long row;
        bool medal;
        const char* rank;
        bool own;
    };
    // Own rank 11 is beyond ten and shows "10+"; rank 2 shows a medal in place of the number; rank
    // 0 is printed as it is; rank -1 also reads "10+". Only the own row shows its panel_item.
    const Case cases[] = {
        {0, false, "10+", true}, {1, true, "", false}, {2, false, "0", false}, {3, false, "10+", false}};
    for (const auto& c : cases) {
        auto row = list->getItem(c.row);
        EXPECT_EQ(row->seekNodeByName("icon_medal")->isVisible(), c.medal) << c.row;
        EXPECT_EQ(row->seekNodeByName("text_ranking")->isVisible(), !c.medal) << c.row;
        if (!c.medal) {
            EXPECT_EQ(textNamed(row, "text_ranking"), c.rank) << c.row;
        }
        EXPECT_EQ(row->seekNodeByName("panel_item")->isVisible(), c.own) << c.row;
    }
    EXPECT_EQ(textAt(v->rankPage(), "text_ranking"), StringRes::format("rank_name_things", 300));
}

TEST_F(PartSearchViewTest, AGrantedClaimDimsTheButtonAndASecondTapDoesNothing) {
    auto v = openView(openReply(1));
    v->setTabSelect(PartSearchView::kRankTab);
    auto get = std::dynamic_pointer_cast<engine::Button>(at(v->rankPage(), "btn_get"));
    EXPECT_TRUE(get->isBright());
    tap(get);
    ASSERT_EQ(sent.back().method, "getActivityPartsRankReward");
    EXPECT_EQ(sent.back().data, (Json{{"type", 31}}));
    // The two rewards come from different tables: type 1 with id 15 is looked up among the items
    // and type 2 with id 241 among the parts. The item's name is a text key that still needs
    // translating, while the part's name is used as it stands. The toast joins them with no space
    // between "x1" and the next name.
    answer("getActivityPartsRankReward", {{"state", 1},
                                          {"type1", 1},
                                          {"templateId1", 15},
                                          {"count1", 1},
                                          {"type2", 2},
                                          {"templateId2", 241},
                                          {"count2", 100}});
    EXPECT_EQ(toasts().back(), StringRes::format("exchange_success", StringRes::text(gItem::get(15)->name) + "x1" +
                                                                         parts::get(241)->name + "x100"));
    EXPECT_FALSE(get->isBright());
    EXPECT_EQ(get->getTitleText(), StringRes::text("already_attach"));
    const size_t before = sent.size();
    // The granted claim has to be remembered by the window itself, since no new opening reply
    // arrives between the taps.
    tap(get);
    EXPECT_EQ(sent.size(), before);
}

TEST_F(PartSearchViewTest, OutsideTheRankingATapOnlyTells) {
    auto v = openView(openReply(0));
    v->setTabSelect(PartSearchView::kRankTab);
    auto get = std::dynamic_pointer_cast<engine::Button>(at(v->rankPage(), "btn_get"));
    // Dimmed does not mean disabled: the button still takes the tap, but answers with a toast and
    // sends no request.
    EXPECT_FALSE(get->isBright());
    const size_t before = sent.size();
    tap(get);
    EXPECT_EQ(sent.size(), before);
    EXPECT_EQ(toasts().back(), StringRes::text("not_in_rank_list"));
}

}  // namespace
