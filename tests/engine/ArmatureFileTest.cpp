/*
 * Checks how armature descriptions become data that can be built and played: which paths are
 * accepted, what is kept from JSON text with broken entries, and what a build returns. The parsing
 * test calls ArmatureFactory::parse and reads its list directly, while the build tests go through
 * the factory and data manager singletons. Bad input is expected to show as false, null, an empty
 * list or a dropped entry, often with a log line.
 */
#include "engine/ArmatureFile.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace {

using engine::ArmatureFactory;

class ArmatureFileTest : public EngineFixture {
protected:
    // Both singletons outlive a test, so an armature registered in one would still be found by
    // name in the next. They are emptied before the base fixture shuts down.
    void TearDown() override {
        ArmatureFactory::getInstance().clear();
        engine::ArmatureDataManager::getInstance().clear();
        EngineFixture::TearDown();
    }
};

TEST_F(ArmatureFileTest, PathsFromDataStayInsideTheResourceFolders) {
    struct Case {
        const char* path;
        bool safe;
    };
    // Empty, "." and ".." segments are refused, as are absolute paths, drive letters and
    // backslashes. A single trailing slash is allowed, so "art/x/" passes and "art//x" does not.
    const Case cases[] = {
        {"art/tank/tank_1/skeleton.xml", true},
        {"res/art/UI/effect/rotating", true},
        {"art/x/", true},
        {"", false},
        {"/etc/passwd", false},
        {"art/../../secret", false},
        {"..", false},
        {"art/./x", false},
        {"art//x", false},
        {"art\\x", false},
        {"C:/x", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ArmatureFactory::isSafeRelativePath(c.path), c.safe) << c.path;
    // The extension is sought in the last segment, so the dot in the folder "a.b" is left alone
    // even when the file has none.
    EXPECT_EQ(ArmatureFactory::jsonPathFor("art/a.b/skeleton.xml"), "art/a.b/skeleton.json");
    EXPECT_EQ(ArmatureFactory::jsonPathFor("art/a.b/skeleton"), "art/a.b/skeleton.json");
}

TEST_F(ArmatureFileTest, BrokenEntriesAreSkippedWithALogLine) {
    const char* text = R"({
      "format": "tank-armature",
      "armatures": [
        {"name": "a", "bones": [
            {"name": "root", "size": [10, 10], "color": "#ff0000"},
            {"name": "root"},
            {"size": [1, 1]},
            {"name": "child", "parent": "later"},
            {"name": "pic", "image": "../../x.png"},
            {"name": "o", "opacity": 300}
          ],
          "animations": [
            {"name": "ok", "frames": 5, "tracks": [
               {"bone": "root", "property": "rotation", "frames": [{"frame": 0, "value": 0}, {"frame": 5, "value": 90}]},
               {"bone": "ghost", "property": "rotation", "frames": [{"frame": 0, "value": 0}]}
            ], "events": [{"frame": 9, "name": "late"}, {"frame": 5, "name": "end"}]},
            {"name": "bad", "frames": 0},
            {"frames": 3}
          ]},
        {"bones": []},
        {"name": "a"}
      ]})";
    auto list = ArmatureFactory::parse(text, "art/f", "art/f/skeleton.json");
    ASSERT_EQ(list.size(), 1u);
    const auto& a = *list[0];
    std::vector<std::string> bones;
    for (const auto& b : a.bones) bones.push_back(b.name);
    EXPECT_EQ(bones, (std::vector<std::string>{"root", "child", "pic", "o"}));
    EXPECT_EQ(a.bones[1].parent, "");  // an unknown parent puts the bone at the top
    EXPECT_EQ(a.bones[2].image, "");   // the picture would leave the folder
    EXPECT_EQ(a.bones[3].opacity, 255);
    // No box given: the top-level displays' box.
    EXPECT_FLOAT_EQ(a.box.origin.x, -5);
    // Root is the one bone with a size, so 10 units centred on x = 0 give the origin -5.
    EXPECT_FLOAT_EQ(a.box.size.width, 10);
    EXPECT_EQ(a.animationNames(), std::vector<std::string>{"ok"});
    ASSERT_NE(a.motion("ok"), nullptr);
    EXPECT_EQ(a.motion("ok")->timeline.tracks.size(), 1u);
    // The animation has 5 frames: the event at frame 9 lies past the end and is dropped, while the
    // one at frame 5 sits on the end and stays.
    ASSERT_EQ(a.findAnimation("ok")->events.size(), 1u);
    EXPECT_EQ(a.findAnimation("ok")->events[0].name, "end");
    // Indexes in the log count from 0: "event 0" is "late" and "animation 1" is "bad".
    for (const char* needle : {"a second bone", "needs a \"name\"", "not listed before it", "inside the folder",
                               "opacity", "names no bone", "event 0", "animation 1", "a second armature"}) {
        EXPECT_TRUE(logContains(needle)) << needle;
    }

    for (const char* bad : {"[]", "{}", "nonsense", R"({"format": "other", "armatures": []})"}) {
        EXPECT_TRUE(ArmatureFactory::parse(bad, "f", "f/skeleton.json").empty()) << bad;
    }
}

TEST_F(ArmatureFileTest, RefusedOrMissingFilesLoadNothing) {
    auto& f = ArmatureFactory::getInstance();
    EXPECT_FALSE(f.addArmatureFileInfo("../x/skeleton.xml"));
    EXPECT_TRUE(logContains("refused"));
    EXPECT_FALSE(f.addArmatureFileInfo("nowhere/skeleton.xml"));
    // The caller gave an .xml name, yet the log names the .json path that was looked for.
    EXPECT_TRUE(logContains("nowhere/skeleton.json"));
    EXPECT_EQ(f.buildArmature("nothing"), nullptr);
}

TEST_F(ArmatureFileTest, DataAddedByCodeBuildsWithoutBones) {
    auto data = std::make_shared<engine::ArmatureData>("plain");
    data->addAnimation({"go", 4, 10, {}});
    engine::ArmatureDataManager::getInstance().add(data);
    auto a = ArmatureFactory::getInstance().buildArmature("plain");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getChildrenCount(), 0u);
    EXPECT_TRUE(engine::playArmatureAnimation(*a, "go"));
    EXPECT_FALSE(a->isLooping());
}

}  // namespace
