// The armature files of the bundle, loaded as the game loads them: every
// descriptor of the interface effect table and of the building table finds
// its file, armature, animation and pictures, and the city's animations move
// the way the city relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/data/TablesFixture.h"
#include "app/data/gBuilding.h"
#include "app/data/gUIeffect.h"
#include "app/views/kit/Animation.h"
#include "engine/Armature.h"
#include "engine/ArmatureFile.h"
#include "engine/FileUtils.h"
#include "engine/TextureCache.h"

namespace {

using engine::Armature;
using engine::ArmatureFileData;
using engine::NodePtr;

struct Fields {
    std::string folder, armature, animation;
};

Fields fieldsOf(const std::string& descriptor) {
    auto f = Animation::split(descriptor, ';');
    return {f.size() > 0 ? f[0] : "", f.size() > 1 ? f[1] : "", f.size() > 2 ? f[2] : ""};
}

// The bundle's resources with the search paths of the program.
class AnimationFilesTest : public TablesFixture {
protected:
    void SetUp() override {
        TablesFixture::SetUp();
        engine::ArmatureFactory::getInstance().clear();
        engine::ArmatureDataManager::getInstance().clear();
        engine::FileUtils::getInstance().addSearchPath("res/");
        map_ = engine::Node::create();
        map_->setContentSize({1600, 1400});
        scene()->addChild(map_);
    }
    void TearDown() override {
        map_.reset();
        engine::ArmatureFactory::getInstance().clear();
        engine::ArmatureDataManager::getInstance().clear();
        TablesFixture::TearDown();
    }

    // The file data of a base descriptor's armature, read from its folder.
    std::shared_ptr<const ArmatureFileData> fileData(const Fields& f) {
        if (!engine::ArmatureFactory::getInstance().addArmatureFileInfo(f.folder + "/skeleton.xml",
                                                                        f.folder + "/texture.xml")) {
            return nullptr;
        }
        return std::dynamic_pointer_cast<const ArmatureFileData>(
            engine::ArmatureDataManager::getInstance().find(f.armature));
    }

    // Checks one descriptor ("a@b" too) as the program builds it: the armature
    // is in the folder named, has the animation named, shows pictures that
    // are in the bundle (no stand-in boxes), and builds and plays without a
    // complaint.
    void expectComplete(const std::string& descriptor) {
        SCOPED_TRACE(descriptor);
        for (const auto& piece : Animation::split(descriptor, '@')) {
            const Fields f = fieldsOf(piece);
            auto data = fileData(f);
            ASSERT_NE(data, nullptr) << "no armature " << f.armature << " in " << f.folder;
            EXPECT_EQ(data->folder, f.folder) << "the armature comes from another folder";
            EXPECT_NE(data->findAnimation(f.animation), nullptr) << f.armature << " has no animation " << f.animation;
            int pictures = 0;
            for (const auto& b : data->bones) {
                EXPECT_FALSE(b.image.empty() && b.color) << f.armature << ": bone " << b.name << " is a coloured box";
                if (b.image.empty()) continue;
                ++pictures;
                auto path = engine::FileUtils::getInstance().fullPathForFilename(b.image);
                ASSERT_TRUE(path) << f.armature << ": bone " << b.name << " shows " << b.image << ", not in the bundle";
                EXPECT_TRUE(engine::TextureCache::imageSizeFromFile(*path)) << *path << " is not a picture";
            }
            EXPECT_GT(pictures, 0) << f.armature << " shows nothing";
        }
        clearLog();
        auto node = Animation::createAnimation(descriptor);
        ASSERT_NE(node, nullptr);
        scene()->addChild(node);
        advance(0.5);
        EXPECT_TRUE(logLines().empty()) << logLines().front();
        node->removeFromParent();
    }

    // An armature built from a descriptor and put on the map node at its origin.
    std::shared_ptr<Armature> onMap(const std::string& descriptor, float scale = 1) {
        auto a = engine::nodeCast<Armature>(Animation::createAnimation(descriptor));
        if (a) {
            a->setScale(scale);
            map_->addChild(a);
        }
        return a;
    }

    // Where a bone's pivot is on the map.
    engine::Vec2 onMapAt(const NodePtr& bone) const { return map_->convertToNodeSpace(bone->convertToWorldSpace({})); }

    // The bones of an armature, and those that show a picture.
    static std::vector<NodePtr> bones(const std::shared_ptr<Armature>& a, bool shown) {
        std::vector<NodePtr> out;
        auto data = std::dynamic_pointer_cast<const ArmatureFileData>(a->getData());
        if (!data) return out;
        for (const auto& b : data->bones) {
            if (shown && b.image.empty()) continue;
            if (auto n = a->seekNodeByName(b.name)) out.push_back(n);
        }
        return out;
    }

    static float duration(const std::shared_ptr<Armature>& a) {
        const auto* anim = a->getData() ? a->getData()->findAnimation(a->getCurrentAnimation()) : nullptr;
        return anim ? anim->duration() : 0;
    }
    static bool loops(const std::shared_ptr<Armature>& a) {
        auto data = std::dynamic_pointer_cast<const ArmatureFileData>(a->getData());
        return data && data->loops(a->getCurrentAnimation());
    }

    NodePtr map_;
};

TEST_F(AnimationFilesTest, EveryEffectOfTheEffectTableIsComplete) {
    for (int id = 1; id <= gUIeffect::kCount; ++id) {
        SCOPED_TRACE(id);
        expectComplete(std::string(gUIeffect::effect(id)));
    }
}

TEST_F(AnimationFilesTest, EveryBuildingAnimationIsComplete) {
    int seen = 0;
    for (const auto& [id, row] : gBuilding::rows()) {
        SCOPED_TRACE(id);
        for (const auto* column : {&row.art, &row.c_art}) {
            if (*column == "0" || column->empty()) continue;
            expectComplete(*column);
            ++seen;
        }
    }
    EXPECT_GT(seen, 0) << "no building names an animation";
}

// A building's animations are put in the middle of its button, the middle of
// the building's picture, so what they show stands over that picture (at rest:
// smoke and beams may leave it while they play); their box is the picture, so
// centring the box on the button puts them at the same place.
TEST_F(AnimationFilesTest, BuildingAnimationsLieOverTheirBuilding) {
    for (const auto& [id, row] : gBuilding::rows()) {
        const std::string picture = id >= 14 ? gBuilding::outskirtsPicture(row) : row.pic;
        auto path = engine::FileUtils::getInstance().fullPathForFilename(picture);
        ASSERT_TRUE(path) << picture;
        auto size = engine::TextureCache::imageSizeFromFile(*path);
        ASSERT_TRUE(size) << picture;
        std::vector<std::string> descriptors = gBuilding::animations(row.art);
        for (const auto& d : gBuilding::animations(row.c_art)) descriptors.push_back(d);
        for (const auto& d : descriptors) {
            SCOPED_TRACE(d);
            const Fields f = fieldsOf(d);
            ASSERT_NE(fileData(f), nullptr);
            auto a = engine::ArmatureFactory::getInstance().buildArmature(f.armature);
            ASSERT_NE(a, nullptr);
            map_->addChild(a);
            const float w = static_cast<float>(size->first), h = static_cast<float>(size->second);
            // Centred on the origin; the mines share one drill, so a few
            // points of their pictures' sizes may differ.
            const auto box = a->getBoundingBox();
            EXPECT_NEAR(box.origin.x + box.size.width / 2, 0, 1.0f);
            EXPECT_NEAR(box.origin.y + box.size.height / 2, 0, 1.0f);
            EXPECT_NEAR(box.size.width, w, 4.0f);
            EXPECT_NEAR(box.size.height, h, 4.0f);
            for (const auto& bone : bones(a, true)) {
                const auto p = onMapAt(bone);
                EXPECT_TRUE(std::abs(p.x) <= w / 2 + 2 && std::abs(p.y) <= h / 2 + 2)
                    << bone->getName() << " at (" << p.x << ", " << p.y << ") outside the " << w << " x " << h
                    << " picture around it";
            }
            a->removeFromParent();
        }
    }
}

// The helicopter is shown at scale 4.52 at the 1600 x 1400 base map's origin,
// with no move of its own: its animation is the flight. A new one replaces it
// every 60 s.
TEST_F(AnimationFilesTest, TheHelicopterFliesAcrossTheBaseMap) {
    auto hel = onMap(std::string(gUIeffect::effect(12)), 4.52f);
    ASSERT_NE(hel, nullptr);
    EXPECT_FALSE(loops(hel));
    EXPECT_LE(duration(hel), 60.0f);
    auto shown = bones(hel, true);
    ASSERT_FALSE(shown.empty());
    auto overMap = [](const engine::Vec2& p) { return p.x >= 0 && p.x <= 1600 && p.y >= 0 && p.y <= 1400; };
    // Where the helicopter is: the middle of what it shows (itself, its rotor
    // and its shadow), once a second until it is replaced.
    std::vector<engine::Vec2> path;
    for (int s = 0; s <= 60; ++s) {
        engine::Vec2 mid{0, 0};
        for (const auto& b : shown) {
            const auto p = onMapAt(b);
            mid.x += p.x / static_cast<float>(shown.size());
            mid.y += p.y / static_cast<float>(shown.size());
        }
        path.push_back(mid);
        advance(1.0);
    }
    EXPECT_FALSE(overMap(path.front())) << "it appears over the map";
    EXPECT_FALSE(overMap(path.back())) << "it is still over the map when it is replaced";
    const auto inside = std::count_if(path.begin(), path.end(), overMap);
    EXPECT_GE(inside, 20) << "seconds over the map";
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& p : path) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    EXPECT_GE(maxX - minX, 1600.0f) << "it crosses the map";
    EXPECT_FALSE(hel->isPlaying());
}

// The city moves the bird, the jet and the two trucks itself (by (1200, 580)
// or along the road), so their own animations loop in place.
TEST_F(AnimationFilesTest, TheCityTrafficAnimatesInPlace) {
    for (int id : {10, 11, 14, 15, 16, 17, 18, 19, 23, 24}) {
        SCOPED_TRACE(id);
        auto a = onMap(std::string(gUIeffect::effect(id)));
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(loops(a));
        auto shown = bones(a, true);
        std::map<NodePtr, engine::Vec2> start;
        for (const auto& b : shown) start[b] = onMapAt(b);
        float farthest = 0;
        std::set<NodePtr> changed;
        const int frames = static_cast<int>(std::ceil(duration(a) * 30));
        for (int f = 0; f < frames; ++f) {
            frame();
            for (const auto& b : shown) {
                const auto p = onMapAt(b);
                const float d = std::hypot(p.x - start[b].x, p.y - start[b].y);
                farthest = std::max(farthest, d);
                if (d > 0.3f || b->getScaleX() != 1 || !b->isVisible()) changed.insert(b);
            }
        }
        EXPECT_LE(farthest, 30.0f) << "a part drives off on its own";
        EXPECT_FALSE(changed.empty()) << "nothing moves";
        a->removeFromParent();
    }
}

TEST_F(AnimationFilesTest, TheBuildHammerSwings) {
    auto a = onMap(std::string(gUIeffect::effect(gUIeffect::kBuildHammer)));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(loops(a));
    std::map<NodePtr, std::pair<float, float>> range;
    for (int f = 0; f < 60; ++f) {
        for (const auto& b : bones(a, false)) {
            auto& r = range.try_emplace(b, b->getRotation(), b->getRotation()).first->second;
            r = {std::min(r.first, b->getRotation()), std::max(r.second, b->getRotation())};
        }
        frame();
    }
    float widest = 0;
    for (const auto& [b, r] : range) widest = std::max(widest, r.second - r.first);
    EXPECT_GE(widest, 60.0f) << "degrees of the swing";
}

// The air drop adds the parachute 40 to the left of and 108 above the spot
// and, when its animation sends its event, removes it and shows the box with
// its middle on the spot: the crate must come down where the box stands.
TEST_F(AnimationFilesTest, TheParachuteLandsItsCrateOnTheSpot) {
    auto fly = onMap(std::string(gUIeffect::effect(30)));
    auto box = onMap(std::string(gUIeffect::effect(31)));
    ASSERT_TRUE(fly && box);
    fly->setPosition(500 - 40, 600 + 108);
    box->setPosition(500, 600);
    EXPECT_FALSE(loops(fly));
    EXPECT_TRUE(loops(box));
    std::vector<std::string> events;
    fly->setFrameEventCallback([&](Armature&, const std::string& e, const std::string&, int) { events.push_back(e); });
    auto crate = fly->seekNodeByName("crate");
    ASSERT_NE(crate, nullptr);
    const auto high = onMapAt(crate);
    EXPECT_GT(high.y, 600 + 108) << "it comes from above";
    while (events.empty() && fly->isPlaying()) frame();
    ASSERT_FALSE(events.empty()) << "no event ends the drop";
    const auto landed = onMapAt(crate);
    const auto standing = onMapAt(box->seekNodeByName("crate"));
    EXPECT_NEAR(landed.x, standing.x, 1.0f);
    EXPECT_NEAR(landed.y, standing.y, 1.0f);
    EXPECT_NEAR(standing.x, 500, 1.0f);
    EXPECT_NEAR(standing.y, 600, 1.0f);
}

// The battle finds a unit's parts and side markers by name and plays its idle
// and attack animations by side.
TEST_F(AnimationFilesTest, TheTankHasWhatTheBattleLooksUp) {
    auto data = fileData(fieldsOf("art/tank/tank/tank_1;tank_1;up_idle"));
    ASSERT_NE(data, nullptr);
    for (const char* anim : {"up_idle", "down_idle", "up_attack", "down_attack"}) {
        EXPECT_NE(data->findAnimation(anim), nullptr) << anim;
    }
    std::set<std::string> names;
    for (const auto& b : data->bones) names.insert(b.name);
    for (const char* bone : {"body", "gun", "turret", "up_num", "down_num", "up_gun", "down_gun", "up_smoke_over",
                             "up_smoke_down", "down_smoke_over", "down_smoke_down"}) {
        EXPECT_TRUE(names.count(bone)) << bone;
    }
    for (const char* d : {"art/tank/tank/dead;up_tank_dead;one_play", "art/tank/tank/dead;down_tank_dead;one_play",
                          "art/hit/hit1;hit1;one_play"}) {
        expectComplete(d);
    }
}

}  // namespace
