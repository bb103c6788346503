// The leaderboards on recorded requests: the type each tab sends (tab 2
// campaign stars sends 3, tab 3 honour sends 2), one request per tab for the
// window's life, the own row, the top three templates, and the paging of the
// show-more row for rankings of 20, 21, 40 and 150 rows.
#include <gtest/gtest.h>

#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/views/Ranks/Ranks.h"
#include "engine/Director.h"
#include "engine/ListView.h"
#include "engine/Scene.h"

namespace {

using engine::Json;

// Ranks count from 1 and the scores fall from 99999, so the rows are already in rank order.
Json ranking(int rows) {
    Json ranks = Json::array();
    for (int i = 1; i <= rows; ++i)
        ranks.push_back({{"rownum", i}, {"name", "P" + std::to_string(i)}, {"lv", 30}, {"num", 100000 - i}});
    return ranks;
}

class RanksTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
        setPlayerRecord(Json{{"playerId", 10001}, {"name", "Me"}});
        scene = engine::Director::getInstance().getRunningScene();
    }
    void TearDown() override {
        // The window leaves the scene before the base class tears down. It is null in a test that
        // opens none, such as TheRankText.
        if (window) window->removeFromParent();
        window.reset();
        UiKitFixture::TearDown();
    }
    void open() {
        window = std::dynamic_pointer_cast<Ranks>(Ranks::create(scene));
        // A failed ASSERT returns from open() but does not stop the test that called it.
        ASSERT_NE(window, nullptr);
        scene->addChild(window);
    }
    size_t getRanks() {
        // Counts over the whole test: requests of earlier windows stay in sent.
        size_t n = 0;
        for (const auto& r : sent) n += r.method == "getRank";
        return n;
    }
    // The rows of a page under the own row, and whether the show-more row ends it.
    std::pair<size_t, bool> shown(int tab) {
        const auto& items = window->page(tab).list->getItems();
        const bool more = !items.empty() && items.back()->getName() == "panel_more";
        // One item comes off for the own row, which must therefore be present, and one more for
        // the show-more row: 22 items ending in panel_more give {20, true}.
        return {items.size() - 1 - (more ? 1 : 0), more};
    }
    engine::NodePtr scene;
    std::shared_ptr<Ranks> window;
};

TEST_F(RanksTest, EachTabAsksOnceWithItsTypeAndKeepsItsReply) {
    open();
    ASSERT_EQ(getRanks(), 1u);
    EXPECT_EQ(sent.back().data, (Json{{"type", 1}}));
    answer("getRank",
           Json{{"prank", {{"rownum", 0}, {"name", "Me"}, {"lv", 12}, {"num", 1500}}}, {"ranks", ranking(3)}});
    auto own = window->page(1).list->getItem(0);
    EXPECT_EQ(textNamed(own, "text_ranking"), "--") << "not ranked";
    EXPECT_EQ(textNamed(own, "text_lev"), "Lv.12");
    EXPECT_EQ(textNamed(own, "text_attack"), "1.5K");
    EXPECT_EQ(textNamed(window->page(1).list->getItem(1), "text_name"), "P1");
    EXPECT_EQ(window->page(1).list->getItem(1)->getName(), "row_1");
    EXPECT_EQ(shown(1), (std::pair<size_t, bool>{3, false}));

    window->setTabSelect(2);
    EXPECT_EQ(sent.back().data, (Json{{"type", 3}})) << "campaign stars";
    window->setTabSelect(3);
    EXPECT_EQ(sent.back().data, (Json{{"type", 2}})) << "honour";
    // This reply has no name or level for the own row and an empty ranking.
    answer("getRank", Json{{"prank", {{"rownum", 4}, {"num", 999}}}, {"ranks", Json::array()}});
    EXPECT_EQ(textNamed(window->page(3).list->getItem(0), "text_honor"), "999");
    EXPECT_EQ(textNamed(window->page(3).list->getItem(0), "text_ranking"), "4");
    EXPECT_EQ(window->page(3).list->getItemCount(), 1u) << "no rows: only the own row";
    // The round ends on tab 1, so its page must be the visible one. Tab 2 has had no reply, yet
    // returning to it does not ask again.
    for (int tab : {1, 2, 3, 1}) window->setTabSelect(tab);
    EXPECT_EQ(getRanks(), 3u) << "switching tabs sends nothing further";
    EXPECT_TRUE(window->page(1).node->isVisible());
    EXPECT_FALSE(window->page(2).node->isVisible());
    EXPECT_FALSE(window->page(3).node->isVisible());
}

TEST_F(RanksTest, TheShowMoreRowPagesTwentyAtATimeUpToAHundred) {
    struct Case {
        int rows;
        std::vector<std::pair<size_t, bool>> afterTaps;  // shown rows and the more row, from the first draw
    };
    // The first entry of each case is the state before a tap. Twenty rows fit the first page
    // exactly, the 21st needs a second page of its own, and 150 rows stop at 100 with no show-more
    // row left.
    const Case cases[] = {
        {20, {{20, false}}},
        {21, {{20, true}, {21, false}}},
        {40, {{20, true}, {40, false}}},
        {150, {{20, true}, {40, true}, {60, true}, {80, true}, {100, false}}},
    };
    for (const Case& c : cases) {
        open();
        answer("getRank", Json{{"prank", {{"rownum", 1}}}, {"ranks", ranking(c.rows)}});
        // Earlier cases have left their requests in sent, so the later check compares with this
        // snapshot and not with 1.
        const size_t asked = getRanks();
        for (size_t tap = 0; tap < c.afterTaps.size(); ++tap) {
            if (tap > 0) window->tapMore(1);
            EXPECT_EQ(shown(1), c.afterTaps[tap]) << c.rows << " rows, tap " << tap;
        }
        window->tapMore(1);
        EXPECT_EQ(shown(1), c.afterTaps.back()) << "a tap without the row changes nothing";
        EXPECT_EQ(getRanks(), asked) << "paging asks nothing";
        // Rows from the fourth show their rank; the first three their medal.
        const auto& items = window->page(1).list->getItems();
        // The own row is item 0, so an item's index equals its rank. Item 4 is the first below the
        // medals, and item 21 the first that the second page adds.
        EXPECT_EQ(textNamed(items[c.rows >= 21 ? 21 : 4], "text_ranking"), std::to_string(c.rows >= 21 ? 21 : 4));
        EXPECT_NE(items[1]->seekNodeByName("icon_medal"), nullptr);
        window->removeFromParent();
    }
}

TEST_F(RanksTest, TheRankText) {
    // Rank 0 means not ranked and gives dashes; other ranks print as they are.
    EXPECT_EQ(Ranks::changeShowRankNum(0), "--");
    EXPECT_EQ(Ranks::changeShowRankNum(7), "7");
}

}  // namespace
