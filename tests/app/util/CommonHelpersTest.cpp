#include <gtest/gtest.h>

#include "app/data/GameTables.h"
#include "app/support/UiKitFixture.h"
#include "app/unit/PlayerData.h"
#include "app/util/Common.h"
#include "engine/UserDefault.h"

namespace {

using engine::Json;

class CommonHelpers : public UiKitFixture {
protected:
    void SetUp() override {
        UiKitFixture::SetUp();
        loadGameTables();
    }
    void TearDown() override {
        PlayerData::Relese();
        Common::setDeviceInfo({});
        clearGameTables();
        UiKitFixture::TearDown();
    }
};

TEST_F(CommonHelpers, BuildTimesOfTheCommandCentre) {
    struct Case {
        long long level;
        double buildAdd;
        long long seconds;
    };
    for (const Case& c : {Case{1, 0, 1}, Case{2, 0, 8}, Case{5, 0, 132}, Case{10, 0, 1000}, Case{10, 0.1, 909}}) {
        SCOPED_TRACE(c.level);
        PlayerAdditionVO add;
        add.buildAdd = c.buildAdd;
        PlayerData::getInstanse()->PlayerAddition = add;
        EXPECT_EQ(Common::getBuildingUpTime(c.level, 1), c.seconds);
    }
    EXPECT_EQ(Common::getBuildingUpTime(1, 9999), 0);
    EXPECT_TRUE(logContains("building 9999"));
}

TEST_F(CommonHelpers, GoldForTimeAndMissingResources) {
    struct TimeCase {
        double seconds;
        long long gold;
    };
    for (const TimeCase& c : {TimeCase{0, 0}, TimeCase{1, 1}, TimeCase{60, 1}, TimeCase{61, 2}, TimeCase{-5, 0}}) {
        EXPECT_EQ(Common::getSpendByTime(c.seconds), c.gold) << c.seconds;
    }
    struct ResCase {
        long long stock;
        long long gold;
    };
    for (const ResCase& c : {ResCase{0, 2}, ResCase{1, 1}, ResCase{20001, 0}, ResCase{50000, 0}}) {
        setPlayerRecord({{"ferrum", c.stock}});
        EXPECT_EQ(Common::getSpendByRes(20001, 0, 0, 0, 0), c.gold) << c.stock;
    }
    setPlayerRecord({{"titanium", 0}});
    EXPECT_EQ(Common::getSpendByRes(0, 0, 0, 4001, 0), 2);
}

TEST_F(CommonHelpers, JsonValuesInTheStore) {
    EXPECT_EQ(Common::getJsonData("ActivityList", 12), 0);
    Common::setJsonData("ActivityList", 12, 1);
    EXPECT_EQ(Common::getJsonData("ActivityList", 12), 1);
    EXPECT_EQ(Json::parse(engine::UserDefault::getInstance().getStringForKey("ActivityList")), (Json{{"12", 1}}));
    // A damaged text reads as an empty object and is replaced on the next write.
    engine::UserDefault::getInstance().setStringForKey("Announcement", "[1,2");
    EXPECT_EQ(Common::getJsonData("Announcement", 3), 0);
    Common::setJsonData("Announcement", 3, 1);
    EXPECT_EQ(Common::getJsonData("Announcement", "3"), 1);
}

TEST_F(CommonHelpers, DeviceInformationIsFixedOnTheDesktopAndReplaceable) {
    EXPECT_EQ(Common::getVersion(), "1.2.7");
    EXPECT_EQ(Common::getModel(), "C8813D");
    EXPECT_EQ(Common::getSysTotalMemery(), 2048);
    EXPECT_EQ(Common::getWidthAndHeight(), "100X100");
    Common::DeviceInfo phone;
    phone.version = "2.0.0";
    phone.totalMemory = 512;
    Common::setDeviceInfo(phone);
    EXPECT_EQ(Common::getVersion(), "2.0.0");
    EXPECT_EQ(Common::getSysTotalMemery(), 512);
}

}  // namespace
