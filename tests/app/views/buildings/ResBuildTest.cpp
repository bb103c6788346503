// The outskirts construction menu: its rows, an opened row's costs against the
// stock, and the construction request and its reply.

#include "app/views/buildings/ResBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/unit/PlayerDataBuild.h"
#include "app/views/kit/showShader.h"
#include "app/views/public/ViewManager.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/FileUtils.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"

namespace {

using engine::Json;
using engine::NodePtr;

// The empty plot the menu is opened for. SetUp also gives the player plot 3, already built on.
constexpr int64_t kPlot = 7;
// The two mark pictures. Tests compare texture names with these to tell a short resource from a
// sufficient one.
const char* const kCross = "res/pic/common/icon/function/icon_falt.png";
const char* const kTick = "res/pic/common/icon/function/icon_check.png";

// Opens the menu over a small known player: a level 5 command centre, one occupied plot and one
// empty plot. Requests collect in `sent` instead of being answered, so a test plays the server by
// calling a request's callback itself.
class ResBuildTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        // The menu takes its rows and costs from the game tables. A fatal failure here makes the
        // test framework skip the test body.
        ASSERT_TRUE(loadGameTables());
        auto player = PlayerData::getInstanse();
        setPlayerRecord(Json{{"ferrum", 500}, {"oil", 500}, {"lead", 500}, {"gold", 20}});
        BaseBuildVO centre;
        centre.templateId = 1;
        centre.buildLv = 5;
        player->baseBuild = {centre};
        OutsideBlockVO other;
        other.blockId = 3;
        other.templateId = 15;
        other.buildLv = 2;
        // The occupied plot comes before kPlot, so a reply applied to the first entry instead of
        // the matching blockId would show up.
        player->outSideBuild = {other, plot("14,15,16,17")};
    }
    void TearDown() override {
        // The window is let go before the tables it was built from are cleared.
        window.reset();
        clearGameTables();
        UiKitFixture::TearDown();
    }

    // Leaves templateId at its default of 0, which is how an empty plot reads in the refusal test.
    static OutsideBlockVO plot(const std::string& canBuild) {
        OutsideBlockVO p;
        p.blockId = kPlot;
        p.canBuild = canBuild;
        return p;
    }
    // The menu's rows follow the text passed here. The player's stored kPlot keeps "14,15,16,17"
    // from SetUp whatever a test opens.
    void open(const std::string& canBuild) {
        window = ResBuild::create(scene(), plot(canBuild));
        ASSERT_TRUE(window);
        scene()->addChild(window);
    }
    std::vector<std::shared_ptr<engine::Widget>> items() const {
        auto list = window->listView();
        // Without a list the result is empty, so size checks fail cleanly instead of reaching
        // through a null pointer.
        return list ? list->getItems() : std::vector<std::shared_ptr<engine::Widget>>{};
    }
    // Opens the row at the index and waits for the list's slide.
    NodePtr expand(int index) {
        // The opened detail is a list item of its own, put right after its row. With four rows,
        // expand(2) leaves five items and returns item 3. This holds while no other row is open,
        // since an open row above would shift the indexes.
        window->expandIndex(index);
        advance(0.3);
        auto list = items();
        EXPECT_GT(list.size(), static_cast<size_t>(index + 1));
        return list.size() > static_cast<size_t>(index + 1) ? list[index + 1] : nullptr;
    }
    static std::string image(const NodePtr& root, const std::string& name) {
        auto view = std::dynamic_pointer_cast<engine::ImageView>(root->seekNodeByName(name));
        return view ? view->getTextureName() : "<none>";
    }
    static std::shared_ptr<engine::Button> buildButton(const NodePtr& detail) {
        return std::dynamic_pointer_cast<engine::Button>(detail->seekNodeByName("btnBuild"));
    }
    // Opens the menu, opens the row at the index and taps its build button;
    // gives the opened row, with the one request sent.
    NodePtr tapBuild(const std::string& canBuild, int index) {
        open(canBuild);
        auto detail = expand(index);
        EXPECT_TRUE(detail);
        if (!detail) return nullptr;
        tap(buildButton(detail));
        EXPECT_EQ(sent.size(), 1u);
        return sent.size() == 1 ? detail : nullptr;
    }
    // Call it before open, so that the costs are compared with the new stock.
    void setStock(long long ferrum, long long oil, long long lead) {
        setPlayerRecord(Json{{"ferrum", ferrum}, {"oil", oil}, {"lead", lead}});
    }

    std::shared_ptr<ResBuild> window;
};

TEST_F(ResBuildTest, LayoutsHaveTheNodesTheMenuUses) {
    EXPECT_EQ(engine::LayoutLoader::missingNames(ResBuild::kTabLayout, {"listview"}), std::vector<std::string>{});
    EXPECT_EQ(
        engine::LayoutLoader::missingNames(ResBuild::kItemLayout, {"content", "content/icon", "content/name",
                                                                   "content/info", "content/time", "content/checkbox"}),
        std::vector<std::string>{});
    // tN1 is listed here by hand, which is why the loop below adds tN names from 2 on.
    std::vector<std::string> detail = {"content", "content/bg", "content/bg/btnBuild", "content/bg/tN1"};
    for (int k = 1; k <= 4; ++k) {
        detail.push_back("content/bg/tO" + std::to_string(k));
        detail.push_back("content/bg/iC" + std::to_string(k));
        if (k > 1) detail.push_back("content/bg/tN" + std::to_string(k));
    }
    EXPECT_EQ(engine::LayoutLoader::missingNames(ResBuild::kExpandLayout, detail), std::vector<std::string>{});
    // The marks start as ticks; the resource rows show the resources' own icons.
    auto layout = engine::LayoutLoader::load(ResBuild::kExpandLayout);
    ASSERT_TRUE(layout);
    for (const char* mark : {"iC1", "iC2", "iC3", "iC4"}) EXPECT_EQ(image(layout.root, mark), kTick) << mark;
    // Rows 2, 3 and 4 stand for ferrum, oil and lead in that order. The opened-row test relies on
    // the same order for tN, tO and iC.
    EXPECT_EQ(image(layout.root, "iR2"), ResIconCfg::path("ferrum"));
    EXPECT_EQ(image(layout.root, "iR3"), ResIconCfg::path("oil"));
    EXPECT_EQ(image(layout.root, "iR4"), ResIconCfg::path("lead"));
    for (const char* picture : {kTick, kCross}) {
        // The other tests compare picture names alone, so a missing file has to be caught here.
        EXPECT_TRUE(engine::FileUtils::getInstance().isFileExist(picture)) << picture;
    }
}

// Rows keep the order of the text and are not sorted by id. In "15,,99,x,1" the empty part, the
// unknown 99, the non-number and the command centre's id 1 all drop out, leaving 15.
TEST_F(ResBuildTest, ListsTheAllowedBuildingsInTheOrderOfThePlotsText) {
    struct Case {
        std::string canBuild;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"16", {16}},
        {"17,14,16,15", {17, 14, 16, 15}},
        {"14,15,16,17", {14, 15, 16, 17}},
        // Ids that name no outskirts building are left out.
        {"15,,99,x,1", {15}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.canBuild);
        open(c.canBuild);
        EXPECT_EQ(window->ids(), c.ids);
        const auto rows = items();
        // Must stop the test on a mismatch, because the loop indexes the ids by row.
        ASSERT_EQ(rows.size(), c.ids.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            // The row's tag carries the building id, which ties a row to its building.
            EXPECT_EQ(rows[i]->getTag(), c.ids[i]);
            EXPECT_EQ(textNamed(rows[i], "name"), StringRes::text("Building_Name_" + std::to_string(c.ids[i])));
        }
        // The next open replaces the test's pointer, but the scene would still hold the old menu
        // without this.
        window->removeFromParent();
    }
}

TEST_F(ResBuildTest, RowsShowTheLevelOneOutputItsStoreAndTheBuildTime) {
    open("14,15,16,17");
    // Titled, one tab, and not among the open views as the building windows are.
    EXPECT_FALSE(ViewManager::isViewOpen(window));
    EXPECT_EQ(textNamed(window, "text_title"), StringRes::text("res_building"));
    ASSERT_EQ(window->tabs().size(), 3u);
    EXPECT_EQ(window->tabs()[0]->getTitleText(), StringRes::text("build"));
    EXPECT_FALSE(window->tabs()[1]->isVisible());
    // Level-1 output and 36 times it, as short numbers.
    struct Want {
        int id;
        const char* output;
        const char* store;
        const char* icon;
    };
    // The stores round to one decimal: 240 * 36 = 8640 gives "8.6K", 180 * 36 = 6480 gives "6.5K",
    // 120 * 36 = 4320 gives "4.3K" and 60 * 36 = 2160 gives "2.2K".
    const Want wants[] = {
        {14, "240", "8.6K", "res/pic/upgrade/icon/icon_iron_mine.png"},
        {15, "180", "6.5K", "res/pic/upgrade/icon/icon_oil_well.png"},
        {16, "120", "4.3K", "res/pic/upgrade/icon/icon_lead_mine.png"},
        {17, "60", "2.2K", "res/pic/upgrade/icon/icon_titanium_mine.png"},
    };
    const auto rows = items();
    ASSERT_EQ(rows.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Want& w = wants[i];
        SCOPED_TRACE(w.id);
        const std::string dec = "Building_Description_" + std::to_string(w.id);
        // The description text takes the output first and the store second.
        EXPECT_EQ(textNamed(rows[i], "info"), StringRes::format(dec, w.output, w.store));
        EXPECT_EQ(textNamed(rows[i], "time"), "0m1s");
        EXPECT_EQ(image(rows[i], "icon"), w.icon);
        auto box = std::dynamic_pointer_cast<engine::CheckBox>(rows[i]->seekNodeByName("checkbox"));
        ASSERT_TRUE(box);
        EXPECT_FALSE(box->isSelected());
    }
}

// Each resource costs 1, so a mark is crossed at a stock of 0 and ticked from 1 up. A single
// crossed resource is enough to disable the button.
TEST_F(ResBuildTest, AnOpenedRowShowsTheCostAgainstTheStockAndCrossesWhatIsShort) {
    struct Case {
        long long ferrum, oil, lead;
        std::vector<std::string> crossed;
        const char* owned[3];
    };
    // The last case also covers short numbers: 123456 rounds up to "123.5K" and 2500000 becomes
    // "2.5M", while the lead at 0 is still crossed.
    const Case cases[] = {
        {500, 500, 500, {}, {"500", "500", "500"}},
        {500, 0, 500, {"iC3"}, {"500", "0", "500"}},
        {0, 0, 0, {"iC2", "iC3", "iC4"}, {"0", "0", "0"}},
        {1, 1, 1, {}, {"1", "1", "1"}},  // exactly the cost is enough
        {123456, 2500000, 0, {"iC4"}, {"123.5K", "2.5M", "0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ferrum) + "/" + std::to_string(c.oil) + "/" + std::to_string(c.lead));
        setStock(c.ferrum, c.oil, c.lead);
        // Puts building 14 at index 1, so neither its position nor the order of ids can hide a
        // mix-up between index and id.
        open("15,14");
        auto detail = expand(1);
        ASSERT_TRUE(detail);
        auto row = items()[1];
        EXPECT_EQ(row->getTag(), 14);
        auto box = std::dynamic_pointer_cast<engine::CheckBox>(row->seekNodeByName("checkbox"));
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isSelected());

        // The first line is a requirement on the command centre and shows its level, 5 from SetUp.
        // The stock loop therefore starts at 2.
        EXPECT_EQ(textNamed(detail, "tO1"), StringRes::format("LV2", 5));
        for (int k = 2; k <= 4; ++k) {
            EXPECT_EQ(textNamed(detail, "tN" + std::to_string(k)), "1") << k;
            EXPECT_EQ(textNamed(detail, "tO" + std::to_string(k)), c.owned[k - 2]) << k;
        }
        for (const char* mark : {"iC2", "iC3", "iC4"}) {
            const bool crossed = std::find(c.crossed.begin(), c.crossed.end(), mark) != c.crossed.end();
            EXPECT_EQ(image(detail, mark), crossed ? kCross : kTick) << mark;
        }
        auto button = buildButton(detail);
        ASSERT_TRUE(button);
        EXPECT_TRUE(showShader::isDisabledLookGray(*button));
        EXPECT_EQ(button->isEnabled(), c.crossed.empty());
        EXPECT_EQ(button->isBright(), c.crossed.empty());
        // The tap is made on a disabled button too, where it must send nothing.
        tap(button);
        EXPECT_EQ(sent.size(), c.crossed.empty() ? 1u : 0u);
        // Requests are counted per case, so the list must be empty before the next one.
        sent.clear();
        window->removeFromParent();
    }
}

// Iron and lead are in stock, so a cross on the oil mark alone must block building, whichever row
// is open.
TEST_F(ResBuildTest, WithNoOilEveryRowCrossesTheOilMarkAndCannotBuild) {
    setStock(500, 0, 500);
    open("14,15,16,17");
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Each row opens at its own index once the one before has closed.
        auto detail = expand(i);
        ASSERT_TRUE(detail);
        EXPECT_EQ(image(detail, "iC3"), kCross);
        EXPECT_EQ(image(detail, "iC2"), kTick);
        EXPECT_FALSE(buildButton(detail)->isEnabled());
        window->expandIndex(i);  // closes it again
        advance(0.3);
        // Closing takes the detail out of the list. Back at four items, the next expand(i) finds
        // its detail at i + 1 again.
        ASSERT_EQ(items().size(), 4u);
        auto box = std::dynamic_pointer_cast<engine::CheckBox>(items()[i]->seekNodeByName("checkbox"));
        EXPECT_FALSE(box->isSelected());
    }
}

TEST_F(ResBuildTest, BuildingSendsTheIdAndPlotAndTheReplyReplacesThePlotAndCloses) {
    // Index 2 of "14,15,16,17" is building 16, the buildType expected below.
    ASSERT_TRUE(tapBuild("14,15,16,17", 2));
    EXPECT_EQ(sent[0].action, "BuildAction");
    EXPECT_EQ(sent[0].method, "buildingOutskirtsBuild");
    // Compares the whole object, so an extra field in the request would fail as well.
    EXPECT_EQ(sent[0].data, (Json{{"buildType", 16}, {"blockId", kPlot}}));
    // The request goes out without a waiting layer over the menu.
    EXPECT_FALSE(sent[0].isShowUI);
    EXPECT_EQ(Connect::getWaitLayer(), nullptr);

    // The stocks are down by the cost, 500 - 1 = 499. The plot comes back with its building set
    // but at level 0 with 1 second left, so construction has started and not finished.
    const Json reply = {
        {"playerInfoVO", {{"ferrum", 499}, {"oil", 499}, {"lead", 499}, {"gold", 20}, {"lv", 3}}},
        {"outskirtsBlockVO",
         {{"blockId", kPlot}, {"templateId", 16}, {"buildLv", 0}, {"time", 1}, {"allTime", 1}, {"dbId", 41}}},
    };
    ASSERT_TRUE(sent[0].callback);
    // Plays the server's answer. Until this call the player's data and the menu are as they were
    // before the tap.
    sent[0].callback(reply);
    auto player = PlayerData::getInstanse();
    EXPECT_EQ(player->basicData, reply["playerInfoVO"]);
    const OutsideBlockVO* p = PlayerDataBuild::getResBuildData(*player, kPlot);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->templateId, 16);
    EXPECT_EQ(p->buildLv, 0);
    EXPECT_EQ(p->time, 1);
    EXPECT_EQ(p->dbId, 41);
    // The other plot is untouched.
    EXPECT_EQ(PlayerDataBuild::getResBuildData(*player, 3)->templateId, 15);
    advance(0.5);  // the window slides out
    // The test's own pointer keeps the window alive after the scene drops it, so its parent can
    // still be asked for.
    EXPECT_EQ(window->getParent(), nullptr);
}

TEST_F(ResBuildTest, ARefusedConstructionLeavesTheMenuOpenAndThePlotEmpty) {
    auto detail = tapBuild("14,15,16,17", 0);
    ASSERT_TRUE(detail);
    // A refused reply runs no callback; the request layer shows the code's prompt.
    if (sent[0].onFail) sent[0].onFail(12);
    advance(1);
    EXPECT_EQ(window->getParent(), scene().get());
    EXPECT_EQ(PlayerDataBuild::getResBuildData(*PlayerData::getInstanse(), kPlot)->templateId, 0);
    // The stock still reads 500: the cost is taken over from a successful reply and not deducted
    // on the tap.
    EXPECT_EQ(PlayerData::getInstanse()->basic().ferrum, 500);
    // The opened row and its button stay as they were: a second try sends again.
    EXPECT_EQ(items().size(), 5u);
    tap(buildButton(detail));
    // `sent` was not cleared, so 2 means the first request and the new one.
    EXPECT_EQ(sent.size(), 2u);
}

TEST_F(ResBuildTest, AReplyAfterThePlayerClosedTheMenuStillUpdatesThePlot) {
    ASSERT_TRUE(tapBuild("17", 0));
    window->close();
    advance(0.5);
    ASSERT_EQ(window->getParent(), nullptr);
    // Drops the test's own hold on the window, so the callback has to update the player without
    // relying on the menu being kept open or held here.
    window.reset();
    // The reply is deliberately sparse: one stock and three plot fields are enough for the plot to
    // become building 17.
    sent[0].callback(Json{{"playerInfoVO", {{"ferrum", 499}}},
                          {"outskirtsBlockVO", {{"blockId", kPlot}, {"templateId", 17}, {"time", 1}}}});
    EXPECT_EQ(PlayerDataBuild::getResBuildData(*PlayerData::getInstanse(), kPlot)->templateId, 17);
}

}  // namespace
