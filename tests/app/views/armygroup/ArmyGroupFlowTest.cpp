// The army-group main window against the devserver, in one run: opened as a
// member, risen to deputy and leader through the card, the leadership handed
// on, and the army group left; the push before the overview and after the
// close, and the finder on the next tap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/net/Connect.h"
#include "app/scenes/CityFixture.h"
#include "app/unit/ArmyGroupData.h"
#include "app/views/armygroup/ArmyGroupApply.h"
#include "app/views/armygroup/ArmyGroupFunction.h"
#include "app/views/armygroup/ArmyGroupInfo.h"
#include "app/views/armygroup/ArmyGroupMain.h"
#include "app/views/armygroup/ArmyGroupMemberInfo.h"
#include "app/views/buildings/Buildings.h"
#include "app/views/prompt/PromptView.h"
#include "devserver/ArmyGroups.h"
#include "engine/Button.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "engine/TextField.h"

namespace {

using Strings = std::vector<std::string>;

// Runs the main window against the devserver's own army-group handlers, so a promotion or a
// leaving really changes the state that later requests read. Both tests therefore walk through
// their steps in order, and a step relies on the ones before it.
class ArmyGroupFlowTest : public CityFixture {
protected:
    void SetUp() override {
        CityFixture::SetUp();
        loadGameTables();
        // The main window keeps static state between openings, so it is reset here and again in
        // TearDown to stop one test from seeing another's.
        ArmyGroupMain::resetForTests();
        // A fresh army group whose first overview reply comes right after a push of the activity.
        for (auto& [key, handler] : devserver::armyGroupHandlers(server().world())) {
            if (key.second != "openGuild") {
                server().setHandler(key.first, key.second, handler);
                continue;
            }
            // The lambda holds its own copy of the handler, because it is called long after the
            // loop variable is gone.
            server().setHandler(key.first, key.second, [this, h = handler](const devserver::TcpRequest& req) {
                devserver::Reply reply = h(req);
                // exchange returns the old value while setting the new one, so the branch runs for
                // the first overview and for no later one.
                if (!pushedEarly_.exchange(true)) {
                    devserver::Frame early;
                    early.name = ArmyGroupInfo::kPush;
                    // The values differ from the overview's 340/1000, so a push merged too early
                    // would be visible in the activity text.
                    early.body = {{"activeLv", 9}, {"active", 999}, {"activeMax", 999}};
                    reply.frames.insert(reply.frames.begin(), early);
                }
                return reply;
            });
        }
        city = enter();
        pumpUntil([this] { return waitLayers() == 0; }, 300);
        while (PromptView::currentPage()) PromptView::destroyLast();
        // Requests made while entering the city lie before this mark and are not reported by
        // guildRequests.
        asked = server().tcpRequests().size();
    }
    void TearDown() override {
        while (PromptView::currentPage()) PromptView::destroyLast();
        // The window goes before the reset of its static state, and the city is let go before the
        // tables are cleared.
        if (auto w = ArmyGroupMain::current()) w->removeFromParent();
        ArmyGroupMain::resetForTests();
        city.reset();
        clearGameTables();
        CityFixture::TearDown();
    }

    // The army-group requests since the last call.
    Strings guildRequests() {
        Strings out;
        const auto all = server().tcpRequests();
        for (size_t i = asked; i < all.size(); ++i) {
            if (all[i].action == "GuildAction") out.push_back(all[i].method);
        }
        // Moving the mark makes each call report a request once. A call whose result is ignored is
        // a way to drop what came before.
        asked = all.size();
        return out;
    }
    bool settled() { return pumpUntil([this] { return waitLayers() == 0 && server().settle().caughtUp; }, 300); }
    // An ASSERT in a helper ends the helper and not the test, so a failed opening is reported here
    // while the caller runs on.
    void openMain() {
        ArmyGroupMain::show(city);
        ASSERT_NE(ArmyGroupMain::current(), nullptr);
        ASSERT_TRUE(pumpUntil([] {
            // The window exists before its overview has arrived, so the wait is for the data it
            // holds. The null check covers a window that closes meanwhile.
            auto w = ArmyGroupMain::current();
            return w && w->info()->armyGroupInfoData;
        }));
        settled();
        advance(0.5);
    }
    void closeMain() {
        ArmyGroupMain::current()->close();
        advance(0.5);
        settled();
    }
    // Searches the static layout, which all tabs share, so a node can be found whichever tab is
    // showing.
    engine::NodePtr in(const std::string& name) {
        return ArmyGroupMain::layout()->root->seekNodeByName(name);
    }
    std::string shown(const std::string& name) {
        auto t = std::dynamic_pointer_cast<engine::Text>(in(name));
        // The marker tells a node that is missing or not a text from one whose text is empty.
        return t ? t->getString() : "<none>";
    }
    std::shared_ptr<engine::ListView> list(const std::string& name) {
        return std::dynamic_pointer_cast<engine::ListView>(in(name));
    }
    void clearToasts() { director().getNotificationNode()->removeAllChildren(); }
    // The overview must be held when this is called, as it is dereferenced unchecked; after
    // leaving the army group it is null. In these tests 3 is a member, 2 a deputy and 1 the
    // leader, and a missing field gives 0.
    int job() { return static_cast<int>((*ArmyGroupData::overview()).value("job", 0)); }
    void showMembers() {
        tap(in("btn_sub_2"));
        settled();
    }
    // Opens the card of the member row with that name.
    std::shared_ptr<ArmyGroupMemberInfo> cardOf(const std::string& name) {
        // Stops at the first row with the name. If none matches, the test is marked as failed and
        // null is returned, which callers must assert before tapping a slot.
        for (const auto& row : list("list_member")->getItems()) {
            if (textNamed(row, "text_name") != name) continue;
            tap(row->seekNodeByName("btn_check"));
            advance(0.5);
            return std::dynamic_pointer_cast<ArmyGroupMemberInfo>(
                ArmyGroupMain::current()->getChildByName("ArmyGroupMemberInfo"));
        }
        ADD_FAILURE() << "no row " << name;
        return nullptr;
    }
    void tapSlot(const std::shared_ptr<ArmyGroupMemberInfo>& card, int i) {
        tap(card->layout().find("btn_slot_" + std::to_string(i)));
    }
    // Needs the prompt to be open already. The text is set directly on the field; the first test
    // passes with both OK and ok, so the confirmation does not depend on letter case.
    void typeOk(const std::string& typed) {
        auto p = PromptView::currentPage();
        ASSERT_NE(p, nullptr);
        std::dynamic_pointer_cast<engine::TextField>(p->seekNodeByName("textfield"))->setString(typed);
        tap(p->seekNodeByName("btn_ok"));
    }
    // The refresh after a card's action has drawn, and the card is gone.
    void refreshed() {
        settled();
        // Advancing time can close the card and start further requests, so the server is settled
        // once more before the card is looked for.
        advance(0.5);
        settled();
        EXPECT_EQ(ArmyGroupMain::current()->getChildByName("ArmyGroupMemberInfo"), nullptr);
    }

    std::shared_ptr<WorldScene> city;
    size_t asked = 0;
    // Atomic, so that testing and setting the flag in the handler is one step.
    std::atomic<bool> pushedEarly_{false};
};

TEST_F(ArmyGroupFlowTest, AsAMemberAndThenAsTheLeaderInOneRun) {
    // A member opens: the overview, then the applications; the push before it is ignored.
    openMain();
    EXPECT_EQ(guildRequests(), (Strings{"openGuild", "getGuildApplyList"}));
    EXPECT_EQ(job(), 3);
    EXPECT_EQ(shown("text_name"), "钢铁兄弟会");
    EXPECT_EQ(shown("text_active"), "340/1000") << "the activity pushed before the overview is not merged";
    EXPECT_FALSE(in("btn_edit")->isVisible());
    EXPECT_EQ(list("list_apply")->getItemCount(), 2u);
    // A member may read the applications but not decide on them, so the rows are there without
    // their agree button.
    EXPECT_FALSE(list("list_apply")->getItem(0)->seekNodeByName("btn_agree")->isVisible());
    showMembers();
    EXPECT_EQ(guildRequests(), (Strings{"getGuildPlayerInfo"}));
    EXPECT_FALSE(in("btn_mail_all")->isVisible());
    EXPECT_EQ(list("list_member")->getItemCount(), 6u);

    // A push once the overview is held updates the activity, whichever tab shows.
    ArmyGroupMain::current()->setTabSelect(ArmyGroupMain::kFunctionTab);
    // Sent while another tab is in front, which shows that the activity text is updated even when
    // its own tab is hidden.
    server().push(ArmyGroupInfo::kPush, {{"activeLv", 3}, {"active", 10}, {"activeMax", 20}});
    ASSERT_TRUE(pumpUntil([this] { return shown("text_active") == "10/20"; }));
    ArmyGroupMain::current()->setTabSelect(ArmyGroupMain::kInfoTab);
    EXPECT_EQ(guildRequests(), Strings{}) << "no new openGuild for a tab change";

    // Up to deputy by contribution, then the long-away leader impeached.
    showMembers();
    auto own = cardOf(PlayerData::getInstanse()->basic().name);
    ASSERT_NE(own, nullptr);
    // Slot 2 depends on whose card it is: on the own card it asks for the promotion, on the
    // leader's card further down it impeaches, and there no prompt is answered.
    tapSlot(own, 2);
    tap(PromptView::currentPage()->seekNodeByName("Button_ok"));
    refreshed();
    // The action is followed by a reload of the overview, members, contribution ranking and
    // applications, in this order.
    EXPECT_EQ(guildRequests(), (Strings{"promotion", "openGuild", "getGuildPlayerInfo", "getContrRank", "getGuildApplyList"}));
    EXPECT_EQ(job(), 2);
    auto leader = cardOf("铁砧指挥官");
    ASSERT_NE(leader, nullptr);
    tapSlot(leader, 2);
    refreshed();
    EXPECT_EQ(job(), 1);
    EXPECT_TRUE(in("btn_edit")->isVisible());
    EXPECT_TRUE(in("btn_mail_all")->isVisible());
    closeMain();

    // The next opening as the leader: the leader's buttons, and only this opening's rows.
    guildRequests();
    openMain();
    EXPECT_TRUE(in("btn_edit")->isVisible());
    // Checked before the member tab is shown, so rows found here could only come from the last
    // opening.
    EXPECT_EQ(list("list_member")->getItemCount(), 0u) << "the rows of the last opening are gone before the members reply";
    showMembers();
    EXPECT_TRUE(in("btn_mail_all")->isVisible());
    EXPECT_EQ(list("list_member")->getItemCount(), 6u);
    EXPECT_TRUE(list("list_apply")->getItem(0)->seekNodeByName("btn_agree")->isVisible());
    tap(in("btn_sub_1"));
    // Older toasts are cleared so that the refusal must be the only one found after the tap.
    clearToasts();
    tap(in("btn_leave"));
    EXPECT_EQ(toasts(), (Strings{StringRes::text("leader_cannot_quite")}));
    EXPECT_EQ(PromptView::currentPage(), nullptr);

    // The leadership handed on with the typed confirmation: a deputy again, without the leader's buttons.
    showMembers();
    auto deputy = cardOf("寒霜猎隼");
    ASSERT_NE(deputy, nullptr);
    tapSlot(deputy, 1);
    typeOk("OK");
    refreshed();
    // Handing on the leadership makes the old leader a deputy, not a plain member, so the job goes
    // from 1 to 2.
    EXPECT_EQ(job(), 2);
    EXPECT_FALSE(in("btn_edit")->isVisible());
    EXPECT_FALSE(in("btn_mail_all")->isVisible());

    // Leaving: the record loses the army group, the window and its push go, the finder comes next.
    tap(in("btn_sub_1"));
    tap(in("btn_leave"));
    typeOk("ok");
    settled();
    advance(0.5);
    EXPECT_EQ(PlayerData::getInstanse()->basic().guildId, 0);
    EXPECT_EQ(PlayerData::getInstanse()->basic().guildLv, 0);
    EXPECT_EQ(ArmyGroupMain::current(), nullptr);
    EXPECT_FALSE(Connect::isAttached(ArmyGroupInfo::kPush));
    // With the handler detached, this push must not bring back an overview for an army group the
    // player has left.
    server().push(ArmyGroupInfo::kPush, {{"active", 1}});
    settled();
    EXPECT_EQ(ArmyGroupData::overview(), nullptr);
    Buildings::checkArmyGroup(city);
    auto finder = ArmyGroupApply::current();
    ASSERT_NE(finder, nullptr);
    // The finder is a window of its own that TearDown does not remove.
    finder->removeFromParent();
}

TEST_F(ArmyGroupFlowTest, TheListTabPutsTheOwnGroupFirstPagesSearchesAndStartsOverOnEveryShowing) {
    openMain();
    guildRequests();
    auto names = [this] {
        Strings out;
        for (const auto& r : list("listview_group")->getItems()) out.push_back(textNamed(r, "text_name"));
        return out;
    };
    // Loads one more page. The rows are laid out before the jump, so that the last one, which
    // carries the button, is in view when it is tapped.
    auto tapMore = [this] {
        auto l = list("listview_group");
        l->refreshView();
        l->jumpToBottom();
        tap(l->getItems().back()->seekNodeByName("btn_more"));
        settled();
    };
    ArmyGroupMain::current()->setTabSelect(ArmyGroupMain::kListTab);
    settled();
    EXPECT_EQ(guildRequests(), (Strings{"noOpenGuildList"}));
    ASSERT_EQ(list("listview_group")->getItems().size(), 12u) << "the own row, ten rows and the more-row";
    EXPECT_EQ(names()[0], "钢铁兄弟会");
    EXPECT_EQ(list("listview_group")->getItems()[0]->getName(), "own");
    // The own group is shown twice: pinned in row 0, and at its place in the server's order, which
    // is the fourth row of the page and so index 4.
    EXPECT_EQ(names()[4], "钢铁兄弟会") << "and again at its place";
    tapMore();
    tapMore();
    EXPECT_EQ(guildRequests(), (Strings{"noOpenGuildList", "noOpenGuildList"}));
    // The third page is short: with three full pages of ten the own row would bring the list to
    // 31.
    EXPECT_EQ(list("listview_group")->getItems().size(), 26u);

    ArmyGroupMain::current()->list()->searchArmyGroupData("钢铁");
    settled();
    // Two pages have been added by now, so the page number must start over for the search and not
    // carry on counting.
    EXPECT_EQ(server().tcpRequests().back().data["nowPage"], 1) << "a search after more asks page 1";
    EXPECT_EQ(guildRequests(), (Strings{"searchGuild"}));
    // Search results come without the pinned own row, so the own group appears once, as a match.
    EXPECT_EQ(names(), (Strings{"钢铁兄弟会", "钢铁洪流"}));
    EXPECT_TRUE(ArmyGroupMain::current()->list()->searching());

    // The card from this tab has no join button.
    tap(list("listview_group")->getItems()[1]->seekNodeByName("btn_apply"));
    advance(0.5);
    auto card = std::dynamic_pointer_cast<ArmyGroupCheckInfo>(ArmyGroupMain::current()->getChildByName("ArmyGroupCheckInfo"));
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->joinButton(), ArmyGroupData::JoinButton::Hidden);
    card->removeFromParent();

    ArmyGroupMain::current()->setTabSelect(ArmyGroupMain::kInfoTab);
    settled();
    // Leaving the tab ends the search, which is why the next showing asks for the plain list
    // again.
    EXPECT_FALSE(ArmyGroupMain::current()->list()->searching());
    guildRequests();
    ArmyGroupMain::current()->setTabSelect(ArmyGroupMain::kListTab);
    settled();
    EXPECT_EQ(guildRequests(), (Strings{"noOpenGuildList"}));
    EXPECT_EQ(server().tcpRequests().back().data["nowPage"], 1);
    EXPECT_EQ(names()[0], "钢铁兄弟会");
    closeMain();
}

}  // namespace
