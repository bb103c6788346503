/*
 * Runs the preload on a simulated clock and checks that its five modules load one per tick, that
 * the reported percentage climbs to 30, and that the done callback fires once. The fixture
 * collects both callbacks in vectors, which the tests compare with the screens' static ui()
 * pointers after each advance(). The preload and the screens keep static state, so it is reset
 * before and after each fixture test. A separate test without the fixture checks that the layouts
 * contain the node names looked up in them.
 */
#include "app/views/PreLoadView.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/views/accessories/AccessoryPage.h"
#include "app/views/accessories/SupplyLineView.h"
#include "app/views/accessories/WareHourseView.h"
#include "app/views/combat/MilitaryExerciseView.h"
#include "app/views/study/ScienceStudyView.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "support/EngineFixture.h"

namespace {

// Static state outlives a test, so a class that keeps some has its reset here. A screen added to
// the preload needs its own line, or one test would see what another loaded.
void resetScreens() {
    PreLoadView::resetForTests();
    AccessoryPage::resetForTests();
    WareHourseView::resetForTests();
    SupplyLineView::resetForTests();
    ScienceStudyView::resetForTests();
    MilitaryExerciseView::resetForTests();
}

class PreLoadViewTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::FileUtils::getInstance().addSearchPath("res/");
        engine::FileUtils::getInstance().addSearchPath("src/");
        resetScreens();
    }
    void TearDown() override {
        // Reverse order of SetUp: the screens are reset while the engine fixture is still up.
        resetScreens();
        EngineFixture::TearDown();
    }

    void run() {
        // Both callbacks capture the fixture, so a run has to finish within its test; the
        // advance(1) calls see to that.
        PreLoadView::run([this](double p) { percents.push_back(p); }, [this](double p) { done.push_back(p); });
    }

    std::vector<double> percents;
    std::vector<double> done;
};

TEST_F(PreLoadViewTest, OneModuleEveryTickUpToThirtyThenDoneOnce) {
    // The weights are read before the run because the table is empty once the run is over, as the
    // end of this test checks.
    const auto& table = PreLoadView::pending();
    ASSERT_EQ(table.size(), 5u);
    int weights = 0;
    for (const auto& m : table) weights += m.weight;
    EXPECT_EQ(weights, PreLoadView::kTotalWeight);

    run();
    advance(0.1);
    EXPECT_TRUE(percents.empty()) << "the first module loads 0.15 s after the start";
    advance(0.1);
    ASSERT_EQ(percents.size(), 1u);
    EXPECT_NE(AccessoryPage::ui(), nullptr);
    EXPECT_EQ(WareHourseView::ui(), nullptr) << "one module a tick";

    advance(1);
    // Each value is the summed weight over 270, scaled to 30. The first module gives 32 / 270 *
    // 30, about 3.56, and the second brings the sum to 100, about 11.11. The last is 30 because
    // the whole weight is in.
    const std::vector<double> expected = {32.0 / 270 * 30, 100.0 / 270 * 30, 120.0 / 270 * 30, 140.0 / 270 * 30, 30};
    ASSERT_EQ(percents.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_DOUBLE_EQ(percents[i], expected[i]) << i;
    ASSERT_EQ(done.size(), 1u);
    EXPECT_DOUBLE_EQ(done[0], 30);
    EXPECT_TRUE(PreLoadView::pending().empty());
}

TEST_F(PreLoadViewTest, SecondRunDoesNothing) {
    run();
    advance(1);
    ASSERT_EQ(done.size(), 1u);
    const auto* accessory = AccessoryPage::ui();
    run();
    advance(1);
    EXPECT_EQ(percents.size(), 5u);
    EXPECT_EQ(done.size(), 1u);
    EXPECT_EQ(AccessoryPage::ui(), accessory) << "the screens stay as first loaded";

    // A run asked for while the first is still going is refused too.
    resetScreens();
    // The vectors still hold the first run's values; uncleared, they would count ten percentages
    // and two completions.
    percents.clear();
    done.clear();
    run();
    run();
    advance(1);
    EXPECT_EQ(percents.size(), 5u);
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(PreLoadViewTest, ScreensAreKeptWithTheirParts) {
    run();
    advance(1);
    // rfind with position 0 is a prefix test, so a log line starting with "layout " fails here and
    // is printed.
    for (const auto& line : logLines()) EXPECT_EQ(line.rfind("layout ", 0), std::string::npos) << line;
    const auto* acc = AccessoryPage::ui();
    ASSERT_NE(acc, nullptr);
    for (const auto& b : acc->pageButtons) EXPECT_NE(b, nullptr);
    EXPECT_TRUE(acc->left && acc->right && acc->pageTemplate);
    ASSERT_NE(acc->pageView, nullptr);
    EXPECT_EQ(acc->pageView->getPageCount(), 4u);

    const auto* ware = WareHourseView::ui();
    ASSERT_NE(ware, nullptr);
    EXPECT_EQ(ware->partCells.size(), 128u);
    EXPECT_EQ(ware->framentCells.size(), 128u);
    ASSERT_TRUE(ware->partList && ware->framentList && ware->materialList);
    EXPECT_EQ(ware->partList->getItemCount(), 32u) << "rows of four cells";
    ASSERT_EQ(ware->materialRows.size(), 7u);
    EXPECT_EQ(ware->materialRows.front()->getTag(), WareHourseView::MaterialStartPos);
    EXPECT_EQ(ware->materialRows.back()->getTag(), WareHourseView::MaterialEndPos);
    for (const auto& t : ware->tabs) EXPECT_NE(t, nullptr);

    const auto* supply = SupplyLineView::ui();
    ASSERT_NE(supply, nullptr);
    EXPECT_TRUE(supply->list && supply->rowTemplate);
    EXPECT_EQ(supply->list->getItemCount(), 0u) << "the row template is not a row";

    const auto* study = ScienceStudyView::ui();
    ASSERT_NE(study, nullptr);
    EXPECT_TRUE(study->list && study->idleTemplate && study->studyingTemplate);

    const auto* arena = MilitaryExerciseView::ui();
    ASSERT_NE(arena, nullptr);
    EXPECT_TRUE(arena->challenge && arena->rank);
}

// The names the preloaded screens and the warm-up look up, layout by layout.
TEST(PreloadLayouts, HaveTheNamesTheCodeLooksUp) {
    struct Case {
        const char* layout;
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {AccessoryPage::kLayout,
         {"btn_page_1", "btn_page_2", "btn_page_3", "btn_page_4", "ani_left", "ani_right", "PageView_tank",
          "Panel_item"}},
        {WareHourseView::kLayout,
         {"Panel_3", "Button_part", "Button_frament", "Button_material", "Button_exchange", "Panel_part/ListView_part",
          "Panel_frament/ListView_frament", "Panel_material/ListView_materail", "Panel_exchange",
          "Panel_material/Text_name"}},
        {SupplyLineView::kLayout, {"ListView_line", "Panel_line"}},
        {ScienceStudyView::kLayout, {"ListView_study", "Image_no_study", "Image_studing"}},
        {MilitaryExerciseView::kLayout, {"panel_chanellenge", "panel_rank"}},
        {"res/csd/public/TabProduce.csb", {"listview", "text_info", "btn_ok"}},
        {"res/csd/public/ProduceItem.csb", {"content/icon_tank", "content/text_title", "content/text_info"}},
        {"res/csd/LayerStage.csb", {"Panel_buff/Button_close", "ScrollView_map/Panel_char_21"}},
        {"csd/army_group/ui_army_group_main.csb", {"panel_info", "panel_group_function", "panel_group_list"}},
    };
    // No fixture prepares FileUtils for a plain TEST, so the singleton is pointed at the source
    // tree's bundle here and reset again at the end, which keeps this root out of later tests.
    engine::FileUtils::resetInstance();
    engine::FileUtils::getInstance().setResourceRoot(TANK_SOURCE_DIR "/bundle/");
    engine::FileUtils::getInstance().addSearchPath("res/");
    for (const auto& c : cases) {
        // Comparing with an empty vector makes a failure print the names that were not found.
        EXPECT_EQ(engine::LayoutLoader::missingNames(c.layout, c.names), std::vector<std::string>{}) << c.layout;
    }
    engine::FileUtils::resetInstance();
}

}  // namespace
