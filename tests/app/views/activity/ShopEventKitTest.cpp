/*
 * Feeds server-style JSON to the event windows' shared helpers and checks which values they
 * accept, then compares layout files with the node names expected in them. In the helper test,
 * gold lives in the player data's basicData: it is seeded with 70, refused replies must leave it
 * there, and an accepted reply replaces it. The layout test opens no window; it hands each layout
 * path and its list of names to LayoutLoader, which returns the names it could not find.
 */
#include "app/views/activity/ShopEventKit.h"

#include <gtest/gtest.h>

#include "ActivityFixture.h"
#include "app/views/activity/AcademyGeneralCollection.h"
#include "app/views/activity/AcademyGeneralCollectionRecord.h"
#include "app/views/activity/LimitTimeDiscount.h"
#include "app/views/activity/MilitaryForum.h"
#include "app/views/activity/NewYearActivityView.h"
#include "app/views/activity/PartUpgrade.h"
#include "app/views/activity/RedEnvelopes.h"
#include "engine/LayoutLoader.h"

namespace {

using engine::Json;

class ShopEventKitTest : public ActivityFixture {};

TEST_F(ShopEventKitTest, IdsFromTheServerAreCheckedAndOnlyANumberIsTakenAsGold) {
    // Each value here must be refused. "43" and 43.5 would both become the valid id 43 under a
    // lenient conversion, and 5000000000 does not fit in 32 bits (cut down it becomes 705032704),
    // so type and range have to be checked before the value is narrowed.
    for (const Json& id : {Json(0), Json(-4), Json(999999), Json(5000000000LL), Json("43"), Json(), Json(43.5)})
        EXPECT_EQ(ShopEventKit::item(id), nullptr) << id.dump();
    EXPECT_NE(ShopEventKit::item(Json(43)), nullptr);
    EXPECT_EQ(ShopEventKit::generalName(Json(-1)), "");
    pd()->basicData = Json{{"gold", 70}};
    // A null reply, gold as text, gold as null and a reply that is no object all count as having
    // no gold. The check for 70 after the loop shows that none of them wrote a partial or zero
    // value.
    for (const Json& reply : {Json(), Json{{"gold", "9"}}, Json{{"gold", nullptr}}, Json(7)})
        EXPECT_FALSE(ShopEventKit::takeGold(reply)) << reply.dump();
    EXPECT_EQ(ShopEventKit::gold(), 70);
    EXPECT_TRUE(ShopEventKit::takeGold(Json{{"gold", 12}}));
    EXPECT_EQ(ShopEventKit::gold(), 12);
    // A whole number held as a double prints without its decimals, and a missing key reads as "0"
    // rather than as empty text.
    EXPECT_EQ(ShopEventKit::numText(Json{{"n", 3.0}}, "n"), "3");
    EXPECT_EQ(ShopEventKit::numText(Json::object(), "n"), "0");
}

TEST_F(ShopEventKitTest, TheLayoutsHoldEveryNodeTheWindowsLookUp) {
    struct Case {
        const char* layout;
        std::vector<std::string> names;
    };
    // Shared by both New Year configurations below, so a node renamed in one of their layouts must
    // be renamed in the other too.
    const std::vector<std::string> newYear = {"panel_gold",      "btn_info_1",       "text_time",    "text_gold_desc",
                                              "text_gain_label", "text_range",       "text_remain",  "text_cost",
                                              "btn_record",      "btn_draw",         "panel_task",   "btn_info_2",
                                              "text_round",      "panel_task_1",     "panel_task_9", "text_desc",
                                              "text_progress",   "text_task_remain", "btn_task_draw"};
    // Numbered nodes are mostly named by chosen members of the run, such as icon_1 and icon_5, not
    // by every number in it.
    const Case cases[] = {
        {RedEnvelopes::kLayout,
         {"text_time", "btn_info", "text_desc", "text_pack_name", "text_pack_desc", "icon_1", "icon_5", "text_name",
          "text_price_label", "text_price", "text_dgold_label", "text_dgold", "text_discount_label", "text_discount",
          "btn_buy"}},
        {LimitTimeDiscount::kLayout,
         {"text_time", "listview_discount", "panel_row", "icon_item", "text_name", "text_price_label", "text_price",
          "text_discount_label", "text_discount_price", "text_rate", "text_count", "btn_buy"}},
        {PartUpgrade::kLayout,
         {"panel_upgrade_bg", "text_time", "panel_bg", "text_info", "btn_info", "panel_item_01", "text_desc", "btn_go",
          "panel_item_02", "text_name", "icon_item", "num_desc", "icon_coin_02", "num_info", "btn_buy"}},
        {AcademyGeneralCollection::kLayout,
         {"text_time",      "btn_info",          "text_header",  "text_desc",     "icon_star_1",    "icon_star_4",
          "panel_general",  "text_general_name", "text_lifedes", "icon_general",  "icon_frame",     "icon_gstar_5",
          "panel_star",     "panel_star_5",      "btn_one",      "icon_one_gold", "text_one_price", "btn_ten",
          "text_ten_price", "panel_record",      "text_record",  "btn_book"}},
        {AcademyGeneralCollectionRecord::kLayout,
         {"listview_record", "panel_record_row", "text_time", "text_info", "btn_close", "btn_ok", "text_title"}},
        {MilitaryForum::kLayout,
         {"panel_study",      "text_header",     "btn_info",       "text_study_label", "text_study_time",
          "text_claim_label", "text_claim_time", "panel_theory",   "panel_course",     "panel_check",
          "icon_check",       "icon_light",      "text_course",    "listview_preview", "btn_one",
          "text_one_price",   "btn_ten",         "text_ten_price", "panel_rank",       "text_credit",
          "btn_rank_info",    "listview_rank",   "panel_rank_row", "icon_rank",        "text_rank",
          "text_lv",          "text_combat",     "btn_claim"}},
        {NewYearActivityView::config(1)->layout, newYear},
        {NewYearActivityView::config(2)->layout, newYear},
    };
    // Comparing with an empty vector, instead of testing for emptiness, makes a failure print the
    // very names that are absent.
    for (const Case& c : cases)
        EXPECT_EQ(engine::LayoutLoader::missingNames(c.layout, c.names), std::vector<std::string>{}) << c.layout;
}

}  // namespace
