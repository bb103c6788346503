// The army-group log on fixture pages: every row type's text, a second page
// through the more-row, and the touch block gone when the first page fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/scenes/CityFixture.h"
#include "app/util/StringTemp.h"
#include "app/views/armygroup/ArmyGroupLog.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/PromptView.h"
#include "engine/ListView.h"
#include "engine/Widget.h"

namespace {

using engine::Json;

// The window runs against a scripted server. SetUp installs one handler that logs the request data
// in asked and answers from pages, or refuses when refuse is set. A test fills those fields first,
// then shows the window and pumps until the reply has been handled, and only then reads the list
// rows.
class ArmyGroupLogTest : public CityWindowFixture {
protected:
    void SetUp() override {
        CityWindowFixture::SetUp();
        // The handler reads the fields when a request arrives, so a test may set pages or refuse
        // at any time before the window is shown.
        server().setHandler("GuildAction", "openGuildInfo", [this](const devserver::TcpRequest& req) {
            // Logged before the refusal check, so asked also holds a refused request; the last
            // test waits on that.
            asked.push_back(req.data);
            if (refuse) return devserver::Reply::withCode(21);
            const size_t page = static_cast<size_t>(req.data.value("nowPage", 1));
            if (page > pages.size()) return devserver::Reply::ok({{"data", Json::array()}, {"hasNext", false}});
            // Page numbers start at 1. With two pages, page 1 gives hasNext as 1 < 2, true, and
            // page 2 gives 2 < 2, false.
            return devserver::Reply::ok({{"data", pages[page - 1]}, {"hasNext", page < pages.size()}});
        });
    }
    void TearDown() override {
        // A test that stops before showing the window leaves it null.
        if (window) window->removeFromParent();
        CityWindowFixture::TearDown();
    }
    void open() {
        window = ArmyGroupLog::show(city);
        // An absent wait layer alone is not enough: the server must also have nothing left to
        // deliver, or the rows could be read too early.
        pumpUntil([this] { return waitLayers() == 0 && server().settle().caughtUp; }, 300);
        advance(0.5);
    }
    // Gives the raw list items, so the more-row counts as an item while it is there.
    std::vector<std::shared_ptr<engine::Widget>> rows() {
        return window->layout().find<engine::ListView>("list_log")->getItems();
    }

    std::vector<Json> pages;
    std::vector<Json> asked;
    bool refuse = false;
    std::shared_ptr<ArmyGroupLog> window;
};

TEST_F(ArmyGroupLogTest, EveryTypeFillsItsTemplateAndARowNamingNoTableRowIsSkipped) {
    const double at = 1798790700000;  // the time column is the local date of this
    struct Case {
        Json row;
        std::string event;  // "" for a row whose text stays unset
    };
    // Type 7 appears twice to cover both guild forms: an empty armyGuild stays empty, while 狼 is
    // put in brackets. The amounts cover both number forms, 1260000 shortened to 1.3M and 950 left
    // whole. The type 11 row expects an unset text but still takes a place in the list.
    const std::vector<Case> cases = {
        {{{"type", 1}, {"joinName", "甲"}}, StringRes::format("army_group_log_1", "甲")},
        {{{"type", 2}, {"outName", "乙"}}, StringRes::format("army_group_log_2", "乙")},
        {{{"type", 3}, {"kickName", "丙"}}, StringRes::format("army_group_log_3", "丙")},
        {{{"type", 4}, {"upName", "丁"}}, StringRes::format("army_group_log_4", "丁")},
        {{{"type", 5}, {"downName", "戊"}}, StringRes::format("army_group_log_5", "戊")},
        {{{"type", 6}, {"techId", 2}, {"techlv", 4}},
         StringRes::format("army_group_log_6", StringRes::text("guildtech_name_2"), 4)},
        {{{"type", 7}, {"guildPlayerName", "己"}, {"armyName", "敌"}, {"armyGuild", ""}, {"robCount", 1260000}},
         StringRes::format("army_group_log_7", "己", "敌", "", "1.3M")},
        {{{"type", 7}, {"guildPlayerName", "己"}, {"armyName", "敌"}, {"armyGuild", "狼"}, {"robCount", 950}},
         StringRes::format("army_group_log_7", "己", "敌", "(狼)", "950")},
        {{{"type", 8}, {"guildPlayerName", "庚"}, {"charId", 2}, {"missionId", 5}, {"addGuildExp", 10}},
         StringRes::format("army_group_log_8", "庚", StringRes::text("guildfbname_10"), 10,
                           StringRes::text("boxname_10"))},
        {{{"type", 11}, {"terrId", 1}}, ""},
    };
    Json page = Json::array();
    for (const Case& c : cases) {
        Json r = c.row;
        r["recordTime"] = at;
        page.push_back(r);
    }
    // These two go last so that skipping them leaves shown[i] lined up with cases[i].
    page.push_back({{"type", 6}, {"techId", 999}, {"techlv", 1}, {"recordTime", at}});
    page.push_back({{"type", 8}, {"charId", 9}, {"missionId", 1}, {"recordTime", at}});
    pages = {page};
    open();
    ASSERT_NE(window, nullptr);
    const auto shown = rows();
    // Twelve rows are sent and ten must show. The check is fatal because the loop below indexes
    // shown by the size of cases.
    ASSERT_EQ(shown.size(), cases.size()) << "the two rows naming no table row are skipped";
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(textNamed(shown[i], "text_event"), cases[i].event) << i;
        EXPECT_EQ(textNamed(shown[i], "text_time"), StringTemp::serverTimetoDate(at)) << i;
    }
    EXPECT_EQ(asked.front(), (Json{{"nowPage", 1}, {"type", 1}}));
}

TEST_F(ArmyGroupLogTest, TheMoreRowLoadsTheNextPageBelowAndGoes) {
    // The pages differ in size so that the totals tell the states apart: one row plus the more-row
    // is 2, and all the rows without it are 3.
    pages = {Json::array({{{"type", 1}, {"joinName", "一"}, {"recordTime", 0}}}),
             Json::array({{{"type", 1}, {"joinName", "二"}, {"recordTime", 0}},
                          {{"type", 2}, {"outName", "三"}, {"recordTime", 0}}})};
    open();
    ASSERT_EQ(rows().size(), 2u) << "a row and the more-row";
    tap(rows()[1]);
    // The row count is part of the condition because nothing may be pending just after the tap,
    // and the pump could then end before the second page is asked for.
    pumpUntil([this] { return waitLayers() == 0 && server().settle().caughtUp && rows().size() >= 3; }, 300);
    const auto shown = rows();
    ASSERT_EQ(shown.size(), 3u) << "no more-row after the last page";
    EXPECT_EQ(textNamed(shown[0], "text_event"), StringRes::format("army_group_log_1", "一"));
    EXPECT_EQ(textNamed(shown[1], "text_event"), StringRes::format("army_group_log_1", "二"));
    EXPECT_EQ(textNamed(shown[2], "text_event"), StringRes::format("army_group_log_2", "三"));
    EXPECT_EQ(asked.back(), (Json{{"nowPage", 2}, {"type", 1}}));
    EXPECT_EQ(window->page(), 2);
}

TEST_F(ArmyGroupLogTest, ARefusedFirstPageTakesTheWindowAndItsTouchBlockAway) {
    refuse = true;
    // Shown directly rather than through open(), which would pump past the moment when the touch
    // block is still up.
    window = ArmyGroupLog::show(city);
    ASSERT_NE(window, nullptr);
    // Proves the block exists before the reply, so that its absence at the end means it was
    // removed.
    EXPECT_NE(director().getRunningScene()->seekNodeByName(NodeTranslator::kInterceptViewName), nullptr);
    // Waiting for asked to fill keeps the pump from ending before the request has reached the
    // handler.
    pumpUntil([this] { return !asked.empty() && waitLayers() == 0 && server().settle().caughtUp; }, 300);
    while (PromptView::currentPage()) PromptView::destroyLast();  // the refusal's own prompt
    advance(0.5);                                                 // well before the blocker's own limit
    // The fixture's shared pointer keeps the window alive after it leaves the scene, so its parent
    // can still be read.
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_EQ(director().getRunningScene()->seekNodeByName(NodeTranslator::kInterceptViewName), nullptr);
}

}  // namespace
