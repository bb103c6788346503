/*
 * Turns a JSON description of armatures into data objects, and those into node trees that can be
 * played. A file that yields armatures is kept under its resolved path and its armatures are
 * registered with ArmatureDataManager, where building looks them up by name, so a file must be
 * added before its armatures can be built. A built armature holds one skeleton node, with the bone
 * nodes nested below it by parent. Armature counts the frames; the skeleton applies the current
 * animation's timeline to the bones for the frame reached. Faulty bones, animations and tracks are
 * logged and dropped singly, so the rest stays usable.
 */
#include "engine/ArmatureFile.h"

#include <algorithm>
#include <cmath>

#include "LayoutJson.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace engine {

namespace lj = layoutjson;

namespace {

// Must match "format" in the file exactly, but parse accepts a file that has no such key.
constexpr const char* kFormat = "tank-armature";
constexpr int kMaxFrames = 100000;
// Each new bone is compared by name with the bones accepted before it, so this bound also keeps
// that search below 512 comparisons for an entry.
constexpr size_t kMaxBones = 512;

// The bones' common parent below the armature: placed at the armature's
// origin inside its box, it keeps the pose of its armature's bones and poses
// them on every frame while it is in the scene.
class Skeleton : public Node {
public:
    static std::shared_ptr<Skeleton> create() { return std::shared_ptr<Skeleton>(new Skeleton()); }
    std::string typeName() const override { return "ArmatureSkeleton"; }

    // The id is checked with the scheduler as well as against zero: entering again while the timer
    // still runs adds no second one, and a timer that was dropped elsewhere is replaced.
    void onEnter() override {
        Node::onEnter();
        if (!timer_ || !Director::getInstance().getScheduler().isScheduled(timer_)) {
            timer_ = schedule([this](float) { pose(); }, 0, "armature-pose");
        }
    }
    // With the id back at zero, a later onEnter schedules a fresh timer.
    void cleanup() override {
        timer_ = 0;  // Node::cleanup drops the node's timers
        Node::cleanup();
    }

    // Applies the current frame to the bones through a player that is kept between calls. The
    // player is rebuilt when the animation's name or the data object changes. An animation without
    // tracks leaves player_ empty, so the bones keep the pose they had and the next call looks the
    // motion up again.
    void pose() {
        // The parent is looked up on each call rather than stored, so a skeleton that hangs under
        // something other than an Armature does nothing.
        auto* armature = dynamic_cast<Armature*>(getParent());
        if (!armature) return;
        // Data from another kind of source carries no timelines, so there is nothing to pose from.
        auto data = std::dynamic_pointer_cast<const ArmatureFileData>(armature->getData());
        if (!data) return;
        const std::string& name = armature->getCurrentAnimation();
        if (name.empty()) return;
        if (!player_ || playerFor_ != name || playerData_ != data.get()) {
            player_.reset();
            playerFor_ = name;
            playerData_ = data.get();
            const auto* m = data->motion(name);
            if (!m || m->timeline.tracks.empty()) return;
            // shared_from_this needs an armature already owned by a shared_ptr, so posing cannot
            // work from inside its constructor.
            player_ = TimelinePlayer::create(armature->shared_from_this(), m->timeline, data->file);
        }
        if (player_) player_->applyFrame(armature->getCurrentFrame());
    }

protected:
    Skeleton() = default;
    // Nothing here copies the timer or the player, so a clone starts without them; its first pose
    // builds a player for the armature it hangs under, not for the original's.
    NodePtr createCloneInstance() const override { return std::shared_ptr<Skeleton>(new Skeleton()); }

private:
    Scheduler::Id timer_ = 0;
    std::shared_ptr<TimelinePlayer> player_;
    std::string playerFor_;
    // Only compared by address to notice a change of data, never read through; it does not keep
    // the data alive.
    const void* playerData_ = nullptr;
};

// An armature built from a file: after each playback step its bones take the
// pose of the frame reached, so the frame drawn next shows that frame (the
// skeleton's own per-frame pose may run before the step in a frame).
class FileArmature : public Armature {
public:
    static std::shared_ptr<FileArmature> create(std::shared_ptr<const ArmatureDataSource> data) {
        auto a = std::shared_ptr<FileArmature>(new FileArmature());
        a->setData(std::move(data));
        return a;
    }

protected:
    FileArmature() = default;
    void onStep() override { poseArmature(*this); }
    NodePtr createCloneInstance() const override { return std::shared_ptr<FileArmature>(new FileArmature()); }
};

// Adds a slash only between a non-empty folder and the name: "tanks" and "a.png" give
// "tanks/a.png", an empty folder gives just "a.png".
std::string joinPath(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

// The result has no trailing slash and points into the caller's text: "tanks/t1.skel" gives
// "tanks". A path without a slash gives an empty view, which joinPath then leaves out.
std::string_view parentFolder(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// Reads one bone; false (after a log line) when it cannot be used.
bool readBone(const Json& j, size_t index, std::string_view folder, std::string_view file, std::string_view armature,
              ArmatureBone& b) {
    // The index is the entry's place in the file's list, so the log points at the right entry even
    // after others were skipped.
    auto problem = [&](std::string_view what) { logf("armature {}: \"{}\" bone {}: {}", file, armature, index, what); };
    if (!j.is_object()) {
        problem("not an object; skipped");
        return false;
    }
    auto name = j.contains("name") ? lj::string(j["name"]) : std::nullopt;
    if (!name || name->empty()) {
        problem("needs a \"name\"; skipped");
        return false;
    }
    b.name = *name;
    // Writes to the field only when the key is there and the reader accepts its value; otherwise
    // the field keeps the default from ArmatureBone, and a wrong value costs a log line but not
    // the bone.
    auto read = [&](const char* key, auto reader, auto& into) {
        if (!j.contains(key)) return;
        auto v = reader(j[key]);
        if (v) {
            into = *v;
        } else {
            problem(fmt::format("\"{}\" has the wrong shape; ignored", key));
        }
    };
    read("parent", lj::string, b.parent);
    read("position", lj::vec2, b.position);
    // A single number scales both axes, so 2 becomes {2, 2}; only a value that is not a number is
    // tried as a vector.
    if (j.contains("scale")) {
        if (auto s = lj::number(j["scale"])) {
            b.scale = {*s, *s};
        } else if (auto v = lj::vec2(j["scale"])) {
            b.scale = *v;
        } else {
            problem("\"scale\" has the wrong shape; ignored");
        }
    }
    read("rotation", lj::number, b.rotation);
    read("visible", lj::boolean, b.visible);
    read("z", lj::integer, b.z);
    read("size", lj::size, b.size);
    read("anchor", lj::vec2, b.anchor);
    if (j.contains("opacity")) {
        // The range is checked on the wide integer before narrowing: 300 cast straight to uint8_t
        // would wrap to 44.
        auto o = lj::integer(j["opacity"]);
        if (o && *o >= 0 && *o <= 255) {
            b.opacity = static_cast<uint8_t>(*o);
        } else {
            problem("\"opacity\" is not 0..255; ignored");
        }
    }
    if (j.contains("color")) {
        if (auto c = lj::color3(j["color"])) {
            b.color = *c;
        } else {
            problem("\"color\" has the wrong shape; ignored");
        }
    }
    // The path is checked before the folder is put in front of it. A refused one leaves b.image
    // empty, so makeBoneNode falls back to a coloured box or to no display.
    if (j.contains("image")) {
        auto image = lj::string(j["image"]);
        if (image && !image->empty() && ArmatureFactory::isSafeRelativePath(*image)) {
            b.image = joinPath(folder, *image);
        } else {
            problem("\"image\" is not a relative path inside the folder; ignored");
        }
    }
    return true;
}

// Returns null only for an entry that is no object or has no name; other mistakes cost just the
// part they are in. Bones must be read before the box and the animations, since the box may be
// measured from them and tracks are checked against their names.
std::shared_ptr<ArmatureFileData> readArmature(const Json& j, size_t index, std::string_view folder,
                                               std::string_view file) {
    if (!j.is_object()) {
        logf("armature {}: armature {} is not an object; skipped", file, index);
        return nullptr;
    }
    auto name = j.contains("name") ? lj::string(j["name"]) : std::nullopt;
    if (!name || name->empty()) {
        logf("armature {}: armature {} needs a \"name\"; skipped", file, index);
        return nullptr;
    }
    auto data = std::make_shared<ArmatureFileData>(*name);
    data->folder = std::string(folder);
    data->file = std::string(file);

    if (j.contains("bones")) {
        const Json& bones = j["bones"];
        if (!bones.is_array()) {
            logf("armature {}: \"{}\": \"bones\" is not a list", file, *name);
        } else {
            // The bound counts accepted bones, not list entries, so skipped entries do not use it
            // up.
            for (size_t i = 0; i < bones.size() && data->bones.size() < kMaxBones; ++i) {
                ArmatureBone b;
                if (!readBone(bones[i], i, folder, file, *name, b)) continue;
                // A bone without a parent is in order at once. Otherwise the parent must be among
                // the bones accepted so far, so a bone that names itself counts as unknown too.
                bool known = b.parent.empty();
                bool duplicate = false;
                for (const auto& other : data->bones) {
                    if (other.name == b.parent) known = true;
                    if (other.name == b.name) duplicate = true;
                }
                // Checked before the parent, so a bone that is dropped anyway does not also log a
                // parent problem. The first bone of a name wins.
                if (duplicate) {
                    logf("armature {}: \"{}\": a second bone \"{}\"; skipped", file, *name, b.name);
                    continue;
                }
                if (!known) {
                    // Parents come first, which also keeps the bones free of loops.
                    logf("armature {}: \"{}\": bone \"{}\" names parent \"{}\", not listed before it; put at the top",
                         file, *name, b.name, b.parent);
                    b.parent.clear();
                }
                data->bones.push_back(std::move(b));
            }
        }
    }

    if (j.contains("box")) {
        auto box = lj::rect(j["box"]);
        if (box && box->size.width >= 0 && box->size.height >= 0) {
            data->box = *box;
        } else {
            logf("armature {}: \"{}\": \"box\" is not [x, y, w, h] with w, h >= 0; using the bones' boxes", file,
                 *name);
        }
    }
    // Only a box with neither width nor height is measured from the bones; a file's box of width
    // 50 and height 0 is kept as given.
    if (data->box.size.width <= 0 && data->box.size.height <= 0) {
        // The top-level displays at their setup pose.
        bool any = false;
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
        for (const auto& b : data->bones) {
            // Child bones are left out because their positions are relative to their parent, not
            // to the armature. Bones without a size have nothing to measure.
            if (!b.parent.empty() || (b.size.width <= 0 && b.size.height <= 0)) continue;
            // The absolute scale keeps mirrored bones at a positive size. A bone at (10, 20), size
            // 40x20, scale 2 and anchor (0.5, 0.5) is 80x40 and spans x from -30 to 50 and y from
            // 0 to 40. Rotation is not counted.
            float w = b.size.width * std::fabs(b.scale.x), h = b.size.height * std::fabs(b.scale.y);
            float x0 = b.position.x - b.anchor.x * w, y0 = b.position.y - b.anchor.y * h;
            // The first bone sets the limits outright; merging it with the starting zeros would
            // stretch the box to the origin.
            if (!any) {
                minX = x0, minY = y0, maxX = x0 + w, maxY = y0 + h;
                any = true;
            } else {
                minX = std::min(minX, x0), minY = std::min(minY, y0);
                maxX = std::max(maxX, x0 + w), maxY = std::max(maxY, y0 + h);
            }
        }
        if (any) data->box = Rect(minX, minY, maxX - minX, maxY - minY);
    }

    // A named object, so that anims can refer to either choice without a copy and outlive the
    // expression. A missing key thus means no animations and is not reported.
    const Json empty = Json::array();
    const Json& anims = j.contains("animations") ? j["animations"] : empty;
    if (!anims.is_array()) {
        logf("armature {}: \"{}\": \"animations\" is not a list", file, *name);
    } else {
        for (size_t i = 0; i < anims.size(); ++i) {
            const Json& aj = anims[i];
            auto an = aj.is_object() && aj.contains("name") ? lj::string(aj["name"]) : std::nullopt;
            // A missing or unreadable count becomes 0, which the range check below refuses along
            // with real values out of range.
            const int frames = aj.is_object() && aj.contains("frames") ? lj::integer(aj["frames"]).value_or(0) : 0;
            if (!an || an->empty() || frames < 1 || frames > kMaxFrames) {
                logf("armature {}: \"{}\": animation {} is not {{\"name\", \"frames\": 1..{}}}; skipped", file, *name,
                     i, kMaxFrames);
                continue;
            }
            ArmatureAnimation a;
            a.name = *an;
            a.frames = frames;
            if (aj.contains("frameRate")) {
                // A refused rate leaves the default of ArmatureAnimation in place and the
                // animation is still used.
                auto fps = lj::number(aj["frameRate"]);
                if (fps && *fps > 0 && *fps <= 1000) {
                    a.frameRate = *fps;
                } else {
                    logf("armature {}: \"{}\" animation \"{}\": frameRate is not in (0, 1000]; using 60", file, *name,
                         a.name);
                }
            }
            if (aj.contains("events")) {
                const Json& ev = aj["events"];
                // The list test belongs in the loop condition: a JSON object has a size as well
                // but cannot be indexed by number. Anything but a list skips the loop and is
                // logged after it.
                for (size_t e = 0; ev.is_array() && e < ev.size(); ++e) {
                    // -1 stands for a missing or unreadable frame. The upper end is included, so
                    // an animation of 30 frames takes events at 0 to 30.
                    const int frame =
                        ev[e].is_object() && ev[e].contains("frame") ? lj::integer(ev[e]["frame"]).value_or(-1) : -1;
                    auto en = ev[e].is_object() && ev[e].contains("name") ? lj::string(ev[e]["name"]) : std::nullopt;
                    if (!en || frame < 0 || frame > a.frames) {
                        logf("armature {}: \"{}\" animation \"{}\": event {} is not {{\"frame\": 0..{}, \"name\"}}",
                             file, *name, a.name, e, a.frames);
                        continue;
                    }
                    a.events.push_back({frame, *en});
                }
                if (!ev.is_array())
                    logf("armature {}: \"{}\" animation \"{}\": \"events\" is not a list", file, *name, a.name);
            }
            ArmatureFileData::Motion m;
            if (aj.contains("loop")) {
                auto loop = lj::boolean(aj["loop"]);
                if (loop) {
                    m.loop = *loop;
                } else {
                    logf("armature {}: \"{}\" animation \"{}\": \"loop\" is not a flag; plays once", file, *name,
                         a.name);
                }
            }
            if (aj.contains("tracks")) {
                // Bone tracks are timeline tracks whose "node" is the bone.
                Json tl = Json::object();
                // The rate already checked above is passed on, so the timeline is read with the
                // same rate the animation has.
                tl["frameRate"] = a.frameRate;
                tl["tracks"] = Json::array();
                const Json& tracks = aj["tracks"];
                for (size_t t = 0; tracks.is_array() && t < tracks.size(); ++t) {
                    // A copy, because the source is const and the track's key is renamed. "bone"
                    // replaces a "node" given beside it; a track with neither goes on to the
                    // timeline reader unchanged.
                    Json tj = tracks[t];
                    if (tj.is_object() && tj.contains("bone")) {
                        tj["node"] = tj["bone"];
                        tj.erase("bone");
                    }
                    if (tj.is_object() && tj.contains("node")) {
                        auto bone = lj::string(tj["node"]);
                        bool known = false;
                        for (const auto& b : data->bones) known = known || (bone && b.name == *bone);
                        if (!known) {
                            logf("armature {}: \"{}\" animation \"{}\": track {} names no bone; skipped", file, *name,
                                 a.name, t);
                            continue;
                        }
                    }
                    tl["tracks"].push_back(std::move(tj));
                }
                if (!tracks.is_array())
                    logf("armature {}: \"{}\" animation \"{}\": \"tracks\" is not a list", file, *name, a.name);
                m.timeline = TimelineData::fromJson(tl, file);
            }
            // The name is still needed here as the key, so a may be moved from only on the next
            // line. A repeated name replaces the earlier motion.
            data->motions[a.name] = std::move(m);
            data->addAnimation(std::move(a));
        }
    }
    return data;
}

// Builds two levels: the outer node carries the pose and later the child bones, an inner display
// carries picture, size and anchor. The anchor therefore moves only the picture, never the child
// bones. A bone with neither image nor coloured box is a bare joint.
NodePtr makeBoneNode(const ArmatureBone& b) {
    auto bone = Node::create();
    bone->setName(b.name);
    bone->setPosition(b.position);
    bone->setScaleX(b.scale.x);
    bone->setScaleY(b.scale.y);
    bone->setRotation(b.rotation);
    bone->setOpacity(b.opacity);
    bone->setVisible(b.visible);
    bone->setLocalZOrder(b.z);
    NodePtr display;
    if (!b.image.empty()) {
        auto sprite = ArmatureBoneSprite::create(b.image, b.name);
        // Without the picture the display keeps the size the file gives.
        if (sprite->getContentSize().width <= 0 && b.size.width > 0) sprite->setContentSize(b.size);
        // With an image the colour tints it; without one the same colour fills a box.
        if (b.color) sprite->setColor(*b.color);
        display = sprite;
    } else if (b.color && b.size.width > 0 && b.size.height > 0) {
        // The box itself is opaque, since the bone's opacity is already set on the outer node.
        auto box = LayerColor::create(Color4B{b.color->r, b.color->g, b.color->b, 255}, b.size.width, b.size.height);
        display = box;
    }
    if (display) {
        display->setAnchorPoint(b.anchor);
        display->setPosition(0, 0);
        bone->addChild(display);
    }
    return bone;
}

}  // namespace

std::shared_ptr<ArmatureBoneSprite> ArmatureBoneSprite::create(const std::string& imageName, std::string boneName) {
    auto s = std::shared_ptr<ArmatureBoneSprite>(new ArmatureBoneSprite());
    s->bone_ = std::move(boneName);
    s->setTexture(imageName);
    return s;
}

NodePtr ArmatureBoneSprite::createCloneInstance() const {
    return std::shared_ptr<ArmatureBoneSprite>(new ArmatureBoneSprite());
}

// Completes what createCloneInstance starts: the clone is made empty and gets its values here. A
// field added to this class has to be copied here as well, or clones lose it.
void ArmatureBoneSprite::copyPropertiesTo(Node& target) const {
    Sprite::copyPropertiesTo(target);
    if (auto* t = dynamic_cast<ArmatureBoneSprite*>(&target)) t->bone_ = bone_;
}

// An animation that is not in the file counts as not looping.
bool ArmatureFileData::loops(std::string_view animation) const {
    auto* m = motion(animation);
    return m && m->loop;
}

// The pointer leads into motions, so it is good only while this data object lives and the entry
// stays in place.
const ArmatureFileData::Motion* ArmatureFileData::motion(std::string_view animation) const {
    auto it = motions.find(animation);
    return it == motions.end() ? nullptr : &it->second;
}

ArmatureFactory& ArmatureFactory::getInstance() {
    static ArmatureFactory f;
    return f;
}

// A dot counts as the start of an extension only after the last slash: "tanks/t1.skel" gives
// "tanks/t1.json", while "v1.2/tank" keeps its folder and gives "v1.2/tank.json".
std::string ArmatureFactory::jsonPathFor(std::string_view path) {
    std::string_view stem = path;
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) stem = path.substr(0, dot);
    return std::string(stem) + ".json";
}

// Judges the text alone, part by part between slashes, without looking at the disk: "a/b.png" and
// "a/" pass, "a//b", "/a" and "a/../b" do not.
bool ArmatureFactory::isSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos) return false;
    if (path.find(':') != std::string_view::npos) return false;  // "C:..." and URLs
    size_t start = 0;
    // The test includes path.size() so that the empty part after a trailing slash is visited too;
    // start then moves one past the size and ends the loop.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        // A trailing slash leaves an empty last part; allow only that one.
        if (part.empty() && end != path.size()) return false;
        if (part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// An empty result stands both for a file that cannot be used and for one without a usable
// armature; the caller treats them alike. Of two armatures with one name the first is kept.
std::vector<std::shared_ptr<ArmatureFileData>> ArmatureFactory::parse(std::string_view text, std::string_view folder,
                                                                      std::string_view file) {
    std::vector<std::shared_ptr<ArmatureFileData>> out;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        logf("armature {}: not a JSON object", file);
        return out;
    }
    if (j.contains("format") && j["format"] != kFormat) {
        logf("armature {}: \"format\" is not \"{}\"", file, kFormat);
        return out;
    }
    if (!j.contains("armatures") || !j["armatures"].is_array()) {
        logf("armature {}: \"armatures\" is missing or not a list", file);
        return out;
    }
    const Json& list = j["armatures"];
    for (size_t i = 0; i < list.size(); ++i) {
        if (auto a = readArmature(list[i], i, folder, file)) {
            bool duplicate = false;
            for (const auto& other : out) duplicate = duplicate || other->armatureName() == a->armatureName();
            if (duplicate) {
                logf("armature {}: a second armature \"{}\"; skipped", file, a->armatureName());
                continue;
            }
            out.push_back(std::move(a));
        }
    }
    return out;
}

// The given path only serves to find the JSON file of the same stem; its own file is never opened
// unless it is that JSON. True means that at least one armature was registered.
bool ArmatureFactory::addArmatureFileInfo(std::string_view skeletonPath, std::string_view) {
    if (!isSafeRelativePath(skeletonPath)) {
        logf("armature: refused the skeleton path \"{}\" (absolute or leaving its folder)", skeletonPath);
        return false;
    }
    const std::string jsonPath = jsonPathFor(skeletonPath);
    auto& files = FileUtils::getInstance();
    auto full = files.fullPathForFilename(jsonPath);
    if (!full) {
        logf("armature: no skeleton file {}", jsonPath);
        return false;
    }
    // Keyed by the resolved path, so a file already read is not parsed again.
    auto it = files_.find(*full);
    if (it == files_.end()) {
        auto text = FileUtils::readFile(*full);
        if (!text) {
            logf("armature: cannot read {}", *full);
            return false;
        }
        auto list = parse(*text, parentFolder(skeletonPath), jsonPath);
        // A failed parse is not kept, so a later call reads the file afresh.
        if (list.empty()) return false;
        it = files_.emplace(*full, std::move(list)).first;
    }
    // Runs for known files too, so armatures removed from the manager in the meantime are
    // registered again.
    for (const auto& data : it->second) ArmatureDataManager::getInstance().add(data);
    return true;
}

// Gives null for an unknown name. Data from another source still makes a plain Armature, without
// skeleton or bones.
std::shared_ptr<Armature> ArmatureFactory::buildArmature(std::string_view armatureName) const {
    auto data = ArmatureDataManager::getInstance().find(armatureName);
    if (!data) return nullptr;
    auto fileData = std::dynamic_pointer_cast<const ArmatureFileData>(data);
    if (!fileData) {
        auto armature = Armature::create(data);
        armature->setName(std::string(armatureName));
        return armature;
    }
    std::shared_ptr<Armature> armature = FileArmature::create(data);
    armature->setName(std::string(armatureName));

    const Rect& box = fileData->box;
    armature->setContentSize(box.size);
    // The anchor is the armature's origin as a fraction of its box, with zero sides kept out of
    // the division. For a box from (-30, 0) of size 80x40 it is (30 / 80, 0) = (0.375, 0).
    armature->setAnchorPoint({box.size.width > 0 ? -box.origin.x / box.size.width : 0,
                              box.size.height > 0 ? -box.origin.y / box.size.height : 0});
    auto skeleton = Skeleton::create();
    // Shifts by the same offset as the anchor, (30, 0) in that example, so a bone at (0, 0) lands
    // on the armature's own position.
    skeleton->setPosition(-box.origin.x, -box.origin.y);
    armature->addChild(skeleton);
    std::map<std::string, NodePtr, std::less<>> made;
    for (const auto& b : fileData->bones) {
        auto node = makeBoneNode(b);
        // Accepted bones have a name, so an empty parent is never found and the bone goes to the
        // skeleton. A named parent is already there because readArmature lets parents only come
        // first.
        auto parent = made.find(b.parent);
        NodePtr holder = parent == made.end() ? NodePtr(skeleton) : parent->second;
        holder->addChild(node);
        made[b.name] = node;
    }
    return armature;
}

// Takes an armature out of the manager only if the manager still holds this very object; one
// registered by someone else under the same name stays.
void ArmatureFactory::clear() {
    for (const auto& [path, list] : files_) {
        for (const auto& data : list) {
            auto& manager = ArmatureDataManager::getInstance();
            if (manager.find(data->armatureName()) == data) manager.remove(data->armatureName());
        }
    }
    files_.clear();
}

// Poses at once after a successful play, so the bones do not show the former animation until the
// next step. Data from another source has no loop flag here and plays once.
bool playArmatureAnimation(Armature& armature, std::string_view animation) {
    auto data = std::dynamic_pointer_cast<const ArmatureFileData>(armature.getData());
    bool loop = data && data->loops(animation);
    if (!armature.play(animation, loop)) return false;
    poseArmature(armature);
    return true;
}

// Stops at the first skeleton, as buildArmature adds only one; an armature without one is left as
// it is.
void poseArmature(Armature& armature) {
    for (const auto& child : armature.getChildren()) {
        if (auto* s = dynamic_cast<Skeleton*>(child.get())) {
            s->pose();
            return;
        }
    }
}

}  // namespace engine
