/*
 * Runs the session start against the devserver, from a stored session key to the main city, and
 * then through lost links and lost sessions. login() stores the key, Player::initSocket() starts
 * the flow, and pumpUntil() steps frames until the wanted state is reached. The state in the
 * initLogin reply decides what follows: role creation, loading the player, or resuming what is
 * already there. Most checks compare the requests the server recorded with the scene, the player
 * data and the wait layers on the client. The member key must be set, by enterCityAs() or by hand,
 * before expectKeyNotLogged() can look for it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "app/unit/Player.h"
#include "app/unit/SessionFixture.h"
#include "engine/TextField.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;
using Strings = std::vector<std::string>;

class PlayerTest : public SessionFixture {
protected:
    // The first `n` game requests of the record.
    Strings firstCalls(size_t n) {
        auto calls = gameCalls();
        // Capped at the real count, because a plain resize would pad a short record with empty
        // strings. With 2 calls and n = 4 the comparison then shows just the 2 that were made.
        calls.resize(std::min(n, calls.size()));
        return calls;
    }
    // Drops the game link from the server's side and waits for the client's
    // reconnect to have sent its initLogin and had the reply.
    void dropAndReconnect() {
        // Counted before the drop, so only a new initLogin ends the wait and not one left from an
        // earlier connect.
        const size_t before = requestsOf("LoginAction", "initLogin").size();
        server().drop(serverLinkNow());
        ASSERT_TRUE(pumpUntil([&] { return requestsOf("LoginAction", "initLogin").size() > before; }));
        // The reply comes on the next polls.
        for (int i = 0; i < 10; ++i) pumpUntil([] { return false; }, 3);
    }
    // The portrait and name must be set before createRole(), which sends what the view holds. A
    // null view ends only this helper, not the test that called it.
    static void confirmRole(const std::shared_ptr<CreateRoleView>& view, const std::string& name, int portrait) {
        ASSERT_NE(view, nullptr);
        view->selectType(portrait);
        view->nameField()->setString(name);
        view->createRole();
    }
    int serverLinkNow() {
        auto links = server().connections(devserver::Side::Game);
        // With several game links listed the highest id is taken as the current one; 0 means there
        // is none.
        return links.empty() ? 0 : *std::max_element(links.begin(), links.end());
    }
};

TEST_F(PlayerTest, ANewAccountCreatesItsRoleAndEntersTheCityWithAWaitLayerForEachStep) {
    key = login("fresh");
    Player::initSocket();

    // The message count steps once per request: 1 initLogin, 2 createPlayer, 3 loadPlayer, 4
    // loadInterface. Stopping as soon as a request is out catches its wait layer before the reply
    // takes it away.
    ASSERT_TRUE(pumpUntil([] { return Connect::getMessageCount() >= 1; }));
    EXPECT_EQ(waitLayers(), 1) << "initLogin";
    ASSERT_TRUE(pumpUntil([this] { return roleView() != nullptr; }));
    EXPECT_EQ(waitLayers(), 0);
    auto view = roleView();
    EXPECT_EQ(app->runningSceneName(), "");

    // The player confirms a name and a portrait in the role view.
    confirmRole(view, "新来的指挥官", 2);
    // No frame has run since the confirmation, so the request and its wait layer must both come
    // from within createRole() itself.
    EXPECT_EQ(Connect::getMessageCount(), 2);
    EXPECT_EQ(waitLayers(), 1) << "createPlayer";
    // The createPlayer reply does two things by this point: it removes the role view and sends
    // loadPlayer.
    ASSERT_TRUE(pumpUntil([] { return Connect::getMessageCount() >= 3; }));
    EXPECT_EQ(waitLayers(), 1) << "loadPlayer";
    EXPECT_EQ(view->getParent(), nullptr) << "the role view goes with the createPlayer reply";
    ASSERT_TRUE(pumpUntil([] { return Connect::getMessageCount() >= 4; }));
    EXPECT_EQ(waitLayers(), 1) << "loadInterface";

    ASSERT_TRUE(pumpUntil([this] { return inCity(); }));
    auto city = std::dynamic_pointer_cast<WorldScene>(gWorldScene.lock());
    ASSERT_NE(city, nullptr);
    EXPECT_EQ(app->runningSceneName(), "WorldScene");
    EXPECT_EQ(PlayerData::getInstanse()->basic().name, "新来的指挥官");
    EXPECT_EQ(PlayerData::getInstanse()->basic().icon, 2);

    EXPECT_EQ(firstCalls(4), (Strings{"LoginAction.initLogin", "LoginAction.createPlayer", "LoginAction.loadPlayer",
                                      "InterfaceAction.loadInterface"}));
    const Json init = requestsOf("LoginAction", "initLogin").at(0).data;
    EXPECT_FALSE(init.contains("isReconnect"));
    EXPECT_EQ(init["sessionKey"], key);
    EXPECT_EQ(init["channelId"], "998");
    EXPECT_EQ(init["serverId"], 1);
    const Json create = requestsOf("LoginAction", "createPlayer").at(0).data;
    // Compares the whole object, so an extra field in the request fails as well as a missing or
    // wrong one.
    EXPECT_EQ(create, (Json{{"sessionKey", key}, {"name", "新来的指挥官"}, {"serverId", 1}, {"icon", 2}}));
    expectKeyNotLogged();
}

TEST_F(PlayerTest, AnAccountWithARoleGoesStraightToLoadPlayerAndKeepsEveryGarrison) {
    enterCityAs("demo");
    EXPECT_EQ(firstCalls(3),
              (Strings{"LoginAction.initLogin", "LoginAction.loadPlayer", "InterfaceAction.loadInterface"}));
    EXPECT_EQ(requestsOf("LoginAction", "loadPlayer").at(0).data, (Json{{"playerId", 10001}}));
    EXPECT_EQ(requestsOf("LoginAction", "createPlayer").size(), 0u);
    EXPECT_EQ(roleView(), nullptr);

    // Player 12 with army 3 and player 1 with army 23 are two garrisons.
    const auto& troops = PlayerData::getInstanse()->FriendTroop;
    // Joined without a separator, 12 with 3 and 1 with 23 would both read 123, and one garrison
    // would overwrite the other. The key has to keep the two numbers apart.
    ASSERT_TRUE(troops.count(PlayerState::troopKey(12, 3)));
    ASSERT_TRUE(troops.count(PlayerState::troopKey(1, 23)));
    EXPECT_EQ(troops.at(PlayerState::troopKey(12, 3)).playerName, "铁壁");
    EXPECT_EQ(troops.at(PlayerState::troopKey(1, 23)).playerName, "铁骑");
    EXPECT_EQ(troops.size(), 3u);
    expectKeyNotLogged();
}

TEST_F(PlayerTest, LoadPlayerFieldsAreStoredAsTextAndSecretsOnlyProtected) {
    auto builtIn = server().defaultHandler("LoginAction", "loadPlayer");
    // Wraps the built-in reply and adds a whole number, a fraction, a boolean and two secrets. It
    // must be in place before enterCityAs(), which sends the only loadPlayer of this test.
    server().setHandler("LoginAction", "loadPlayer", [builtIn](const devserver::TcpRequest& r) {
        auto reply = builtIn(r);
        auto& body = reply.frames.at(0).body;
        body["vipCard"] = 1234567;
        body["ratio"] = 1.5;
        body["bound"] = true;
        body["sessionKey"] = "sk-from-loadPlayer";
        body["password"] = "pw-from-loadPlayer";
        return reply;
    });
    enterCityAs("demo");
    auto& store = engine::UserDefault::getInstance();
    struct Case {
        const char* key;
        std::string text;
    };
    for (const Case& c :
         {Case{"chatPort", std::to_string(server().chatPort())}, Case{"chatIp", "127.0.0.1"}, Case{"playerId", "10001"},
          Case{"vipCard", "1234567"}, Case{"ratio", "1.5"}, Case{"bound", "true"}}) {
        EXPECT_EQ(store.getStringForKey(c.key), c.text) << c.key;
    }
    // Getting the fallback back shows that the reply's state was never written to the store.
    EXPECT_EQ(store.getStringForKey("state", "<none>"), "<none>");
    for (const char* secret : {"sessionKey", "password"}) {
        EXPECT_EQ(SecureStore::get(secret),
                  std::string(secret) == "sessionKey" ? "sk-from-loadPlayer" : "pw-from-loadPlayer");
        // Looks for the shared ending of both secrets instead of comparing whole values, so a
        // secret embedded in a longer stored text is caught too.
        EXPECT_EQ(store.getStringForKey(secret).find("-from-loadPlayer"), std::string::npos) << secret;
    }
}

TEST_F(PlayerTest, AnEmptyGarrisonListEmptiesFriendTroop) {
    Json body = *server().world().interfaceOf(10001);
    body["garrisonTroopVOs"] = Json::array();
    server().world().setInterface(10001, body);
    // A leftover entry goes in first. Without it an empty map at the end could simply mean that
    // nothing had ever been filled in.
    PlayerData::getInstanse()->FriendTroop[PlayerState::troopKey(7, 7)] = FriendTroopVO{};
    enterCityAs("demo");
    EXPECT_TRUE(PlayerData::getInstanse()->FriendTroop.empty());
}

TEST_F(PlayerTest, ARefusedNameKeepsTheRoleViewOpenForAnotherTry) {
    key = login("fresh");
    Player::initSocket();
    ASSERT_TRUE(pumpUntil([this] { return roleView() != nullptr; }));
    auto view = roleView();

    // The demo role's name is taken: code 2.
    const std::string taken = server().world().playerInfo(10001)->value("name", std::string());
    confirmRole(view, taken, 1);
    // No wait layer left means the refusal has arrived. The extra frames then give a wrong
    // loadPlayer or scene change time to show up.
    ASSERT_TRUE(pumpUntil([this] { return waitLayers() == 0; }));
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_NE(view->getParent(), nullptr);
    EXPECT_EQ(requestsOf("LoginAction", "loadPlayer").size(), 0u);
    EXPECT_EQ(app->runningSceneName(), "");

    confirmRole(view, "另一个名字", 1);
    ASSERT_TRUE(pumpUntil([this] { return inCity(); }));
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_EQ(requestsOf("LoginAction", "createPlayer").size(), 2u);
}

TEST_F(PlayerTest, AReconnectThatResumesTheSessionOnlyReattachesThePushes) {
    enterCityAs("demo");
    auto city = gWorldScene.lock();
    auto pd = PlayerData::getInstanse();
    // Marks that any reload would replace.
    pd->basicData["marker"] = "kept";
    pd->ShortcutVO = "kept";
    const size_t interfaceLoads = requestsOf("InterfaceAction", "loadInterface").size();

    dropAndReconnect();
    const auto inits = requestsOf("LoginAction", "initLogin");
    ASSERT_EQ(inits.size(), 2u);
    EXPECT_EQ(inits.back().data.value("isReconnect", false), true);
    // The pushes are attached again after the reply, so the loop over all registered names further
    // down has to wait for this.
    ASSERT_TRUE(pumpUntil([] { return Connect::isAttached("notifyLvUp"); }));

    EXPECT_EQ(director().getRunningScene(), city);
    EXPECT_EQ(gWorldScene.lock(), city);
    EXPECT_EQ(PlayerData::getInstanse(), pd);
    EXPECT_EQ(pd->basicData.value("marker", ""), "kept");
    EXPECT_EQ(pd->ShortcutVO, "kept");
    EXPECT_EQ(pd->FriendTroop.size(), 3u);
    EXPECT_EQ(requestsOf("InterfaceAction", "loadInterface").size(), interfaceLoads);
    EXPECT_EQ(roleView(), nullptr);
    EXPECT_EQ(waitLayers(), 0) << "a reconnect's initLogin has no wait layer";
    for (const auto& name : Connect::registeredNames()) EXPECT_TRUE(Connect::isAttached(name)) << name;

    // Attached once: one push runs its handler once.
    clearLog();
    server().pushTo(serverLinkNow(), "notifyLvUp", {{"lv", 24}});
    ASSERT_TRUE(pumpUntil([&] { return pd->basic().lv == 24; }));
    // The wait above ends with the first handler run. A second handler on the same push would log
    // its line during these frames and make the count 2.
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(std::count_if(logLines().begin(), logLines().end(),
                            [](const std::string& l) { return l.find("level up to 24") != std::string::npos; }),
              1);
    expectKeyNotLogged();
}

TEST_F(PlayerTest, AReconnectThatStartsANewSessionRebuildsTheCity) {
    enterCityAs("demo");
    // Holding the old city keeps it alive, so the new one cannot get the same address and
    // isRunning() can still be asked below.
    auto oldCity = gWorldScene.lock();
    // The client still sends isReconnect, but the server no longer knows a session to resume for
    // this key, so the reply leads to a full load.
    server().world().forgetResumable(key);

    dropAndReconnect();
    // Waiting for a city alone is not enough, as the old one may still be in place; it must be a
    // different one and already the running scene.
    ASSERT_TRUE(pumpUntil([&] {
        auto city = gWorldScene.lock();
        return city && city != oldCity && director().getRunningScene() == city;
    }));
    EXPECT_FALSE(oldCity->isRunning());
    EXPECT_EQ(requestsOf("LoginAction", "initLogin").back().data.value("isReconnect", false), true);
    EXPECT_EQ(requestsOf("LoginAction", "loadPlayer").size(), 2u);
    EXPECT_EQ(roleView(), nullptr);
    // The new city's pushes are on the new link.
    EXPECT_TRUE(Connect::isAttached("notifyTradeFinished"));
}

TEST_F(PlayerTest, ALostServerSessionStartsAgainAsAFirstConnect) {
    enterCityAs("demo");
    auto oldCity = gWorldScene.lock();
    // The next reload finds no session (-2): the key is offered again, and its
    // state 0 reruns the session start on the same link.
    auto builtIn = server().defaultHandler("InterfaceAction", "loadInterface");
    auto once = std::make_shared<std::atomic<bool>>(true);
    server().setHandler("InterfaceAction", "loadInterface", [builtIn, once](const devserver::TcpRequest& r) {
        // exchange(false) returns true just once: the first loadInterface after this gets -2 and
        // later ones get the built-in reply. The flag is shared because copies of the handler must
        // see the same one.
        if (once->exchange(false)) return devserver::Reply::withCode(-2);
        return builtIn(r);
    });
    // Triggers the loadInterface that meets the -2. The handler is set only after the city was
    // entered, so the first load was not affected.
    WorldScene::BaseQuest();
    ASSERT_TRUE(pumpUntil([this] { return requestsOf("LoginAction", "initLogin").size() == 2; }));
    EXPECT_EQ(waitLayers(), 1) << "initLogin after -2 shows the wait layer";
    EXPECT_EQ(requestsOf("LoginAction", "reConnect").size(), 1u);
    // The link itself was never lost, so this initLogin goes out as on a first connect, without
    // isReconnect.
    EXPECT_FALSE(requestsOf("LoginAction", "initLogin").back().data.contains("isReconnect"));
    ASSERT_TRUE(pumpUntil([&] { return gWorldScene.lock() != oldCity && inCity(); }));
    expectKeyNotLogged();
}

TEST_F(PlayerTest, ALinkLostDuringRoleCreationAsksForTheRoleWithOneView) {
    key = login("fresh");
    Player::initSocket();
    ASSERT_TRUE(pumpUntil([this] { return roleView() != nullptr; }));
    // The link drops while the view is open, and the new initLogin reply asks for a role a second
    // time.
    dropAndReconnect();
    ASSERT_TRUE(pumpUntil([this] { return requestsOf("LoginAction", "initLogin").size() == 2 && roleView(); }));
    for (int i = 0; i < 6; ++i) frame();
    int views = 0;
    for (const auto& c : director().getRunningScene()->getChildren()) {
        // Adds 1 for each child that is a role view. roleView() returns the first match, so it
        // would not notice a duplicate.
        views += std::dynamic_pointer_cast<CreateRoleView>(c) != nullptr;
    }
    EXPECT_EQ(views, 1);
    EXPECT_EQ(requestsOf("LoginAction", "initLogin").back().data.value("isReconnect", false), true);
}

}  // namespace

TEST_F(PlayerTest, ASessionStartReplyWithoutAStateIsLoggedAndChangesNothing) {
    // The state is missing, the body is not an object, the state is text, and the state is a list:
    // none offers a number to act on.
    const Json bodies[] = {Json::object(), Json::array({2}), Json{{"state", "two"}}, Json{{"state", Json::array()}}};
    enterCityAs("demo");
    auto city = gWorldScene.lock();
    auto pd = PlayerData::getInstanse();
    pd->basicData["marker"] = "kept";
    int n = 0;
    for (const auto& body : bodies) {
        SCOPED_TRACE(body.dump());
        // Replaced after enterCityAs(), which needs the built-in reply. The body is captured by
        // copy, so the handler does not depend on the loop's reference.
        server().setHandler("LoginAction", "initLogin", [body](const devserver::TcpRequest&) {
            return devserver::Reply::ok(body);
        });
        clearLog();
        dropAndReconnect();
        EXPECT_TRUE(logContains("reply to LoginAction.initLogin (initLogin1) dropped: no state in the reply"))
            << "try " << ++n;
        EXPECT_EQ(director().getRunningScene(), city);
        EXPECT_EQ(PlayerData::getInstanse(), pd);
        EXPECT_EQ(pd->basicData.value("marker", ""), "kept");
        EXPECT_EQ(roleView(), nullptr);
        // The one loadPlayer is from entering the city; a dropped reply must not cause another.
        EXPECT_EQ(requestsOf("LoginAction", "loadPlayer").size(), 1u);
    }
}
