// The army-group reminder icon over the virtual clock: shown from command
// centre level 5 while the join gift is not taken, with the row re-packed.
#include "app/views/armygroup/ArmyGroupNoticeIcon.h"

#include <gtest/gtest.h>

#include "app/unit/PlayerData.h"
#include "app/views/activity/TopbarUtils.h"
#include "support/EngineFixture.h"

namespace {

class ArmyGroupNoticeIconTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        TopbarUtils::clear();
        PlayerData::Relese();
        for (int i = 0; i < 3; ++i) {
            auto n = engine::Node::create();
            n->setPosition(kSlots[i]);
            scene()->addChild(n);
            icons.push_back(n);
        }
    }
    void TearDown() override {
        TopbarUtils::clear();
        icons.clear();
        PlayerData::Relese();
        EngineFixture::TearDown();
    }
    void centre(int64_t lv) {
        auto p = PlayerData::getInstanse();
        p->baseBuild.clear();
        BaseBuildVO cc;
        cc.templateId = 1;
        cc.buildLv = lv;
        p->baseBuild.push_back(cc);
    }
    inline static const engine::Vec2 kSlots[3] = {{400, 1000}, {480, 1000}, {560, 1000}};
    std::vector<engine::NodePtr> icons;
};

TEST_F(ArmyGroupNoticeIconTest, ShowsFromCentreLevelFiveUntilTheGiftIsTakenWithinASecondAndTheRowRepacks) {
    // No base data yet: hidden, and the icon after it takes its slot.
    auto icon = ArmyGroupNoticeIcon::create(icons[1]);
    ASSERT_NE(icon, nullptr);
    TopbarUtils::addIcon(icons[0]);
    TopbarUtils::addIcon(icons[1]);
    TopbarUtils::addIcon(icons[2]);
    TopbarUtils::update();
    EXPECT_FALSE(icons[1]->isVisible());
    EXPECT_EQ(icons[2]->getPosition(), kSlots[1]);

    // A member who has not taken the gift sees it too.
    PlayerData::getInstanse()->basicData = engine::Json{{"guildgift", 0}, {"guildId", 301}};
    centre(4);
    advance(1.0);
    EXPECT_FALSE(icons[1]->isVisible()) << "level 4";
    EXPECT_EQ(icons[2]->getPosition(), kSlots[1]);

    centre(5);
    advance(1.0);
    EXPECT_TRUE(icons[1]->isVisible()) << "within a second of level 5";
    EXPECT_EQ(icons[1]->getPosition(), kSlots[1]);
    EXPECT_EQ(icons[2]->getPosition(), kSlots[2]);
    const size_t children = icons[1]->getChildren().size();
    EXPECT_GE(children, 1u) << "the looping effect";
    advance(3.0);
    EXPECT_EQ(icons[1]->getChildren().size(), children) << "added once";

    PlayerData::getInstanse()->setBasicField("guildgift", 1);
    advance(1.0);
    EXPECT_FALSE(icons[1]->isVisible()) << "the gift taken";
    EXPECT_EQ(icons[2]->getPosition(), kSlots[1]);

    // Off the scene, the timer stops.
    PlayerData::getInstanse()->setBasicField("guildgift", 0);
    icons[1]->removeFromParent();
    advance(2.0);
    EXPECT_FALSE(icons[1]->isVisible());
}

}  // namespace
