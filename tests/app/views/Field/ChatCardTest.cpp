/*
 * Tests the player cards opened from a chat line and the army group notice with its join gift.
 * Taps drive the real nodes, and requests are caught on two separate paths: `sent` for the game
 * socket and `chatSent` for the chat link. The tests then hand a reply back and look at the card,
 * the toast and the player data. The last fixture repeats the block request against the devserver,
 * where replies arrive only while the loop is pumped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/data/chatJunTuan.h"
#include "app/data/gGuildgift.h"
#include "app/scenes/CityFixture.h"
#include "app/views/kit/CityView.h"
#include "app/unit/PlayerData.h"
#include "app/views/Field/ManyDialogInfo.h"
#include "app/views/armygroup/ArmyGroupApply.h"
#include "app/views/buff/BuffWindowFixture.h"
#include "app/views/chat/ChatServer.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"

namespace {

using engine::Json;
using engine::NodePtr;

// One request caught on its way to the chat link. The handler is kept so a test can play the
// server and call it with a reply of its choice.
struct ChatSent {
    std::string method;
    Json data;
    ChatServer::ChatHandler handler;
};

// The viewer is player 7 with avatar 2; chat requests are recorded in `chatSent`.
class ChatCardTest : public BuffWindowFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, as the scene and the player data used below rest on it.
        BuffWindowFixture::SetUp();
        gGuildgift::load();
        chatJunTuan::load();
        gWorldScene = scene();
        ChatServer::setSink([this](const std::string& m, const Json& d, ChatServer::ChatHandler h) {
            chatSent.push_back({m, d, std::move(h)});
        });
        player({});
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it must go before the fixture does;
        // otherwise a later chat request would write into a dead object.
        ChatServer::setSink({});
        gWorldScene.reset();
        PromptView::destroyLast();
        gGuildgift::clear();
        chatJunTuan::clear();
        BuffWindowFixture::TearDown();
    }
    // Writes a complete record each time, with `extra` laid over the defaults, so a gift taken or
    // gold gained in an earlier pass is gone. The default player has no group, an unclaimed gift
    // and a centre of level 5. The building list is replaced as well and holds just this centre.
    void player(const Json& extra, long long centreLv = 5) {
        Json record{{"playerId", 7}, {"icon", 2},      {"lv", 30},         {"gold", 100},
                    {"guildId", 0},  {"guildgift", 0}, {"commandBook", 12}};
        for (auto& [k, v] : extra.items()) record[k] = v;
        setPlayerRecord(record);
        BaseBuildVO centre;
        centre.templateId = 1;
        centre.buildLv = centreLv;
        PlayerData::getInstanse()->baseBuild = {centre};
    }
    // A chat line as the card receives it. The writer's id decides which card opens: 7 is the
    // viewer, any other id is another player.
    static Json line(long long fromId) {
        return {{"fromId", fromId}, {"fromName", "Raven"}, {"lv", 40}, {"warLv", 2},
                {"combat", 56789},  {"guildName", "Iron"}, {"type", 1}};
    }
    NodePtr card(long long fromId) {
        auto c = ManyDialogInfo::chatplayerInfo(line(fromId));
        // ASSERT cannot be used in a function that returns a value, so a null card is reported
        // here and the node is added only when there is one.
        EXPECT_NE(c, nullptr);
        if (c) scene()->addChild(c);
        return c;
    }
    NodePtr notice() {
        auto n = ManyDialogInfo::chatNoticeJunTuan();
        EXPECT_NE(n, nullptr);
        if (n) scene()->addChild(n);
        return n;
    }
    // Another player's card, its button tapped and the question answered with OK.
    NodePtr confirmOnCard(const char* button, const std::string& question) {
        auto root = card(90);
        // The order matters: the tap opens the question, and only OK sends the request. The card
        // is returned still waiting for its reply.
        tap(root->seekNodeByName(button));
        EXPECT_EQ(dialogTextAt("img_bg/Text_content"), question);
        tapDialogAt("img_bg/Button_ok");
        return root;
    }
    std::shared_ptr<engine::Button> giftButton(const NodePtr& n) {
        return engine::nodeCast<engine::Button>(n->seekNodeByName("btn_gift"));
    }
    std::vector<ChatSent> chatSent;
};

TEST_F(ChatCardTest, OwnAndOtherCardsShowTheLinesData) {
    struct Case {
        long long fromId;
        const char* root;
        bool actions;
    };
    // Id 7 is the viewer's own player id, so that card must lack the four buttons that act on
    // somebody else.
    const Case cases[] = {{7, "layer_chat_character_info", false}, {90, "layer_chat_character_else_info", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        auto root = card(c.fromId);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getName(), c.root);
        EXPECT_EQ(textNamed(root, "text_name"), "Raven");
        EXPECT_EQ(textNamed(root, "text_lev"), "(Lv.40上等兵)");  // rank 2, no space
        EXPECT_EQ(textNamed(root, "text_fighting"), "56789");
        EXPECT_EQ(textNamed(root, "text_army_group_name"), "Iron");
        // The avatar is the viewer's own (avatar 2), not the writer's.
        auto avatar = engine::nodeCast<engine::ImageView>(root->seekNodeByName("icon_avator"));
        ASSERT_NE(avatar, nullptr);
        EXPECT_EQ(avatar->getTextureName(), "pic/startup/login/icon/icon_avatar_2.png");
        for (const char* name : {"btn_write_email", "btn_chat_privite", "btn_block", "btn_address_book"}) {
            // The lookup gives null for a name that is not in the tree, so one comparison covers
            // both the present and the absent buttons.
            EXPECT_EQ(root->seekNodeByName(name) != nullptr, c.actions) << name;
        }
        tap(root->seekNodeByName("btn_close"));
        EXPECT_EQ(root->getParent(), nullptr);
    }
    // Opening and closing a card sends nothing on either path.
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(chatSent.empty());
}

TEST_F(ChatCardTest, TheLayoutsHaveTheNamesTheCodeUses) {
    // Both cards are filled through these names, and a name missing from a layout shows up only as
    // a null node at run time. The two lists differ in the panel name and the four action buttons.
    const std::vector<std::string> data = {
        "panel_character",    "btn_common_green", "icon_avator",          "text_name", "text_lev",
        "icon_military_rank", "text_fighting",    "text_army_group_name", "btn_close"};
    auto other = data;
    for (const char* n :
         {"panel_character_else_info", "btn_write_email", "btn_chat_privite", "btn_block", "btn_address_book"})
        other.push_back(n);
    auto own = data;
    own.push_back("panel_character_info");
    EXPECT_TRUE(engine::LayoutLoader::missingNames(ManyDialogInfo::kChatOwnCardLayout, own).empty());
    EXPECT_TRUE(engine::LayoutLoader::missingNames(ManyDialogInfo::kChatOtherCardLayout, other).empty());
    EXPECT_TRUE(engine::LayoutLoader::missingNames(
                    ManyDialogInfo::kChatNoticeLayout,
                    {"panel_mask", "panel_army_group", "listview_army_group", "panel_header", "btn_gift", "btn_close",
                     "btn_join", "btn_create", "text_name", "text_desc"})
                    .empty());
    EXPECT_TRUE(engine::LayoutLoader::missingNames(
                    ManyDialogInfo::kTaskRewardLayout,
                    {"SwallowLayer", "Image_1", "Text_1", "Image_2", "Text_2", "Panel_1", "Panel_2"})
                    .empty());
}

TEST_F(ChatCardTest, BlockGoesOnTheChatLinkAndClosesOnlyOnStateOne) {
    // State 0 goes first, so its check for no toast runs before a toast with this text has been
    // shown.
    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        // The checks below use index 0, so the request of the pass before must be gone.
        chatSent.clear();
        auto root = confirmOnCard("btn_block", "确定屏蔽玩家Raven的聊天吗？");
        ASSERT_EQ(chatSent.size(), 1u);
        EXPECT_EQ(chatSent[0].method, "shieldChatPlayer");
        EXPECT_EQ(chatSent[0].data, Json({{"shieldId", 90}, {"shieldName", "Raven"}}));
        EXPECT_TRUE(sent.empty());  // nothing on the game socket
        // Until this call nothing has answered; closing and the toast hang on the reply and not on
        // the tap.
        chatSent[0].handler(Json{{"state", state}});
        EXPECT_EQ(root->getParent() == nullptr, state == 1);
        EXPECT_EQ(toastShown("已屏蔽Raven"), state == 1);
        // After state 0 the card is still in the scene and would lie under the next one.
        root->removeFromParent();
    }
}

TEST_F(ChatCardTest, AddFriendHasNoWaitLayerAndKeepsTheCard) {
    for (int state : {0, 1}) {
        SCOPED_TRACE(state);
        sent.clear();
        auto root = confirmOnCard("btn_address_book", "确定添加Raven为好友吗？");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].action, "FriendAction");
        EXPECT_EQ(sent[0].method, "addFriend");
        EXPECT_EQ(sent[0].data, Json({{"fid", 90}}));
        // A false flag means the request goes out without blocking the screen, so the player can
        // go on using the card.
        EXPECT_FALSE(sent[0].isShowUI);
        answer(0, {{"state", state}});
        // Unlike a block, a successful friend request leaves the card open; only the toast tells
        // the two states apart.
        EXPECT_NE(root->getParent(), nullptr);
        EXPECT_EQ(toastShown("已向Raven发送好友申请"), state == 1);
        root->removeFromParent();
    }
    EXPECT_TRUE(chatSent.empty());
}

TEST_F(ChatCardTest, TheNoticeListsTheFiveRows) {
    auto n = notice();
    auto list = engine::nodeCast<engine::ListView>(n->seekNodeByName("listview_army_group"));
    ASSERT_NE(list, nullptr);
    // The count must hold before item 4 is read below.
    ASSERT_EQ(list->getItemCount(), 5u);
    EXPECT_EQ(textNamed(list->getItem(0), "text_name"), "军团是什么");
    EXPECT_EQ(textNamed(list->getItem(4), "text_name"), "军团商店");
    EXPECT_EQ(textNamed(list->getItem(4), "text_desc"), "用军团贡献兑换稀有道具。");
}

TEST_F(ChatCardTest, TheGiftButtonFollowsTheCentreTheGroupAndTheGift) {
    struct Case {
        long long centreLv, guildId, guildgift;
        bool enabled, shakes;
    };
    // The button works when the centre has level 5 or more and the gift is not yet taken; the
    // group plays no part in that. It shakes only when a group is there too: {5, 0, 0} is enabled
    // but still, {5, 9, 0} shakes.
    const Case cases[] = {{4, 0, 0, false, false}, {4, 9, 0, false, false}, {5, 0, 0, true, false},
                          {5, 9, 0, true, true},   {6, 9, 1, false, false}, {5, 0, 1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centreLv << " " << c.guildId << " " << c.guildgift);
        player({{"guildId", c.guildId}, {"guildgift", c.guildgift}}, c.centreLv);
        auto n = notice();
        auto gift = giftButton(n);
        ASSERT_NE(gift, nullptr);
        EXPECT_EQ(gift->isEnabled(), c.enabled);
        EXPECT_EQ(gift->isTouchEnabled(), c.enabled);
        // The shake is seen through its running action, so any other action put on this button
        // would count as a shake here.
        EXPECT_EQ(gift->getNumberOfRunningActions() > 0, c.shakes);
        n->removeFromParent();
    }
}

TEST_F(ChatCardTest, WithoutAGroupTheGiftShowsWhatItHolds) {
    // The default player has centre level 5, no group and an untaken gift, so the button can be
    // tapped but there is nothing to claim yet.
    auto n = notice();
    tap(giftButton(n));
    // Without a group the tap opens a preview and must not ask the server for the gift.
    EXPECT_TRUE(sent.empty());
    auto panel = n->seekNodeByName("TaskReward");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(textNamed(panel, "Text_2"), "加入军团即可领取以下奖励");
    EXPECT_FALSE(visible(panel, "Text_1"));
    EXPECT_EQ(textAt(panel, "SwallowLayer/Image_1/Panel_1/text_count"), "20");
    EXPECT_EQ(textAt(panel, "SwallowLayer/Image_1/Panel_2/text_name"), "统帅书");  // item 43
    EXPECT_EQ(textAt(panel, "SwallowLayer/Image_1/Panel_2/text_count"), "3");
    advance(0.3);
    tapAt({320, 1100});  // the backdrop above the panel
    advance(0.3);
    EXPECT_EQ(n->seekNodeByName("TaskReward"), nullptr);
    EXPECT_NE(n->getParent(), nullptr);  // the notice stays
}

TEST_F(ChatCardTest, InAGroupTheGiftIsClaimed) {
    struct Case {
        bool withItemCount;
        long long commandBook;
    };
    // The reply may carry the new total of the item. With it the 12 command books become 15;
    // without it they stay at 12, because `count` is used for the toast and is not added to the
    // stock.
    for (const Case c : {Case{true, 15}, Case{false, 12}}) {
        SCOPED_TRACE(c.withItemCount);
        sent.clear();
        // Needed in each pass: the claim before has set guildgift to 1, which would leave the
        // button disabled.
        player({{"guildId", 9}});
        auto n = notice();
        tap(giftButton(n));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].action, "GuildAction");
        EXPECT_EQ(sent[0].method, "getJoinGuildGift");
        EXPECT_EQ(sent[0].data, Json::object());
        EXPECT_TRUE(sent[0].isShowUI);
        // `gold` is the balance after the claim, 100 + 20 = 120, while `giftgold` is the amount
        // named in the toast.
        Json reply{{"gold", 120}, {"giftgold", 20}, {"type", 1}, {"count", 3}, {"templateId", 43}};
        if (c.withItemCount) reply["itemCount"] = 15;
        answer(0, reply);
        const auto basic = PlayerData::getInstanse()->basic();
        EXPECT_EQ(basic.gold, 120);
        // The reply has no guildgift field, so the client marks the gift as taken itself.
        EXPECT_EQ(basic.guildgift, 1);
        EXPECT_EQ(basic.commandBook, c.commandBook);
        EXPECT_TRUE(toastShown("已领取:金币x20统帅书x3"));  // gold first, then the item
        EXPECT_EQ(n->getParent(), nullptr);
        // The next notice reads the taken gift.
        auto again = notice();
        EXPECT_FALSE(giftButton(again)->isEnabled());
        again->removeFromParent();
    }
}

TEST_F(ChatCardTest, JoinAndCreateCloseTheNoticeAndCheckTheArmyGroup) {
    for (const char* button : {"btn_join", "btn_create"}) {
        SCOPED_TRACE(button);
        // Level 4 is just below what the gift needs, which shows that the two buttons do not
        // depend on it.
        player({}, 4);  // the gift is grey, joining still works
        auto n = notice();
        tap(n->seekNodeByName(button));
        EXPECT_EQ(n->getParent(), nullptr);
        // The finder opens (on its list or its create tab); its first page has no server here.
        auto finder = ArmyGroupApply::current();
        // The finder is reached through a static accessor, so it is removed by hand below before
        // the next button is tried.
        ASSERT_NE(finder, nullptr);
        finder->removeFromParent();
        advance(11.0);
    }
}

}  // namespace

namespace {

// Over the devserver's chat link: the block goes out on the chat side with its
// own callback and its reply comes back to the card.
class ChatCardLinkTest : public CityFixture {};

TEST_F(ChatCardLinkTest, BlockTravelsOnTheChatLink) {
    struct Case {
        const char* name;
        bool closes;  // "" is refused by the server (code 3): the card stays
    };
    auto city = enter();
    // The block needs a chat link that is logged in, so the test waits for that before it opens a
    // card.
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
    for (const Case c : {Case{"Raven", true}, Case{"", false}}) {
        SCOPED_TRACE(c.name);
        // The recorded requests pile up over both passes, so the test waits for one more than
        // before instead of a fixed count.
        const size_t before = requestsOf("ChatAction", "shieldChatPlayer").size();
        auto root = ManyDialogInfo::chatplayerInfo(
            Json{{"fromId", 10002}, {"fromName", c.name}, {"lv", 1}, {"warLv", 1}, {"type", 1}});
        ASSERT_NE(root, nullptr);
        city->addChild(root);
        tap(root->seekNodeByName("btn_block"));
        tap(PromptView::currentPage()->findByPath("img_bg/Button_ok"));
        ASSERT_TRUE(pumpUntil([&] { return requestsOf("ChatAction", "shieldChatPlayer").size() == before + 1; }));
        const auto record = requestsOf("ChatAction", "shieldChatPlayer").back();
        // The same action could also have gone out on the game socket; the recorded side proves
        // which link carried it.
        EXPECT_EQ(record.side, devserver::Side::Chat);
        EXPECT_EQ(record.data, Json({{"shieldId", 10002}, {"shieldName", c.name}}));
        if (c.closes) {
            // The reply comes in through the loop, so the card closes some time after the request
            // was recorded and has to be waited for.
            EXPECT_TRUE(pumpUntil([&] { return root->getParent() == nullptr; }));
        } else {
            // The condition is never true, so this pumps for its whole limit and gives the refusal
            // time to arrive. Checking at once would pass even if the reply closed the card later.
            pumpUntil([] { return false; }, 60);
            EXPECT_NE(root->getParent(), nullptr);
            root->removeFromParent();
        }
    }
}

}  // namespace
