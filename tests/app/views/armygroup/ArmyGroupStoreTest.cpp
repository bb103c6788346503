// The army-group store on recorded requests: the rows' order, names and
// locks, the exchange by tab against the contribution, what one exchange
// redraws, recycled rows and a reply after the window has gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/views/activity/ActUtils.h"
#include "app/views/armygroup/ArmyGroupActivity.h"
#include "app/views/armygroup/ArmyGroupStore.h"
#include "app/views/armygroup/ArmyGroupTechnology.h"
#include "app/views/kit/preLoad.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Text.h"

namespace {

using engine::Json;

// Builds one row of the shop reply. Without an unlock argument the field is left out altogether,
// which differs from sending false; the gem rows are built that way.
Json vo(int id, int excount = 0, std::optional<bool> unlock = std::nullopt) {
    Json v{{"templateId", id}, {"excount", excount}};
    if (unlock) v["unlock"] = *unlock;
    return v;
}

// Nothing answers by itself here: requests gather in sent, and the test supplies each reply
// through answer(). That lets a test look at the state between request and reply, keep two
// exchanges pending, or reply after the window has closed. Each opened window is kept in windows
// so that TearDown can take it off the scene.
class ArmyGroupStoreTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
    }
    // The windows go before the tables are cleared, so no row outlives the table data it was built
    // from.
    void TearDown() override {
        for (auto& w : windows) w->removeFromParent();
        windows.clear();
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // Clearing sent first makes the count of one cover the opening request alone. The window is
    // looked up only after the reply, and the result is null if the scene holds none, so callers
    // assert on it.
    std::shared_ptr<ArmyGroupStore> open(const Json& reply) {
        sent.clear();
        ArmyGroupStore::show(scene());
        EXPECT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent.back().method, "openGuildShop");
        EXPECT_EQ(sent.back().data, Json::object());
        answer("openGuildShop", reply);
        auto w = std::dynamic_pointer_cast<ArmyGroupStore>(scene()->getChildByName("ArmyGroupStore"));
        if (w) windows.push_back(w);
        advance(0.5);
        return w;
    }
    static std::string text(const std::shared_ptr<engine::Widget>& row, const char* name) {
        auto t = row ? std::dynamic_pointer_cast<engine::Text>(row->seekNodeByName(name)) : nullptr;
        // The marker tells a missing node from a label that is present but empty.
        return t ? t->getString() : "<none>";
    }
    // Tells red from white by the green channel, which is 0 in pure red and full in white.
    static bool red(const std::shared_ptr<engine::Widget>& row) {
        auto t = std::dynamic_pointer_cast<engine::Text>(row->seekNodeByName("text_price"));
        return t && t->getTextColor().g == 0;
    }
    static std::vector<int> ids(const ArmyGroupStore& w, int tab) {
        std::vector<int> out;
        for (const auto& r : w.rows(tab)) out.push_back(r.templateId);
        return out;
    }
    std::vector<std::string> toasts() {
        std::vector<std::string> out;
        for (const auto& c : director().getNotificationNode()->getChildren())
            if (c->typeName() == "FlyWordPrompt") out.push_back(textNamed(c, "Text_content"));
        return out;
    }
    std::vector<std::shared_ptr<ArmyGroupStore>> windows;
};

TEST_F(ArmyGroupStoreTest, RowsGoByUnlockLevelThenOrderAndUnknownRowsAreLeftOut) {
    // Seven props rows go in, out of order, and 999 has no table row, so six remain.
    Json props = Json::array({vo(55, 0, false), vo(66, 0, false), vo(17, 0, true), vo(43, 0, false), vo(999, 0, true),
                              vo(241, 0, false), vo(240, 0, false)});
    Json gems = Json::array({vo(66), vo(12), vo(28), vo(44)});
    auto w = open({{"contr", 500}, {"shopVOs", props}, {"gemVOs", gems}});
    ASSERT_NE(w, nullptr);
    // 66 is sent second but ends third, after 17 and 43.
    EXPECT_EQ(ids(*w, 0), (std::vector<int>{17, 43, 66, 55, 240, 241})) << "66_0 (level 4, order 32) after 43_0";
    EXPECT_EQ(ids(*w, 1), (std::vector<int>{12, 44, 28, 66}));
    // The list view must agree with rows(0): the dropped row leaves no empty item behind.
    EXPECT_EQ(w->layout().find<engine::ListView>("listview_item")->getItemCount(), 6u);

    // Quantities in the compact form, the count after the name, the price.
    const auto& p = w->rows(0);
    // Only the end of the name is compared, so the test does not depend on the item's own text.
    // Index 5 is template 241, and "x1.0K" is five characters long.
    EXPECT_EQ(text(p[5].widget, "text_name").substr(text(p[5].widget, "text_name").size() - 5), "x1.0K");
    EXPECT_EQ(text(p[4].widget, "text_name").substr(text(p[4].widget, "text_name").size() - 3), "x10");
    // No exchanges made out of a limit of five.
    EXPECT_EQ(text(p[0].widget, "text_count"), "(0/5)");
    EXPECT_EQ(text(p[0].widget, "text_price"), "200");
    EXPECT_EQ(text(w->rows(1)[2].widget, "text_name").substr(text(w->rows(1)[2].widget, "text_name").size() - 2), "x2");

    // Locks on props rows only: the gem row without an unlock shows no mask.
    struct Case {
        int tab;
        size_t index;
        bool masked;
        std::string unlock;
    };
    // By the order checked above, index 1 on the props tab is template 43, which opens at level 4,
    // and index 3 is template 55, which opens at level 6. Index 0 is 17, sent as unlocked, and the
    // gem row is 12, sent with no unlock field.
    const Case cases[] = {{0, 0, false, ""},
                          {0, 1, true, StringRes::format("unlock_info", 4)},
                          {0, 3, true, StringRes::format("unlock_info", 6)},
                          {1, 0, false, ""}};
    for (const auto& c : cases) {
        const auto& row = w->rows(c.tab)[c.index].widget;
        EXPECT_EQ(row->seekNodeByName("panel_mask")->isVisible(), c.masked) << c.tab << " " << c.index;
        // The unlock text is compared only where the mask shows.
        if (c.masked) {
            EXPECT_EQ(text(row, "text_unlock"), c.unlock);
        }
    }
}

TEST_F(ArmyGroupStoreTest, AnExchangeGoesByTabAndRedrawsBothHeadersEveryPriceButOneCount) {
    Json props = Json::array({vo(17, 1, true), vo(19, 0, true), vo(16, 0, false)});
    Json gems = Json::array({vo(44), vo(34)});
    auto w = open({{"contr", 600}, {"shopVOs", props}, {"gemVOs", gems}});
    ASSERT_NE(w, nullptr);
    // Both tabs name their label num_donation, so the search starts from the tab's own panel; a
    // search from the root could not tell them apart.
    auto header = [&](const char* panel) {
        return text(std::dynamic_pointer_cast<engine::Widget>(w->layout().find(panel)), "num_donation");
    };
    EXPECT_EQ(header("panel_item"), "600");
    EXPECT_EQ(header("panel_value"), "600");
    // 16_0 costs 600: equal to the contribution, white; 34_1 costs 1000, red.
    EXPECT_FALSE(red(w->rows(0)[2].widget));
    EXPECT_TRUE(red(w->rows(1)[1].widget));

    // Too dear by the last known contribution: a toast and nothing sent.
    sent.clear();
    // The arguments are tab and row index: this is gem row 34, at 1000 against a contribution of
    // 600.
    w->exchange(1, 1);
    EXPECT_TRUE(sent.empty());
    // The whole list is compared, so a second toast would fail as well.
    EXPECT_EQ(toasts(), (std::vector<std::string>{StringRes::text("not_enough_contr")}));

    // The equal price passes; a props row goes as exChangeGuildShop, a gem row as exChangeGuildGemShop.
    w->exchange(0, 2);
    // The price of 600 equals the contribution, which pins the comparison: only a higher price is
    // turned away.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "exChangeGuildShop");
    EXPECT_EQ(sent[0].data, (Json{{"shopId", 16}}));
    // Sent while the first exchange is still unanswered. The contribution still reads 600, so the
    // gem row at 80 passes.
    w->exchange(1, 0);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].method, "exChangeGuildGemShop");
    EXPECT_EQ(sent[1].data, (Json{{"shopId", 44}}));

    // Only the props exchange is answered. Its exCount belongs to the row that was exchanged,
    // while contr applies to the whole window.
    answer("exChangeGuildShop", {{"exCount", 1}, {"contr", 150}});
    EXPECT_EQ(header("panel_item"), "150");
    EXPECT_EQ(header("panel_value"), "150");
    // Template 16 allows a single exchange, so a count of 1 reaches its limit.
    EXPECT_EQ(text(w->rows(0)[2].widget, "text_count"), "(1/1)");
    EXPECT_EQ(text(w->rows(0)[0].widget, "text_count"), "(1/5)") << "other rows keep their counts";
    // The gem exchange is still pending; a count applied to the wrong tab would read (1/5) here.
    EXPECT_EQ(text(w->rows(1)[0].widget, "text_count"), "(0/5)");
    // 200 above 150: red on both tabs; the gem row of 80 stays white.
    EXPECT_TRUE(red(w->rows(0)[0].widget));
    EXPECT_TRUE(red(w->rows(0)[1].widget));
    EXPECT_FALSE(red(w->rows(1)[0].widget));
    EXPECT_EQ(w->contr(), 150);
    // The toast reuses the row's own name line, so both show the same name and quantity.
    EXPECT_EQ(toasts().back(), StringRes::format("exchange_success", w->rows(0)[2].nameLine));

    // A refused exchange never runs the callback: nothing of the row changes.
    EXPECT_EQ(text(w->rows(1)[0].widget, "text_count"), "(0/5)");
}

TEST_F(ArmyGroupStoreTest, ARecycledRowLosesThePartFrameAndALateReplyChangesNothing) {
    // Starts from a freshly set up pool, so the row that comes back later can only be the one
    // released in this test. The reset at the end keeps the pool out of later tests.
    preLoad::resetForTests();
    preLoad::init();
    auto w = open({{"contr", 900}, {"shopVOs", Json::array({vo(102, 0, true)})}, {"gemVOs", Json::array()}});
    ASSERT_NE(w, nullptr);
    // Holding this pointer keeps the widget alive, so the equality check further down means the
    // same object and not a new one at the same address.
    auto row = w->rows(0)[0].widget;
    auto icon = std::dynamic_pointer_cast<engine::ImageView>(row->seekNodeByName("img_icon"));
    // The frame hangs on the icon's parent, beside the icon, so resetting the icon alone would not
    // remove it.
    ASSERT_NE(icon->getParent()->getChildByName(ActUtils::kFrameName), nullptr) << "a whole part has its frame";
    EXPECT_FLOAT_EQ(icon->getScale(), 0.75f);
    w->removeFromParent();
    // Both this list and w own the window. Both let go before updateRelese() runs, so that the row
    // can return to the pool.
    windows.clear();
    w.reset();
    advance(0.1);
    preLoad::updateRelese();

    auto again = open({{"contr", 900}, {"shopVOs", Json::array({vo(17, 0, true)})}, {"gemVOs", Json::array()}});
    ASSERT_NE(again, nullptr);
    auto reused = again->rows(0)[0].widget;
    EXPECT_EQ(reused, row) << "the pool's copy came back";
    auto icon2 = std::dynamic_pointer_cast<engine::ImageView>(reused->seekNodeByName("img_icon"));
    EXPECT_EQ(icon2->getParent()->getChildByName(ActUtils::kFrameName), nullptr);
    // The part had shrunk its icon to 0.75; a reused row has to be set back to full size for an
    // ordinary item.
    EXPECT_FLOAT_EQ(icon2->getScale(), 1.0f);

    // The exchange's reply arrives after the window closed.
    again->exchange(0, 0);
    // The price of 200 is within 900, so a request is pending when the window leaves the scene.
    // The pointer again keeps the object readable afterwards.
    again->removeFromParent();
    answer("exChangeGuildShop", {{"exCount", 1}, {"contr", 700}});
    // The reply carries 700, so an unchanged 900 shows that it was ignored.
    EXPECT_EQ(again->contr(), 900);
    EXPECT_EQ(text(reused, "text_count"), "(0/5)");
    EXPECT_TRUE(toasts().empty());
    preLoad::resetForTests();
}

TEST_F(ArmyGroupStoreTest, TheLayoutsHoldEveryNodeTheWindowsLookUp) {
    using Names = std::vector<std::string>;
    // Pairs each layout file with the node names looked up in it. A name that a window starts to
    // look up belongs here too, or a layout lacking it would go unnoticed by this test.
    const std::pair<const char*, Names> layouts[] = {
        {ArmyGroupStore::kLayout,
         {"panel_item", "listview_item", "panel_value", "listview_value", "text_donation", "num_donation", "btn_rule",
          "panel_tmpitem", "img_icon", "text_name", "text_count", "text_des", "text_price", "btn_exchange",
          "panel_mask", "text_unlock"}},
        {ArmyGroupTechnology::kLayout,
         {"text_title", "btn_close", "listview_tech", "panel_base", "panel_tech", "panel_detail", "bar_exp", "text_exp",
          "text_unlock", "checkbox_spand", "panel_crystal", "panel_copper", "panel_oil", "panel_iron", "panel_ore",
          "img_state", "text_need", "text_have", "btn_donate"}},
        {ArmyGroupTechDonation::kLayout,
         {"panel_box", "text_des", "panel_res", "panel_gold", "img_res", "text_tech", "text_donation",
          "text_reputation", "text_money1", "text_money2", "text_need", "text_have", "btn_donate", "btn_info",
          "btn_close"}},
        {ArmyGroupActivity::kLayout,
         {"panel_info",
          "panel_reward",
          "text_level",
          "bar_active",
          "text_active",
          "text_source_1",
          "text_source_4",
          "pageview_lv",
          "panel_page",
          "text_single",
          "text_1",
          "text_2",
          "cb_single",
          "cb_1",
          "cb_2",
          "text_caption",
          "ani_left",
          "ani_right",
          "btn_rule",
          "tab_record",
          "tab_ranking",
          "panel_record",
          "panel_ranking",
          "listview_record",
          "listview_ranking",
          "panel_today_get",
          "panel_no_collection",
          "panel_donation",
          "panel_no_reward",
          "panel_res",
          "text_titan",
          "text_lead",
          "btn_accept",
          "btn_collect",
          "panel_player",
          "img_own",
          "img_job",
          "text_rank",
          "text_lv"}},
    };
    // The missing names themselves are compared with an empty list, so a failure prints which
    // nodes are absent and from which layout.
    for (const auto& [path, names] : layouts)
        EXPECT_EQ(engine::LayoutLoader::missingNames(path, names), Names{}) << path;
}

}  // namespace
