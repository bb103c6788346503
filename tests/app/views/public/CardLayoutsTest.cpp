/*
 * Loads the layouts behind the reward dialogs and the info cards and checks that the node paths
 * listed for them exist. The test is driven by one table: a row pairs a layout constant with its
 * paths, and a loop loads the layout and asks LayoutLoader for the names it cannot find. After the
 * loop the captured log is searched for layout messages. A path looked up by a view should be
 * added to its row here, so that a renamed or moved node fails in this test.
 */
#include <gtest/gtest.h>

#include "app/support/UiKitFixture.h"
#include "app/views/prompt/RewardPromptView.h"
#include "app/views/public/ItemInfo.h"
#include "app/views/public/MoreRes.h"
#include "app/views/public/ResNeedPopInfo.h"
#include "app/views/public/TankInfoPanel.h"
#include "engine/LayoutLoader.h"

namespace {

// Adds nothing to the base; it only gives the suite its own name.
class CardLayoutsTest : public UiKitFixture {};

// Every node the cards and reward dialogs look up, by layout.
TEST_F(CardLayoutsTest, EveryLayoutLoadsWithTheNodesItsCodeLooksUp) {
    // Paths are written from below the layout's root, with a slash between parent and child.
    struct Case {
        const char* layout;
        std::vector<std::string> names;
    };
    // The four quality rows have the same two nodes, so their paths are generated: 3 buttons plus
    // 4 times 2 makes 11 names.
    std::vector<std::string> reform = {"Button_1", "Button_7", "Button_All"};
    for (int i = 1; i <= 4; ++i) {
        reform.push_back("Panel_quality_" + std::to_string(i) + "/Text_name");
        reform.push_back("Panel_quality_" + std::to_string(i) + "/Button_select");
    }
    // Shared prefixes for the two layouts nested this way; info already contains outline, so it
    // must not be put after it again.
    const std::string outline = "panel_mask/panel_outline/";
    const std::string info = outline + "panel_info/";
    const std::vector<Case> cases = {
        {RewardPromptView::kReformLayout, reform},
        {RewardPromptView::kSearchLayout,
         {"panel_mask/panel_friend_search/btn_delete", "panel_mask/panel_friend_search/btn_search",
          "panel_mask/panel_friend_search/panel_name/textfield_name"}},
        {RewardPromptView::kPartInfoLayout,
         {"panel_mask/panel_bg/btn_close", "panel_mask/panel_bg/btn_confirm", "panel_mask/panel_bg/text_part",
          "panel_mask/panel_bg/text_desc", "panel_mask/panel_bg/Text_way", "panel_mask/panel_bg/icon_bg/icon_part"}},
        {RewardPromptView::kRewardLayout,
         {outline + "text_award", outline + "btn_confirm", outline + "listview_info", outline + "panel_desc/icon_item",
          outline + "panel_desc/icon_resource", outline + "panel_desc/text_content"}},
        {RewardPromptView::kRecordLayout,
         {outline + "btn_confirm", info + "listview_info", info + "text_content", info + "panel_desc/text_content",
          info + "panel_desc/text_desc_01", info + "panel_desc/text_desc_02"}},
        {RewardPromptView::kGridLayout,
         {"panel_bg/text_title", "panel_bg/btn_confirm", "panel_bg/listview_item", "panel_bg/panel_01/icon/icon_reward",
          "panel_bg/panel_01/icon/num_info", "panel_bg/panel_01/icon/text_name", "panel_bg/panel_01/icon/panel_outline",
          "panel_bg/panel_02/icon/icon_reward", "panel_bg/panel_02/icon/num_info", "panel_bg/panel_02/icon/text_name"}},
        {MoreRes::kLayout,
         {"SwallowLayer", "content/listView", "item_detail/icon_dtl", "item_detail/text_title", "item_detail/text_info",
          "item_detail/num_coin", "item_detail/text_num", "item_detail/btn_use", "item_detail/btn_buy"}},
        {ResNeedPopInfo::kLayout, {"SwallowLayer", "Image_bg/ListView_1", "ProjectNode_Title", "text_max_lv"}},
        {ResNeedPopInfo::kItemLayout,
         {"content/Image_1", "content/category", "content/require", "content/own", "content/Image_8", "content/more"}},
        {ItemInfo::kLayout,
         {"SwallowLayer", "Image_bg/Image_icon", "Image_bg/Text_name", "Image_bg/Text_des", "Image_bg/Text_count"}},
        {TankInfoPanel::kLayout,
         {"SwallowLayer",
          "content/listview_info",
          "content/panel_01/icon",
          "content/panel_01/title",
          "content/panel_01/icon_item_01/text_num",
          "content/panel_01/icon_item_02",
          "content/panel_01/info",
          "content/panel_02/icon_item",
          "content/panel_02/text_name",
          "content/panel_02/text_level",
          "content/panel_02/text_info",
          "content/panel_03/num_atk",
          "content/panel_03/num_life",
          "content/panel_03/num_hit",
          "content/panel_03/num_dodge",
          "content/panel_03/num_crit",
          "content/panel_03/num_armor",
          "content/panel_03/num_pierce",
          "content/panel_03/num_def",
          "content/panel_03/num_critAtk",
          "content/panel_03/num_tenacity",
          "content/panel_03/text_atkType",
          "content/panel_03/iAtkType"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        // Stops the whole test when a layout does not load, because its node names could not be
        // judged; the trace tells which layout it was.
        ASSERT_TRUE(engine::LayoutLoader::load(c.layout));
        // Comparing with an empty list, rather than testing a flag, makes gtest print the missing
        // paths. It does not stop the loop, so one run reports the gaps of the remaining layouts
        // too.
        EXPECT_EQ(engine::LayoutLoader::missingNames(c.layout, c.names), std::vector<std::string>{});
    }
    // Also rejects trouble that was only logged: npos means the text does not occur in the line,
    // and a line that has it is printed with the failure.
    for (const auto& line : logLines()) EXPECT_EQ(line.find("layout "), std::string::npos) << line;
}

}  // namespace
