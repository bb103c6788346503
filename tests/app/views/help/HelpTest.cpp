// The help window: tabs from the table, lists filled once when first shown,
// and the spacing of the help texts.
#include <gtest/gtest.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gHelp.h"
#include "app/support/UiKitFixture.h"
#include "app/views/help/DescriptHelpCfg.h"
#include "app/views/help/Help.h"
#include "app/views/public/SpecialView.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/RichText.h"

namespace {

class HelpTest : public UiKitFixture {
protected:
    // The window is looked up by its name on the scene, because the test does not get it from
    // show.
    std::shared_ptr<Help> open() {
        Help::show(scene());
        auto h = std::dynamic_pointer_cast<Help>(scene()->getChildByName("Help"));
        EXPECT_NE(h, nullptr);
        return h;
    }
    // A tab counts as marked when its point panel is visible. i counts from 0, while categories
    // count from 1.
    static bool marked(const std::shared_ptr<Help>& h, size_t i) {
        return h->tabs()[i]->seekNodeByName("panel_tab_point")->isVisible();
    }
};

TEST_F(HelpTest, TheLayoutHasEveryNodeTheCodeUses) {
    // An empty result means that every name in the list was found in the layout.
    EXPECT_EQ(engine::LayoutLoader::missingNames(
                  Help::kLayout, {"ProjectNode_1", "btn_close", "text_title", "panel_help", "panel_icon",
                                  "listview_icon", "panel_bg", "panel_tab_point", "icon-fortune", "panel_itembg",
                                  "listview_content", "Panel_fadebg", "text_faq", "text_infos"}),
              std::vector<std::string>{});
}

TEST_F(HelpTest, CategoryOneIsShownAtOnceAndEachListIsFilledOnceWhenFirstShown) {
    auto h = open();
    ASSERT_EQ(h->tabs().size(), 6u);
    ASSERT_EQ(h->lists().size(), 6u);
    EXPECT_EQ(UiKitFixture::textNamed(h, "text_title"), StringRes::text("help_doc"));
    // shown() gives the category number from 1, so category 1 belongs to index 0 of tabs() and
    // lists().
    EXPECT_EQ(h->shown(), 1);
    EXPECT_TRUE(marked(h, 0));
    EXPECT_TRUE(h->lists()[0]->isVisible());
    // Category 1: one heading and its text.
    ASSERT_EQ(h->lists()[0]->getItemCount(), 2u);
    EXPECT_EQ(UiKitFixture::textNamed(h->lists()[0]->getItem(0), "text_faq"), StringRes::text("help_title01"));
    // The other five lists exist from the start, but stay hidden and empty until their tab is
    // tapped.
    for (size_t i = 1; i < 6; ++i) {
        EXPECT_FALSE(marked(h, i));
        EXPECT_FALSE(h->lists()[i]->isVisible());
        EXPECT_EQ(h->lists()[i]->getItemCount(), 0u) << "filled only when shown";
    }
    // The node has the same name in each tab, whatever its picture; index 2 is the third category
    // and must carry the building icon.
    auto icon = std::dynamic_pointer_cast<engine::ImageView>(h->tabs()[2]->seekNodeByName("icon-fortune"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getImage().name(), "res/pic/help/icon/icon_helpBuliding.png");

    tap(h->tabs()[1]);
    EXPECT_EQ(h->shown(), 2);
    EXPECT_FALSE(h->lists()[0]->isVisible());
    EXPECT_FALSE(marked(h, 0));
    EXPECT_TRUE(marked(h, 1));
    ASSERT_EQ(h->lists()[1]->getItemCount(), 6u) << "three headings, three texts";
    // Headings and texts alternate, so item 4 is the third heading. Comparing this pointer later
    // proves that the list was kept, not cleared and filled with equal items.
    const auto third = h->lists()[1]->getItem(4);

    // Tapping the category shown does nothing; coming back keeps what was filled.
    tap(h->tabs()[1]);
    EXPECT_EQ(h->lists()[1]->getItemCount(), 6u);
    // Leaves category 2 and returns to it, the case in which a second filling would double the
    // items.
    tap(h->tabs()[0]);
    tap(h->tabs()[1]);
    EXPECT_EQ(h->lists()[1]->getItemCount(), 6u);
    EXPECT_EQ(h->lists()[1]->getItem(4), third);
    EXPECT_EQ(h->lists()[0]->getItemCount(), 2u);
}

TEST_F(HelpTest, GroupsAreTwentyFiveApartAndTheirBodiesStandTogether) {
    const RichDescript first = DescriptHelpCfg::find("help_label01");
    // Eleven lines carry the texts help_des01 to help_des11, one each.
    ASSERT_EQ(first.lines.size(), 11u);
    EXPECT_EQ(first.interval, 25.0f);
    EXPECT_EQ(first.lines[0].runs[0].color, CommonColor::Blue2);
    EXPECT_EQ(first.lines[0].runs[0].str, StringRes::text("help_des01"));
    EXPECT_EQ(first.lines[10].runs[0].str, StringRes::text("help_des11"));
    EXPECT_FLOAT_EQ(first.lines[5].runs[0].size, 24);
    const RichDescript second = DescriptHelpCfg::find("help_label02");
    ASSERT_EQ(second.lines.size(), 19u);
    // Sub-headings at 12, 16, 20, 25 and 28: unmarked, Blue2; the first body
    // line after each unmarked, the others marked; all White.
    const std::vector<int> heads = {12, 16, 20, 25, 28};
    for (int n = 12; n <= 30; ++n) {
        const auto& line = second.lines[static_cast<size_t>(n - 12)];
        const bool head = std::find(heads.begin(), heads.end(), n) != heads.end();
        // True for the line right after a heading: 13 follows 12, while 14 does not follow a
        // heading and counts as an ordinary body line.
        const bool firstBody = std::find(heads.begin(), heads.end(), n - 1) != heads.end();
        EXPECT_EQ(line.runs[0].color, head ? CommonColor::Blue2 : CommonColor::White) << n;
        // Mind the sense of the flag: a line with intervalEnabled set gets no gap above it, and
        // one without it gets the full interval, as the layout below shows.
        EXPECT_EQ(line.intervalEnabled, !head && !firstBody) << n;
        EXPECT_EQ(line.runs[0].str, StringRes::text("help_des" + std::to_string(n))) << n;
    }
    // Goes through the fifth category and checks both halves of each entry. The label must lead to
    // some lines, and a heading whose text equals its own key is taken to have no text.
    for (const auto& [heading, label] : gHelp::entries(gHelp::rows()[4].content)) {
        EXPECT_FALSE(DescriptHelpCfg::find(label).lines.empty()) << label;
        EXPECT_NE(StringRes::text(heading), heading) << "a text for " << heading;
    }

    // Laid out: a marked line sits right below the one before; others keep 25.
    auto widget = engine::Widget::create();
    widget->setContentSize({456, 10});
    SpecialView::addRichText(widget, second, *second.interval);
    const auto& lines = widget->getChildren();  // from the bottom line up
    ASSERT_EQ(lines.size(), 19u);
    auto gapAbove = [&](size_t fromTop) {
        const auto& lower = lines[18 - fromTop];
        const auto& upper = lines[18 - fromTop + 1];
        return upper->getBoundingBox().minY() - lower->getBoundingBox().maxY();
    };
    EXPECT_NEAR(gapAbove(1), 25, 0.5) << "the first body line below its heading";
    EXPECT_NEAR(gapAbove(2), 0, 0.5);
    EXPECT_NEAR(gapAbove(4), 25, 0.5) << "the next group";
}

TEST_F(HelpTest, AWrappedHelpLineDoesNotOverlapTheLinesAroundIt) {
    RichDescript d;
    d.interval = 25;
    for (const char* text : {"short", "a help line far too long for the width of the list, so that it wraps onto more lines",
                             "short again"}) {
        RichLine line;
        line.runs.push_back({text, CommonColor::White, 24, "", nullptr});
        // All three lines are marked, so their boxes should touch and the 25 should appear
        // nowhere.
        line.intervalEnabled = true;
        d.lines.push_back(std::move(line));
    }
    auto widget = engine::Widget::create();
    // Too narrow for the middle text at size 24, which forces it to wrap.
    widget->setContentSize({300, 10});
    SpecialView::addRichText(widget, d, 25);
    const auto& lines = widget->getChildren();  // from the bottom line up
    ASSERT_EQ(lines.size(), 3u);
    const auto bottom = lines[0]->getBoundingBox(), wrapped = lines[1]->getBoundingBox(), top = lines[2]->getBoundingBox();
    // Without a wrapped line the two checks below would prove nothing, so the test stops here if
    // the middle line is not clearly taller than the bottom one.
    ASSERT_GT(wrapped.size.height, 1.5f * bottom.size.height) << "the middle line wraps";
    // The neighbours have to be placed by the wrapped line's real height: one row's height would
    // make them overlap.
    EXPECT_NEAR(wrapped.minY(), bottom.maxY(), 0.5);
    EXPECT_NEAR(top.minY(), wrapped.maxY(), 0.5);
}

TEST_F(HelpTest, EntriesOfAContentText) {
    using E = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(gHelp::entries("a,b;c,d"), (E{{"a", "b"}, {"c", "d"}}));
    // Only complete pairs count: a piece without a comma, an empty piece and one with nothing
    // after its comma are dropped, and the good pair before them is kept.
    EXPECT_EQ(gHelp::entries("a,b;broken;;c,"), (E{{"a", "b"}}));
    EXPECT_EQ(gHelp::entries(""), E{});
}

}  // namespace
