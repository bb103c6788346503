/*
 * Checks how effect descriptors of the form "folder;armature;animation" become playing armature
 * nodes, and how those nodes are put on widgets. Most tests write small JSON skeletons into a
 * temporary folder, build nodes from them through Animation, then compare scale, position, current
 * animation, child count or log text with worked-out values. The last class builds armatures from
 * the bundle's own resources instead. Loaded armatures live in the ArmatureFactory and
 * ArmatureDataManager singletons, which outlast a single test, so both fixtures clear them before
 * and after each one. Playback is observed only after a node has been added to the scene and time
 * has been advanced.
 */
#include "app/views/kit/Animation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/data/gUIeffect.h"
#include "engine/Armature.h"
#include "engine/ArmatureFile.h"
#include "engine/FileUtils.h"
#include "engine/Text.h"
#include "engine/Widget.h"
#include "support/EngineFixture.h"

namespace {

using engine::Armature;
using engine::NodePtr;

// Skeleton files written into the temporary folder, which is a search path.
class AnimationTest : public EngineFixture {
protected:
    // The singletons are emptied before the skeletons are written. Armatures are looked up by
    // name, and both fixtures here load one called "hit1", so an entry left from another test
    // could answer in place of the file written below.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::ArmatureFactory::getInstance().clear();
        engine::ArmatureDataManager::getInstance().clear();
        // The descriptors name relative folders such as "art/hit/hit1", which are found under the
        // temporary folder through this search path.
        engine::FileUtils::getInstance().addSearchPath(tempDir().string() + "/");
        // One armature a folder, a box centred on its origin.
        writeSkeleton("art/hit/hit1", {{"hit1", {"one_play"}}});
        // The animation's name decides whether it loops: writeSkeleton marks everything except
        // "one_play" as looping.
        writeSkeleton("art/effect/dust", {{"dust", {"loop_play"}}});
        // Two armatures share this file and neither is called plain "tank_dead", so a descriptor
        // with that name can only be built if "updown" turns it into one of these two.
        writeSkeleton("art/tank/tank/dead", {{"up_tank_dead", {"one_play"}}, {"down_tank_dead", {"one_play"}}});
        // Two animations in one armature let a test tell an overriding animation name from the one
        // in the descriptor.
        writeSkeleton("fx/glow", {{"glow", {"glow", "other"}}});
    }
    // The singletons are emptied first and the base fixture is taken down last, the reverse of
    // SetUp.
    void TearDown() override {
        engine::ArmatureFactory::getInstance().clear();
        engine::ArmatureDataManager::getInstance().clear();
        EngineFixture::TearDown();
    }

    // One armature to be written: its name, and the names of its animations, which all get the
    // same movement.
    struct Spec {
        std::string name;
        std::vector<std::string> animations;
    };
    // Writes one skeleton.json holding all the given armatures. Each has a box of 80 x 40 whose
    // corner is at (-40, -20), so its centre is the armature's origin, and a bone "up_num" hanging
    // from "body". The tests' expected numbers rest on these values, so changing them here means
    // changing those too.
    void writeSkeleton(const std::string& folder, const std::vector<Spec>& armatures) {
        engine::Json doc{{"format", "tank-armature"}, {"version", 1}, {"armatures", engine::Json::array()}};
        for (const auto& a : armatures) {
            engine::Json arm{{"name", a.name},
                             {"box", {-40, -20, 80, 40}},
                             {"bones",
                              {{{"name", "body"}, {"size", {60, 30}}, {"color", "#808080"}},
                               {{"name", "up_num"}, {"parent", "body"}, {"position", {0, 30}}}}},
                             {"animations", engine::Json::array()}};
            for (const auto& n : a.animations) {
                // Ten frames at 10 frames a second make a run of one second, in which "body" goes
                // from x = 0 to x = 100. The event "end" sits on frame 10, the very last, so it
                // also shows that the final frame is not skipped.
                arm["animations"].push_back(
                    {{"name", n},
                     {"frames", 10},
                     {"frameRate", 10},
                     {"loop", n != "one_play"},
                     {"tracks",
                      {{{"bone", "body"},
                        {"property", "position"},
                        {"frames", {{{"frame", 0}, {"value", {0, 0}}}, {{"frame", 10}, {"value", {100, 0}}}}}}}},
                     {"events", {{{"frame", 10}, {"name", "end"}}}}});
            }
            doc["armatures"].push_back(arm);
        }
        writeFile(folder + "/skeleton.json", doc.dump());
    }
    // The folders are created first because opening an output stream does not create them. The
    // stream is a temporary that closes at the end of its statement, so the text is on disk before
    // a test loads it.
    void writeFile(const std::string& relative, const std::string& text) {
        auto path = tempDir() / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    static std::shared_ptr<Armature> armature(const NodePtr& n) { return engine::nodeCast<Armature>(n); }
};

// Flips and rotation are applied for the bottom side only, while a custom scale is applied for
// both. For "custom#scale#2#flipy#rotate#120" the bottom side gets (2, -2) and 120 degrees, the
// top side (2, 2) and 0. Without "custom", a number after the flip is the rotation, as in
// "flipxy#90".
TEST_F(AnimationTest, DescriptorOptionsApplyBySide) {
    struct Case {
        const char* descriptor;
        bool isTop;
        // The expected scales and rotation carry signs: a flip shows as a negative scale on its
        // axis, with the size kept, so 1.5 with "flipxy" becomes -1.5 on both.
        float sx, sy, rotation;
    };
    const Case cases[] = {
        {"art/hit/hit1;hit1;one_play#flipx", false, -1, 1, 0},
        {"art/hit/hit1;hit1;one_play#flipx", true, 1, 1, 0},
        {"art/hit/hit1;hit1;one_play#custom#scale#2#flipx", false, -2, 2, 0},
        {"art/hit/hit1;hit1;one_play#custom#scale#2#flipx", true, 2, 2, 0},
        // "scale" sets both scales outright: a flip written before it is undone.
        {"art/hit/hit1;hit1;one_play#custom#flipx#scale#2", false, 2, 2, 0},
        {"art/hit/hit1;hit1;one_play#custom#flipx#scale#2", true, 2, 2, 0},
        {"art/effect/dust;dust;loop_play#custom#scale#2#flipy#rotate#120", false, 2, -2, 120},
        {"art/effect/dust;dust;loop_play#custom#scale#2#flipy#rotate#120", true, 2, 2, 0},
        {"art/effect/dust;dust;loop_play#custom#scale#1.5#flipxy", false, -1.5f, -1.5f, 0},
        {"art/hit/hit1;hit1;one_play#flipxy#90", false, -1, -1, 90},
        {"art/hit/hit1;hit1;one_play#flipxy#90", true, 1, 1, 0},
        {"art/hit/hit1;hit1;one_play#flipxy", false, -1, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.descriptor) + (c.isTop ? " top" : " bottom"));
        // With no animation given, the third field of the descriptor is the one that plays.
        auto n = Animation::createAnimationWithType(c.descriptor, std::nullopt, {c.isTop});
        ASSERT_NE(n, nullptr);
        EXPECT_FLOAT_EQ(n->getScaleX(), c.sx);
        EXPECT_FLOAT_EQ(n->getScaleY(), c.sy);
        EXPECT_FLOAT_EQ(n->getRotation(), c.rotation);
        auto a = armature(n);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isPlaying());
    }
}

// The side chooses the prefix put before the armature name: "tank_dead" becomes "up_tank_dead" for
// the top and "down_tank_dead" for the bottom. The animation name is left as written.
TEST_F(AnimationTest, UpdownPicksTheArmatureOfTheSideFromTheSameFolder) {
    for (bool top : {true, false}) {
        auto a = armature(
            Animation::createAnimationWithType("art/tank/tank/dead;tank_dead;one_play#updown", std::nullopt, {top}));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->getArmatureName(), top ? "up_tank_dead" : "down_tank_dead");
        EXPECT_EQ(a->getCurrentAnimation(), "one_play");
    }
}

TEST_F(AnimationTest, NoneEmptyContainersAndUnknownOptions) {
    EXPECT_EQ(Animation::createAnimation("0"), nullptr);
    EXPECT_EQ(Animation::createAnimation(""), nullptr);
    // An option after "0" does not turn it into something to build.
    EXPECT_EQ(Animation::createAnimationWithType("0#flipx", std::nullopt, {false}), nullptr);
    // "scale" is accepted inside a "custom" list only. On its own it gives null rather than an
    // armature with the option ignored.
    EXPECT_EQ(Animation::createAnimationWithType("art/hit/hit1;hit1;one_play#scale", std::nullopt, {false}), nullptr);

    // The "@" alone makes the result a container, so "0@0" is an empty node and not null as "0"
    // is.
    auto empty = Animation::createAnimation("0@0");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0u);

    // One real part is still wrapped in a container, so the armature is the child and not the
    // returned node.
    auto one = Animation::createAnimation("art/hit/hit1;hit1;one_play@0");
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->getChildrenCount(), 1u);
    EXPECT_EQ(armature(one->getChildren()[0])->getArmatureName(), "hit1");

    auto two = Animation::createAnimation("art/hit/hit1;hit1;one_play@art/effect/dust;dust;loop_play");
    ASSERT_EQ(two->getChildrenCount(), 2u);
    for (const auto& part : two->getChildren()) EXPECT_EQ(part->getPosition(), engine::Vec2(0, 0));
}

TEST_F(AnimationTest, AGivenAnimationReplacesTheThirdFieldOfEveryPart) {
    auto n = Animation::createAnimation("fx/glow;glow;glow@fx/glow;glow;glow", std::string("other"));
    ASSERT_EQ(n->getChildrenCount(), 2u);
    for (const auto& part : n->getChildren()) EXPECT_EQ(armature(part)->getCurrentAnimation(), "other");
}

TEST_F(AnimationTest, WhatCannotBeBuiltSaysNotFoundAndGivesNone) {
    const char* cases[] = {
        "art/nowhere;ghost;play",       // no file
        "../outside;ghost;play",        // leaves the resource folders
        "/abs/folder;ghost;play",       // absolute
        "art/hit/hit1;ghost;one_play",  // the file has no such armature
    };
    for (const char* d : cases) {
        SCOPED_TRACE(d);
        // The four cases expect the same message, so the log is emptied each time; otherwise the
        // first message would satisfy the later checks.
        clearLog();
        EXPECT_EQ(Animation::createAnimation(d), nullptr);
        EXPECT_TRUE(logContains("not found ghost"));
    }
    // A file that exists but does not parse leaves two messages, one with the file's path and one
    // with the armature that was not found.
    writeFile("art/broken/skeleton.json", "{ not json");
    clearLog();
    EXPECT_EQ(Animation::createAnimation("art/broken;broken;x"), nullptr);
    EXPECT_TRUE(logContains("art/broken/skeleton.json"));
    EXPECT_TRUE(logContains("not found broken"));
    // A container keeps its other parts.
    auto n = Animation::createAnimation("art/nowhere;ghost;play@art/hit/hit1;hit1;one_play");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getChildrenCount(), 1u);
}

TEST_F(AnimationTest, TheArmatureNodeHasTheFileBoxBonesPoseLoopAndEvents) {
    auto a = armature(Animation::createAnimation("art/hit/hit1;hit1;one_play"));
    ASSERT_NE(a, nullptr);
    a->setPosition(200, 300);
    // The box follows the node's position: 200 - 40 = 160 and 300 - 20 = 280, with the size
    // unchanged.
    const auto box = a->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 160);
    EXPECT_FLOAT_EQ(box.origin.y, 280);
    EXPECT_FLOAT_EQ(box.size.width, 80);
    EXPECT_FLOAT_EQ(box.size.height, 40);

    auto body = a->seekNodeByName("body");
    auto num = a->seekNodeByName("up_num");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(num, nullptr);
    EXPECT_EQ(num->getParent(), body.get());

    std::vector<std::string> events;
    int completions = 0;
    a->setFrameEventCallback([&](Armature&, const std::string& e, const std::string&, int) { events.push_back(e); });
    a->setCompletionCallback([&](Armature&, const std::string&) { ++completions; });
    // The callbacks are set before the armature joins the scene, so nothing that happens during
    // playback is missed.
    scene()->addChild(a);
    EXPECT_FALSE(a->isLooping());  // "one_play" plays once, as its file says
    // Half of the one-second run should bring "body" about halfway, to x = 50; the margin of 15
    // allows for stepping in whole frames.
    advance(0.5);
    EXPECT_NEAR(body->getPositionX(), 50, 15);
    // This takes the total to 1.5 s, past the end of the run. The bone must stay at its last key
    // instead of returning to 0, and the event and the completion must each have come exactly
    // once.
    advance(1.0);
    EXPECT_FLOAT_EQ(body->getPositionX(), 100);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(events, std::vector<std::string>{"end"});

    auto loop = armature(Animation::createAnimation("art/effect/dust;dust;loop_play"));
    EXPECT_TRUE(loop->isLooping());
}

// The descriptor itself serves as the child's name. That is how the second call finds the effect
// already there and adds nothing, and how stopAnimation knows what to remove.
TEST_F(AnimationTest, PlayAnimationCentresTheBoxOnceAndStopRemovesIt) {
    auto w = engine::Widget::create();
    w->setContentSize({200, 100});
    const char* d = "art/hit/hit1;hit1;one_play";
    Animation::playAnimation(w, d);
    Animation::playAnimation(w, d);
    ASSERT_EQ(w->getChildrenCount(), 1u);
    auto a = w->getChildByName(d);
    ASSERT_NE(a, nullptr);
    // Box (-40, -20, 80, 40): its centre on the widget's centre.
    EXPECT_EQ(a->getPosition(), engine::Vec2(100, 50));
    Animation::stopAnimation(w, d);
    EXPECT_EQ(w->getChildrenCount(), 0u);

    // Fitting divides the widget's size by the box's size less the margin: 200 / (80 - 15) across
    // and 100 / (40 - 15) = 4 up.
    Animation::playAnimation(w, d, true, 15);
    a = w->getChildByName(d);
    EXPECT_FLOAT_EQ(a->getScaleX(), 200.0f / 65);
    EXPECT_FLOAT_EQ(a->getScaleY(), 100.0f / 25);
    // A margin as large as the box cannot be fitted; the effect stays unscaled.
    auto w2 = engine::Widget::create();
    w2->setContentSize({200, 100});
    // Here the box's height less the margin is 40 - 40 = 0, which would be the divisor.
    Animation::playAnimation(w2, d, true, 40);
    EXPECT_FLOAT_EQ(w2->getChildByName(d)->getScaleY(), 1);
}

// Both calls return the new node, or null when the name is already taken or the effect cannot be
// built, so callers must expect null on a repeat.
TEST_F(AnimationTest, PlayAnimation2And3AddOncePerName) {
    auto w = engine::Widget::create();
    w->setContentSize({100, 60});
    auto first = Animation::playAnimation2(w, "fx/glow;glow;glow", 1.35f);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPosition(), engine::Vec2(50, 30));
    EXPECT_FLOAT_EQ(first->getScale(), 1.35f);
    EXPECT_EQ(Animation::playAnimation2(w, "fx/glow;glow;glow"), nullptr);

    // The same descriptor is already on the widget, yet both calls succeed because playAnimation3
    // goes by the name passed in. The offset counts from the widget's centre: (50, 30) plus (10,
    // -5) is (60, 25).
    auto a = Animation::playAnimation3(w, "fx/glow;glow;glow", "fire1", {10, -5});
    auto b = Animation::playAnimation3(w, "fx/glow;glow;glow", "fire2", {-10, 5});
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getPosition(), engine::Vec2(60, 25));
    EXPECT_EQ(Animation::playAnimation3(w, "fx/glow;glow;glow", "fire1"), nullptr);
    // The three are the first effect, "fire1" and "fire2"; the refused repeats left nothing
    // behind.
    EXPECT_EQ(w->getChildrenCount(), 3u);
    EXPECT_EQ(Animation::playAnimation2(w, "art/nowhere;ghost;x"), nullptr);
}

// The text's scale is chosen when a badge is first put on the widget. Showing 150 sets 0.66, and
// showing 5 afterwards changes the digits but not the scale. Only after hideNum does a new badge
// with 7 start again at 1.
TEST_F(AnimationTest, CountBadgeShrinksForThreeDigitsAndKeepsItsScaleWhileShown) {
    // Each call makes a separate badge with the same names, so showNum and hideNum have to
    // recognise the one already shown by its name and not by its pointer.
    auto makeBadge = [] {
        auto badge = engine::Widget::create();
        badge->setName("Image_7");
        auto text = engine::Text::create();
        text->setName("Text_num");
        badge->addChild(text);
        return badge;
    };
    auto w = engine::Widget::create();
    w->setContentSize({80, 40});
    Animation::showNum(w, makeBadge(), 150);
    Animation::showNum(w, makeBadge(), 5);
    ASSERT_EQ(w->getChildrenCount(), 1u);
    auto shown = w->getChildByName("Image_7");
    auto text = engine::nodeCast<engine::Text>(shown->getChildByName("Text_num"));
    EXPECT_EQ(text->getString(), "5");
    EXPECT_FLOAT_EQ(text->getScale(), 0.66f);
    // The badge sits on the widget's top right corner, which for a size of 80 x 40 is (80, 40).
    EXPECT_EQ(shown->getPosition(), engine::Vec2(80, 40));

    Animation::hideNum(w, makeBadge());
    EXPECT_EQ(w->getChildrenCount(), 0u);
    Animation::showNum(w, makeBadge(), 7);
    EXPECT_FLOAT_EQ(w->getChildByName("Image_7")->getChildByName("Text_num")->getScale(), 1);
}

// A string with n separators gives n + 1 pieces, so fields keep their index even when one before
// them is empty, and an empty string gives one empty piece rather than none.
TEST_F(AnimationTest, SplitKeepsEmptyPieces) {
    EXPECT_EQ(Animation::split("a;;b", ';'), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Animation::split("", '@'), (std::vector<std::string>{""}));
    EXPECT_EQ(Animation::split("x#", '#'), (std::vector<std::string>{"x", ""}));
}

// The sample armatures shipped in the bundle build without a complaint.
class BundledArmatureTest : public EngineFixture {
protected:
    // Only the bundle's folder is added as a search path here, so the armatures come from the
    // shipped files and not from written ones.
    void SetUp() override {
        EngineFixture::SetUp();
        engine::ArmatureFactory::getInstance().clear();
        engine::ArmatureDataManager::getInstance().clear();
        engine::FileUtils::getInstance().addSearchPath("res/");
    }
    void TearDown() override {
        engine::ArmatureFactory::getInstance().clear();
        engine::ArmatureDataManager::getInstance().clear();
        EngineFixture::TearDown();
    }
};

TEST_F(BundledArmatureTest, SamplesBuildAndMove) {
    const std::string descriptors[] = {
        std::string(gUIeffect::effect(5)),
        std::string(gUIeffect::effect(8)),
        std::string(gUIeffect::effect(9)),
        std::string(gUIeffect::effect(20)),
        std::string(gUIeffect::effect(25)),
        std::string(gUIeffect::effect(34)),
        "res/art/UI/map/ani_commond/flag;flag;loop_play@res/art/UI/map/ani_commond/tower;tower;tower",
        "art/tank/tank/tank_1;tank_1;up_idle",
        "art/tank/tank/tank_1;tank_1;down_idle",
        "art/hit/hit1;hit1;one_play#custom#scale#2#flipx",
        "art/tank/tank/dead;tank_dead;one_play#updown",
    };
    for (const auto& d : descriptors) {
        SCOPED_TRACE(d);
        clearLog();
        // Building for the bottom side makes the last two descriptors use their options: "flipx"
        // mirrors the hit, and "updown" asks for "down_tank_dead".
        auto n = Animation::createAnimationWithType(d, std::nullopt, {false});
        ASSERT_NE(n, nullptr);
        // The log is read before the node joins the scene, so it covers the building alone.
        EXPECT_TRUE(logLines().empty()) << logLines().front();
        scene()->addChild(n);
    }
    auto tank = Animation::createAnimation("art/tank/tank/tank_1;tank_1;up_idle");
    scene()->addChild(tank);
    EXPECT_NE(tank->seekNodeByName("up_num"), nullptr);
    EXPECT_NE(tank->seekNodeByName("down_gun"), nullptr);
    auto turret = tank->seekNodeByName("turret");
    const float before = turret->getRotation();
    // The turret's rotation is read before and after time passes, which shows that the idle
    // animation really drives the bone and does not merely exist.
    advance(0.3);
    EXPECT_NE(turret->getRotation(), before);
}

}  // namespace
