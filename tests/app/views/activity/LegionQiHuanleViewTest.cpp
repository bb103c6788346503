/*
 * Checks the army group's recharge box event, whose window appears only after the server has
 * answered. The first tab lists the box kinds from the game's own table, while the second lists
 * the boxes the reply holds for collection. Each collection reply replaces the second list as a
 * whole, so the tests read the rows again after every answer.
 */
#include "app/cfg/StringRes.h"
#include "app/views/activity/LegionQiHuanleView.h"
#include "app/views/activity/RechargeEventFixture.h"
#include "engine/ListView.h"

namespace {

using Json = engine::Json;

class LegionQiHuanleViewTest : public RechargeEventFixture {
protected:
    // Entering sends the request without data and must not create the window yet, hence the null
    // check before the answer. The window is looked up once the reply is in.
    std::shared_ptr<LegionQiHuanleView> open(const Json& boxes) {
        EXPECT_TRUE(ActivityEntries::enter(centre, 21, "t"));
        EXPECT_EQ(window<LegionQiHuanleView>(LegionQiHuanleView::kName), nullptr);
        EXPECT_EQ(sent.back().method, "openActtivityGuildPay");
        EXPECT_TRUE(sent.back().data.is_null());
        answer("openActtivityGuildPay", Json{{"startTime", "s"}, {"endTime", "e"}, {"guildPayVOs", boxes}});
        return window<LegionQiHuanleView>(LegionQiHuanleView::kName);
    }
    // Reads the names in row order, so one comparison checks both the contents and the sorting.
    static std::vector<std::string> names(const std::shared_ptr<engine::ListView>& list) {
        std::vector<std::string> out;
        for (const auto& row : list->getItems()) out.push_back(textNamed(row, "text_name"));
        return out;
    }
};

TEST_F(LegionQiHuanleViewTest, TheFirstTabListsTheSixBoxesInTableOrderWhateverTheServerSends) {
    // The reply names just box 127, yet the tab must show 122 to 127: this list does not depend on
    // the server.
    auto w = open(Json::array({{{"id", 9}, {"templateId", 127}, {"count", 3}}}));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->label(), 1);
    std::vector<std::string> expected;
    for (int item = 122; item <= 127; ++item) expected.push_back(text("Item_Name_" + std::to_string(item)));
    EXPECT_EQ(names(w->boxes()), expected);
    EXPECT_EQ(textNamed(w->boxes()->getItem(0), "text_des"),
              StringRes::format("boxdes_1", 8400) + "\n" + text("Item_Description_122"));
    // Compares only the start of the last row's text, up to the length of the expected sentence;
    // the description after it is left unchecked.
    EXPECT_EQ(textNamed(w->boxes()->getItem(5), "text_des").substr(0, StringRes::format("boxdes_1", 40).size()),
              StringRes::format("boxdes_1", 40));
    EXPECT_EQ(textNamed(w->content().find("panel_content"), "text_time"), "s~e");
}

TEST_F(LegionQiHuanleViewTest, ACollectionReplacesTheSecondTabWithExactlyTheReplysRows) {
    // The rows cover an ordinary box, one with a count of 0 and one whose template 999 has no
    // entry in the table.
    auto w = open(Json::array({{{"id", 1}, {"templateId", 122}, {"count", 1}},
                               {{"id", 2}, {"templateId", 125}, {"count", 0}},
                               {{"id", 3}, {"templateId", 999}, {"count", 4}}}));
    w->setTabSelect(2);
    EXPECT_TRUE(w->content().find("panel_award")->isVisible());
    EXPECT_FALSE(w->content().find("panel_content")->isVisible());
    ASSERT_EQ(w->awards()->getItemCount(), 3u) << "an unknown box still gets its row, without a picture";
    EXPECT_EQ(textNamed(w->awards()->getItem(0), "text_count"), StringRes::format("can_get_count", 1));
    EXPECT_TRUE(button(w->awards()->getItem(1), "btn_get")->isEnabled()) << "a count of 0 is still collectable";
    EXPECT_TRUE(button(w->awards()->getItem(1), "btn_get")->isVisible());
    EXPECT_FALSE(button(w->boxes()->getItem(1), "btn_get")->isVisible()) << "the box kinds are not collected";
    // Takes a zero-based row but sends that row's record id: row 1 holds id 2, so neither the
    // index nor the template 125 goes out.
    w->collect(1);
    EXPECT_EQ(sent.back().data, (Json{{"id", 2}}));
    answer("getActivityGuildPayReward",
           Json{{"guildPayVOs", Json::array({{{"id", 3}, {"templateId", 124}, {"count", 2}},
                                             {{"id", 2}, {"templateId", 125}, {"count", 0}}})}});
    // The reply's order is kept: id 3 with template 124 comes before id 2. Box 1 and the unknown
    // box are gone because the old rows are not merged in.
    EXPECT_EQ(names(w->awards()), (std::vector<std::string>{text("Item_Name_124"), text("Item_Name_125")}));
    w->collect(0);
    // An empty list is a valid outcome and clears the tab. Collecting shows no toast at any point
    // of this test.
    answer("getActivityGuildPayReward", Json{{"guildPayVOs", Json::array()}});
    EXPECT_EQ(w->awards()->getItemCount(), 0u);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(LegionQiHuanleViewTest, AWindowOpenedOnTheSecondTabShowsIt) {
    LegionQiHuanleView::open(centre, 2);
    // A list of the wrong type counts as empty, and the times are absent too; the window must
    // still open on the requested tab.
    answer("openActtivityGuildPay", Json{{"guildPayVOs", "bad"}});
    auto w = window<LegionQiHuanleView>(LegionQiHuanleView::kName);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->label(), 2);
    EXPECT_EQ(w->awards()->getItemCount(), 0u);
}

}  // namespace
