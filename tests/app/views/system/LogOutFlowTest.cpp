// Leaving the game from the system menu against the devserver: the login
// scene with every module cleaned up, then a fresh login back to the city.
#include <gtest/gtest.h>

#include "app/scenes/CityFixture.h"
#include "app/net/Session.h"
#include "app/util/RegisterCleanUp.h"
#include "app/net/SecureStore.h"
#include "app/views/guide/AssistantGuide.h"
#include "app/views/system/SystemSetView.h"
#include "engine/Button.h"
#include "engine/Scheduler.h"

namespace {

class LogOutFlowTest : public CityFixture {};

TEST_F(LogOutFlowTest, SwitchingAccountCleansEveryModuleUpAndAFreshLoginReachesTheCityAgain) {
    AssistantGuide::load();
    auto city = enter();
    pumpUntil([this] { return waitLayers() == 0; }, 300);
    // The online gift's expiry check goes without the wait layer: let its answer land.
    pumpUntil(
        [] {
            const auto& g = PlayerData::getInstanse()->timeGiftVO;
            return g.is_object() && g.value("canAttach", false);
        },
        300);
    ASSERT_NE(Connect::getSocket(), nullptr);
    ASSERT_FALSE(Connect::registeredNames().empty()) << "the city's pushes";
    AssistantGuide::start();
    ASSERT_TRUE(AssistantGuide::isRunning());

    SecureStore::set("type", "1");  // a registered account: no question
    auto menu = SystemSetView::open(city);
    ASSERT_NE(menu, nullptr);
    advance(0.5);
    tap(menu->layout().find("Button_changeuse"));
    EXPECT_EQ(loginScenes, 1);
    EXPECT_EQ(Connect::getSocket(), nullptr) << "the link is closed";
    EXPECT_TRUE(Connect::registeredNames().empty()) << "no push handler is left";
    EXPECT_FALSE(PlayerData::hasInstance() && PlayerData::getInstanse()->hasBasicData()) << "the player state went";
    EXPECT_FALSE(AssistantGuide::isRunning());
    EXPECT_TRUE(gWorldScene.expired());
    EXPECT_TRUE(Session::serverIdText().empty() || Session::serverIdText() == "0") << "the server id is forgotten";
    city.reset();
    menu.reset();
    // No timer of the old session asks anything any more.
    const size_t asked = server().tcpRequests().size();
    advance(3);
    EXPECT_EQ(server().tcpRequests().size(), asked);

    // A fresh login: back on server 1, into the city.
    Session::storePreServers(engine::Json::array({*server().world().server(1)}));
    enterCityAs("demo");
    EXPECT_TRUE(inCity());
    EXPECT_FALSE(Connect::registeredNames().empty());
}

}  // namespace
