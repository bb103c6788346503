// The core owns the pushes that change the player state: over the real link a
// window cannot take one over or drop it, and registering them before the link
// is up is a quiet wait.
#include "app/unit/PlayerPushes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "app/unit/PlayerData.h"
#include "app/net/Connect.h"
#include "app/net/RequestFixture.h"
#include "app/util/ScreenHooks.h"

namespace {

using engine::Json;
using What = ScreenHooks::StateChange::What;

// The city hook as a record of what the core said had changed.
class ChangeRecord : public ScreenHooks::City {
public:
    engine::NodePtr scene() override { return nullptr; }
    void reloadBase() override {}
    void entered() override {}
    void changed(const ScreenHooks::StateChange& what) override { told.push_back(what); }
    std::vector<ScreenHooks::StateChange> told;
};

// The link stays down after SetUp, so a test chooses whether it registers the pushes before or
// after connect(). The starting values differ from what the pushes below send, so a changed field
// proves a fold and gold still at 10 proves a field left alone.
class PlayerPushesTest : public RequestFixture {
protected:
    void SetUp() override {
        RequestFixture::SetUp();
        record = std::make_shared<ChangeRecord>();
        ScreenHooks::setCity(record);
        PlayerData::getInstanse()->applyPlayerInfo(Json{{"lv", 4}, {"gold", 10}, {"vipLv", 0}, {"crystal", 1}});
    }
    // Needs connect() first. The checks that follow a call run no frames of their own, so they
    // rely on deliver() having run the handlers.
    void push(const std::string& name, const Json& body) {
        server().pushTo(serverLink(), name, body);
        deliver();
    }
    int64_t level() { return PlayerData::getInstanse()->basic().lv; }

    std::shared_ptr<ChangeRecord> record;
};

TEST_F(PlayerPushesTest, AWindowsHandlerForACorePushIsRefusedLoudlyAndTheCoresFoldStillRuns) {
    connect();
    PlayerPushes::registerAll();
    // Cleared after registerAll(), so the clash line found below can only come from the window's
    // register_.
    clearLog();
    int windowCalls = 0;
    Connect::register_("notifyLvUp", [&](const Json&, int) { ++windowCalls; });
    EXPECT_TRUE(logContains("push 'notifyLvUp' belongs to PlayerPushes")) << "the clash is logged";
    EXPECT_EQ(Connect::ownerOf("notifyLvUp"), PlayerPushes::kOwner);

    push("notifyLvUp", {{"lv", 7}, {"type", 3}});
    EXPECT_EQ(level(), 7) << "the core folded the push";
    EXPECT_EQ(windowCalls, 0);
    // One push tells the city hook exactly once, and the pushed body travels along in data, which
    // is where the type 3 is read back.
    ASSERT_EQ(record->told.size(), 1u);
    EXPECT_EQ(record->told[0].what, What::Level);
    EXPECT_EQ(record->told[0].data.value("type", 0), 3);

    // A window closing drops what it registered: the core's handler stays.
    clearLog();
    Connect::unregister("notifyLvUp");
    EXPECT_TRUE(logContains("unregister leaves its handler"));
    EXPECT_TRUE(Connect::isAttached("notifyLvUp"));
    // Moving from 7 to 8 shows the handler still folds after the unregister. A level that merely
    // stayed at 7 would prove nothing.
    push("notifyLvUp", {{"lv", 8}});
    EXPECT_EQ(level(), 8);
    EXPECT_EQ(windowCalls, 0);
}

TEST_F(PlayerPushesTest, TheCoreTakesANameOverFromAWindowAndAMarchPushWritesTheResourcesButNotGold) {
    connect();
    int windowCalls = 0;
    Connect::register_("notifyDefPlayerOver", [&](const Json&, int) { ++windowCalls; });
    clearLog();
    // The reverse order of the test above: the window registered first, and the core's claim on
    // the name replaces its handler instead of being refused.
    PlayerPushes::registerAll();
    EXPECT_TRUE(logContains("the window's handler for it is dropped"));
    // The key fe lands in ferrum and repairnum in the change's repairCount. Gold is sent as 99999
    // on purpose and must stay at the 10 from SetUp.
    push("notifyDefPlayerOver", {{"crystal", 55}, {"fe", 66}, {"gold", 99999}, {"repairnum", 2}});
    EXPECT_EQ(windowCalls, 0);
    const BasicData b = PlayerData::getInstanse()->basic();
    EXPECT_EQ(b.crystal, 55);
    EXPECT_EQ(b.ferrum, 66);
    EXPECT_EQ(b.gold, 10);
    ASSERT_EQ(record->told.size(), 1u);
    EXPECT_EQ(record->told[0].what, What::March);
    EXPECT_EQ(record->told[0].repairCount, 2);
    EXPECT_FALSE(record->told[0].removed);
}

TEST_F(PlayerPushesTest, RegisteredBeforeTheLinkTheyWaitQuietlyForTheSessionToAttachThem) {
    ASSERT_EQ(Connect::getSocket(), nullptr);
    clearLog();
    PlayerPushes::registerAll();
    EXPECT_FALSE(logContains("not registered")) << "no warning on a clean start";
    const auto names = Connect::registeredNames();
    // Registered and attached are separate states: before the link each name is already in the
    // registry, but no handler is bound to a socket yet.
    for (const auto& name : PlayerPushes::names()) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        EXPECT_FALSE(Connect::isAttached(name)) << name;
    }
    EXPECT_EQ(PlayerPushes::names().size(), 26u) << "16 of the city, 10 of the marches";

    connect();
    // Binds the waiting handlers to the new link; the push below needs this step to reach the
    // core.
    Connect::registerAllMsg();
    push("notifyLvUp", {{"lv", 9}});
    EXPECT_EQ(level(), 9);
    // Back at the login scene the full clean-up forgets them, owner and all.
    Connect::cleanUp();
    EXPECT_TRUE(Connect::registeredNames().empty());
    EXPECT_TRUE(Connect::ownerOf("notifyLvUp").empty());
}

}  // namespace
