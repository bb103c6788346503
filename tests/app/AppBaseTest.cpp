/*
 * Tests the application base: its global pointer, its scene registry, entering scenes and ending
 * the frame loop. Each test registers factories on the fixture's own base, enters scenes by name
 * and then reads the director, the log or the base's queries. Entering calls the factory at once
 * but only queues the scene, so tests run a frame before they look at the running scene.
 */
#include <gtest/gtest.h>

#include "app/AppBase.h"
#include "support/EngineFixture.h"

namespace {

class AppBaseTest : public EngineFixture {
protected:
    AppBase base;
};

TEST_F(AppBaseTest, CreatingTheBaseSetsTheGlobalAndDestroyingClearsIt) {
    EXPECT_EQ(app, &base);
    {
        AppBase other;
        EXPECT_EQ(app, &other);
    }
    // The global does not go back to the outer base, although that one is still alive. Creating a
    // second base therefore leaves the pointer null once it is gone.
    EXPECT_EQ(app, nullptr);
}

TEST_F(AppBaseTest, EnterSceneBuildsTheNamedSceneWithItsArgumentsFromTheNextFrame) {
    Json got;
    base.registerScene("LoginScene", [&](const Json& args) {
        got = args;
        return engine::Scene::create();
    });
    auto before = director().getRunningScene();
    auto made = base.enterScene("LoginScene", Json::array({true}));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(got, Json::array({true}));
    EXPECT_EQ(director().getRunningScene(), before);  // a scene change waits for the frame
    frame();
    EXPECT_EQ(director().getRunningScene(), made);
    EXPECT_EQ(base.runningSceneName(), "LoginScene");
    EXPECT_EQ(made->getName(), "LoginScene");
}

TEST_F(AppBaseTest, ArgumentsDefaultToAnEmptyListAndAScalarBecomesAListOfOne) {
    std::vector<Json> got;
    base.registerScene("S", [&](const Json& args) {
        got.push_back(args);
        return engine::Scene::create();
    });
    base.enterScene("S");
    // The bare true reaches the factory wrapped, as [true], so factories can expect a list either
    // way.
    base.enterScene("S", true);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], Json::array());
    EXPECT_EQ(got[1], Json::array({true}));
}

TEST_F(AppBaseTest, AnUnknownNameOrAFactoryMakingNothingChangesNothing) {
    base.registerScene("Broken", [](const Json&) { return nullptr; });
    auto before = director().getRunningScene();
    // Three failing inputs: a name never registered, a factory that returns null, and an empty
    // name.
    for (const char* name : {"NoSuchScene", "Broken", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(base.enterScene(name), nullptr);
        EXPECT_EQ(director().getPendingScene(), nullptr);
        frame();
        EXPECT_EQ(director().getRunningScene(), before);
    }
    EXPECT_TRUE(logContains("no scene named \"NoSuchScene\""));
    EXPECT_TRUE(logContains("scene \"Broken\" could not be made"));
    // The scene still running was not entered through this base, so there is no name to report.
    EXPECT_EQ(base.runningSceneName(), "");
}

TEST_F(AppBaseTest, ASecondRegistrationReplacesTheFirstAndNamesAreListed) {
    int first = 0, second = 0;
    base.registerScene("WorldScene", [&](const Json&) {
        ++first;
        return engine::Scene::create();
    });
    base.registerScene("WorldScene", [&](const Json&) {
        ++second;
        return engine::Scene::create();
    });
    base.registerScene("LoginScene", [](const Json&) { return engine::Scene::create(); });
    base.enterScene("WorldScene");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // The list is in name order, not registration order, and the replaced WorldScene appears once.
    EXPECT_EQ(base.sceneNames(), (std::vector<std::string>{"LoginScene", "WorldScene"}));
    EXPECT_TRUE(base.hasScene("LoginScene"));
    // Names are matched with regard to case.
    EXPECT_FALSE(base.hasScene("loginscene"));
}

TEST_F(AppBaseTest, ExitEndsTheFrameLoop) {
    EXPECT_FALSE(director().isEnding());
    base.exit();
    EXPECT_TRUE(director().isEnding());
}

}  // namespace
