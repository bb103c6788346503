/*
 * Tests the start-up list that loads the client's modules in a fixed order and sets the shared
 * globals. The modules keep their state in globals and static registries, so the fixture resets
 * these before and after each test, and a run always begins unloaded. The tests then compare the
 * recorded steps, the clean-up registrations and the loaded tables, for a first run, a repeated
 * run and a run without resource files.
 */
#include "app/IncludeList.h"
#include "app/views/kit/ViewGlobals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/BattleCfg.h"
#include "app/cfg/StringRes.h"
#include "app/data/GameTables.h"
#include "app/data/Prompt_1.h"
#include "app/net/ResultPrompts.h"
#include "app/net/Connect.h"
#include "app/util/RegisterCleanUp.h"
#include "app/net/ReplyCache.h"
#include "app/views/guide/NoviceGuide.h"
#include "engine/FileUtils.h"
#include "support/EngineFixture.h"

using Strings = std::vector<std::string>;

// Runs the list as the start-up does, from an unloaded client with a fresh
// clean-up registry and guide.
class IncludeListTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Both roots are added before any run, because the list reads its layouts and tables
        // through this search path.
        auto& files = engine::FileUtils::getInstance();
        files.addSearchPath("res/");
        files.addSearchPath("src/");
        StringRes::reset();
        IncludeList::reset();
        RegisterCleanUp::reset();
        NoviceGuide::reset();
        gLittleUi.reset();
        // Set to true on purpose: only then does a false value after the run show that the list
        // cleared it.
        IS_BATTLING = true;
    }
    void TearDown() override {
        IncludeList::reset();
        RegisterCleanUp::reset();
        NoviceGuide::reset();
        // Loading this module starts its code functions afresh, which drops those a test
        // registered.
        Common::load();
        Singleton::clear();
        clearGameTables();
        gPrompt_1.clear();
        StringRes::reset();
        EngineFixture::TearDown();
    }

    // Gives the position of a name, or the list's size when it is absent. An absent name on the
    // left of a less-than check therefore fails it, since no position is above the size.
    static size_t at(const Strings& list, const std::string& name) {
        return static_cast<size_t>(std::find(list.begin(), list.end(), name) - list.begin());
    }
};

TEST_F(IncludeListTest, DefinesTheSharedGlobals) {
    IncludeList::run();
    EXPECT_TRUE(IncludeList::hasRun());
    EXPECT_EQ(gMaxEnergy, 50);
    EXPECT_EQ(ZORDER_InterceptView, 99999);
    EXPECT_FALSE(IS_BATTLING);
    ASSERT_NE(gLittleUi, nullptr);
    for (int i = 1; i <= 12; ++i) EXPECT_NE(gLittleUi->getChildByName("Image_" + std::to_string(i)), nullptr) << i;
    EXPECT_EQ(ResType, engine::TextureResType::LOCAL);
    EXPECT_STREQ(ICON_FALT, "res/pic/common/icon/function/icon_falt.png");
    EXPECT_STREQ(ICON_CHECK, "res/pic/common/icon/function/icon_check.png");
    EXPECT_TRUE(gameTablesLoaded());
    // The text lookup loads first, so the prompts carry its texts.
    ASSERT_EQ(gPrompt_1.count(4), 1u);
    // Entry 4 carries the text keyed Prompt_5, so the two numbers differ by one here. The count is
    // checked first because operator[] would insert an empty entry.
    EXPECT_EQ(gPrompt_1[4].word, StringRes::get("Prompt_5"));
}

TEST_F(IncludeListTest, LoadsInItsFixedOrderAndRegistersInThatOrder) {
    // A marker registered before the run; the last check of this test expects it to be gone.
    Common::registerCodeFunc(-1, [] {});
    IncludeList::run();

    const Strings order = IncludeList::loadedSteps();
    ASSERT_EQ(order.size(), IncludeList::steps().size());
    // A set keeps one copy of each name, so equal sizes mean that no step was recorded twice.
    EXPECT_EQ(std::set<std::string>(order.begin(), order.end()).size(), order.size()) << "a step twice";
    // Every step loads something; a module with nothing to do at load has none.
    for (const auto& step : IncludeList::steps()) EXPECT_TRUE(step.load) << step.name;
    EXPECT_EQ(order.front(), "Common");
    EXPECT_EQ(Strings(order.end() - 2, order.end()), (Strings{"gLittleUi", "SDKPlatform"}));
    // The text lookup before every table that copies its texts.
    for (const char* table : {"task", "Prompt_1", "guildgift", "chatJunTuan", "worldTerrain", "worldbuff"}) {
        EXPECT_LT(at(order, "StringRes"), at(order, table)) << table;
    }
    const Strings cleanUpOrder = {"Singleton", "TroopsView", "AssistantGuide", "NoviceGuide"};
    // Checks neighbouring pairs, which is enough to prove the order of the whole chain.
    for (size_t i = 1; i < cleanUpOrder.size(); ++i) {
        EXPECT_LT(at(order, cleanUpOrder[i - 1]), at(order, cleanUpOrder[i])) << cleanUpOrder[i];
    }

    // The registry keeps two separate lists, chosen by the flag, and the names in this one follow
    // the order of loading.
    EXPECT_EQ(RegisterCleanUp::names(false),
              (Strings{"Singleton", "TroopsView", "MilitaryExerciseView", "CombatLogView", "AssistantGuide",
                       "NoviceGuide:clearState"}));
    EXPECT_EQ(RegisterCleanUp::names(true), Strings{"Connect"});
    EXPECT_TRUE(NoviceGuide::guideEndNames().empty());
    // Loading the prompts' module starts its code functions afresh.
    EXPECT_FALSE(Common::hasCodeFunc(-1));
}

TEST_F(IncludeListTest, ASecondRunLoadsOnlyTheSdkFacadeAgain) {
    IncludeList::run();
    const size_t first = IncludeList::loadedSteps().size();
    IncludeList::run();
    const Strings order = IncludeList::loadedSteps();
    // The record grows across runs, so everything past the first run's count was loaded by the
    // second.
    EXPECT_EQ(Strings(order.begin() + static_cast<std::ptrdiff_t>(first), order.end()), Strings{"SDKPlatform"});
    // The counts stay at 6 and 1, so the second run registers no clean-up twice.
    EXPECT_EQ(RegisterCleanUp::names(false).size(), 6u);
    EXPECT_EQ(RegisterCleanUp::names(true).size(), 1u);
}

TEST_F(IncludeListTest, WithoutItsFilesTheListStillRuns) {
    // Without search paths, and with the root in the test's temporary folder, the list finds none
    // of its files.
    engine::FileUtils::getInstance().setSearchPaths({});
    engine::FileUtils::getInstance().setResourceRoot(tempDir().string() + "/");
    IncludeList::run();
    EXPECT_TRUE(IncludeList::hasRun());
    // The missing layout leaves the pointer null and a log line, and the run still reaches its
    // end.
    EXPECT_EQ(gLittleUi, nullptr);
    EXPECT_TRUE(gPrompt_1.empty());
    EXPECT_TRUE(logContains("LittleUi"));
}
