// The finder against the devserver: paging, the only-joinable switch kept
// across windows, the search and its reset, the card's apply and withdraw,
// joining at once, and founding; the join button and the creation checks as
// tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/net/Connect.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/ArmyGroupData.h"
#include "app/views/armygroup/ArmyGroupApply.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/prompt/PromptView.h"
#include "devserver/ArmyGroups.h"
#include "engine/Button.h"
#include "engine/CheckBox.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "engine/TextField.h"

namespace {

using engine::Json;
using ArmyGroupData::JoinButton;

// Each row changes the base group just enough to set two rules against each other, which fixes
// their priority. Membership hides the button even when an application is pending, pending wins
// over full and over an unmet condition, and an unmet condition wins over full.
TEST(ArmyGroupJoinButton, FollowsMembershipPendingConditionAndRoomInThatOrder) {
    struct Case {
        const char* name;
        Json row;
        JoinButton expected;
    };
    const Json room{{"count", 5}, {"countMax", 20}, {"joincond", "30,0"}, {"operate", 1}};
    // Works on a copy of the base row, overwriting or adding the given fields, so no case affects
    // the next.
    auto with = [&](Json changes) {
        Json r = room;
        for (auto it = changes.begin(); it != changes.end(); ++it) r[it.key()] = it.value();
        return r;
    };
    const Case cases[] = {
        {"a member's list", with({{"hasArmyGroup", true}, {"operate", 2}}), JoinButton::Hidden},
        {"level 30 asked", with({{"joincond", "31,0"}}), JoinButton::ConditionUnmet},
        {"combat asked", with({{"joincond", "0,500001"}}), JoinButton::ConditionUnmet},
        {"unreadable condition", with({{"joincond", "x,0"}}), JoinButton::ConditionUnmet},
        {"full with the condition met", with({{"count", 20}}), JoinButton::Full},
        {"full and unmet", with({{"count", 20}, {"joincond", "99,0"}}), JoinButton::ConditionUnmet},
        {"pending", with({{"operate", 2}}), JoinButton::Withdraw},
        {"pending in a full group", with({{"operate", 2}, {"count", 20}}), JoinButton::Withdraw},
        {"pending, condition risen", with({{"operate", 2}, {"joincond", "99,0"}}), JoinButton::Withdraw},
        {"room and condition met", room, JoinButton::Apply},
        {"empty condition", with({{"joincond", ""}}), JoinButton::Apply},
        {"no condition field", Json{{"count", 0}, {"countMax", 1}}, JoinButton::Apply},
    };
    // All rows are judged for a player of level 30 with combat 500000. The condition is level,
    // then combat, and equality is enough: "30,0" passes, while "31,0" and "0,500001" each miss by
    // one.
    for (const Case& c : cases) EXPECT_EQ(ArmyGroupData::joinButtonFor(c.row, 30, 500000), c.expected) << c.name;
}

// Checks run in a fixed order, and the first to fail gives the refusal key; an empty key means the
// founding may go ahead. A name of seven Chinese characters is thus refused for its length
// although resources are lacking too.
TEST(ArmyGroupCreateChecks, RefuseInOrderNameLengthResourcesGold) {
    struct Case {
        std::string typed;
        int costType;
        bool enoughRes;
        int64_t gold, vipLv;
        std::string refusal;
    };
    // The limit is twelve units, with a Chinese character counting as two and a letter as one: six
    // characters or twelve letters pass, seven or thirteen do not. Cost type 1 looks at the
    // resources and type 2 at the gold, where 49 fails and 50 passes, while VIP level 1 needs
    // none.
    const Case cases[] = {
        {"   ", 1, false, 0, 0, "no_army_group_name"},
        {"", 2, true, 100, 0, "no_army_group_name"},
        {"一二三四五六", 1, true, 0, 0, ""},
        {"一二三四五六七", 1, false, 0, 0, "army_group_name_limit"},
        {"ABCDEFGHIJKL", 1, true, 0, 0, ""},
        {"ABCDEFGHIJKLM", 1, true, 0, 0, "army_group_name_limit"},
        {"A B C D E F G H I J K L", 1, true, 0, 0, ""},
        {"AB", 1, false, 1000, 0, "not_enough_res"},
        {"AB", 2, false, 49, 0, "not_enough_coin"},
        {"AB", 2, false, 50, 0, ""},
        {"AB", 2, false, 0, 1, ""},
    };
    for (const Case& c : cases) {
        // Spaces are removed before the check, so a name of blanks counts as empty and twelve
        // spaced letters still fit the limit.
        const std::string name = ArmyGroupData::stripSpaces(c.typed);
        EXPECT_EQ(ArmyGroupData::createRefusal(name, c.costType, c.enoughRes, c.gold, c.vipLv), c.refusal) << c.typed;
    }
    EXPECT_EQ(ArmyGroupData::stripSpaces(" A B "), "AB");
    EXPECT_EQ(ArmyGroupData::coinPrice(0), 50);
    EXPECT_EQ(ArmyGroupData::coinPrice(1), 0);
}

class ArmyGroupApplyTest : public CityFixture {
protected:
    // Brings the city up, then makes the player groupless on both sides: the server through
    // quitGuild, the client by setting guildId to 0. The order matters, because the group handlers
    // must be installed before that request is sent, and the request mark is taken last so that
    // asks() skips all of this setup.
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        // The switch is static and outlives a window, so it is reset here and again in TearDown to
        // keep one test's choice out of the next.
        ArmyGroupApply::SELECT_CAN_JOIN = false;
        for (auto& [key, handler] : devserver::armyGroupHandlers(server().world()))
            server().setHandler(key.first, key.second, handler);
        city = enter();
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        while (PromptView::currentPage()) PromptView::destroyLast();
        // The demo role leaves its army group first: the finder is for players without one.
        Connect::sendMsg("GuildAction", "quitGuild", Json::object());
        settled();
        PlayerData::getInstanse()->setBasicField("guildId", 0);
        asked = server().tcpRequests().size();
    }
    // Undoes the setup from the inside out: prompts, the window on top of the city, the city, then
    // the tables and the base fixture.
    void TearDown() override {
        while (PromptView::currentPage()) PromptView::destroyLast();
        if (window) window->removeFromParent();
        window.reset();
        city.reset();
        ArmyGroupApply::SELECT_CAN_JOIN = false;
        clearGameTables();
        CityFixture::TearDown();
    }
    // Waits for two things, no waiting layer on the client and a server that has caught up,
    // because either alone can hold while a reply is still on its way. It returns false if that
    // does not happen within the pump limit of 300.
    bool settled() { return pumpUntil([this] { return waitLayers() == 0 && server().settle().caughtUp; }, 300); }
    // The army-group requests since the last call, as "method page [name]".
    std::vector<std::string> asks() {
        std::vector<std::string> out;
        const auto all = server().tcpRequests();
        for (size_t i = asked; i < all.size(); ++i) {
            if (all[i].action != "GuildAction") continue;
            std::string s = all[i].method;
            if (all[i].data.contains("nowPage")) s += " " + all[i].data["nowPage"].dump();
            if (all[i].data.contains("guildName")) s += " " + all[i].data["guildName"].get<std::string>();
            out.push_back(s);
        }
        asked = all.size();
        return out;
    }
    // Returns with the first page answered and the slide-in over, so a test can tap at once. A
    // test that needs the state before the first reply has to call show() itself.
    void open(int tab = 1) {
        window = ArmyGroupApply::show(city, tab);
        ASSERT_NE(window, nullptr);
        settled();
        advance(0.6);
    }
    std::shared_ptr<engine::ListView> rows() { return window->layout().find<engine::ListView>("list_group"); }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& r : rows()->getItems()) {
            auto t = std::dynamic_pointer_cast<engine::Text>(r->seekNodeByName("text_name"));
            // A row without a name text is the more-row, which is listed under this marker instead
            // of being dropped, so indexes match the list's own.
            out.push_back(t ? t->getString() : "<more>");
        }
        return out;
    }
    // The more-row is expected at the very end of the list. On the last page there is none, and
    // the assertion stops the tap.
    void tapMore() {
        rows()->refreshView();
        rows()->jumpToBottom();
        auto last = rows()->getItems().back();
        ASSERT_NE(last->seekNodeByName("btn_more"), nullptr);
        tap(last->seekNodeByName("btn_more"));
        settled();
    }
    // Finds the check button by the group's shown name among the loaded rows. A group on a page
    // not yet loaded gives null.
    std::shared_ptr<engine::Button> checkOf(const std::string& name) {
        for (const auto& r : rows()->getItems()) {
            auto t = std::dynamic_pointer_cast<engine::Text>(r->seekNodeByName("text_name"));
            if (t && t->getString() == name) return std::dynamic_pointer_cast<engine::Button>(r->seekNodeByName("btn_check"));
        }
        return nullptr;
    }
    // Opens the card as a player would, through the row's button. Null means either that no row
    // has this name or that no card appeared, so callers assert on it.
    std::shared_ptr<ArmyGroupCheckInfo> card(const std::string& name) {
        auto b = checkOf(name);
        if (!b) return nullptr;
        tap(b);
        advance(0.5);
        return std::dynamic_pointer_cast<ArmyGroupCheckInfo>(window->getChildByName("ArmyGroupCheckInfo"));
    }
    void search(const std::string& name) {
        tap(window->layout().find("btn_search"));
        advance(0.5);
        // The popup has its own btn_search, distinct from the window's button of the same name, so
        // the second tap must go through the popup's layout.
        auto pop = std::dynamic_pointer_cast<ArmyGroupSearch>(window->getChildByName("ArmyGroupSearch"));
        ASSERT_NE(pop, nullptr);
        pop->layout().find<engine::TextField>("tf_search")->setString(name);
        tap(pop->layout().find("btn_search"));
        settled();
        advance(0.5);
    }

    std::shared_ptr<WorldScene> city;
    std::shared_ptr<ArmyGroupApply> window;
    size_t asked = 0;
};

TEST_F(ArmyGroupApplyTest, PagesSearchAndTheSwitchFollowTheModeAndTheSwitchOutlivesTheWindow) {
    open();
    EXPECT_EQ(asks(), (std::vector<std::string>{"noOpenGuildList 1"}));
    // Ten groups and the row that loads more make 11.
    ASSERT_EQ(rows()->getItems().size(), 11u) << "ten rows and the more-row";
    EXPECT_EQ(names()[3], "钢铁兄弟会");
    tapMore();
    tapMore();
    EXPECT_EQ(asks(), (std::vector<std::string>{"noOpenGuildList 2", "noOpenGuildList 3"}));
    // The more-row is replaced on each load: ten, ten and a last page of five make 25.
    EXPECT_EQ(rows()->getItems().size(), 25u) << "three pages, no more-row after the last";

    search("");
    EXPECT_TRUE(asks().empty()) << "an empty search changes nothing";
    search("钢铁");
    EXPECT_EQ(asks(), (std::vector<std::string>{"searchGuild 1 钢铁"}));
    EXPECT_EQ(names(), (std::vector<std::string>{"钢铁兄弟会", "钢铁洪流"}));
    EXPECT_TRUE(window->searching());
    search("无此名");
    // Drops the request of the failed search, so that the next asks() shows only what returning to
    // the tab sends.
    asks();
    EXPECT_TRUE(rows()->getItems().empty());
    EXPECT_EQ(window->layout().find<engine::Text>("text_no_info")->getString(), StringRes::text("no_match_result"));

    // Leaving the list tab and coming back ends the search at page 1 of the list.
    window->setTabSelect(ArmyGroupApply::kCreateTab);
    window->setTabSelect(ArmyGroupApply::kListTab);
    settled();
    EXPECT_EQ(asks(), (std::vector<std::string>{"noOpenGuildList 1"}));
    EXPECT_FALSE(window->searching());
    EXPECT_EQ(rows()->getItems().size(), 11u);

    auto box = window->layout().find<engine::CheckBox>("cb_can_join");
    // Setting the box changes its look alone, so setCanJoin() is called as well to apply the
    // choice and reload the list.
    box->setSelected(true);
    window->setCanJoin(true);
    settled();
    EXPECT_EQ(asks(), (std::vector<std::string>{"chooseCanJoinGuild 1"}));
    window->removeFromParent();
    // The new window must start in the joinable mode straight away, without first asking for the
    // full list.
    open();
    EXPECT_EQ(asks(), (std::vector<std::string>{"chooseCanJoinGuild 1"})) << "the switch as last left";
    EXPECT_TRUE(window->layout().find<engine::CheckBox>("cb_can_join")->isSelected());
}

TEST_F(ArmyGroupApplyTest, PlacesOneToThreeHaveARowOfTheirOwnWithAMedalAndNoNumber) {
    open();
    ASSERT_GE(rows()->getItems().size(), 5u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"panel_first", ""}, {"panel_second", ""}, {"panel_third", ""}, {"panel_other", "4"}, {"panel_other", "5"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i + 1);
        auto row = rows()->getItems()[i];
        EXPECT_EQ(row->getName(), expected[i].first);
        auto rank = std::dynamic_pointer_cast<engine::Text>(row->seekNodeByName("text_rank"));
        ASSERT_NE(rank, nullptr);
        EXPECT_EQ(rank->getString(), expected[i].second);
        auto medal = row->seekNodeByName("img_medal");
        // Covers both ways of having no medal, a missing node and a hidden one, for the fourth row
        // onward.
        EXPECT_EQ(medal != nullptr && medal->isVisible(), i < 3);
    }
}

TEST_F(ArmyGroupApplyTest, ApplyingWaitsOrJoinsAtOnceAndAWithdrawalTurnsTheRowBack) {
    // Level and combat are raised on the client and on the server alike: the client picks the
    // card's button from its own values, and the server holds its own record of the player.
    PlayerData::getInstanse()->setBasicField("lv", 50);
    PlayerData::getInstanse()->setBasicField("comat", 900000);
    server().world().patchPlayerInfo(10001, {{"lv", 50}, {"comat", 900000}});
    open();
    auto c = card("钢铁兄弟会");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->joinButton(), JoinButton::Apply);
    c->tapJoin();
    settled();
    advance(0.5);
    // Applying did not join at once here, so the row's button changes to the pending text. The
    // reopened card then offers the withdrawal through the same tapJoin().
    EXPECT_EQ(checkOf("钢铁兄弟会")->getTitleText(), StringRes::text("applying"));
    EXPECT_EQ(window->getChildByName("ArmyGroupCheckInfo"), nullptr) << "the card popped out";
    c = card("钢铁兄弟会");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->joinButton(), JoinButton::Withdraw);
    c->tapJoin();
    settled();
    advance(0.5);
    EXPECT_EQ(checkOf("钢铁兄弟会")->getTitleText(), StringRes::text("check"));

    auto full = card("北境雄狮");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->joinButton(), JoinButton::Full);
    // Clears the log of the apply and the withdrawal, so the emptiness check below concerns only
    // the tap on the full group.
    asks();
    full->tapJoin();
    settled();
    EXPECT_TRUE(asks().empty());
    tap(full->layout().find("btn_close"));
    advance(0.5);

    auto open1 = card("雷霆战狼");
    ASSERT_NE(open1, nullptr);
    // The same tap as before, but this group takes the player in directly, so the result is
    // membership and a closed window instead of a pending row.
    open1->tapJoin();
    settled();
    advance(1.0);
    const auto basic = PlayerData::getInstanse()->basic();
    EXPECT_EQ(basic.guildId, devserver::kSeedGuild + 4);
    EXPECT_EQ(basic.guildLv, 6) << "the army group's own level";
    EXPECT_EQ(ArmyGroupApply::current(), nullptr) << "the window closed";
    // The window has already closed itself, so the pointer is dropped and TearDown does not try to
    // remove it again.
    window.reset();
}

TEST_F(ArmyGroupApplyTest, FoundingSendsTheNameWithoutSpacesAndAVipPaysNoGold) {
    // VIP level 1 brings the gold price to 0, so a founding paid in gold must succeed with no gold
    // at all. Client and server get the same values.
    PlayerData::getInstanse()->setBasicField("vipLv", 1);
    PlayerData::getInstanse()->setBasicField("gold", 0);
    server().world().patchPlayerInfo(10001, {{"vipLv", 1}, {"gold", 0}});
    open(ArmyGroupApply::kCreateTab);
    EXPECT_EQ(asks(), (std::vector<std::string>{"noOpenGuildList 1"})) << "the first page whatever the tab";
    EXPECT_EQ(window->layout().find<engine::Text>("text_gold")->getString(), "0");
    EXPECT_EQ(window->layout().find<engine::Text>("text_res_1")->getString(), "500K");

    // Three spaces strip to an empty name, so create() must stop at a prompt. It is removed before
    // the valid attempt.
    window->layout().find<engine::TextField>("tf_name")->setString("   ");
    window->create();
    ASSERT_NE(PromptView::currentPage(), nullptr);
    PromptView::destroyLast();
    window->layout().find<engine::TextField>("tf_name")->setString("A B");
    // Quotes and angle brackets must arrive unchanged; the stripping of spaces concerns the name,
    // not the declaration.
    window->layout().find<engine::TextField>("tf_decl")->setString("\"<b>\"");
    window->chooseCostType(2);
    window->create();
    settled();
    advance(1.0);
    devserver::TcpRequest sent;
    // Keeps the last createGuild found. If none was sent, the method stays that of an empty
    // request and the assertion below stops the test.
    for (const auto& r : server().tcpRequests()) {
        if (r.method == "createGuild") sent = r;
    }
    ASSERT_EQ(sent.method, "createGuild");
    EXPECT_EQ(sent.data["guildName"], "AB");
    EXPECT_EQ(sent.data["decl"], "\"<b>\"");
    EXPECT_EQ(sent.data["costType"], 2);
    EXPECT_EQ(sent.data["joinType"], 1);
    EXPECT_GT(PlayerData::getInstanse()->basic().guildId, 0);
    EXPECT_EQ(PlayerData::getInstanse()->basic().guildLv, 1);
    EXPECT_EQ(ArmyGroupApply::current(), nullptr);
    window.reset();
}

TEST_F(ArmyGroupApplyTest, ARefusedFirstPageStillLiftsTheTouchBlockOfTheDeferredSlide) {
    // The refusal replaces the normal handler before the window is shown, because showing it is
    // what asks for the first page.
    server().setHandler("GuildAction", "noOpenGuildList",
                        [](const devserver::TcpRequest&) { return devserver::Reply::withCode(21); });
    window = ArmyGroupApply::show(city, ArmyGroupApply::kListTab);
    ASSERT_NE(window, nullptr);
    // Read before settling, while the request is still unanswered and the block has to be in
    // place. That is why open(), which settles, is not used here.
    EXPECT_NE(director().getRunningScene()->seekNodeByName(NodeTranslator::kInterceptViewName), nullptr);
    settled();
    while (PromptView::currentPage()) PromptView::destroyLast();
    advance(0.5);  // well before the blocker's own limit
    // The block must go on a failed reply too, otherwise the player could not touch the empty list
    // or leave the window.
    EXPECT_EQ(director().getRunningScene()->seekNodeByName(NodeTranslator::kInterceptViewName), nullptr);
    EXPECT_TRUE(rows()->getItems().empty());
}

}  // namespace
