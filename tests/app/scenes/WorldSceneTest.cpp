/*
 * Runs the city scene against a scriptable server and checks what reloads, server pushes and
 * clean-up leave behind in the scene, the player state and the chat link. A test gets its scene
 * from build(), which returns it before it is running, or from enter(), which starts from a city
 * already shown. Replies and pushes take effect while frames are pumped, so their results are
 * awaited with pumpUntil before they are checked. What the client asked for is read back from the
 * server by action and method name. gWorldScene, PlayerData and ChatServer are shared by the scene
 * and the tests, so the order of building, entering and cleaning up matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "app/IPConfig.h"
#include "app/cfg/StringRes.h"
#include "app/devtools/NodeTreeDump.h"
#include "app/scenes/CityFixture.h"
#include "app/support/FakeSdkBridge.h"
#include "app/util/RegisterCleanUp.h"
#include "app/views/chat/ChatMainView.h"
#include "app/views/public/PanelTabLayer.h"
#include "engine/Audio.h"
#include "engine/LayoutLoader.h"
#include "engine/ListView.h"
#include "engine/Text.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;
using Strings = std::vector<std::string>;

class WorldSceneTest : public CityFixture {};

TEST_F(WorldSceneTest, BuildingTheCitySetsItAtOnceAndItsReloadFillsTheCityPieces) {
    auto city = build();
    // Before the engine shows it.
    EXPECT_NE(director().getRunningScene(), city);
    // gWorldScene is a weak pointer that is already set here, before the first frame, so a reply
    // or push that comes early can find its city.
    EXPECT_EQ(gWorldScene.lock(), city);
    EXPECT_EQ(city->getName(), "WorldScene");
    EXPECT_EQ(city->typeName(), "WorldScene");
    EXPECT_TRUE(Connect::isAttached("notifyTradeFinished"));
    EXPECT_TRUE(Connect::isAttached("notifyLvUp"));
    // Counting for exactly one entry, instead of just finding the name, also catches a clean-up
    // registered twice.
    const auto fullOnly = RegisterCleanUp::names(true);
    EXPECT_EQ(std::count(fullOnly.begin(), fullOnly.end(), "WorldScene"), 1);
    EXPECT_EQ(waitLayers(), 1) << "the base page's loadInterface";
    // The top bar is drawn by the reload's reply or the first redraw.
    EXPECT_NE(topText(city, "Text_Name"), fixture["playerInfoVO"]["name"].get<std::string>());

    ASSERT_TRUE(pumpUntil([this] { return inCity(); }));
    EXPECT_EQ(app->runningSceneName(), "WorldScene");
    auto pd = PlayerData::getInstanse();
    EXPECT_EQ(pd->ShortcutVO, fixture["shortcutInfo"]);
    // An ASSERT, because the next line dereferences the pointer.
    ASSERT_TRUE(pd->notifyItesmCountVO);
    EXPECT_EQ(pd->notifyItesmCountVO->itemsType1, 2);
    EXPECT_EQ(pd->newGiftVOs, fixture["newGiftVOs"]);
    EXPECT_EQ(pd->combatGiftVOs, fixture["combatGiftVOs"]);
    // The default is true, so a record that lacks canAttach fails here instead of passing as
    // false.
    EXPECT_EQ(pd->timeGiftVO.value("canAttach", true), false);
    EXPECT_EQ(pd->timeGiftVO["id"], fixture["timeGiftVO"]["id"]);
    EXPECT_EQ(pd->signOr7day, 2);
    EXPECT_EQ(pd->arenaNO1Name, fixture["arenaNO1Name"].get<std::string>());
    EXPECT_EQ(pd->FriendTroop.size(), fixture["garrisonTroopVOs"].size());
    EXPECT_EQ(topText(city, "Text_Name"), fixture["playerInfoVO"]["name"].get<std::string>());
    EXPECT_EQ(topText(city, "Text_Level"), "Lv.23");
    EXPECT_EQ(topText(city, "Text_gold"), "1.9K");

    // The chat client logs in with the stored key and the channel id as a number.
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
    const auto chatLogins = requestsOf("ChatAction", "loginInit");
    // The size is asserted first because the lines below index element 0.
    ASSERT_EQ(chatLogins.size(), 1u);
    EXPECT_EQ(chatLogins[0].side, devserver::Side::Chat);
    EXPECT_EQ(chatLogins[0].callback, "sesseionData");
    EXPECT_EQ(chatLogins[0].channel, 998);
    EXPECT_EQ(chatLogins[0].data["sessionKey"], key);
    EXPECT_EQ(chatLogins[0].data["name"], fixture["playerInfoVO"]["name"]);
    expectKeyNotLogged();
}

TEST_F(WorldSceneTest, EveryReloadRefillsButTheLoginStatisticsAndTheChatLoginGoOnce) {
    // g_Statics is global: it points the statistics at the test server so that the posts can be
    // counted, and it is cleared and loaded again at the end so that later tests do not inherit
    // the address.
    g_Statics = server().httpBase() + "/count.php";
    statistics::load();
    auto city = enter();
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));

    // The change is made on the server only, so the new gold and level can reach the client
    // through nothing but another reload.
    server().world().patchPlayerInfo(10001, {{"gold", 2345678}, {"lv", 24}});
    const size_t loads = requestsOf("InterfaceAction", "loadInterface").size();
    WorldScene::BaseQuest(false);
    // With false the reload raises no wait layer, unlike the one that build() starts.
    EXPECT_EQ(waitLayers(), 0);
    // 2345678 is shown in millions with one decimal, hence "2.3M".
    ASSERT_TRUE(pumpUntil([&] { return topText(city, "Text_gold") == "2.3M"; }));
    EXPECT_EQ(requestsOf("InterfaceAction", "loadInterface").size(), loads + 1);
    EXPECT_EQ(PlayerData::getInstanse()->basic().lv, 24);
    // Outstanding posts are given time to arrive first; otherwise a wrong second one could come
    // after the count and go unnoticed.
    settleHttp();
    size_t posts = 0;
    for (const auto& r : server().httpRequests()) posts += r.path == "count.php";
    EXPECT_EQ(posts, 1u);
    EXPECT_EQ(requestsOf("ChatAction", "loginInit").size(), 1u);
    g_Statics.clear();
    statistics::load();
}

TEST_F(WorldSceneTest, AReloadRefusedByTheServerChangesNothing) {
    auto city = enter();
    // The handler is set after enter(), so entering still gets its normal reply and only the next
    // reload is refused with code 3.
    server().setHandler("InterfaceAction", "loadInterface",
                        [](const devserver::TcpRequest&) { return devserver::Reply::withCode(3); });
    auto pd = PlayerData::getInstanse();
    // What entering asked for has come.
    ASSERT_TRUE(pumpUntil([&] { return pd->getGametipsVO.is_object() && !pd->noticeVOs.is_null(); }));
    // 77 exists on the client only, so a reload that refilled the record in spite of the refusal
    // would overwrite it and show in the comparison.
    pd->basicData["gold"] = 77;
    // The countdowns go on while the refusal is pumped (the online gift's
    // expiry check among them); everything else must stay.
    std::function<Json(Json)> withoutCountdowns = [&](Json j) {
        // j is passed by value, so the player's own data is not touched. The recursion goes
        // through the named std::function because a lambda cannot call itself by name.
        if (j.is_object()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                // The values are set to null and the keys kept, so a key that appears or vanishes
                // still counts as a difference.
                if (it.key() == "time" || it.key() == "energyTime" || it.key() == "timeGiftVO") {
                    it.value() = nullptr;
                } else {
                    it.value() = withoutCountdowns(it.value());
                }
            }
        } else if (j.is_array()) {
            for (auto& e : j) e = withoutCountdowns(e);
        }
        return j;
    };
    const Json before = withoutCountdowns(pd->toJson());
    WorldScene::BaseQuest();
    ASSERT_TRUE(pumpUntil([this] { return waitLayers() == 0; }));
    // A few more frames after the wait layer has gone give a late change the chance to show up.
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(withoutCountdowns(pd->toJson()), before);
    EXPECT_EQ(gWorldScene.lock(), city);
}

TEST_F(WorldSceneTest, ThePaymentPushCreditsOnlyAConfirmedTrade) {
    enter();
    auto pd = PlayerData::getInstanse();
    struct Case {
        Json push;
        int64_t gold, vipLv, vipExp, firstPay;
        bool dialog;
    };
    // A copy taken before any push, so the case with state 0 can expect exactly the values the
    // player had. That push carries different numbers, such as gold 9999, to make a wrong credit
    // visible.
    const BasicData start = pd->basic();
    const Case cases[] = {
        {{{"state", 0}, {"gold", 9999}, {"vipLv", 9}, {"vipExp", 9}, {"firstPay", 1}},
         start.gold,
         start.vipLv,
         start.vipExp,
         start.firstPay,
         false},
        {{{"state", 1}, {"gold", 2460}, {"vipLv", 4}, {"vipExp", 2100}, {"firstPay", 1}}, 2460, 4, 2100, 1, true},
    };
    // Each case waits for its own level, 41 and then 42, so the level left by the first case
    // cannot end the second wait too early.
    int marker = 40;
    for (const auto& c : cases) {
        // Removes a prompt left from earlier, so that dialogText() can only report one raised by
        // this push.
        PromptView::destroyLast();
        server().pushTo(serverLink(), "notifyTradeFinished", c.push);
        // A level push after it tells when the first has been handled.
        server().pushTo(serverLink(), "notifyLvUp", {{"lv", ++marker}});
        ASSERT_TRUE(pumpUntil([&] { return pd->basic().lv == marker; }));
        const BasicData b = pd->basic();
        EXPECT_EQ(b.gold, c.gold) << c.push.dump();
        EXPECT_EQ(b.vipLv, c.vipLv);
        EXPECT_EQ(b.vipExp, c.vipExp);
        EXPECT_EQ(b.firstPay, c.firstPay);
        // Compares two booleans, so the case with state 0 also proves that the success text did
        // not appear.
        EXPECT_EQ(dialogText() == text("pay_success"), c.dialog) << c.push.dump();
    }
}

TEST_F(WorldSceneTest, TheLevelPushSetsTheLevel) {
    enter();
    server().pushTo(serverLink(), "notifyLvUp", {{"lv", 31}});
    ASSERT_TRUE(pumpUntil([] { return PlayerData::getInstanse()->basic().lv == 31; }));
    EXPECT_TRUE(logContains("level up to 31"));
}

TEST_F(WorldSceneTest, TheBottomMenuDropsTheGiftCodeAndTheChannelsLastEntry) {
    struct Case {
        const char* sdkId;
        int exchange;
        bool giftCode, settings;
    };
    // The four cases cross two independent conditions: gExchange_btn alone decides Button_9, and
    // the channel id alone decides Button_12, which stays for 998 and goes for 109.
    for (const Case& c : {Case{"998", 1, true, true}, Case{"998", 0, false, true}, Case{"109", 1, true, false},
                          Case{"109", 0, false, false}}) {
        // Drops the bridge of the previous round. Channel 998 is what the platform reports without
        // a factory, so only the other id needs a fake bridge.
        SDKPlatform::reset();
        if (std::string(c.sdkId) != "998") {
            const std::string id = c.sdkId;
            // The id is captured by value because the factory is kept beyond this block.
            SDKPlatform::setBridgeFactory([id] {
                auto b = std::make_unique<FakeSdkBridge>();
                b->sdkId = id;
                return b;
            });
            SDKPlatform::reload();
        }
        // Has to be set before build(), since the list is made along with the new city.
        gExchange_btn = c.exchange;
        auto city = build();
        auto list = city->BottomUI().find<engine::ListView>("ListView_1");
        ASSERT_NE(list, nullptr);
        Strings names;
        for (const auto& item : list->getItems()) names.push_back(item->getName());
        const auto has = [&](const char* n) { return std::find(names.begin(), names.end(), n) != names.end(); };
        EXPECT_EQ(has("Button_9"), c.giftCode) << c.sdkId << " " << c.exchange;
        EXPECT_EQ(has("Button_12"), c.settings) << c.sdkId << " " << c.exchange;
        // Each false flag takes one from the full 11 entries: 998 with exchange 0 leaves 10, 109
        // with exchange 0 leaves 9.
        EXPECT_EQ(names.size(), 11u - !c.giftCode - !c.settings);
        EXPECT_TRUE(has("Button_task") && has("Button_2") && has("Button_6"));
    }
}

TEST_F(WorldSceneTest, TheFullCleanUpReleasesThePlayerStateAndTheChatLinkButTheSessionCleanUpDoesNot) {
    enter();
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
    // A bare node will do, as only the clearing of the global pointer is checked.
    gChatMainView = engine::Node::create();
    // The argument true runs the session clean-up, which must leave all three alone; the call
    // without an argument runs the full one.
    RegisterCleanUp::handle(true);
    EXPECT_TRUE(PlayerData::hasInstance());
    EXPECT_NE(ChatServer::socket(), nullptr);
    EXPECT_NE(gChatMainView, nullptr);

    RegisterCleanUp::handle();
    EXPECT_FALSE(PlayerData::hasInstance());
    EXPECT_EQ(ChatServer::socket(), nullptr);
    EXPECT_EQ(gChatMainView, nullptr);
    RegisterCleanUp::handle();  // again: nothing more to do
    EXPECT_FALSE(PlayerData::hasInstance());
}

TEST_F(WorldSceneTest, LeavingTheCityPausesTheMusicAndAReplacedCityKeepsTheNewOne) {
    // Switched on before entering, so the music checks do not depend on a stored setting.
    engine::UserDefault::getInstance().setBoolForKey("musiccontrol", true);
    auto first = enter();
    EXPECT_TRUE(engine::Audio::getInstance().isMusicPlaying());

    // A new session's city replaces the first: the first's exit keeps the new one.
    auto second = build();
    // The first city exits during this frame, after the second has already set gWorldScene. An
    // exit that cleared the pointer without checking whose it is would lose the new city.
    frame();
    EXPECT_FALSE(first->isRunning());
    EXPECT_EQ(gWorldScene.lock(), second);

    director().replaceScene(engine::Scene::create());
    frame();
    EXPECT_FALSE(engine::Audio::getInstance().isMusicPlaying());
    // The test still holds the second city through a shared pointer, so the weak pointer can only
    // be empty because the exit reset it.
    EXPECT_TRUE(gWorldScene.expired());
    WorldScene::BaseQuest();  // no city: nothing is sent
    EXPECT_EQ(waitLayers(), 0);
}

TEST_F(WorldSceneTest, TheFreePlotPromptAndTheAssistantFollowThePlayerState) {
    auto city = enter();
    auto prompt = city->MiddleUI().find("panel_prompt");
    ASSERT_NE(prompt, nullptr);
    // Taken by reference: the edits below must reach the player state that CheckSpaceOutSide()
    // reads.
    auto& plots = PlayerData::getInstanse()->outSideBuild;
    for (auto& p : plots) p.templateId = 14;
    city->CheckSpaceOutSide();
    EXPECT_FALSE(prompt->isVisible());
    // back() on an empty list is undefined, so the test stops here if there are no plots. A
    // templateId of 0 marks a free plot; one is enough to bring up the prompt.
    ASSERT_FALSE(plots.empty());
    plots.back().templateId = 0;
    city->CheckSpaceOutSide();
    EXPECT_TRUE(prompt->isVisible());
    // The tap hides the prompt even though the plot is still free.
    tap(city->MiddleUI().find("text_01"));
    EXPECT_FALSE(prompt->isVisible());

    auto women = city->MiddleUI().find("panel_women");
    ASSERT_NE(women, nullptr);
    women->setVisible(false);
    city->NoviceGuideWomenshow();
    EXPECT_TRUE(women->isVisible());
}

TEST_F(WorldSceneTest, TheCityLayoutsHaveEveryNodeTheCodeLooksUp) {
    const std::pair<const char*, Strings> layouts[] = {
        {WorldScene::kTopLayout, {"Text_Name", "Text_Level", "Text_gold", "photo"}},
        {WorldScene::kMiddleLayout, {"panel_prompt", "panel_prompt/text_01", "panel_prompt/text_02", "panel_women"}},
        {WorldScene::kBottomLayout,
         {"Button_1", "ListView_1", "ListView_1/Button_task", "ListView_1/Button_2", "ListView_1/Button_6",
          "ListView_1/Button_9", "ListView_1/Button_12"}},
        {WorldScene::kBaseLayout, {"ScrollView_1", "homeMap_mi"}},
    };
    for (const auto& [path, names] : layouts) {
        // Comparing with an empty list makes a failure print the names that are missing.
        EXPECT_EQ(engine::LayoutLoader::missingNames(path, names), Strings{}) << path;
    }
}

TEST_F(WorldSceneTest, ALostChatLinkIsForgottenAndTheNextReloadLogsInAgain) {
    enter();
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
    ChatServer::conect();  // a link exists: nothing new
    // Only the chat side is dropped; the game link has to survive, as the reload below goes over
    // it.
    server().dropAll(devserver::Side::Chat);
    ASSERT_TRUE(pumpUntil([] { return ChatServer::socket() == nullptr; }));
    EXPECT_FALSE(ChatServer::isLoggedIn());
    WorldScene::BaseQuest(false);
    ASSERT_TRUE(pumpUntil([] { return ChatServer::isLoggedIn(); }));
    // One login from entering and one after the loss; the extra conect() above added none.
    EXPECT_EQ(requestsOf("ChatAction", "loginInit").size(), 2u);
}

TEST_F(WorldSceneTest, TheTreeDumpNamesTheCity) {
    enter();
    const Json tree = NodeTreeDump::tree();
    EXPECT_EQ(tree["scene"], "WorldScene");
    EXPECT_EQ(tree["root"]["type"], "WorldScene");
    EXPECT_EQ(tree["root"]["name"], "WorldScene");
}

TEST_F(WorldSceneTest, TheShortcutAndBadgeRequestsGoWithoutTheWaitLayerAndStoreTheirReplies) {
    auto city = enter();
    server().setHandler("InterfaceAction", "getShortcutInfo", [](const devserver::TcpRequest&) {
        return devserver::Reply::ok(Json::array({{{"type", 2}, {"templateId", 5}, {"time", 60}}}));
    });
    server().setHandler("InterfaceAction", "getGametips", [](const devserver::TcpRequest&) {
        return devserver::Reply::ok({{"mail", 3}});
    });
    city->freshQuick();
    city->getGametips();
    // Checked before anything is pumped, while both requests are still open.
    EXPECT_EQ(waitLayers(), 0);
    auto pd = PlayerData::getInstanse();
    // The two replies may come in either order, so both are awaited, and the shape of ShortcutVO
    // is tested before it is indexed.
    ASSERT_TRUE(pumpUntil([&] {
        return pd->getGametipsVO.value("mail", 0) == 3 && pd->ShortcutVO.is_array() && pd->ShortcutVO.size() == 1 &&
               pd->ShortcutVO[0].value("templateId", 0) == 5;
    }));
    EXPECT_EQ(pd->ShortcutVO[0]["templateId"], 5);
    EXPECT_EQ(pd->getGametipsVO["mail"], 3);
}

TEST_F(WorldSceneTest, ClosingATabbedWindowOverTheCityRefreshesItsShortcutsAndBadges) {
    auto city = enter();
    // The request counts are taken only once entering has settled, so that its own requests are
    // not credited to the closing window.
    ASSERT_TRUE(pumpUntil([&] { return waitLayers() == 0; }));
    const size_t tips = requestsOf("InterfaceAction", "getGametips").size();
    const size_t shortcuts = requestsOf("InterfaceAction", "getShortcutInfo").size();
    auto window = PanelTabLayer::create(city, {"Title", std::vector<std::string>{"A"}});
    city->addChild(window);
    window->close();
    // Only the badge request is awaited, so the shortcut request has to reach the server no later
    // than it.
    ASSERT_TRUE(pumpUntil([&] { return requestsOf("InterfaceAction", "getGametips").size() == tips + 1; }));
    EXPECT_EQ(requestsOf("InterfaceAction", "getShortcutInfo").size(), shortcuts + 1);
    EXPECT_EQ(waitLayers(), 0);
}

}  // namespace
