#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Armature.h"
#include "engine/Sprite.h"
#include "engine/Timeline.h"
#include "engine/Types.h"

namespace engine {

// Armatures read from our own skeleton files (docs/armature-format.md). The
// game names an armature's files by the original names, "<folder>/skeleton.xml"
// and "<folder>/texture.xml"; the skeleton read is "<folder>/skeleton.json",
// found through the FileUtils search paths. Images are named in the skeleton
// file itself, so the texture file is not read.

// One bone: a plain node at its pivot (what callers look up by name to place
// things on the armature), drawn by an optional display below it: an image,
// or a box of `size` filled with `color`.
struct ArmatureBone {
    std::string name;
    std::string parent;  // empty: a top-level bone
    Vec2 position;       // the pivot, in the parent bone's space (top level: the armature's origin)
    Vec2 scale{1, 1};
    float rotation = 0;  // degrees, clockwise
    uint8_t opacity = 255;
    int z = 0;
    bool visible = true;
    std::string image;  // relative to the armature's folder
    std::optional<Color3B> color;
    Size size;                // of the display
    Vec2 anchor{0.5f, 0.5f};  // of the display, on the pivot
};

// The picture of a bone. While its file is missing it keeps the bone's size,
// and the window draws it as a box named after the bone (the picture's own
// name, say "body.png", tells less than the bone's).
class ArmatureBoneSprite : public Sprite {
public:
    static std::shared_ptr<ArmatureBoneSprite> create(const std::string& imageName, std::string boneName);
    const std::string& getBoneName() const { return bone_; }

protected:
    ArmatureBoneSprite() = default;
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    std::string bone_;
};

// The data of one armature of a skeleton file: its animations (frames, rate,
// events) as ArmatureData keeps them, plus the bones, the bounding box and,
// per animation, whether it loops and the key-frames of its bones.
class ArmatureFileData : public ArmatureData {
public:
    struct Motion {
        bool loop = false;
        TimelineData timeline;  // tracks name bones
    };

    explicit ArmatureFileData(std::string armatureName) : ArmatureData(std::move(armatureName)) {}

    // Box of the armature around its origin (x, y may be negative).
    Rect box;
    std::vector<ArmatureBone> bones;
    std::map<std::string, Motion, std::less<>> motions;
    std::string folder;  // as the descriptor named it
    std::string file;    // the file read

    // Whether the animation loops as the file says (false for unknown names).
    bool loops(std::string_view animation) const;
    const Motion* motion(std::string_view animation) const;
};

// Loads skeleton files and builds armature nodes from them. Each armature of
// a file is put in ArmatureDataManager under its name, so layouts and code
// that create armatures by name find it; a file is parsed once and its
// armatures are registered again each time it is asked for, so the last
// folder asked for wins when two files use one name.
class ArmatureFactory {
public:
    static ArmatureFactory& getInstance();

    // Reads the skeleton named by `skeletonPath` ("art/x/skeleton.xml" reads
    // "art/x/skeleton.json"). False, with a log line, when the path is refused
    // (absolute, or with a ".." part), the file is missing or is not a
    // skeleton file. The texture path is accepted and not read.
    bool addArmatureFileInfo(std::string_view skeletonPath, std::string_view texturePath = {});

    // An armature node of that name with its bones, posed by its current
    // animation on every frame; null when no data of the name is known. Data
    // added to the manager by code (no bones) gives a node without bones.
    std::shared_ptr<Armature> buildArmature(std::string_view armatureName) const;

    // Forgets the files read and takes their armatures out of the manager.
    void clear();

    // "x/skeleton.xml" -> "x/skeleton.json"; other names get ".json" in
    // place of their extension (or added).
    static std::string jsonPathFor(std::string_view path);
    // A relative path without empty, "." or ".." parts and without backslashes.
    static bool isSafeRelativePath(std::string_view path);
    // Parses a skeleton file's text; `folder` is where its images are; `file`
    // names it in log lines. Empty (logged) when it is not a skeleton file;
    // broken entries are skipped with a log line.
    static std::vector<std::shared_ptr<ArmatureFileData>> parse(std::string_view text, std::string_view folder,
                                                                std::string_view file);

private:
    ArmatureFactory() = default;
    std::map<std::string, std::vector<std::shared_ptr<ArmatureFileData>>, std::less<>> files_;
};

// Starts an animation with the loop flag its file gives (once for data
// without that flag); false (logged) for an unknown name.
bool playArmatureAnimation(Armature& armature, std::string_view animation);

// Sets the bones of a built armature to the pose of its current animation
// and frame (the node does it itself on every frame while in the scene).
void poseArmature(Armature& armature);

}  // namespace engine
