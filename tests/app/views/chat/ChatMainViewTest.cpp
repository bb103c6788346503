/*
 * Checks the chat window from both ends: lines that arrive as server frames, and lines the player
 * sends and gets back as an echo. A frame goes through ChatServer::receive to the one ChatMainView
 * of the session, which keeps lines and rows for tab 1 (world), 2 (army group) and 3 (private) and
 * copies the lines of 2 and 3 to the world list. The window is made by the first line or by
 * getInstanse() and collects lines while hidden. What is pushed can be checked at once, whereas
 * anything that goes over the link has to be pumped for.
 */
#include "app/views/chat/ChatMainView.h"

#include <gtest/gtest.h>

#include "app/cfg/CommonColorCfg.h"
#include "app/cfg/ResIconCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/gMilitary_rank.h"
#include "app/scenes/CityFixture.h"
#include "app/views/armygroup/ArmyGroupOpeners.h"
#include "app/views/chat/ChatServer.h"
#include "app/views/public/ViewManager.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "engine/TextField.h"

namespace {

using engine::Json;

// The demo role (钢铁指挥官, id 10001, army group 301) in its city, its chat
// link logged in; lines arrive as the chat server's frames.
class ChatMainViewTest : public CityFixture {
protected:
    // The login is answered over the link some time after the city is entered, so the tests begin
    // when it is complete.
    void SetUp() override {
        CityFixture::SetUp();
        city = enter();
        ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
    }
    // Hands the frame straight to the receiver without the network, so the row is there when the
    // call returns.
    static void push(const Json& line) { ChatServer::receive("chat", Json{{"code", 1}, {"data", line}}); }
    // Makes a line from another player, id 20001, while the player is 10001. Fields in the last
    // argument replace those of the same name or are added, such as toName for a private line.
    static Json line(int channel, const std::string& content, Json more = Json::object()) {
        Json l{{"fromId", 20001}, {"fromName", "Raven"}, {"channel", channel}, {"type", 1},
               {"content", content},  {"time", "12:30"},  {"job", 3},          {"warLv", 2},
               {"vip", 0}};
        l.update(more);
        return l;
    }
    // Null until a first line or getInstanse() has made the window.
    static std::shared_ptr<ChatMainView> chat() { return ChatMainView::current(); }
    // Row 0 is the oldest line. A missing window list or an index past the end gives null.
    static engine::NodePtr row(int tab, size_t i) {
        auto l = chat()->list(tab);
        return l && i < l->getItemCount() ? l->getItem(static_cast<long>(i)) : nullptr;
    }
    // A null row or a node that is no picture gives a text that matches no path, so the comparison
    // fails and nothing crashes.
    static std::string iconOf(const engine::NodePtr& row, const char* name = "icon_soldier") {
        auto iv = std::dynamic_pointer_cast<engine::ImageView>(row ? row->seekNodeByName(name) : nullptr);
        return iv ? iv->getTextureName() : "<none>";
    }
    std::shared_ptr<WorldScene> city;
};

TEST_F(ChatMainViewTest, EachListKeepsThirtyRowsAndTheWorldListCountsTheCopies) {
    EXPECT_EQ(chat(), nullptr) << "made by the first line";
    for (int i = 1; i <= 25; ++i) push(line(1, "w" + std::to_string(i)));
    // In all 56 lines reach the world list, which keeps 30, so the oldest 26 go: w1 to w25 and g1.
    // The army-group list gets 31 and drops g1 alone.
    for (int i = 1; i <= 31; ++i) push(line(2, "g" + std::to_string(i)));
    ASSERT_NE(chat(), nullptr);
    const auto& world = chat()->lines(1);
    ASSERT_EQ(world.size(), 30u);
    EXPECT_EQ(chat()->list(1)->getItemCount(), 30u);
    EXPECT_EQ(world.front().content, "g2");  // every world line and the first army-group copy went
    EXPECT_EQ(world.back().content, "g31");
    ASSERT_EQ(chat()->lines(2).size(), 30u);
    EXPECT_EQ(chat()->lines(2).front().content, "g2");
    EXPECT_EQ(chat()->list(2)->getItemCount(), 30u);
    EXPECT_TRUE(chat()->lines(3).empty());
}

TEST_F(ChatMainViewTest, ALineLandsInItsListAndAsAWorldCopyWithTheIconsOfBoth) {
    push(line(2, "leader here", {{"job", 1}}));
    push(line(3, "psst", {{"toName", "钢铁指挥官"}}));
    push(line(1, "hello"));
    // One line gets two different icons: its own list shows the sender's job, here 1 for the
    // leader, while the world copy below shows the channel it came from.
    EXPECT_EQ(iconOf(row(2, 0)), ResIconCfg::path("icon_leader"));
    EXPECT_EQ(iconOf(row(3, 0)), "pic/chat/btn/btn_friend.png");
    EXPECT_EQ(iconOf(row(1, 0)), "pic/chat/btn/btn_alliance.png");
    EXPECT_EQ(iconOf(row(1, 1)), "pic/chat/btn/btn_friend.png");
    EXPECT_EQ(iconOf(row(1, 2)), "pic/chat/btn/btn_world.png");
    EXPECT_EQ(textNamed(row(2, 0), "text_member"), "Raven");
    EXPECT_EQ(textNamed(row(1, 0), "text_time"), "12:30");
    EXPECT_EQ(ChatMainView::getColorFromChannel(2, 1), CommonColor::Blue);
    EXPECT_EQ(ChatMainView::getColorFromChannel(3, 1), CommonColor::Purple);
    EXPECT_EQ(ChatMainView::getColorFromChannel(1, 3), CommonColor::Orange);
}

TEST_F(ChatMainViewTest, PrivateNamesShowMeByIdWhereTheLineHasOne) {
    const std::string me = StringRes::text("me");
    struct Case {
        Json more;
        std::string shown;
    };
    // The sender has an id and is recognised by it; the receiver comes as a bare name, so that is
    // matched with the player's name. The third case has the player's name under id 20002 and is
    // therefore written out.
    const Case cases[] = {
        {{{"fromId", 10001}, {"fromName", "钢铁指挥官"}, {"toName", "Raven"}},
         StringRes::format("chat_to", me, "Raven")},
        {{{"toName", "钢铁指挥官"}}, StringRes::format("chat_to", "Raven", me)},
        // Another player who took the same name is not the player.
        {{{"fromId", 20002}, {"fromName", "钢铁指挥官"}, {"toName", "Raven"}},
         StringRes::format("chat_to", "钢铁指挥官", "Raven")},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The rows pile up in the same list, so row i belongs to case i.
        push(line(3, "x", cases[i].more));
        EXPECT_EQ(textNamed(row(3, i), "text_member"), cases[i].shown) << i;
    }
}

TEST_F(ChatMainViewTest, LinesThatCameWhileClosedAreThereOnOpenAndTheTabStays) {
    push(line(1, "early"));
    push(line(3, "private early"));
    auto view = chat();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isVisible());
    EXPECT_FALSE(view->isOpen());
    // The tab is chosen while the window is still hidden, and opening must not set it back to 1.
    view->selectLabel(3);
    view->open();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->CurLabIndex(), 3);
    // The world line and the copy of the private one.
    EXPECT_EQ(view->list(1)->getItemCount(), 2u);
    EXPECT_EQ(view->list(3)->getItemCount(), 1u);
    view->close();
    // The window stays visible for a moment while it closes.
    advance(0.5);
    EXPECT_FALSE(view->isVisible());
    push(line(1, "while closed"));
    view->open();
    EXPECT_EQ(view->lines(1).back().content, "while closed");
    EXPECT_EQ(ChatMainView::getInstanse(), view) << "one window a session";
}

TEST_F(ChatMainViewTest, TheArmyGroupTabWithoutAnArmyGroupOpensTheJoinDialogAndStaysOnTheWorld) {
    pd()->setBasicField("guildId", 0);
    auto view = ChatMainView::getInstanse();
    view->open();
    // From tab 1 the next would be 2, but without an army group the switch is refused and a dialog
    // is put on the window.
    view->nextLab();
    EXPECT_EQ(view->CurLabIndex(), 1);
    EXPECT_NE(view->getChildByName("layer_chat_army_group_unlock"), nullptr);
    EXPECT_TRUE(view->list(1)->getParent()->isVisible());
    pd()->setBasicField("guildId", 301);
    // With the group back, the steps go 1 to 2, then 3, then 1 again.
    view->nextLab();
    EXPECT_EQ(view->CurLabIndex(), 2);
    view->nextLab();
    view->nextLab();
    EXPECT_EQ(view->CurLabIndex(), 1) << "3 wraps to 1";
}

TEST_F(ChatMainViewTest, PriveteChatOpensOnThePrivateTabWithTheName) {
    auto view = ChatMainView::getInstanse();
    view->priveteChat("Raven");
    EXPECT_TRUE(view->isOpen());
    EXPECT_EQ(view->CurLabIndex(), 3);
    EXPECT_EQ(view->recipient()->getString(), "Raven");
    view->selectLabel(1);
    // The window is open on another tab here; the call has to switch it and replace the earlier
    // name.
    view->priveteChat("Owl");
    EXPECT_EQ(view->CurLabIndex(), 3);
    EXPECT_EQ(view->recipient()->getString(), "Owl");
    // The army-group member card's chat button comes the same way.
    view->close();
    ArmyGroupOpeners::privateChat("Lynx");
    EXPECT_TRUE(view->isOpen());
    EXPECT_EQ(view->CurLabIndex(), 3);
    EXPECT_EQ(view->recipient()->getString(), "Lynx");
}

TEST_F(ChatMainViewTest, SendingNeedsTextAndALinkAndTheLineShowsWhenTheServerEchoesIt) {
    auto view = ChatMainView::getInstanse();
    view->open();
    // With an empty input a prompt comes up and no request leaves.
    view->sendInput();
    EXPECT_NE(PromptView::currentPage(), nullptr);
    EXPECT_EQ(requestsOf("ChatAction", "sendMsg").size(), 0u);
    PromptView::destroyLast();

    ChatServer::disconect();
    view->input()->setString("kept");
    view->sendInput();
    // Without a link the text stays in the input, so the player does not lose it; the same text is
    // sent further down.
    EXPECT_EQ(view->input()->getString(), "kept");
    ASSERT_FALSE(toasts().empty());
    EXPECT_EQ(toasts().back(), StringRes::text("chat_not_connected"));

    ChatServer::conect();
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
    view->priveteChat("见习指挥官");
    view->sendInput();
    EXPECT_EQ(view->input()->getString(), "");
    // Sending clears the input at once, but the row comes from the server's echo, so the link has
    // to be pumped before the list is read.
    ASSERT_TRUE(pumpUntil([&] { return !view->lines(3).empty(); }));
    EXPECT_EQ(view->lines(3).back().content, "kept");
    EXPECT_EQ(textNamed(row(3, 0), "text_member"), StringRes::format("chat_to", StringRes::text("me"), "见习指挥官"));
    EXPECT_EQ(requestsOf("ChatAction", "sendMsg").back().data["toName"], "见习指挥官");
}

TEST_F(ChatMainViewTest, TheVipBadgeAndTheRankFollowCheckedNumbers) {
    // The rank icons are checked against this table, so it must be loaded before the lines arrive.
    ASSERT_TRUE(gMilitary_rank::table.load());
    push(line(1, "a", {{"vip", 3}, {"warLv", 4}}));
    push(line(1, "b", {{"vip", 0}}));
    // A vip that comes as text is not taken for a number, and rank 999 is not in the table; both
    // icons are hidden and no picture path is made from such values.
    push(line(1, "c", {{"vip", "3"}, {"warLv", 999}}));
    EXPECT_TRUE(row(1, 0)->seekNodeByName("icon_vip")->isVisible());
    EXPECT_EQ(iconOf(row(1, 0), "icon_vip"), "pic/vip/icon/icon_vip_3.png");
    EXPECT_EQ(iconOf(row(1, 0), "icon_military_rank"), "res/pic/player/level/icon_military_rank_4.png");
    EXPECT_FALSE(row(1, 1)->seekNodeByName("icon_vip")->isVisible());
    EXPECT_FALSE(row(1, 2)->seekNodeByName("icon_vip")->isVisible());
    EXPECT_FALSE(row(1, 2)->seekNodeByName("icon_military_rank")->isVisible());
}

TEST_F(ChatMainViewTest, RowTapsOpenTheCardOrGrabTheRedPacket) {
    push(line(1, "tap me"));
    // Sender -200 is the system. Type 6 with a redpacketId is a packet to grab, type 5 a plain
    // notice; the row's tap behaves accordingly.
    push(Json{{"fromId", -200}, {"fromName", "System"}, {"channel", 1}, {"type", 6}, {"content", "notice"},
              {"redpacketId", 77}});
    push(Json{{"fromId", -200}, {"fromName", "System"}, {"channel", 1}, {"type", 5}, {"content", "notice"}});
    auto view = chat();
    view->open();
    advance(0.5);
    tap(row(1, 0));
    auto card = view->getChildByName("layer_chat_character_else_info");
    ASSERT_NE(card, nullptr);
    // The card would lie over the rows tapped next.
    card->removeFromParent();
    int state = 1;
    // The handler holds state by reference, so changing the variable later changes the reply
    // without registering it again.
    server().setHandler("ActivityRedpacketAction", "getActivityRedpacket", [&state](const devserver::TcpRequest&) {
        return devserver::Reply::ok({{"state", state}, {"dgold", 50}});
    });
    const size_t before = toasts().size();
    tap(row(1, 1));
    ASSERT_TRUE(pumpUntil([&] { return toasts().size() == before + 1; }));
    EXPECT_EQ(toasts().back(), StringRes::format("activity_descript_21", "50"));
    EXPECT_EQ(requestsOf("ActivityRedpacketAction", "getActivityRedpacket").back().data["redpacketId"], 77);
    state = 0;  // nothing to grab: no word
    tap(row(1, 1));
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("ActivityRedpacketAction", "getActivityRedpacket").size() == 2; }));
    // That a toast does not come can only be seen after waiting, so a few more rounds run once the
    // second request has arrived.
    for (int i = 0; i < 5; ++i) pumpUntil([] { return false; }, 1);
    EXPECT_EQ(toasts().size(), before + 1);
    tap(row(1, 2));  // a plain system line does nothing
    EXPECT_EQ(requestsOf("ActivityRedpacketAction", "getActivityRedpacket").size(), 2u);
    EXPECT_EQ(iconOf(row(1, 1)), ChatMainView::kSystemIcon);
    EXPECT_FALSE(row(1, 1)->seekNodeByName("icon_military_rank")->isVisible());
}

TEST_F(ChatMainViewTest, TheLittlePanelShowsTheNewestLineAndSystemLinesResolveTheirKeys) {
    auto little = city->getChildByName(ChatServer::kLittleName);
    ASSERT_NE(little, nullptr);
    ASSERT_NE(city->getChildByName(ChatServer::kTopBtnName), nullptr);
    // A chatInfos frame brings several lines at once, and the panel shows the last of them.
    ChatServer::receive("chatInfos", Json{{"data", {{"infos", Json::array({line(1, "first"), line(2, "second")})}}}});
    EXPECT_EQ(textNamed(little, "text_chat"), "Raven:second");
    // The content is cut at each "@" and the parts are looked up as string keys: "ok" and "notice"
    // become their texts, while " Raven " has no key and stays, spaces included.
    push(Json{{"fromId", -200}, {"fromName", "System"}, {"channel", 1}, {"type", 5}, {"content", "ok@ Raven @notice"}});
    EXPECT_EQ(textNamed(little, "text_chat"), "System:" + StringRes::text("ok") + " Raven " + StringRes::text("notice"));
    // A player's "@" chain is shown as typed.
    push(line(1, "ok@notice"));
    EXPECT_EQ(textNamed(little, "text_chat"), "Raven:ok@notice");
}

TEST_F(ChatMainViewTest, TheFloatingButtonShowsWhileAnotherWindowIsOpen) {
    auto button = city->getChildByName(ChatServer::kTopBtnName);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isVisible());
    // A bare node is enough, since the button goes by what ViewManager holds as open.
    auto window = engine::Node::create();
    city->addChild(window);
    ViewManager::OpenView(window);
    EXPECT_TRUE(button->isVisible());
    ViewManager::CloseView(window);
    EXPECT_FALSE(button->isVisible());
    // The chat window open and registered hides it over the other window.
    ViewManager::OpenView(window);
    auto view = ChatMainView::getInstanse();
    view->open();
    ViewManager::OpenView(view);
    EXPECT_FALSE(button->isVisible());
    // The chat window is now the one left registered, and it does not bring the button back.
    ViewManager::CloseView(window);
    EXPECT_FALSE(button->isVisible());
}

}  // namespace
