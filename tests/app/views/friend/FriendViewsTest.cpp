// The friends window and the role card on recorded requests: the list and
// its numbers, the search that always shows a stranger, add and remove
// bringing the friend list back, the card's mail and its release on close;
// the chat window's address pop-up: the block list over the chat link, the
// address book over the game link without the wait layer, removals, and the
// count text written only by list replies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/net/ChatServer.h"
#include "app/support/UiKitFixture.h"
#include "app/views/chat/ChatAddress.h"
#include "app/views/friend/FriendMainView.h"
#include "app/views/friend/RoleInfoView.h"
#include "app/views/mail/MailWriteView.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "engine/TextField.h"

namespace {

using engine::Json;

// One player record as the tests' friend and search replies carry it. The default combat of 12345
// is above a thousand so that its short form differs from the whole number; level 12 is what the
// expected "LV2" texts are formatted with.
Json vo(int64_t fid, const std::string& name, int64_t combat = 12345) {
    return {{"fid", fid}, {"fname", name}, {"lv", 12}, {"warLv", 2}, {"combat", combat}, {"icon", 3}};
}

// Keeps the two links apart: game link requests land in the base fixture's sent list and are
// answered by name, while chat link requests are caught in chat and answered by calling the stored
// handler.
class FriendViewsTest : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
        scene = engine::Director::getInstance().getRunningScene();
        // The sink keeps the handler instead of calling it, so a test chooses when the reply comes
        // and what it holds. It captures this, so it must not outlive the fixture.
        ChatServer::setSink([this](const std::string& m, const Json& d, ChatServer::ChatHandler h) {
            chat.push_back({m, d, std::move(h)});
        });
    }
    void TearDown() override {
        // Cleared first, because the sink holds a pointer to this fixture and would write to a
        // dead object after the test.
        ChatServer::setSink({});
        while (PromptView::currentPage()) PromptView::destroyLast();
        // Null when a test never opened the friends window, as in the address pop-up test. The
        // node leaves its parent before the last pointer here is dropped.
        if (window) window->removeFromParent();
        window.reset();
        clearGameTables();
        UiKitFixture::TearDown();
    }
    // Opening must send the request by itself; the reply then fills two rows, Ann with fid 2 and
    // Bo with fid 3. An ASSERT in a helper leaves only the helper, so the calling test goes on
    // after a failure here.
    void open() {
        window = FriendMainView::open(scene);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(lastSent("getFriendList"), nullptr);
        answer("getFriendList", Json{{"friends", Json::array({vo(2, "Ann"), vo(3, "Bo", 800)})}, {"nowCount", 2}});
        advance(0.6);
    }
    // Reads the names from the row widgets in list order, so a comparison covers what is shown and
    // its order.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& r : window->list()->getItems()) out.push_back(textNamed(r, "text_player_name"));
        return out;
    }
    // Taps a row and returns the card that opens on the window, or null if none did. The list is
    // laid out first so that the tap finds the row at its final place. The row index is not
    // checked, so it must be below the number of rows.
    std::shared_ptr<RoleInfoView> card(size_t row) {
        window->list()->refreshView();
        tap(window->list()->getItems()[row]);
        return std::dynamic_pointer_cast<RoleInfoView>(window->getChildByName("RoleInfoView"));
    }
    // One caught chat request. The handler stays callable, so a test may answer the same request
    // twice.
    struct ChatAsk {
        std::string method;
        Json data;
        ChatServer::ChatHandler handler;
    };
    engine::NodePtr scene;
    std::shared_ptr<FriendMainView> window;
    // Oldest request first, so chat[0] is the one sent when the pop-up opens.
    std::vector<ChatAsk> chat;
};

TEST_F(FriendViewsTest, TheListShowsLevelAndShortCombatAndTheCardTheWholeNumber) {
    open();
    EXPECT_EQ(names(), (std::vector<std::string>{"Ann", "Bo"}));
    auto first = window->list()->getItems()[0];
    EXPECT_EQ(textNamed(first, "text_rank"), StringRes::format("LV2", 12));
    // 12345 / 1000 is 12.345, shown with one decimal as 12.3K; Bo's 800 is below a thousand and
    // stays whole.
    EXPECT_EQ(textNamed(first, "text_attack"), "12.3K");
    EXPECT_EQ(textNamed(window->list()->getItems()[1], "text_attack"), "800");
    auto c = card(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(textNamed(c, "text_attack_info"), "12345");
    // rfind from position 0 that returns 0 means "starts with", so whatever follows the level in
    // this text is left open.
    EXPECT_EQ(textNamed(c, "text_player_info").rfind("Ann(" + StringRes::format("LV2", 12), 0), 0u);
    // A card opened from the friend list offers removal and no adding; the search test expects the
    // reverse.
    EXPECT_FALSE(c->ui().find("btn_add")->isVisible());
    EXPECT_TRUE(c->ui().find("btn_remove")->isVisible());
    c->mail();
    // The local pointer c keeps the card alive, so its missing parent can still be read after it
    // closed.
    EXPECT_EQ(c->getParent(), nullptr) << "the card closes first";
    auto composer = std::dynamic_pointer_cast<MailWriteView>(window->getChildByName("MailWriteView"));
    ASSERT_NE(composer, nullptr);
    EXPECT_EQ(composer->field("tf_receiver")->getString(), "Ann");
}

TEST_F(FriendViewsTest, ASearchShowsAStrangerAndAnAddBringsTheFriendListBack) {
    open();
    // Forgets the opening's requests, so that lastSent can only find what the search sends.
    sent.clear();
    window->search("Ann");
    ASSERT_NE(lastSent("searchFriend"), nullptr);
    EXPECT_EQ(lastSent("searchFriend")->data, (Json{{"name", "Ann"}}));
    // The search reply is one bare player record, not a "friends" array.
    answer("searchFriend", vo(2, "Ann"));
    EXPECT_EQ(names(), (std::vector<std::string>{"Ann"}));
    EXPECT_FALSE(window->showsFriends());
    auto c = card(0);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->ui().find("btn_add")->isVisible()) << "a search result is a stranger, even a friend";
    EXPECT_FALSE(c->ui().find("btn_remove")->isVisible());
    c->add();
    EXPECT_EQ(lastSent("addFriend")->data, (Json{{"fid", 2}}));
    answer("addFriend", Json{{"state", 0}});
    EXPECT_NE(c->getParent(), nullptr) << "another state keeps the card";
    // The same request is answered again, now with state 1: its "friends" array replaces the
    // search result and turns the window back to showing friends.
    answer("addFriend", Json{{"state", 1}, {"friends", Json::array({vo(2, "Ann"), vo(3, "Bo"), vo(4, "Cy")})}});
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"Ann", "Bo", "Cy"}));
    EXPECT_TRUE(window->showsFriends());

    window->search("nobody");
    // A fid of 0 means no player was found: the list is emptied and no blank row is added.
    answer("searchFriend", Json{{"fid", 0}});
    EXPECT_TRUE(names().empty());
}

TEST_F(FriendViewsTest, RemovingAsksFirstAndCancellingSendsNothing) {
    open();
    auto c = card(1);
    // Cleared once the card is open, so the later check for an empty list covers just the question
    // and its cancelling.
    sent.clear();
    c->askRemove();
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("delete_friend"));
    tapDialogAt("Button_cancel");
    EXPECT_TRUE(sent.empty());
    EXPECT_NE(c->getParent(), nullptr);
    c->askRemove();
    tapDialogAt("Button_ok");
    ASSERT_NE(lastSent("delFriend"), nullptr);
    // Row 1 is Bo, so the id sent must be 3.
    EXPECT_EQ(lastSent("delFriend")->data, (Json{{"fid", 3}}));
    answer("delFriend", Json{{"state", 1}, {"friends", Json::array({vo(2, "Ann")})}});
    EXPECT_EQ(c->getParent(), nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"Ann"}));
}

TEST_F(FriendViewsTest, AClosedFriendsWindowIsReleasedAndTheNextOpeningAsksAgain) {
    open();
    // A weak pointer watches the window without keeping it alive.
    std::weak_ptr<FriendMainView> first = window;
    window->close();
    advance(1.0);
    EXPECT_EQ(FriendMainView::current(), nullptr);
    // The fixture's own strong pointer has to go before expired() can tell whether anything else
    // still holds the window.
    window.reset();
    EXPECT_TRUE(first.expired()) << "released, not kept hidden";
    sent.clear();
    open();
    // The released window locks to null, so this compares the new window with null; the repeated
    // request is checked inside open().
    EXPECT_NE(window, first.lock());
}

TEST_F(FriendViewsTest, TheAddressPopUpAsksEachPageOnItsOwnLinkAndCountsOnlyOnLists) {
    auto holder = engine::Node::create();
    scene->addChild(holder);
    auto pop = ChatAddress::open(holder);
    ASSERT_NE(pop, nullptr);
    ASSERT_EQ(chat.size(), 1u);
    EXPECT_EQ(chat[0].method, "showShield");
    EXPECT_EQ(lastSent("getFriendList"), nullptr) << "the block list goes over the chat link";
    chat[0].handler(
        Json{{"shieldVOs", Json::array({{{"shieldId", 7}, {"name", "Loud"}}, {{"shieldId", 8}, {"name", "Spam"}}})},
             {"nowCount", 2},
             {"allCount", 30}});
    EXPECT_EQ(pop->list(1)->getItems().size(), 2u);
    EXPECT_EQ(textNamed(pop, "text_total"), "2/30");
    // The tab of the page being shown is disabled.
    EXPECT_FALSE(pop->ui().find<engine::Button>("tab_block_list")->isEnabled());

    // Removing a blocked player: the question, then the chat link's request.
    pop->list(1)->refreshView();
    tap(pop->list(1)->getItems()[0]->seekNodeByName("btn_remove"));
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("chat_address5"));
    tapDialogAt("Button_ok");
    ASSERT_EQ(chat.size(), 2u);
    EXPECT_EQ(chat[1].method, "unShieldChatPlayer");
    // The first row came with shieldId 7, which goes back under the key unshieldId.
    EXPECT_EQ(chat[1].data, (Json{{"unshieldId", 7}}));
    // This reply carries no list, so the single remaining row shows that the pop-up took the
    // removed one out by itself.
    chat[1].handler(Json{{"state", 1}});
    EXPECT_EQ(pop->list(1)->getItems().size(), 1u);
    EXPECT_EQ(textNamed(pop, "text_total"), "2/30") << "a removal leaves the count";

    // Answering the first request again plays a list reply that has counts but no rows.
    chat[0].handler(Json{{"nowCount", 1}, {"allCount", 30}});
    EXPECT_EQ(pop->list(1)->getItems().size(), 1u) << "no shieldVOs: the rows stay";
    EXPECT_EQ(textNamed(pop, "text_total"), "1/30");

    // The address book is asked for only when its page is chosen; until here no getFriendList was
    // sent.
    pop->setSelectedPage(2);
    ASSERT_NE(lastSent("getFriendList"), nullptr);
    EXPECT_FALSE(lastSent("getFriendList")->isShowUI) << "the address book asks without the wait layer";
    EXPECT_FALSE(pop->list(1)->isVisible());
    answer("getFriendList", Json{{"friends", Json::array({vo(2, "Ann")})}, {"nowCount", 1}, {"allCount", 50}});
    EXPECT_EQ(pop->list(2)->getItems().size(), 1u);
    EXPECT_EQ(textNamed(pop, "text_total"), "1/50");
    pop->list(2)->refreshView();
    sent.clear();
    tap(pop->list(2)->getItems()[0]->seekNodeByName("btn_remove"));
    EXPECT_EQ(dialogTextAt("Text_content"), StringRes::text("chat_address6"));
    tapDialogAt("Button_cancel");
    EXPECT_TRUE(sent.empty());
    tap(pop->list(2)->getItems()[0]->seekNodeByName("btn_remove"));
    tapDialogAt("Button_ok");
    ASSERT_NE(lastSent("delFriend"), nullptr);
    EXPECT_FALSE(lastSent("delFriend")->isShowUI);
    // Here the reply does bring a list, an empty one, and it clears the rows. It has no counts, so
    // the text stays 1/50.
    answer("delFriend", Json{{"state", 1}, {"friends", Json::array()}});
    EXPECT_TRUE(pop->list(2)->getItems().empty());
    EXPECT_EQ(textNamed(pop, "text_total"), "1/50");
    tap(pop->ui().find("btn_close"));
    EXPECT_EQ(pop->getParent(), nullptr);
    holder->removeFromParent();
}

}  // namespace
