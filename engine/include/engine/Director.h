#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Action.h"
#include "engine/Backend.h"
#include "engine/Events.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace engine {

// Names of the application events dispatched on Director::getEvents().
inline constexpr const char* kEventKeyBack = "KEY_BACK";
inline constexpr const char* kEventEnterForeground = "APP_ENTER_FOREGROUND";
inline constexpr const char* kEventEnterBackground = "APP_ENTER_BACKGROUND";

class Director {
public:
    static Director& getInstance();
    // Drops every scene, timer, action and listener and starts afresh (tests).
    static void resetInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;
    ~Director();

    // --- scenes ---
    void runWithScene(const std::shared_ptr<Scene>& scene);
    // Takes effect at the start of the next frame.
    void replaceScene(const std::shared_ptr<Scene>& scene);
    std::shared_ptr<Scene> getRunningScene() const { return running_; }
    std::shared_ptr<Scene> getPendingScene() const { return next_; }
    // Drawn above every scene and kept across scene changes.
    void setNotificationNode(const NodePtr& node);
    NodePtr getNotificationNode() const { return notification_; }

    // --- frame loop ---
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    // One frame: texture loads asked for (TextureCache::addImageAsync), scene
    // change, input, timers, actions, draw, release.
    void mainLoop(double dt);
    // Steps whole frames of the animation interval covering `seconds`
    // (on the virtual clock the clock moves with them). Returns frames run.
    int advance(double seconds);
    uint64_t getFrameCount() const { return frames_; }
    // Keeps a node alive until the current frame ends.
    void releaseAtFrameEnd(NodePtr node);

    // --- design size (portrait 640 x 1136 unless set otherwise) ---
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {0, 0}; }
    void setDesignResolution(const Size& s) { design_ = s; }

    Scheduler& getScheduler() { return *scheduler_; }
    ActionManager& getActionManager() { return *actions_; }
    TouchDispatcher& getTouchDispatcher() { return *touches_; }
    // Application events: back key, foreground and background.
    Events& getEvents() { return *events_; }

    void setBackend(std::shared_ptr<Backend> backend);
    Backend& getBackend() { return *backend_; }

    // Asks the program's loop to end.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }

    // Input helpers for backends and scripts.
    void dispatchBackKey();
    void dispatchForeground(bool foreground);
    // A mouse wheel turned over a point (design coordinates) by `steps`
    // notches, positive away from the user: offered to the touch listeners
    // topmost first (a zoomable scroll view zooms about the point). True when
    // a listener took it: used it, or lies over the point and keeps it from
    // what is below.
    bool dispatchMouseWheel(const Vec2& location, float steps);

private:
    Director();
    void applyPendingScene();

    std::shared_ptr<Scene> running_;
    std::shared_ptr<Scene> next_;
    NodePtr notification_;
    double interval_ = 1.0 / 60.0;
    uint64_t frames_ = 0;
    Size design_{640, 1136};
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<TouchDispatcher> touches_;
    std::unique_ptr<Events> events_;
    std::shared_ptr<Backend> backend_;
    std::vector<NodePtr> releasePool_;
    bool ending_ = false;
    bool inFrame_ = false;
};

}  // namespace engine
