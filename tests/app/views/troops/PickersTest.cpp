/*
 * Checks the picker windows used when filling a formation, one for unit stacks and one for
 * generals, and that the layouts of these and two related windows have the nodes they need. Each
 * test hands a picker a list of candidates and a recording callback, works the controls by node
 * name, and then compares the recorded choices. Confirming a stack or tapping a general reports
 * one choice and closes the window; closing or cancelling reports nothing. Windows are looked up
 * afresh by name at each use, so they must be open when a helper reaches into them.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/unit/Formation.h"
#include "app/unit/GeneralData.h"
#include "app/views/academy/GeneralDetailView.h"
#include "app/views/troops/FormationSaveView.h"
#include "app/views/troops/LevelDetailView.h"
#include "app/views/troops/SelectRoleView.h"
#include "app/views/troops/SelectTroopsView.h"
#include "app/views/troops/TroopsWindowFixture.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Slider.h"

namespace {

using engine::NodePtr;
using Formation::Entry;

// One reported choice. The entry is empty when the picker was confirmed with nothing to choose
// from.
struct Pick {
    std::optional<Entry> entry;
    int64_t count = 0;
};

// The pickers on the editor, with every choice they report recorded.
class PickerTest : public TroopsWindowFixture {
protected:
    // Choices pile up across the windows of a test, so a test that opens several clears this or
    // counts on the total.
    std::vector<Pick> picks;

    auto recorder() {
        // The callback holds a pointer to the fixture, so it must not be called after the test has
        // ended.
        return [this](std::optional<Entry> entry, int64_t count) { picks.push_back({entry, count}); };
    }
    // A unit stack has neither level nor quality; those two stay empty and are set just for
    // generals.
    static Entry unit(int64_t id, int64_t count, double fight = 10) {
        return Entry{id, count, fight, std::nullopt, std::nullopt};
    }
    static Entry general(int64_t id, double fight, int64_t lv, int64_t quality) {
        return Entry{id, 1, fight, lv, quality};
    }
    // Card number i (from 0) of the picker's grid of three columns.
    NodePtr card(const NodePtr& picker, const char* list, size_t i) {
        // Each item of the list is a row of up to three cards, so card 4 is row 1, column 1. An
        // index past the last row or card gives null, as does a missing picker or list.
        auto lv = engine::nodeCast<engine::ListView>(picker ? picker->seekNodeByName(list) : nullptr);
        if (!lv || i / 3 >= lv->getItemCount()) return nullptr;
        const auto& cards = lv->getItem(static_cast<long>(i / 3))->getChildren();
        return i % 3 < cards.size() ? cards[i % 3] : nullptr;
    }
};

TEST_F(PickerTest, EachWindowsLayoutHasEveryNodeItUses) {
    struct Case {
        const char* layout;
        std::vector<std::string> names;
    };
    // A name with a slash is a path from a parent to a node below it; a plain name asks for the
    // node alone.
    const Case cases[] = {
        {SelectTroopsView::kLayout,
         {"SwallowLayer", "Text_title", "Button_close", "Button_cancer", "Button_ok", "ListView_troops", "Image_item",
          "Image_item/Image_icon", "Image_item/Text_name", "Image_item/Text_num", "Image_item/Image_select/Text_select",
          "Image_item/icon_tip", "Slider_scale", "Image_sub", "Image_add", "Text_amount", "Text_count"}},
        {SelectRoleView::kLayout,
         {"SwallowLayer", "text_title", "btn_close", "listview_general", "panel_general", "panel_general/image_frame",
          "panel_general/image_icon", "panel_general/text_name", "panel_general/btn_view", "panel_star_1", "panel_star_2",
          "panel_star_3", "panel_star_4", "panel_star_5"}},
        {FormationSaveView::kLayout,
         {"SwallowLayer", "Text_title", "Button_close", "ListView_formation", "Image_item", "Image_item/Text_format",
          "Image_item/Button_left", "Image_item/Button_mid", "Image_item/Button_right"}},
        {LevelDetailView::kLayout,
         {"SwallowLayer", "Image_bg", "Text_title", "Button_cancel", "Button_ok", "ListView_detail/Panel_rewards",
          "Panel_rewards/Text_section", "Panel_rewards/Image_reward_1", "Panel_rewards/Text_reward_1",
          "Panel_rewards/Image_reward_2", "Panel_rewards/Text_reward_2", "ListView_detail/Panel_randomrewards",
          "Panel_randomrewards/Text_section", "Panel_randomrewards/Image_reward_1", "Panel_randomrewards/Text_reward_1",
          "Panel_randomrewards/Image_reward_2", "Panel_randomrewards/Text_reward_2", "ListView_detail/Panel_troops",
          "Panel_troops/Text_section", "Image_tank_1", "Text_namecount_1", "Image_tank_6", "Text_namecount_6"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::LayoutLoader::missingNames(c.layout, c.names), std::vector<std::string>{}) << c.layout;
    }
}

class SelectTroopsTest : public PickerTest {
protected:
    // Passes the list by address, because the picker also accepts null and treats that differently
    // from an empty list.
    NodePtr open(const Formation::Candidates& list, int64_t limit) {
        SelectTroopsView::open(editor, recorder(), limit, &list);
        return window("SelectTroopsView");
    }
    NodePtr unitCard(size_t i) { return card(window("SelectTroopsView"), "ListView_troops", i); }
    // The window must be open, as the lookup result is dereferenced unchecked.
    std::shared_ptr<engine::Slider> slider() {
        return engine::nodeCast<engine::Slider>(window("SelectTroopsView")->seekNodeByName("Slider_scale"));
    }
    std::string chosen() { return textNamed(window("SelectTroopsView"), "Text_count"); }
    void tapIn(const char* name) { tap(window("SelectTroopsView")->seekNodeByName(name)); }
};

TEST_F(SelectTroopsTest, TheStackOpensAtTheSmallerOfItsSizeAndTheLimitAndTheSliderSetsTheCount) {
    struct Case {
        int64_t stack;
        int64_t limit;
        const char* opensAt;
        int percentAtOpen;
        const char* leftAtOpen;
        const char* atHalfSlider;  // the slider touched in its middle: 50 %
        const char* leftAtHalf;
    };
    // The maximum is the smaller of stack and limit, and the slider spans 1 to that maximum. For
    // 250 and 80, half way is 50 x 79 / 100 = 39.5, cut to 39, plus 1 makes 40 and leaves 210 on
    // the card. For a stack of 30 it is 14 plus 1, so 15. With a stack of one the span is empty
    // and the slider opens at 0.
    const Case cases[] = {
        {250, 80, "80", 100, "170", "40", "210"},  // 1 + 50 x 79 / 100
        {30, 80, "30", 100, "0", "15", "15"},      // 1 + 50 x 29 / 100
        {1, 80, "1", 0, "0", "1", "0"},            // a stack of one stays at one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stack);
        picks.clear();
        const Formation::Candidates list{unit(7, c.stack, 12.5)};
        auto picker = open(list, c.limit);
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(chosen(), c.opensAt);
        EXPECT_EQ(slider()->getPercent(), c.percentAtOpen);
        EXPECT_EQ(textNamed(unitCard(0), "Text_num"), c.leftAtOpen);
        EXPECT_TRUE(visible(unitCard(0), "Image_select"));
        EXPECT_EQ(textNamed(unitCard(0), "Text_select"), c.opensAt);

        // The tap lands in the middle of the slider, which is where the 50 % comes from.
        tap(slider());
        EXPECT_EQ(slider()->getPercent(), 50);
        EXPECT_EQ(chosen(), c.atHalfSlider);
        EXPECT_EQ(textNamed(unitCard(0), "Text_select"), c.atHalfSlider);
        EXPECT_EQ(textNamed(unitCard(0), "Text_num"), c.leftAtHalf);

        tapIn("Button_ok");
        ASSERT_EQ(picks.size(), 1u);
        EXPECT_EQ(picks[0].entry, list[0]);  // handed back unchanged
        // The reported count has to match the one on show at the moment of confirming, not the
        // count the picker opened with.
        EXPECT_EQ(std::to_string(picks[0].count), c.atHalfSlider);
        EXPECT_EQ(window("SelectTroopsView"), nullptr);
    }
}

TEST_F(SelectTroopsTest, MinusAndPlusStayBetweenOneAndTheMaximumAndMoveTheSlider) {
    auto picker = open({unit(7, 250)}, 80);
    // The count opens at its maximum of 80, so the first plus must have no effect.
    tapIn("Image_add");  // at the maximum already
    EXPECT_EQ(chosen(), "80");
    tapIn("Image_sub");
    EXPECT_EQ(chosen(), "79");
    EXPECT_EQ(textNamed(unitCard(0), "Text_num"), "171");
    EXPECT_EQ(slider()->getPercent(), 98);  // 78 x 100 / 79, cut toward zero
    // The first tap brings 79 back to 80 and the second runs into the limit.
    tapIn("Image_add");
    tapIn("Image_add");
    EXPECT_EQ(chosen(), "80");
    EXPECT_EQ(slider()->getPercent(), 100);

    // Down from 3 of a stack of 3: never below 1.
    tapIn("Button_cancer");
    open({unit(7, 3)}, 80);
    // The first two taps go from 3 to 1 and the other two must change nothing.
    for (int i = 0; i < 4; ++i) tapIn("Image_sub");
    EXPECT_EQ(chosen(), "1");
    EXPECT_EQ(slider()->getPercent(), 0);
    EXPECT_TRUE(picks.empty());
}

TEST_F(SelectTroopsTest, SelectingASecondRowRestoresTheFirstRowsCount) {
    // With a limit of 80 the four rows open at 80, 30, 80 and 12 when selected, which leaves 170,
    // 0, 10 and 0 on their cards. An unselected card shows its full stack.
    const Formation::Candidates list{unit(1, 250), unit(2, 30), unit(3, 90), unit(5, 12)};
    open(list, 80);
    EXPECT_EQ(textNamed(unitCard(0), "Text_name"), "轻型坦克");
    EXPECT_EQ(textNamed(unitCard(0), "Text_num"), "170");
    EXPECT_EQ(textNamed(unitCard(1), "Text_num"), "30");
    EXPECT_FALSE(visible(unitCard(1), "Image_select"));
    // Four stacks: three columns, the fourth card opens a second line.
    EXPECT_EQ(engine::nodeCast<engine::ListView>(window("SelectTroopsView")->seekNodeByName("ListView_troops"))
                  ->getItemCount(),
              2u);

    // Row 0 gets its full 250 back because its 80 were never placed, just set aside while it was
    // selected.
    tap(unitCard(3)->seekNodeByName("Image_icon"));
    EXPECT_EQ(textNamed(unitCard(0), "Text_num"), "250");
    EXPECT_FALSE(visible(unitCard(0), "Image_select"));
    EXPECT_TRUE(visible(unitCard(3), "Image_select"));
    EXPECT_EQ(chosen(), "12");
    EXPECT_EQ(textNamed(unitCard(3), "Text_num"), "0");

    tap(unitCard(2)->seekNodeByName("Image_icon"));
    EXPECT_EQ(textNamed(unitCard(3), "Text_num"), "12");
    EXPECT_EQ(textNamed(unitCard(2), "Text_num"), "10");
    // Row 2 opened at 80, so one tap on minus makes the 79 that is reported below.
    tapIn("Image_sub");
    tapIn("Button_ok");
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].entry, list[2]);
    EXPECT_EQ(picks[0].count, 79);
}

TEST_F(SelectTroopsTest, WithNothingToPlaceTheControlsAreOffAndConfirmGivesNoEntry) {
    // A null list opens no window at all, while an empty list opens one with its controls off.
    SelectTroopsView::open(editor, recorder(), 80, nullptr);
    EXPECT_EQ(window("SelectTroopsView"), nullptr);

    const Formation::Candidates empty;
    open(empty, 80);
    ASSERT_NE(window("SelectTroopsView"), nullptr);
    for (const char* name : {"Slider_scale", "Image_sub", "Image_add"}) {
        auto w = engine::nodeCast<engine::Widget>(window("SelectTroopsView")->seekNodeByName(name));
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FALSE(w->isEnabled()) << name;
    }
    // Taps on the disabled slider and plus must leave the count at zero; without the lock they
    // could raise a count that belongs to no stack.
    tap(slider());
    tapIn("Image_add");
    EXPECT_EQ(chosen(), "0");
    tapIn("Button_ok");
    // Confirm still calls back once, so the caller hears of the confirmation and must handle a
    // missing entry.
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_FALSE(picks[0].entry.has_value());
    EXPECT_EQ(window("SelectTroopsView"), nullptr);
}

TEST_F(SelectTroopsTest, CloseAndCancelReportNothingAndEveryButtonSounds) {
    for (const char* button : {"Button_close", "Button_cancer"}) {
        SCOPED_TRACE(button);
        // Read before each opening, because the sounds of earlier passes stay in the record.
        const int before = effectsPlayed(kButtonSound);
        open({unit(1, 5)}, 80);
        tapIn(button);
        EXPECT_EQ(window("SelectTroopsView"), nullptr);
        EXPECT_EQ(effectsPlayed(kButtonSound), before + 1);
    }
    EXPECT_TRUE(picks.empty());
    const int before = effectsPlayed(kButtonSound);
    open({unit(1, 5)}, 80);
    tapIn("Image_sub");
    tapIn("Image_add");
    tapIn("Button_ok");
    EXPECT_EQ(effectsPlayed(kButtonSound), before + 3);
}

TEST_F(SelectTroopsTest, TheInfoIconOpensTheUnitCardOverThePickerWithoutSelecting) {
    open({unit(1, 5), unit(2, 9)}, 80);
    // The info icon sits on the second card, so a tap that also selected its row would change the
    // count from 5 to 9.
    tap(unitCard(1)->seekNodeByName("icon_tip"));
    auto picker = window("SelectTroopsView");
    ASSERT_NE(picker, nullptr);
    // The info panel hangs on the picker itself, which has to stay open beneath it.
    EXPECT_NE(picker->getChildByName("TankInfoPanel"), nullptr);
    EXPECT_EQ(chosen(), "5");  // still the first row
    EXPECT_TRUE(picks.empty());
}

// ---- the general picker ----

class SelectRoleTest : public PickerTest {
protected:
    NodePtr generalCard(size_t i) { return card(window("SelectRoleView"), "listview_general", i); }
};

TEST_F(SelectRoleTest, GeneralsAreOfferedStrongestFirstAndATapHandsBackTheEntryWithCountOne) {
    // The fighting strengths 100, 300, 200 and 150 are out of order on purpose and give the ids 1,
    // 2, 4, 3 once sorted.
    Formation::Candidates list{general(3, 100, 5, 2), general(1, 300, 10, 5), general(2, 200, 1, 1),
                               general(4, 150, 7, 3)};
    // Takes the list by reference and sorts it in place, so a caller that has kept positions into
    // it must look them up again afterwards.
    SelectRoleView::open(editor, recorder(), list);
    ASSERT_NE(window("SelectRoleView"), nullptr);
    // The editor's own list is put in that order.
    std::vector<int64_t> order;
    for (const auto& e : list) order.push_back(e.id);
    EXPECT_EQ(order, (std::vector<int64_t>{1, 2, 4, 3}));

    EXPECT_EQ(textNamed(generalCard(0), "text_name"), "汉斯·克劳泽LV.10");
    for (int n = 1; n <= 5; ++n) {
        // Exactly one star panel is visible, the one whose number is the general's quality: 5 for
        // the strongest, and 2 for general 3, who ends up last.
        EXPECT_EQ(visible(generalCard(0), "panel_star_" + std::to_string(n)), n == 5) << n;
        EXPECT_EQ(visible(generalCard(3), "panel_star_" + std::to_string(n)), n == 2) << n;
    }
    // The card at index 2 is general 4 in the sorted order; in the order the list was written it
    // would have been general 2.
    tap(generalCard(2));
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].entry, general(4, 150, 7, 3));
    EXPECT_EQ(picks[0].count, 1);
    EXPECT_EQ(window("SelectRoleView"), nullptr);
}

TEST_F(SelectRoleTest, TheViewButtonKeepsThePickerOpenAndCloseReportsNothing) {
    Formation::Candidates list{general(1, 300, 10, 5)};
    SelectRoleView::open(editor, recorder(), list);
    // The view button opens the owned general's card over the picker.
    GeneralData::reset(engine::Json::array({engine::Json{{"templateId", 1}, {"que", 5}, {"lv", 10}, {"maxlv", 70}}}));
    tap(generalCard(0)->seekNodeByName("btn_view"));
    // This local name hides the fixture's card() helper for the rest of the test; generalCard()
    // still works, since it is resolved in its own class.
    auto card = window("SelectRoleView")->getChildByName(GeneralDetailView::kName);
    ASSERT_NE(card, nullptr);
    card->removeFromParent();
    // Lets the card's animation run out before the owned generals it was built from are cleared.
    advance(1);  // past the card's pop-in
    GeneralData::reset(engine::Json::array());
    EXPECT_NE(window("SelectRoleView"), nullptr);
    EXPECT_TRUE(picks.empty());

    const int before = effectsPlayed(kButtonSound);
    tap(window("SelectRoleView")->seekNodeByName("btn_close"));
    EXPECT_EQ(window("SelectRoleView"), nullptr);
    EXPECT_EQ(effectsPlayed(kButtonSound), before + 1);

    // An empty list still opens the window, and closing it reports nothing, so the caller gets no
    // callback in that case.
    Formation::Candidates empty;
    SelectRoleView::open(editor, recorder(), empty);
    ASSERT_NE(window("SelectRoleView"), nullptr);
    tap(window("SelectRoleView")->seekNodeByName("btn_close"));
    EXPECT_EQ(window("SelectRoleView"), nullptr);
    EXPECT_TRUE(picks.empty());
}

}  // namespace
