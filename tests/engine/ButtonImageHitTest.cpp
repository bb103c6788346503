// A button that takes touches only on its picture: neighbours whose boxes
// overlap each get the touches on their own pixels.

#include <gtest/gtest.h>

#include "engine/Button.h"
#include "engine/FileUtils.h"
#include "engine/ImageAlpha.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class ButtonImageHitTest : public EngineFixture {
protected:
    // The bundle's 48 x 28 bar with rounded ends, its lower left corner at (100, 100).
    std::shared_ptr<Button> bar(bool byPicture) {
        auto b = Button::create("res/updatecsd/progress_fill.png");
        b->setAnchorPoint({0, 0});
        b->setPosition(100, 100);
        b->setHitByImageAlpha(byPicture);
        scene()->addChild(b);
        return b;
    }
};

TEST_F(ButtonImageHitTest, TheTransparentCornersOfThePictureTakeNoTouch) {
    auto shaped = bar(true);
    auto boxed = bar(false);
    ASSERT_EQ(shaped->getContentSize(), Size(48, 28));
    struct Point {
        Vec2 world;
        bool onPicture;
    } points[] = {
        {{100.5f, 100.5f}, false}, {{147.5f, 127.5f}, false}, {{100.5f, 127.5f}, false}, {{147.5f, 100.5f}, false},
        {{124, 114}, true},        {{100.5f, 114}, true},     {{124, 127.5f}, true},     {{124, 100.5f}, true},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(::testing::Message() << p.world.x << "," << p.world.y);
        EXPECT_EQ(shaped->acceptsTouchAt(p.world), p.onPicture);
        EXPECT_TRUE(boxed->acceptsTouchAt(p.world));
    }
    EXPECT_FALSE(shaped->acceptsTouchAt({150, 114})) << "outside the box";
    // A clone takes touches the same way.
    auto copy = std::dynamic_pointer_cast<Button>(shaped->clone());
    ASSERT_NE(copy, nullptr);
    scene()->addChild(copy);
    EXPECT_FALSE(copy->acceptsTouchAt({100.5f, 100.5f}));
    EXPECT_TRUE(copy->acceptsTouchAt({124, 114}));
}

TEST_F(ButtonImageHitTest, ANineSlicedButtonOrAnUnreadablePictureKeepsItsBox) {
    auto sliced = bar(true);
    sliced->setScale9Enabled(true);
    sliced->setContentSize({96, 56});
    EXPECT_TRUE(sliced->acceptsTouchAt({100.5f, 100.5f}));

    // A JPEG carries no alpha to read: its box takes touches, with one log line.
    ImageAlpha::clearCache();
    FileUtils::getInstance().addSearchPath(TANK_FIXTURES_DIR "/images/");
    auto photo = Button::create("tiny_5x3.jpg");
    photo->setAnchorPoint({0, 0});
    photo->setHitByImageAlpha(true);
    scene()->addChild(photo);
    ASSERT_EQ(photo->getContentSize(), Size(5, 3));
    EXPECT_TRUE(photo->acceptsTouchAt({0.5f, 0.5f}));
    EXPECT_TRUE(photo->acceptsTouchAt({4.5f, 2.5f}));
    EXPECT_TRUE(logContains("its box takes touches"));
}

}  // namespace
