// The windows opened from the profile: ennoblement, rank pages, merit
// ranking and the war store.
#include "PlayerInfoFixture.h"

#include "app/cfg/CommonColorCfg.h"
#include "app/views/PlayerInfo/Ennoble.h"
#include "app/views/PlayerInfo/Military.h"
#include "app/views/PlayerInfo/MilitaryRank.h"
#include "app/views/PlayerInfo/WarStore.h"
#include "engine/PageView.h"

namespace {

// The window is already open on the profile when a test body starts. A later change to the record
// therefore shows only in windows created afterwards or after a refill.
class PlayerInfoWindowsTest : public PlayerInfoFixture {
protected:
    void SetUp() override {
        PlayerInfoFixture::SetUp();
        setPlayerRecord(record());
        open();
    }
    engine::NodePtr section(int i) { return window->section(i); }
    static Json offer(int tankId, int lastcount, int buycount) {
        // lastcount is the stock left out of allcount, and buycount the exchanges the player still
        // has. The two run out separately: no stock shows the sold-out button, no exchanges gives
        // a toast.
        return {{"tankId", tankId}, {"count", 2}, {"lastcount", lastcount}, {"allcount", 10}, {"buycount", buycount}};
    }
    std::shared_ptr<WarStore> store() {
        for (const auto& c : window->getChildren())
            if (auto s = std::dynamic_pointer_cast<WarStore>(c)) return s;
        return nullptr;
    }
};

TEST_F(PlayerInfoWindowsTest, EnnobleButtonsFollowTheCountAndTheWordingThePrice) {
    tap(in(section(4), "Button_ennoble"));
    auto e = std::dynamic_pointer_cast<Ennoble>(window->getChildByName("Ennoble"));
    ASSERT_NE(e, nullptr);
    auto list = e->list();
    ASSERT_EQ(list->getItemCount(), 4u);
    for (long i = 0; i < 4; ++i) EXPECT_TRUE(enabled(list->getItem(i), "Button_get"));
    tap(in(list->getItem(0), "Button_get"));
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("prestige_des_4", 1000));
    tapDialogAt("Button_cancel");
    // Prices for rows 1 to 3, hence the shift by one in gold[i - 1]. Row 0 has its own wording and
    // price and is checked above.
    const int gold[] = {10, 40, 90};
    for (long i = 1; i < 4; ++i) {
        tap(in(list->getItem(i), "Button_get"));
        EXPECT_EQ(dialogTextAt("Text_content"), StringRes::format("prestige_des_3", gold[i - 1]));
        tapDialogAt("Button_cancel");
    }
    EXPECT_EQ(count("upPrestige"), 0u);
    tap(in(list->getItem(1), "Button_get"));
    tapDialogAt("Button_ok");
    // The type sent is the row's position counted from 1, so item 1 sends type 2. The cancelled
    // dialogs before it must have sent nothing.
    EXPECT_EQ(last("upPrestige")->data, (Json{{"type", 2}}));
    answer("upPrestige",
           {{"pre", 130}, {"preLv", 2}, {"preMax", 200}, {"crystal", 2000}, {"gold", 490}, {"upPreCount", 1}});
    for (long i = 0; i < 4; ++i) EXPECT_FALSE(enabled(e->list()->getItem(i), "Button_get")) << "after one, all grey";
    // The reply is stored at once, which the grey rows show, but the profile behind still reads
    // 50. Removing the window triggers the refill, and 130 of 200 fills the bar to 65 percent.
    EXPECT_EQ(text(section(4), "Text_pre"), "50/200") << "the profile waits for the window to close";
    e->removeFromParent();
    EXPECT_EQ(text(section(4), "Text_pre"), "130/200");
    EXPECT_FLOAT_EQ(percent(section(4), "LoadingBar_pre"), 65);
}

TEST_F(PlayerInfoWindowsTest, RankPagesOpenOnTheOwnRankWithTheirColours) {
    auto& b = PlayerData::getInstanse()->basicData;
    b["warLv"] = 1;
    b["lv"] = 9;
    // Chosen against the third rank's demands of 1000 merit and level 10: the merit is met exactly
    // and shows green, while level 9 is one short and shows red.
    b["allWarCon"] = 1000;
    auto m = Military::create();
    scene()->addChild(m);
    ASSERT_NE(m->pages(), nullptr);
    ASSERT_EQ(m->pages()->getPages().size(), 20u);
    // Pages count from 0 and ranks from 1, so rank 1 opens page 0 and rank 12, further down, page
    // 11.
    EXPECT_EQ(m->pages()->getCurrentPageIndex(), 0);
    auto rank3 = m->pages()->getPages()[2];
    EXPECT_EQ(text(rank3, "Text_exp"), "1000");
    EXPECT_EQ(colour(rank3, "Text_exp"), (engine::Color4B{53, 226, 143, 255}));
    EXPECT_EQ(text(rank3, "Text_lv"), "10");
    EXPECT_EQ(colour(rank3, "Text_lv"), (engine::Color4B{230, 10, 10, 255}));
    EXPECT_EQ(text(m->pages()->getPages()[0], "Text_count"), StringRes::text("not_troops"));
    EXPECT_EQ(text(m->pages()->getPages()[11], "Text_count"), "40");
    EXPECT_EQ(text(m->pages()->getPages()[11], "Text_hp"), "+5%");
    m->removeFromParent();

    // The page to open on is taken from the record when the window is created, so a second window
    // is made after the change.
    b["warLv"] = 12;
    m = Military::create();
    scene()->addChild(m);
    EXPECT_EQ(m->pages()->getCurrentPageIndex(), 11);
    EXPECT_EQ(text(m, "Text_page"), StringRes::text("Military_rank_12"));
}

TEST_F(PlayerInfoWindowsTest, RankingShowsFortyRowsAndSkipsAMissingEntry) {
    tap(in(section(2), "Button_rank"));
    ASSERT_EQ(count("getRank"), 1u);
    EXPECT_EQ(last("getRank")->data, (Json{{"type", 4}}));
    Json ranks = Json::array();
    for (int i = 1; i <= 50; ++i) ranks.push_back({{"name", "P" + std::to_string(i)}, {"lv", 20}, {"num", 1500 * i}});
    // Index 1 is second place. The missing entry takes its row away but does not move the others
    // up: the second row shows rank 3 and the last still shows 40.
    ranks[1] = nullptr;
    answer("getRank", {{"ranks", ranks}});
    auto r = std::dynamic_pointer_cast<MilitaryRank>(window->getChildByName("MilitaryRank"));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->list()->getItemCount(), 39u) << "40 positions, one without an entry";
    EXPECT_EQ(text(r->list()->getItem(1), "Text_rank"), "3");
    EXPECT_EQ(text(r->list()->getItem(0), "Text_num"), "1.5K");
    EXPECT_EQ(text(r->list()->getItem(38), "Text_rank"), "40");
}

TEST_F(PlayerInfoWindowsTest, WarStoreRefusalsLocksAndAnExchangeThatKeepsTheTab) {
    tap(in(section(2), "Button_store"));
    ASSERT_EQ(count("openWarShop"), 1u);
    EXPECT_EQ(last("openWarShop")->data, Json::object());
    // Twelve ordinary offers, tanks 13 to 24, with the edge cases in front: 13 has stock but no
    // exchanges left, 14 has exchanges but no stock. The one gem offer, 25, can be exchanged.
    Json common = Json::array({offer(13, 5, 0), offer(14, 0, 3)});
    for (int id = 15; id <= 24; ++id) common.push_back(offer(id, 5, 1));
    const Json reply{{"warcon", 260000}, {"common", common}, {"gem", Json::array({offer(25, 5, 1)})}};
    answer("openWarShop", reply);
    auto s = store();
    ASSERT_NE(s, nullptr);
    auto ordinary = s->list(1);
    ASSERT_EQ(ordinary->getItemCount(), 12u);
    // A rank-5 player: 13 open, 14 to 24 locked.
    EXPECT_FALSE(in(ordinary->getItem(0), "Panel_lock")->isVisible());
    for (long i = 1; i < 12; ++i) EXPECT_TRUE(in(ordinary->getItem(i), "Panel_lock")->isVisible()) << i;
    EXPECT_FALSE(in(s->list(2)->getItem(0), "Panel_lock")->isVisible());
    // Sold out: only the untouchable sold-out button.
    EXPECT_FALSE(in(ordinary->getItem(1), "Button_exchange")->isVisible());
    // Item 1 is tank 14 with no stock. Its rank lock is up as well, yet the buttons beneath still
    // follow the stock.
    EXPECT_TRUE(in(ordinary->getItem(1), "Button_soldout")->isVisible());
    EXPECT_FALSE(enabled(ordinary->getItem(1), "Button_soldout"));
    // In stock but no exchange left: the toast, no request.
    tap(in(ordinary->getItem(0), "Button_exchange"));
    // The 260000 merit is ample, so the refusal comes from the buycount of 0 alone.
    EXPECT_EQ(lastToast(), StringRes::text("war_store_buy_limit"));
    EXPECT_EQ(count("exchagneWarShopItems"), 0u);

    s->setTabSelect(2);
    tap(in(s->list(2)->getItem(0), "Button_exchange"));
    ASSERT_EQ(count("exchagneWarShopItems"), 1u);
    EXPECT_EQ(last("exchagneWarShopItems")->data, (Json{{"tankId", 25}}));
    answer("exchagneWarShopItems", {{"state", 1}, {"combat", 9999}});
    EXPECT_EQ(field("comat"), 9999);
    // A successful exchange makes the store ask for its offers again. The new stock and merit come
    // from that second reply, since the exchange reply holds only the state and the combat figure.
    EXPECT_EQ(count("openWarShop"), 2u);
    Json after = reply;
    after["warcon"] = 10000;
    after["gem"][0]["lastcount"] = 4;
    answer("openWarShop", after);
    // The second reply refills the lists, and the store must stay on tab 2 instead of going back
    // to the first.
    EXPECT_EQ(s->shownTab(), 2);
    EXPECT_TRUE(s->list(2)->isVisible());
    EXPECT_EQ(text(s->list(2)->getItem(0), "Text_stock"), StringRes::format("item_num", 4, 10));
    EXPECT_EQ(text(s, "Text_warcon"), StringRes::format("war_store_have", "10.0K"));
    // Merit now short: the toast, no request.
    tap(in(s->list(2)->getItem(0), "Button_exchange"));
    // The offer still has stock 4 and one exchange left, so with merit down to 10000 only the
    // price can stop it. The request count stays at 1 from the earlier exchange.
    EXPECT_EQ(lastToast(), StringRes::text("war_store_not_enough"));
    EXPECT_EQ(count("exchagneWarShopItems"), 1u);
}

}  // namespace
