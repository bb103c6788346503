// The player windows' buttons that are turned off look off: their image is
// drawn grey, and only while they are off.
#include "PlayerInfoFixture.h"

#include "app/views/PlayerInfo/Ennoble.h"

namespace {

class PlayerInfoDisabledLookTest : public PlayerInfoFixture {
protected:
    void SetUp() override {
        PlayerInfoFixture::SetUp();
        setPlayerRecord(record());
    }
    void TearDown() override {
        preLoad::resetForTests();
        PlayerInfoFixture::TearDown();
    }
    Json& basic() { return PlayerData::getInstanse()->basicData; }
    // Off and grey, or on and in its own colours.
    void expectLook(const engine::NodePtr& root, const std::string& name, bool on) {
        auto b = engine::nodeCast<engine::Button>(in(root, name));
        ASSERT_NE(b, nullptr) << name;
        EXPECT_EQ(enabled(root, name), on) << name;
        EXPECT_EQ(b->isDisplayedImageGrey(), !on) << name << (on ? ": on, drawn grey" : ": off, drawn in colour");
    }
};

TEST_F(PlayerInfoDisabledLookTest, TheCommandLevelUpIsGreyWhileTheCommanderIsAtThePlayersLevel) {
    basic()["commandLv"] = 10;  // the player's level
    open();
    expectLook(window->section(3), "upCommandLv", false);
    basic()["commandLv"] = 9;
    setTabSelect1();
    expectLook(window->section(3), "upCommandLv", true);
}

TEST_F(PlayerInfoDisabledLookTest, SkillButtonsAreGreyWhenNothingCanBeRaised) {
    // Skill 1 at the player's level 10 cannot rise; skill 4 at 2 can.
    basic()["skillVOs"] = Json::array({{{"id", 4}, {"lv", 2}}, {{"id", 1}, {"lv", 10}}});
    open(PlayerInfo::kSkillsTab);
    auto list = window->skillList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItemCount(), 2u);
    expectLook(list->getItem(0), "Button_up", true);
    expectLook(list->getItem(1), "Button_up", false);
    expectLook(window->skillBottom(), "Button_auto", true);

    basic()["medal"] = 0;
    basic()["skillVOs"] = Json::array({{{"id", 1}, {"lv", 10}}});
    window->setTabSelect(PlayerInfo::kSkillsTab);
    expectLook(window->skillBottom(), "Button_auto", false);
}

TEST_F(PlayerInfoDisabledLookTest, ABuilderRowThatCannotStartIsGrey) {
    preLoad::start({}, {});
    for (int i = 0; i < 5000 && !preLoad::isFilled(); ++i) advance(0.1);
    ASSERT_TRUE(preLoad::isFilled());
    // No resources, the command centre at building 2's level: building 2
    // waits for the centre (both off), the centre for resources (only the
    // instant upgrade on).
    basic()["ferrum"] = 0;
    basic()["oil"] = 0;
    basic()["lead"] = 0;
    PlayerData::getInstanse()->baseBuild = {buildingRecord(1, 3, 1), buildingRecord(2, 3, 2)};
    open(PlayerInfo::kBuildersTab);
    auto list = window->builderList();
    ASSERT_EQ(list->getItemCount(), 2u);
    ASSERT_EQ(window->builderEntries()[1].templateId, 1);
    expectLook(list->getItem(0), "Button_up", false);
    expectLook(list->getItem(0), "Button_now", false);
    expectLook(list->getItem(1), "Button_up", false);
    expectLook(list->getItem(1), "Button_now", true);
}

TEST_F(PlayerInfoDisabledLookTest, EnnobleRowsAreGreyOnceTheDaysEnnoblementIsTaken) {
    basic()["upPreCount"] = 1;
    open();
    tap(in(window->section(4), "Button_ennoble"));
    auto e = std::dynamic_pointer_cast<Ennoble>(window->getChildByName("Ennoble"));
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->list()->getItemCount(), 4u);
    for (long i = 0; i < 4; ++i) expectLook(e->list()->getItem(i), "Button_get", false);
}

}  // namespace
