// Feeds arbitrary text as a layout file through the loader, puts what it
// builds in the running scene and plays its timelines on the virtual clock.
// Nothing may throw or crash; the result always has a timeline player; and
// the timeline read writes back as JSON that reads the same again (when its
// values are finite).
//
// Nested layouts come from a scratch folder under /tmp (the resource root):
// "nested/inner" (a timeline with an animation "in"), "nested/outer" (inner
// as a Project) and "nested/loop" (includes itself). An armature "fuzz_tank"
// with the animations "idle" and "run" is known by name.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Armature.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Scene.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

fs::path scratch;
std::shared_ptr<Scene> scene;

void removeScratch() {
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
}

const char* kInner = R"({"root": {"type": "Layout", "name": "inner", "size": [100, 50], "children": [
  {"type": "Text", "name": "label", "text": "%d", "positionPercent": [0.5, 0.5]}]},
 "timeline": {"frameRate": 30, "tracks": [
  {"node": "inner/label", "property": "opacity", "frames": [{"frame": 0, "value": 0}, {"frame": 10, "value": 255}]}],
  "animations": [{"name": "in", "start": 0, "end": 10}], "events": [{"frame": 5, "name": "half"}]}})";
const char* kOuter = R"({"root": {"type": "Node", "name": "outer", "children": [
  {"type": "Project", "name": "nested", "file": "nested/inner.csb", "autoPlay": "in", "loop": false}]}})";
const char* kLoop = R"({"root": {"type": "Project", "name": "again", "file": "nested/loop.csb"}})";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogSink([](std::string_view) {});
    Clock::instance().useVirtualTime();
    std::string tmpl = (fs::temp_directory_path() / "tank-fuzz-layout-XXXXXX").string();
    check(mkdtemp(tmpl.data()) != nullptr);
    scratch = tmpl;
    std::atexit(removeScratch);
    auto& files = FileUtils::getInstance();
    files.setResourceRoot(scratch.string() + "/");
    files.setWritablePath((scratch / "writable").string());
    FileUtils::createDirectories((scratch / "nested").string());
    check(FileUtils::writeFileAtomic((scratch / "nested" / "inner.json").string(), kInner));
    check(FileUtils::writeFileAtomic((scratch / "nested" / "outer.json").string(), kOuter));
    check(FileUtils::writeFileAtomic((scratch / "nested" / "loop.json").string(), kLoop));
    auto tank = std::make_shared<ArmatureData>("fuzz_tank");
    tank->addAnimation({"idle", 10, 30, {{3, "step"}}});
    tank->addAnimation({"run", 4, 60, {}});
    ArmatureDataManager::getInstance().add(tank);
    auto& d = Director::getInstance();
    d.setAnimationInterval(1.0 / 30);
    scene = Scene::create();
    d.runWithScene(scene);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LayoutResult r = LayoutLoader::loadFromString(text, "fuzz/input.csb");
    check(r.timeline != nullptr);
    const TimelineData& timeline = r.timeline->data();
    // A number beyond a float's range reads as infinite, which JSON cannot
    // write: such a timeline is left out of the round trip.
    bool finite = std::isfinite(timeline.frameRate);
    for (const auto& t : timeline.tracks) {
        for (const auto& k : t.frames) finite = finite && std::isfinite(k.value[0] + k.value[1] + k.value[2]);
    }
    if (finite) {
        const Json written = timeline.toJson();
        check(TimelineData::fromJson(written, "again").toJson() == written);
    }
    if (!r) return 0;

    auto& d = Director::getInstance();
    scene->addChild(r.root);
    d.advance(1.0 / 30);
    bool loop = false;
    for (const auto& a : timeline.animations) {
        r.playTimeline(a.name, loop = !loop);
        d.advance(2.0 / 30);
    }
    r.playTimeline(0, timeline.duration, true);
    d.advance(3.0 / 30);
    r.gotoFrameAndPause(timeline.duration);
    r.gotoFrameAndPause(-1);
    std::vector<std::string> names;
    size_t keys = 0;
    for (const auto& t : timeline.tracks) {
        names.push_back(t.node);
        for (const auto& k : t.frames) {
            if (++keys > 64) break;
            r.timeline->applyFrame(k.frame);
            r.timeline->applyFrame(k.frame + 1);
        }
    }
    check(LayoutLoader::missingNames(r.root, names).size() <= names.size());
    for (const auto& p : r.projects) {
        if (!p.timeline) continue;
        p.timeline->playTimeline(p.timeline->getStartFrame(), p.timeline->getDuration(), false);
    }
    d.advance(2.0 / 30);
    r.root->removeFromParent();
    d.advance(1.0 / 30);
    return 0;
}
