// Armatures from our skeleton files, drawn in a real window: bones with their
// pictures and transforms, posed at the frame the animation has reached, a
// missing picture as a box named after its bone, a coloured box as plain art.

#include <cmath>
#include <fstream>
#include <string>

#include "WindowFixture.h"
#include "engine/Armature.h"
#include "engine/ArmatureFile.h"
#include "engine/FileUtils.h"

using namespace engine;

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kYellow = 0xFFFF00;
constexpr uint32_t kOrange = 0xFF8000;

// Where the armature's origin stands in the design.
const Vec2 kOrigin{320, 568};

// One armature, each bone in a place of its own. "walk" moves the mover (and
// the rider on it) 400 units to the right in 30 frames (1 s) and turns the
// turner a quarter turn in its first 15.
const char* kSkeleton = R"({
  "format": "tank-armature", "version": 1,
  "armatures": [{
    "name": "walker",
    "box": [-300, -500, 600, 1000],
    "bones": [
      {"name": "mover", "image": "mover.png", "position": [-200, 400]},
      {"name": "rider", "parent": "mover", "image": "rider.png", "position": [0, 60]},
      {"name": "turner", "image": "turner.png", "position": [0, 200]},
      {"name": "ghost", "image": "no_such_picture.png", "size": [160, 80], "position": [-150, 0]},
      {"name": "plain", "size": [100, 80], "color": "#ff0000", "position": [150, 0]},
      {"name": "faded", "image": "white.png", "opacity": 128, "position": [-200, -200]},
      {"name": "tinted", "image": "white.png", "color": "#00ffff", "position": [0, -200]},
      {"name": "above", "image": "yellow.png", "z": 2, "position": [200, -200]},
      {"name": "below", "image": "magenta.png", "z": 1, "position": [200, -200]},
      {"name": "corner", "image": "white.png", "anchor": [0, 0], "scale": 2, "position": [-200, -400]}
    ],
    "animations": [{
      "name": "walk", "frames": 30, "frameRate": 30, "loop": false,
      "tracks": [
        {"bone": "mover", "property": "position",
         "frames": [{"frame": 0, "value": [-200, 400]}, {"frame": 30, "value": [200, 400]}]},
        {"bone": "turner", "property": "rotation",
         "frames": [{"frame": 0, "value": 0}, {"frame": 15, "value": 90}]}
      ]
    }]
  }]
})";

bool isBright(uint32_t p) { return Picture::red(p) > 180 && Picture::green(p) > 180 && Picture::blue(p) > 180; }

class WindowArmatureTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        FileUtils::getInstance().addSearchPath(tempDir().string());
        const auto dir = tempDir();
        writePng(dir, "art/walker/mover.png", 40, 40, 0xFF00FF00);
        writePng(dir, "art/walker/rider.png", 20, 20, 0xFFFF8000);
        writePng(dir, "art/walker/turner.png", 100, 20, 0xFF0000FF);
        writePng(dir, "art/walker/white.png", 60, 60, 0xFFFFFFFF);
        writePng(dir, "art/walker/yellow.png", 80, 80, 0xFFFFFF00);
        writePng(dir, "art/walker/magenta.png", 80, 80, 0xFFFF00FF);
        std::ofstream(dir / "art/walker/skeleton.json") << kSkeleton;
        ASSERT_TRUE(ArmatureFactory::getInstance().addArmatureFileInfo("art/walker/skeleton.xml"));
        armature_ = ArmatureFactory::getInstance().buildArmature("walker");
        ASSERT_NE(armature_, nullptr);
        armature_->setPosition(kOrigin);
    }
    void TearDown() override {
        armature_.reset();
        ArmatureFactory::getInstance().clear();
        ArmatureDataManager::getInstance().clear();
        WindowFixture::TearDown();
    }

    // The pixel at a point of the design.
    uint32_t at(const Picture& pic, Vec2 design) const {
        Vec2 p = window_->mapping().designToPixel(design);
        return pic.at(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // The pixels of a design rectangle given by its centre and size, shrunk
    // by `inset` pixels on every side (clear of filtered edges).
    SDL_Rect around(Vec2 centre, Size size, int inset = 0) const {
        SDL_Rect r = pixelRect({centre.x - size.width / 2, centre.y - size.height / 2, size.width, size.height});
        return {r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
    }

    std::shared_ptr<Armature> armature_;
};

TEST_F(WindowArmatureTest, BonesDrawTheFrameTheAnimationHasReached) {
    scene()->addChild(armature_);
    ASSERT_TRUE(playArmatureAnimation(*armature_, "walk"));
    // The mover's centre at a frame: 400 units in 30 frames from x = -200.
    auto moverX = [&](int frame) { return kOrigin.x - 200 + 400.0f * static_cast<float>(frame) / 30; };
    const float moverY = kOrigin.y + 400;
    // The leftmost and rightmost green columns along the mover's row.
    auto greenColumns = [&](const Picture& pic) {
        SDL_Rect row = pixelRect({0, moverY - 5, 640, 10});
        int lo = -1, hi = -1;
        for (int x = row.x; x < row.x + row.w; ++x) {
            if (pic.at(x, row.y + row.h / 2) != kGreen) continue;
            if (lo < 0) lo = x;
            hi = x;
        }
        return std::pair{lo, hi};
    };
    const float scaleX = 360.0f / 640;

    Picture first = shoot();
    const int firstFrame = armature_->getCurrentFrame();
    ASSERT_LE(firstFrame, 2);
    auto [lo1, hi1] = greenColumns(first);
    ASSERT_GE(lo1, 0) << "the mover's picture is not drawn";
    // 40 units wide, centred on the pivot of the frame reached.
    EXPECT_NEAR((lo1 + hi1 + 1) / 2.0f, moverX(firstFrame) * scaleX, 2.0f);
    EXPECT_NEAR(hi1 - lo1 + 1, 40 * scaleX, 2.0f);
    // The child bone rides 60 units above its parent.
    EXPECT_EQ(at(first, {moverX(firstFrame), moverY + 60}), kOrange);
    // The turner starts level: 100 units wide, 20 high.
    SDL_Rect turnerArea = around(kOrigin + Vec2{0, 200}, {140, 140});
    auto [tlo1, thi1] = first.inkColumns(turnerArea, kBlack);
    EXPECT_GT(thi1 - tlo1, 40) << "level at the start";

    advance(0.5);
    Picture later = shoot();
    const int laterFrame = armature_->getCurrentFrame();
    ASSERT_GE(laterFrame, 15);
    ASSERT_LT(laterFrame, 30);
    auto [lo2, hi2] = greenColumns(later);
    ASSERT_GE(lo2, 0);
    EXPECT_NEAR((lo2 + hi2 + 1) / 2.0f, moverX(laterFrame) * scaleX, 2.0f)
        << "the pose is the frame reached, not an earlier one";
    EXPECT_EQ(at(later, {moverX(laterFrame), moverY + 60}), kOrange) << "the child bone moved with its parent";
    // Where the mover stood at first the two pictures differ: it left.
    SDL_Rect old = around({moverX(firstFrame), moverY}, {40, 40}, 2);
    EXPECT_EQ(first.countOther(old, kGreen), 0);
    EXPECT_EQ(later.countOther(old, kBlack), 0);
    // The turner stands upright after its quarter turn: 20 units wide.
    auto [tlo2, thi2] = later.inkColumns(turnerArea, kBlack);
    EXPECT_NEAR(thi2 - tlo2 + 1, 20 * scaleX, 2.0f);
    EXPECT_EQ(at(later, kOrigin + Vec2{0, 240}), kBlue);
    EXPECT_EQ(at(later, kOrigin + Vec2{40, 200}), kBlack);
}

TEST_F(WindowArmatureTest, BonePropertiesAndBoxes) {
    scene()->addChild(armature_);
    Picture pic = shoot();

    // Opacity 128 over black: the white picture at half strength.
    uint32_t faded = at(pic, kOrigin + Vec2{-200, -200});
    EXPECT_NEAR(Picture::red(faded), 128, 4);
    EXPECT_EQ(Picture::red(faded), Picture::blue(faded));
    // The colour tints the picture.
    EXPECT_EQ(at(pic, kOrigin + Vec2{0, -200}), 0x00FFFFu);
    // The higher z is drawn over the lower one, whatever the file's order.
    EXPECT_EQ(at(pic, kOrigin + Vec2{200, -200}), kYellow);
    // Anchor [0, 0] at scale 2: the 120-unit picture lies up and right of the pivot.
    const Vec2 pivot = kOrigin + Vec2{-200, -400};
    EXPECT_EQ(at(pic, pivot + Vec2{110, 110}), kWhite);
    EXPECT_EQ(at(pic, pivot + Vec2{-10, -10}), kBlack);
    EXPECT_EQ(at(pic, pivot + Vec2{125, 60}), kBlack);

    // A coloured box is art: filled edge to edge, no frame, no name in it.
    SDL_Rect plain = around(kOrigin + Vec2{150, 0}, {100, 80}, 1);
    EXPECT_EQ(pic.countOther(plain, kRed), 0) << "a name or a frame is drawn over the coloured box";
    EXPECT_EQ(at(pic, kOrigin + Vec2{205, 0}), kBlack) << "the box keeps its size";

    // A missing picture: the named box, of the bone's size, its name inside.
    SDL_Rect ghost = around(kOrigin + Vec2{-150, 0}, {160, 80});
    uint32_t fill = pic.at(ghost.x + 3, ghost.y + 3);
    EXPECT_NE(fill, kBlack);
    EXPECT_EQ(pic.at(ghost.x + ghost.w - 4, ghost.y + ghost.h - 4), fill) << "one box over the bone's size";
    EXPECT_GT(pic.countWhere(ghost, isBright), 15) << "no name written in the box";
    EXPECT_EQ(at(pic, kOrigin + Vec2{-150 - 90, 0}), kBlack) << "the box is the bone's size";
    EXPECT_EQ(at(pic, kOrigin + Vec2{-150, 50}), kBlack);
}

TEST_F(WindowArmatureTest, AMissingPictureIsNamedAfterItsBone) {
    // The same bone under two names: the box's colour and text follow the bone.
    std::string renamed = kSkeleton;
    renamed.replace(renamed.find("\"ghost\""), 7, "\"phantom\"");
    renamed.replace(renamed.find("\"walker\""), 8, "\"other\"");
    std::filesystem::create_directories(tempDir() / "art/other");
    std::ofstream(tempDir() / "art/other/skeleton.json") << renamed;
    ASSERT_TRUE(ArmatureFactory::getInstance().addArmatureFileInfo("art/other/skeleton.xml"));
    auto other = ArmatureFactory::getInstance().buildArmature("other");
    ASSERT_NE(other, nullptr);
    other->setPosition(kOrigin + Vec2{0, -330});
    armature_->setPosition(kOrigin + Vec2{0, 330});
    scene()->addChild(armature_);
    scene()->addChild(other);
    Picture pic = shoot();
    SDL_Rect a = around(kOrigin + Vec2{-150, 330}, {160, 80});
    SDL_Rect b = around(kOrigin + Vec2{-150, -330}, {160, 80});
    EXPECT_NE(pic.at(a.x + 3, a.y + 3), kBlack);
    EXPECT_NE(pic.at(a.x + 3, a.y + 3), pic.at(b.x + 3, b.y + 3))
        << "both boxes take the picture's name, not their bone's";
}

TEST_F(WindowArmatureTest, AnArmatureWithoutBonesIsANamedBox) {
    // Data added by code has no bones to draw: the armature's name stands in.
    auto data = std::make_shared<ArmatureData>("tank_body");
    data->addAnimation({"idle", 10, 30, {}});
    ArmatureDataManager::getInstance().add(data);
    auto bare = ArmatureFactory::getInstance().buildArmature("tank_body");
    ASSERT_NE(bare, nullptr);
    bare->setContentSize({200, 100});
    bare->setAnchorPoint({0.5f, 0.5f});
    bare->setPosition(kOrigin);
    // Something the game hangs on it does not hide the box.
    bare->addChild(Node::create());
    scene()->addChild(bare);
    Picture pic = shoot();
    SDL_Rect box = around(kOrigin, {200, 100});
    EXPECT_NE(pic.at(box.x + 3, box.y + 3), kBlack);
    EXPECT_GT(pic.countWhere(box, isBright), 30);
}

}  // namespace
