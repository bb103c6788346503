#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/Types.h"

namespace engine {

// The properties a timeline key-frame can set on a node.
enum class TimelineProperty { Position, Scale, Rotation, Opacity, Visible, Color };

// "position", "scale", "rotation", "opacity", "visible", "color"; absent otherwise.
std::optional<TimelineProperty> timelinePropertyFromName(std::string_view name);
const char* timelinePropertyName(TimelineProperty p);

// A key-frame: from `frame` on the property has `value` (x, y for position and
// scale; the first entry alone for rotation and opacity; 0 or 1 for visible;
// r, g, b for colour). With `tween` the value moves linearly towards the next
// key-frame; without it the value holds until the next key-frame. Visible
// never tweens.
struct KeyFrame {
    int frame = 0;
    float value[3] = {0, 0, 0};
    bool tween = true;
};

// The key-frames of one property of one node. `node` names the target below
// the layout's root: a name found depth first, or a path "a/b/c" (each segment
// found depth first below the previous); the root's own name targets the root.
struct TimelineTrack {
    std::string node;
    TimelineProperty property = TimelineProperty::Position;
    std::vector<KeyFrame> frames;  // sorted by frame
};

// A named frame range of the timeline.
struct TimelineAnimation {
    std::string name;
    int start = 0;
    int end = 0;
};

// An event fired when playback reaches a frame.
struct TimelineEvent {
    int frame = 0;
    std::string name;
};

// All the timeline data of one layout file.
struct TimelineData {
    float frameRate = 60;
    int duration = 0;  // last frame; the largest key-frame when not given
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineAnimation> animations;
    std::vector<TimelineEvent> events;

    const TimelineAnimation* animation(std::string_view name) const;
    bool empty() const { return tracks.empty() && animations.empty(); }

    // Reads the "timeline" object of a layout file. Problems are logged with
    // `path` and the offending entry is skipped; a wrong shape as a whole
    // gives empty data.
    static TimelineData fromJson(const Json& j, std::string_view path);
    Json toJson() const;
};

// Plays a layout's timeline on the node it was loaded for. Playback runs on
// the scheduler of that node (so on the virtual clock in tests): it waits
// while the node is not in the running scene and stops when the node leaves
// the scene. Playback advances one frame every 1/frameRate seconds; the end
// frame is shown for one frame before a loop starts again at the start frame.
// The last-frame callback runs when playback reaches the end frame: once at
// the end of a single play (which then stops on the end frame), and at every
// pass of a loop.
class TimelinePlayer : public std::enable_shared_from_this<TimelinePlayer> {
public:
    using LastFrameCallback = std::function<void()>;
    using FrameEventCallback = std::function<void(const std::string& event, int frame)>;

    static std::shared_ptr<TimelinePlayer> create(const NodePtr& root, TimelineData data, std::string layoutPath = "");
    ~TimelinePlayer();
    TimelinePlayer(const TimelinePlayer&) = delete;
    TimelinePlayer& operator=(const TimelinePlayer&) = delete;

    // Plays a named animation; an unknown name is logged (with the layout's
    // path) and returns false.
    bool playTimeline(std::string_view name, bool loop);
    // Plays frames start..end (both shown). Frames out of order are swapped.
    void playTimeline(int startFrame, int endFrame, bool loop);
    // Shows a frame and stops.
    void gotoFrameAndPause(int frame);
    void pause();
    void resume();
    void stop();

    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    int getCurrentFrame() const { return current_; }
    int getStartFrame() const { return start_; }
    int getEndFrame() const { return end_; }
    int getDuration() const { return data_.duration; }
    float getFrameRate() const { return data_.frameRate; }
    // Frames a second; non-positive values are ignored.
    void setFrameRate(float fps);
    bool hasAnimation(std::string_view name) const { return data_.animation(name) != nullptr; }
    const TimelineData& data() const { return data_; }
    NodePtr getRoot() const { return root_.lock(); }

    void setLastFrameCallback(LastFrameCallback cb) { lastFrame_ = std::move(cb); }
    void clearLastFrameCallback() { lastFrame_ = nullptr; }
    void setFrameEventCallback(FrameEventCallback cb) { frameEvent_ = std::move(cb); }

    // Sets every track's value at a frame (no callbacks).
    void applyFrame(int frame);

private:
    TimelinePlayer(const NodePtr& root, TimelineData data, std::string layoutPath);
    void bind();
    void tick(float dt);
    void startTicking();
    void stopTicking();

    struct Bound {
        const TimelineTrack* track;
        std::weak_ptr<Node> node;
    };
    TimelineData data_;
    std::string path_;
    std::weak_ptr<Node> root_;
    std::vector<Bound> bound_;
    uint64_t exitListener_ = 0;
    Scheduler::Id timer_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool loop_ = false;
    int start_ = 0;
    int end_ = 0;
    int current_ = 0;
    double time_ = 0;        // seconds since the play began
    long long reached_ = 0;  // frames stepped since the play began
    uint64_t generation_ = 0;
    LastFrameCallback lastFrame_;
    FrameEventCallback frameEvent_;
};

}  // namespace engine
