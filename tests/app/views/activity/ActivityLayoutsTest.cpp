// Every layout of the activity windows holds each node its window looks up.
#include <gtest/gtest.h>

#include "app/support/UiKitFixture.h"
#include "app/views/activity/AttackRaise.h"
#include "app/views/activity/ExchangeView.h"
#include "app/views/activity/MainActivity.h"
#include "app/views/activity/MilitaryExerciseAward.h"
#include "app/views/activity/WeekEndBuff.h"
#include "app/views/kit/EventWindow.h"
#include "engine/LayoutLoader.h"

namespace {

// Builds on the plain UI fixture, because no window is opened and so no game tables have to be
// loaded.
class ActivityLayoutsTest : public UiKitFixture {};

// A renamed or dropped node is caught here by name, before a window's lookup comes back without
// it.
TEST_F(ActivityLayoutsTest, EachLayoutHasEveryNodeItsWindowUses) {
    struct Case {
        const char* layout;
        std::vector<std::string> names;
    };
    // Each list has to follow its window's lookups by hand: a node newly used there is only
    // covered once its name is added here. Names inside row templates, such as those in
    // panel_item, are listed together with the outer ones.
    const Case cases[] = {
        {MainActivity::kLayout,
         {"list_activity", "list_daily", "list_notice", "panel_item", "icon_item", "icon_red", "text_red", "text_title",
          "text_time", "btn_get", "btn_info"}},
        {WeekEndBuff::kLayout, {"text_time", "text_desc", "list_feature", "panel_feature", "icon_feature", "text_name",
                                "text_des", "btn_go"}},
        {EventWindow::kLargePanel, {"text_title", "btn_close"}},
        {ExchangeView::kLayout, {"text_title", ExchangeView::kField, "btn_exchange", "btn_close"}},
        {AttackRaise::kLayout,
         {"panel_bg", "text_title", "text_desc", "list_gift", "panel_gift", "icon_gift", "text_count", "btn_confirm"}},
        {MilitaryExerciseAward::kLayout,
         {"text_title", "btn_close", "btn_get_all", "icon_gift", "text_count", "list_reward", "panel_entry", "text_time",
          "list_icons", "panel_icon", "icon_reward", "num_desc", "btn_get"}},
    };
    for (const Case& c : cases) {
        // Comparing with an empty list, not just testing for emptiness, makes a failure print the
        // missing names.
        EXPECT_EQ(engine::LayoutLoader::missingNames(c.layout, c.names), std::vector<std::string>{}) << c.layout;
    }
}

}  // namespace
