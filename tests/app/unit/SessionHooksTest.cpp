/*
 * Drives the session start through the ScreenHooks interfaces, with doubles for the role view, the
 * guide and the city that write into one shared Record. The role double answers at once with a
 * name and portrait, which lets the flow run on to the city without any input. The Record then
 * shows the order of the screen calls, while the devserver's record shows the requests. A second
 * test removes the doubles and checks that the hooks left in place log instead of showing
 * anything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/unit/Player.h"
#include "app/unit/SessionFixture.h"
#include "app/net/ResultPrompts.h"
#include "app/util/ScreenHooks.h"
#include "engine/Node.h"

// The session start with every screen replaced by a double: the core alone
// takes a new account from the login's session key to the main city.
namespace {

using engine::Json;

// Shared by the three doubles, so calls to different hooks end up in one list and their order
// relative to each other can be checked.
struct Record {
    std::vector<std::string> calls;
    // A bare node stands in for the city scene; the test checks that the guide is started with
    // this very node.
    engine::NodePtr cityScene = engine::Node::create();
    engine::NodePtr guideStartedWith;
    int roleViewsClosed = 0;
};

class RoleScreensDouble : public ScreenHooks::SessionScreens {
public:
    explicit RoleScreensDouble(std::shared_ptr<Record> r) : r_(std::move(r)) {}
    void openRoleView(RoleChosen chosen) override {
        r_->calls.push_back("openRoleView");
        // The close callback may run after openRoleView() has returned, so it holds the Record
        // itself and not the double. The session calls it when the createPlayer reply arrives.
        auto r = r_;
        chosen("双手指挥官", 2, [r] { ++r->roleViewsClosed; });
    }

private:
    std::shared_ptr<Record> r_;
};

class GuideDouble : public ScreenHooks::Guide {
public:
    explicit GuideDouble(std::shared_ptr<Record> r) : r_(std::move(r)) {}
    void complete(const std::string& action, const std::string& method, const Json&) override {
        r_->calls.push_back("guide " + action + "." + method);
    }
    void start(const engine::NodePtr& city) override {
        r_->calls.push_back("guide start");
        r_->guideStartedWith = city;
    }
    bool running() override { return false; }

private:
    std::shared_ptr<Record> r_;
};

class CityDouble : public ScreenHooks::City {
public:
    explicit CityDouble(std::shared_ptr<Record> r) : r_(std::move(r)) {}
    engine::NodePtr scene() override { return r_->cityScene; }
    void reloadBase() override { r_->calls.push_back("reloadBase"); }
    void entered() override { r_->calls.push_back("city entered"); }
    void changed(const ScreenHooks::StateChange&) override {}

private:
    std::shared_ptr<Record> r_;
};

class SessionHooksTest : public SessionFixture {
protected:
    void SetUp() override {
        // The doubles go in after the base set-up. The record already exists by then, because it
        // is made together with the fixture object, one for each test.
        SessionFixture::SetUp();
        ScreenHooks::setSessionScreens(std::make_shared<RoleScreensDouble>(rec));
        ScreenHooks::setGuide(std::make_shared<GuideDouble>(rec));
        ScreenHooks::setCity(std::make_shared<CityDouble>(rec));
    }
    // The record's calls other than the guide's reports of each reply.
    std::vector<std::string> screenCalls() const {
        std::vector<std::string> out;
        for (const auto& c : rec->calls) {
            // rfind with position 0 is a prefix test. "guide LoginAction.initLogin" is left out,
            // while "guide start" matches neither prefix and stays.
            if (c.rfind("guide LoginAction", 0) != 0 && c.rfind("guide InterfaceAction", 0) != 0) out.push_back(c);
        }
        return out;
    }
    std::shared_ptr<Record> rec = std::make_shared<Record>();
};

TEST_F(SessionHooksTest, ANewAccountGoesThroughTheRoleViewToTheCityOnlyByHooks) {
    key = login("fresh");
    Player::initSocket();
    // The wait ends after the frame in which the guide started, so the check below also requires
    // "city entered" to come within that same frame.
    ASSERT_TRUE(pumpUntil([this] { return rec->guideStartedWith != nullptr; }));

    EXPECT_EQ(screenCalls(), (std::vector<std::string>{"openRoleView", "guide start", "city entered"}));
    EXPECT_EQ(rec->guideStartedWith, rec->cityScene);
    EXPECT_EQ(rec->roleViewsClosed, 1) << "the createPlayer reply closes the view once";
    const auto created = requestsOf("LoginAction", "createPlayer");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].data.value("name", ""), "双手指挥官");
    EXPECT_EQ(created[0].data.value("icon", 0), 2);
    EXPECT_EQ(created[0].data.value("serverId", 0), 1) << "the chosen server of the session";
    // Each code-1 reply was reported to the guide, in order.
    std::vector<std::string> reports;
    for (const auto& c : rec->calls) {
        // Cutting 6 characters removes "guide ", so "guide LoginAction.initLogin" becomes
        // "LoginAction.initLogin".
        if (c.rfind("guide ", 0) == 0 && c != "guide start") reports.push_back(c.substr(6));
    }
    // Must stop the test when it fails, since begin() + 4 would run past the end of a shorter
    // list. Replies to later requests may follow the first four.
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(reports.begin(), reports.begin() + 4),
              (std::vector<std::string>{"LoginAction.initLogin", "LoginAction.createPlayer", "LoginAction.loadPlayer",
                                        "InterfaceAction.loadInterface"}));
}

TEST_F(SessionHooksTest, WithNoScreensTheCoreLogsWhatItWouldHaveShown) {
    // Removes the doubles from SetUp. The hooks stay callable afterwards, as the calls below go
    // through them without a null check.
    ScreenHooks::reset();
    EXPECT_EQ(Connect::openLoad(), nullptr);
    EXPECT_EQ(Connect::getWaitLayer(), nullptr);
    Common::showCodeInfo(424242);
    ScreenHooks::city()->reloadBase();
    // The role callback must not run when no view can open, or a role would be created that no
    // player chose.
    ScreenHooks::sessionScreens()->openRoleView([](const std::string&, int, ScreenHooks::Fn) { FAIL(); });
    const auto& lines = logLines();
    auto logged = [&](const std::string& part) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(logged("error code:424242"));
    EXPECT_TRUE(logged("base not reloaded"));
    EXPECT_TRUE(logged("role view does not open"));
    EXPECT_EQ(director().getRunningScene()->getChildByName(Connect::kWaitLayerName), nullptr);
}

}  // namespace
