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

namespace engine {

// An event of an armature animation, fired when playback reaches its frame.
struct ArmatureFrameEvent {
    int frame = 0;
    std::string name;
};

// One animation of an armature: `frames` frames at `frameRate` frames a second,
// so it lasts frames / frameRate seconds. Frames are counted from 0; an event
// at frame `frames` fires at the end of a pass, just before the completion.
struct ArmatureAnimation {
    std::string name;
    int frames = 1;
    float frameRate = 60;
    std::vector<ArmatureFrameEvent> events;

    float duration() const { return frameRate > 0 ? static_cast<float>(frames) / frameRate : 0.0f; }
};

// Where an armature's animations come from. A file format implements this
// later; ArmatureData is the plain in-memory one.
class ArmatureDataSource {
public:
    virtual ~ArmatureDataSource() = default;
    virtual const std::string& armatureName() const = 0;
    // nullptr when the armature has no animation of that name.
    virtual const ArmatureAnimation* findAnimation(std::string_view name) const = 0;
    virtual std::vector<std::string> animationNames() const = 0;
};

class ArmatureData : public ArmatureDataSource {
public:
    explicit ArmatureData(std::string armatureName) : name_(std::move(armatureName)) {}
    // Replaces an animation of the same name. Frames below 1 count as 1 and a
    // non-positive frame rate as 60.
    void addAnimation(ArmatureAnimation animation);
    const std::string& armatureName() const override { return name_; }
    const ArmatureAnimation* findAnimation(std::string_view name) const override;
    std::vector<std::string> animationNames() const override;

private:
    std::string name_;
    std::vector<ArmatureAnimation> animations_;
};

// Armature data by armature name, for layouts and game code that create
// armatures by name.
class ArmatureDataManager {
public:
    static ArmatureDataManager& getInstance();
    void add(std::shared_ptr<const ArmatureDataSource> data);
    void remove(std::string_view armatureName);
    std::shared_ptr<const ArmatureDataSource> find(std::string_view armatureName) const;
    void clear();

private:
    ArmatureDataManager() = default;
    std::map<std::string, std::shared_ptr<const ArmatureDataSource>, std::less<>> data_;
};

// A node playing the named animations of an armature. Playback runs on the
// node's scheduler (the virtual clock in tests): it waits while the node is
// not in the running scene and stops with the node's clean-up. Drawing the
// bones is the backend's business; this node keeps the animation state.
class Armature : public Node {
public:
    // Called with the animation's name at the end of a single play and at
    // the end of every pass of a loop.
    using CompletionCallback = std::function<void(Armature& armature, const std::string& animation)>;
    using FrameEventCallback =
        std::function<void(Armature& armature, const std::string& event, const std::string& animation, int frame)>;

    static std::shared_ptr<Armature> create(std::shared_ptr<const ArmatureDataSource> data);
    // Data from ArmatureDataManager; missing data is logged and the armature
    // plays nothing.
    static std::shared_ptr<Armature> create(const std::string& armatureName);
    std::string typeName() const override { return "Armature"; }

    // Starts an animation from its first frame. An unknown name is logged with
    // the armature's name and returns false (what was playing goes on).
    virtual bool play(std::string_view animation, bool loop);
    virtual void stop();
    virtual void pause();
    virtual void resume();
    bool isPlaying() const { return playing_; }
    bool isLooping() const { return loop_; }
    // The animation last started (kept after it completes or stops).
    const std::string& getCurrentAnimation() const { return current_; }
    // The frame reached in the current pass.
    int getCurrentFrame() const { return frame_; }
    // Playback speed factor (1: as authored); negative values count as 0.
    void setSpeedScale(float s) { speed_ = s > 0 ? s : 0; }
    float getSpeedScale() const { return speed_; }

    const std::string& getArmatureName() const { return armatureName_; }
    const std::shared_ptr<const ArmatureDataSource>& getData() const { return data_; }
    bool hasAnimation(std::string_view name) const;

    void setCompletionCallback(CompletionCallback cb) { completion_ = std::move(cb); }
    void setFrameEventCallback(FrameEventCallback cb) { frameEvent_ = std::move(cb); }

    void cleanup() override;

protected:
    Armature() = default;
    // What create does: takes the data and its name.
    void setData(std::shared_ptr<const ArmatureDataSource> data);
    // Runs after each playback step, once the frame it reached is set (and
    // its events and completion are sent): where a kind that shows bones
    // poses them, so a frame draws the frame it reached.
    virtual void onStep() {}
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    void tick(float dt);
    void step(float dt);
    void stopTimer();

    std::shared_ptr<const ArmatureDataSource> data_;
    std::string armatureName_;
    std::shared_ptr<const ArmatureAnimation> anim_;  // a copy: the data may change meanwhile
    std::string current_;
    bool playing_ = false;
    bool paused_ = false;
    bool loop_ = false;
    int frame_ = 0;
    double time_ = 0;
    long long reached_ = -1;
    float speed_ = 1;
    uint64_t generation_ = 0;
    Scheduler::Id timer_ = 0;
    CompletionCallback completion_;
    FrameEventCallback frameEvent_;
};

}  // namespace engine
