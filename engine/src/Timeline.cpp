/*
 * Turns a layout's timeline JSON into key-frame tracks and plays them on a node tree.
 * TimelineData::fromJson logs and drops malformed entries and keeps the rest, and toJson writes
 * the result back. A TimelinePlayer resolves the tracks to nodes once, at construction, and then
 * runs from a timer: tick turns elapsed time into frame steps, applyFrame gets the value of a
 * track from valueAt and setProperty puts it on the node. User callbacks run in the middle of a
 * tick and may restart or stop the player, so generation_ tells tick whether its play is still the
 * current one.
 */
#include "engine/Timeline.h"

#include <algorithm>
#include <cmath>

#include "LayoutJson.h"
#include "engine/Director.h"
#include "engine/Guard.h"
#include "engine/Log.h"

namespace engine {

namespace lj = layoutjson;

namespace {
// Timer steps are sums of float frame times; allow for their rounding.
constexpr double kFrameEpsilon = 1e-3;
// A frame step larger than this many frames skips whole loops.
constexpr long long kMaxStepFrames = 100000;

struct PropName {
    TimelineProperty p;
    const char* name;
};
// Serves both directions, so a name written by toJson is one that fromJson accepts. A new property
// needs a row here as well as a case in readValue, writeValue and setProperty.
constexpr PropName kPropNames[] = {
    {TimelineProperty::Position, "position"}, {TimelineProperty::Scale, "scale"},
    {TimelineProperty::Rotation, "rotation"}, {TimelineProperty::Opacity, "opacity"},
    {TimelineProperty::Visible, "visible"},   {TimelineProperty::Color, "color"},
};

// Reads a key-frame value for a property into out[0..2].
bool readValue(TimelineProperty p, const Json& v, float out[3]) {
    // False means the value has the wrong shape, and fromJson then skips the key-frame. Properties
    // with fewer than three numbers leave the rest of out untouched.
    switch (p) {
        case TimelineProperty::Position:
            if (auto xy = lj::vec2(v)) {
                out[0] = xy->x;
                out[1] = xy->y;
                return true;
            }
            return false;
        case TimelineProperty::Scale:
            // One number scales both axes: 2 becomes (2, 2), and writeValue later writes it as the
            // pair [2, 2].
            if (auto s = lj::number(v)) {
                out[0] = out[1] = *s;
                return true;
            }
            if (auto xy = lj::vec2(v)) {
                out[0] = xy->x;
                out[1] = xy->y;
                return true;
            }
            return false;
        case TimelineProperty::Rotation:
            if (auto r = lj::number(v)) {
                out[0] = *r;
                return true;
            }
            return false;
        case TimelineProperty::Opacity:
            if (auto o = lj::number(v); o && *o >= 0 && *o <= 255) {
                out[0] = *o;
                return true;
            }
            return false;
        case TimelineProperty::Visible:
            if (auto b = lj::boolean(v)) {
                out[0] = *b ? 1.0f : 0.0f;
                return true;
            }
            return false;
        case TimelineProperty::Color:
            if (auto c = lj::color3(v)) {
                out[0] = c->r;
                out[1] = c->g;
                out[2] = c->b;
                return true;
            }
            return false;
    }
    return false;
}

// The inverse of readValue, so each property must come out in a form readValue takes back, such as
// a real boolean for visible, which is held as 0 or 1 in v[0].
Json writeValue(TimelineProperty p, const float v[3]) {
    switch (p) {
        case TimelineProperty::Position:
        case TimelineProperty::Scale:
            return Json::array({v[0], v[1]});
        case TimelineProperty::Rotation:
        case TimelineProperty::Opacity:
            return v[0];
        case TimelineProperty::Visible:
            return v[0] >= 0.5f;
        case TimelineProperty::Color:
            return Json::array({static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2])});
    }
    return nullptr;
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 255.0f))); }

void setProperty(Node& n, TimelineProperty p, const float v[3]) {
    switch (p) {
        case TimelineProperty::Position:
            n.setPosition(v[0], v[1]);
            break;
        case TimelineProperty::Scale:
            n.setScaleX(v[0]);
            n.setScaleY(v[1]);
            break;
        case TimelineProperty::Rotation:
            n.setRotation(v[0]);
            break;
        case TimelineProperty::Opacity:
            n.setOpacity(toByte(v[0]));
            break;
        case TimelineProperty::Visible:
            n.setVisible(v[0] >= 0.5f);
            break;
        case TimelineProperty::Color:
            n.setColor({toByte(v[0]), toByte(v[1]), toByte(v[2])});
            break;
    }
}

// The track's value at a frame.
void valueAt(const TimelineTrack& t, int frame, float out[3]) {
    // The list must be sorted by frame and hold at least one key, since front() is read unchecked
    // below; fromJson ensures both.
    const auto& fs = t.frames;
    // Finds the first key after the frame, so the one before it is the key in force. Where several
    // keys share a frame, the last of them wins.
    auto next = std::upper_bound(fs.begin(), fs.end(), frame, [](int f, const KeyFrame& k) { return f < k.frame; });
    if (next == fs.begin()) {
        std::copy(std::begin(fs.front().value), std::end(fs.front().value), out);
        return;
    }
    const KeyFrame& a = *(next - 1);
    // No blending past the last key, from a key with tween off, or for visible, which has no
    // in-between: the earlier key's value holds until the next key is reached.
    if (next == fs.end() || !a.tween || t.property == TimelineProperty::Visible || next->frame == a.frame) {
        std::copy(std::begin(a.value), std::end(a.value), out);
        return;
    }
    const KeyFrame& b = *next;
    // The share of the way from a to b: with keys at frames 10 and 20 holding 100 and 200, frame
    // 15 gives k = 0.5 and a value of 150. The divisor is not zero, as b lies after frame and a at
    // or before it.
    float k = static_cast<float>(frame - a.frame) / static_cast<float>(b.frame - a.frame);
    for (int i = 0; i < 3; ++i) out[i] = a.value[i] + (b.value[i] - a.value[i]) * k;
}
}  // namespace

std::optional<TimelineProperty> timelinePropertyFromName(std::string_view name) {
    for (const auto& p : kPropNames) {
        if (name == p.name) return p.p;
    }
    return std::nullopt;
}

const char* timelinePropertyName(TimelineProperty p) {
    for (const auto& n : kPropNames) {
        if (n.p == p) return n.name;
    }
    return "?";
}

// --- data ---

const TimelineAnimation* TimelineData::animation(std::string_view name) const {
    for (const auto& a : animations) {
        if (a.name == name) return &a;
    }
    return nullptr;
}

// A bad section or entry is logged and left out while its siblings are still read, so the caller
// gets a usable result either way. A null j gives an empty timeline without a log line.
TimelineData TimelineData::fromJson(const Json& j, std::string_view path) {
    TimelineData d;
    if (j.is_null()) return d;
    if (!j.is_object()) {
        logf("layout {}: \"timeline\" is not an object; no timeline", path);
        return d;
    }
    if (j.contains("frameRate")) {
        auto fps = lj::number(j["frameRate"]);
        if (fps && *fps > 0 && *fps <= 1000) {
            d.frameRate = *fps;
        } else {
            logf("layout {}: timeline frameRate is not a number in (0, 1000]; using 60", path);
        }
    }
    // The highest frame named by an accepted key-frame, animation end or event, which sets the
    // lower limit for the duration.
    int largest = 0;
    if (j.contains("tracks")) {
        const Json& tracks = j["tracks"];
        if (!tracks.is_array()) {
            logf("layout {}: timeline \"tracks\" is not a list", path);
        } else {
            for (size_t i = 0; i < tracks.size(); ++i) {
                const Json& tj = tracks[i];
                if (!tj.is_object()) {
                    logf("layout {}: timeline track {} is not an object", path, i);
                    continue;
                }
                auto node = tj.contains("node") ? lj::string(tj["node"]) : std::nullopt;
                auto propName = tj.contains("property") ? lj::string(tj["property"]) : std::nullopt;
                auto prop = propName ? timelinePropertyFromName(*propName) : std::nullopt;
                if (!node || !prop) {
                    logf(
                        "layout {}: timeline track {} needs a \"node\" name and a \"property\" "
                        "(position, scale, rotation, opacity, visible or color)",
                        path, i);
                    continue;
                }
                TimelineTrack t;
                t.node = *node;
                t.property = *prop;
                // A missing list counts as an empty one, so such a track ends in the "no
                // key-frame" branch below and not in the "not a list" one.
                const Json empty = Json::array();
                const Json& frames = tj.contains("frames") ? tj["frames"] : empty;
                if (!frames.is_array()) {
                    logf("layout {}: timeline track {} (\"{}\" {}): \"frames\" is not a list", path, i, t.node,
                         *propName);
                    continue;
                }
                for (size_t f = 0; f < frames.size(); ++f) {
                    const Json& fj = frames[f];
                    KeyFrame k;
                    auto frame = fj.is_object() && fj.contains("frame") ? lj::integer(fj["frame"]) : std::nullopt;
                    // The order matters: frame is empty unless fj is an object, so "value" is
                    // looked up only in an object.
                    bool ok = frame && *frame >= 0 && fj.contains("value") && readValue(*prop, fj["value"], k.value);
                    if (ok && fj.contains("tween")) {
                        auto tw = lj::boolean(fj["tween"]);
                        if (tw)
                            k.tween = *tw;
                        else
                            ok = false;
                    }
                    if (!ok) {
                        logf(
                            "layout {}: timeline track {} (\"{}\" {}): key-frame {} is not "
                            "{{\"frame\": n >= 0, \"value\": ...}}; skipped",
                            path, i, t.node, *propName, f);
                        continue;
                    }
                    k.frame = *frame;
                    largest = std::max(largest, k.frame);
                    t.frames.push_back(k);
                }
                // valueAt's binary search needs the order. The sort is stable so that of two keys
                // on one frame, the one given later in the layout stays later and wins.
                std::stable_sort(t.frames.begin(), t.frames.end(),
                                 [](const KeyFrame& a, const KeyFrame& b) { return a.frame < b.frame; });
                if (t.frames.empty()) {
                    logf("layout {}: timeline track {} (\"{}\" {}) has no key-frame; skipped", path, i, t.node,
                         *propName);
                    continue;
                }
                d.tracks.push_back(std::move(t));
            }
        }
    }
    if (j.contains("animations")) {
        const Json& anims = j["animations"];
        if (!anims.is_array()) {
            logf("layout {}: timeline \"animations\" is not a list", path);
        } else {
            for (size_t i = 0; i < anims.size(); ++i) {
                const Json& aj = anims[i];
                auto name = aj.is_object() && aj.contains("name") ? lj::string(aj["name"]) : std::nullopt;
                // A missing or non-integer bound becomes -1, which the test below refuses: a start
                // of -1 is negative, and an end of -1 is less than a start that passed.
                int start = aj.is_object() && aj.contains("start") ? lj::integer(aj["start"]).value_or(-1) : -1;
                int end = aj.is_object() && aj.contains("end") ? lj::integer(aj["end"]).value_or(-1) : -1;
                if (!name || name->empty() || start < 0 || end < start) {
                    logf("layout {}: timeline animation {} is not {{\"name\", \"start\", \"end\" >= start}}; skipped",
                         path, i);
                    continue;
                }
                if (d.animation(*name)) {
                    logf("layout {}: timeline animation \"{}\" given twice; the first is kept", path, *name);
                    continue;
                }
                d.animations.push_back({*name, start, end});
                largest = std::max(largest, end);
            }
        }
    }
    if (j.contains("events")) {
        const Json& evs = j["events"];
        if (!evs.is_array()) {
            logf("layout {}: timeline \"events\" is not a list", path);
        } else {
            for (size_t i = 0; i < evs.size(); ++i) {
                const Json& ej = evs[i];
                auto name = ej.is_object() && ej.contains("name") ? lj::string(ej["name"]) : std::nullopt;
                auto frame = ej.is_object() && ej.contains("frame") ? lj::integer(ej["frame"]) : std::nullopt;
                if (!name || !frame || *frame < 0) {
                    logf("layout {}: timeline event {} is not {{\"frame\", \"name\"}}; skipped", path, i);
                    continue;
                }
                d.events.push_back({*frame, *name});
                largest = std::max(largest, *frame);
            }
            // Events on the same frame stay in layout order, which is the order tick fires them
            // in.
            std::stable_sort(d.events.begin(), d.events.end(),
                             [](const TimelineEvent& a, const TimelineEvent& b) { return a.frame < b.frame; });
        }
    }
    d.duration = largest;
    if (j.contains("duration")) {
        auto dur = lj::integer(j["duration"]);
        if (dur && *dur >= 0) {
            // A given duration can lengthen the timeline but not cut it: with the last frame at
            // 45, a duration of 30 gives 45 and one of 60 gives 60.
            d.duration = std::max(*dur, largest);
        } else {
            logf("layout {}: timeline duration is not a whole number >= 0; using the last key-frame", path);
        }
    }
    return d;
}

Json TimelineData::toJson() const {
    Json j = Json::object();
    j["frameRate"] = frameRate;
    j["duration"] = duration;
    Json tj = Json::array();
    for (const auto& t : tracks) {
        Json frames = Json::array();
        for (const auto& k : t.frames) {
            Json f = {{"frame", k.frame}, {"value", writeValue(t.property, k.value)}};
            // Written only when off; without the entry, fromJson leaves KeyFrame's own default in
            // place.
            if (!k.tween) f["tween"] = false;
            frames.push_back(std::move(f));
        }
        tj.push_back({{"node", t.node}, {"property", timelinePropertyName(t.property)}, {"frames", std::move(frames)}});
    }
    j["tracks"] = std::move(tj);
    Json aj = Json::array();
    for (const auto& a : animations) aj.push_back({{"name", a.name}, {"start", a.start}, {"end", a.end}});
    j["animations"] = std::move(aj);
    if (!events.empty()) {
        Json ej = Json::array();
        for (const auto& e : events) ej.push_back({{"frame", e.frame}, {"name", e.name}});
        j["events"] = std::move(ej);
    }
    return j;
}

// --- player ---

std::shared_ptr<TimelinePlayer> TimelinePlayer::create(const NodePtr& root, TimelineData data, std::string layoutPath) {
    // The player has to be owned by a shared_ptr, because startTicking calls shared_from_this. For
    // the same reason the listener is added here and not in the constructor.
    std::shared_ptr<TimelinePlayer> p(new TimelinePlayer(root, std::move(data), std::move(layoutPath)));
    if (root) {
        // Held weakly, so the root's listener does not keep the player alive. Leaving the tree
        // stops the play, which also unschedules the timer that holds the player strongly.
        std::weak_ptr<TimelinePlayer> weak = p;
        p->exitListener_ = root->addNodeEventListener([weak](NodeEvent ev) {
            if (ev != NodeEvent::Exit && ev != NodeEvent::Cleanup) return;
            if (auto self = weak.lock()) self->stop();
        });
    }
    return p;
}

TimelinePlayer::TimelinePlayer(const NodePtr& root, TimelineData data, std::string layoutPath)
    : data_(std::move(data)), path_(std::move(layoutPath)), root_(root) {
    bind();
}

TimelinePlayer::~TimelinePlayer() {
    if (auto r = root_.lock()) {
        // The listener would otherwise stay behind on a root that outlives the player.
        if (exitListener_) r->removeNodeEventListener(exitListener_);
    }
    stopTicking();
}

void TimelinePlayer::bind() {
    auto root = root_.lock();
    if (!root) return;
    for (const auto& t : data_.tracks) {
        // A track may name the root itself or a path below it. One that finds no node is logged
        // once here and takes no part in playback.
        NodePtr n = t.node == root->getName() ? root : root->findByPath(t.node);
        if (!n || t.node.empty()) {
            logf("layout {}: timeline track targets node \"{}\", which is not in the layout", path_, t.node);
            continue;
        }
        // Points into data_.tracks, so that vector must not change while bound_ is in use. The
        // node is held weakly, and applyFrame passes over one that is gone.
        bound_.push_back({&t, n});
    }
}

void TimelinePlayer::applyFrame(int frame) {
    for (const auto& b : bound_) {
        auto n = b.node.lock();
        if (!n) continue;
        float v[3];
        valueAt(*b.track, frame, v);
        setProperty(*n, b.track->property, v);
    }
}

bool TimelinePlayer::playTimeline(std::string_view name, bool loop) {
    const TimelineAnimation* a = data_.animation(name);
    if (!a) {
        logf("layout {}: no timeline animation named \"{}\"", path_, name);
        return false;
    }
    playTimeline(a->start, a->end, loop);
    return true;
}

// The range includes both ends and is put in order first: (20, 5) plays 5 to 20, and (-5, 10)
// plays 0 to 10.
void TimelinePlayer::playTimeline(int startFrame, int endFrame, bool loop) {
    if (startFrame > endFrame) std::swap(startFrame, endFrame);
    startFrame = std::max(0, startFrame);
    endFrame = std::max(0, endFrame);
    // Tells a tick that is waiting on a callback that its play has been replaced.
    ++generation_;
    start_ = startFrame;
    end_ = endFrame;
    loop_ = loop;
    time_ = 0;
    reached_ = -1;  // the start frame's events and callbacks come with the first step
    current_ = start_;
    applyFrame(start_);
    playing_ = true;
    paused_ = false;
    startTicking();
}

// Clears paused_ as well, so a later resume does nothing; it takes a new playTimeline to move on
// from here.
void TimelinePlayer::gotoFrameAndPause(int frame) {
    ++generation_;
    frame = std::max(0, frame);
    playing_ = false;
    paused_ = false;
    stopTicking();
    current_ = frame;
    applyFrame(frame);
}

// Leaves time_ and reached_ as they are, so resume carries on from the same frame and the time
// spent paused is not counted.
void TimelinePlayer::pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    stopTicking();
}

void TimelinePlayer::resume() {
    // Resumes a paused play; a finished or stopped one stays where it is.
    if (!paused_) return;
    paused_ = false;
    playing_ = true;
    startTicking();
}

void TimelinePlayer::stop() {
    ++generation_;
    playing_ = false;
    paused_ = false;
    stopTicking();
}

void TimelinePlayer::setFrameRate(float fps) {
    // Written as !(fps > 0) so that NaN is refused along with zero and negative rates.
    if (!(fps > 0) || !std::isfinite(fps)) return;
    // Keep the frame reached: rescale the time.
    time_ = time_ * data_.frameRate / fps;
    // Replaced last, as the rescaling needs the old rate. At 60 fps, 0.5 s is frame 30; a change
    // to 30 fps makes time_ 1.0 s, which is still frame 30.
    data_.frameRate = fps;
}

void TimelinePlayer::startTicking() {
    // A stored id is no proof that the timer still runs, so the scheduler is asked too. A second
    // timer would advance time_ twice per step.
    if (timer_ && Director::getInstance().getScheduler().isScheduled(timer_)) return;
    auto root = root_.lock();
    if (!root) {
        playing_ = false;
        return;
    }
    // The scheduled function holds the player strongly, so a play goes on after the caller drops
    // its pointer.
    auto self = shared_from_this();
    timer_ = root->schedule([self](float dt) { self->tick(dt); }, 0);
}

void TimelinePlayer::stopTicking() {
    if (timer_) {
        Director::getInstance().getScheduler().unschedule(timer_);
        timer_ = 0;
    }
}

void TimelinePlayer::tick(float dt) {
    if (!playing_) return;
    time_ += dt;
    // With start_ 10 and end_ 14, span is 4, the last step of a single pass, and period is 5, the
    // number of frames in one loop.
    const long long span = end_ - start_;
    const long long period = span + 1;
    // The epsilon keeps a sum that falls just short from losing a frame: 2.9996 + 0.001 floors to
    // 3, where 2.9996 alone gives 2.
    long long target = static_cast<long long>(std::floor(time_ * data_.frameRate + kFrameEpsilon));
    if (!loop_) target = std::min(target, span);
    // In a loop of 10 frames with reached_ 4 and target 200004, skip is 199990 and reached_
    // becomes 199994, which leaves ten steps. A multiple of period keeps the place within the
    // loop. For a single pass skip works out as 0.
    if (target - reached_ > kMaxStepFrames) {
        // A huge step: skip whole loops, keep the last one.
        long long skip = (target - reached_ - period) / period * period;
        reached_ += skip;
    }
    const uint64_t gen = generation_;
    // Visits the frames one by one, so a slow step does not jump over events. A first step with
    // target 1 starts from reached_ -1 and handles steps 0 and 1.
    while (reached_ < target) {
        ++reached_;
        // In a loop over 10 to 14, step 7 gives 7 % 5 = 2, so frame 12.
        int frame = static_cast<int>(start_ + (loop_ ? reached_ % period : reached_));
        current_ = frame;
        if (frameEvent_) {
            for (const auto& e : data_.events) {
                if (e.frame != frame) continue;
                // The nodes are brought to this frame first, so that the callback finds them as
                // they stand at the event.
                applyFrame(frame);
                auto cb = frameEvent_;
                runGuarded("timeline frame event", [&] { cb(e.name, frame); });
                // After a new play, a stop or a jump made by the callback, target belongs to an
                // abandoned play, so this tick must not write any more.
                if (gen != generation_) return;
            }
        }
        if (frame == end_) {
            applyFrame(frame);
            // The state is settled before the callback, so a handler that calls playTimeline
            // starts a play that nothing below undoes.
            if (!loop_) {
                playing_ = false;
                stopTicking();
            }
            if (lastFrame_) {
                auto cb = lastFrame_;
                runGuarded("timeline last frame", [&] { cb(); });
            }
            if (gen != generation_ || !playing_) return;
        }
    }
    applyFrame(current_);
}

}  // namespace engine
