// Feeds arbitrary text as a skeleton file to the armature reader, then builds
// each armature it gives, puts it in the running scene and plays and poses
// every animation on the virtual clock. Nothing may throw or crash; what the
// reader keeps must hold together: named, unique armatures and bones, at
// most 512 bones an armature, parents listed before their children, images
// inside the armature's folder, one motion per animation.
#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/ArmatureFile.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

std::shared_ptr<Scene> scene;

constexpr std::string_view kFolder = "art/fuzz";

// Relative, without a backslash, a drive or a "." or ".." part.
bool staysInside(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find_first_of("\\:") != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = std::min(path.find('/', start), path.size());
        std::string_view part = path.substr(start, end - start);
        if (part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setLogSink([](std::string_view) {});
    Clock::instance().useVirtualTime();
    auto& d = Director::getInstance();
    d.setAnimationInterval(1.0 / 30);
    scene = Scene::create();
    d.runWithScene(scene);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The path checks take any text too.
    if (ArmatureFactory::isSafeRelativePath(text)) check(staysInside(text));
    const std::string json = ArmatureFactory::jsonPathFor(text);
    check(json.size() >= 5 && json.compare(json.size() - 5, 5, ".json") == 0);

    const auto list = ArmatureFactory::parse(text, kFolder, "art/fuzz/skeleton.json");
    std::set<std::string> armatures;
    auto& manager = ArmatureDataManager::getInstance();
    auto& d = Director::getInstance();
    for (const auto& a : list) {
        check(!a->armatureName().empty() && armatures.insert(a->armatureName()).second);
        check(a->bones.size() <= 512);
        std::set<std::string> bones;
        for (const auto& b : a->bones) {
            check(!b.name.empty() && !bones.count(b.name));
            check(b.parent.empty() || bones.count(b.parent));
            bones.insert(b.name);
            if (!b.image.empty()) {
                check(b.image.compare(0, kFolder.size() + 1, std::string(kFolder) + "/") == 0);
                check(ArmatureFactory::isSafeRelativePath(b.image));
            }
        }
        const auto names = a->animationNames();
        check(names.size() == a->motions.size());
        for (const auto& n : names) check(a->motion(n) != nullptr && a->findAnimation(n) != nullptr);

        manager.add(a);
        auto armature = ArmatureFactory::getInstance().buildArmature(a->armatureName());
        check(armature != nullptr);
        scene->addChild(armature);
        for (const auto& n : names) {
            check(playArmatureAnimation(*armature, n));
            d.advance(2.0 / 30);
            poseArmature(*armature);
        }
        armature->removeFromParent();
        manager.remove(a->armatureName());
    }
    d.advance(1.0 / 30);
    return 0;
}
