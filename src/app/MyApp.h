#pragma once

#include <functional>

#include "app/AppBase.h"
#include "app/net/SDKPlatform.h"
#include "engine/Scheduler.h"

// The application object: sets the search paths with the update folder first,
// the frame rate and the notification node, initialises the channel SDK,
// enters the update scene and keeps the texture purge running.
class MyApp : public AppBase {
public:
    // Seconds between two texture purges.
    static constexpr float kTexturePurgeInterval = 10.0f;
    // The update folder under the writable folder, and its two subfolders.
    static constexpr const char* kUpdateDir = "tmpdir/";

    MyApp();
    ~MyApp() override;

    // Called once by the entry point.
    void run();
    // Called once by the update scene when it hands over to the login scene.
    void init();

    // The SDK initialisation run calls (tests put a scripted one here).
    using SdkInit = std::function<void(SDKPlatform::InitCallback)>;
    void setSdkInit(SdkInit fn) { sdkInit_ = std::move(fn); }

    engine::Scheduler::Id texturePurgeEntry() const { return purgeId_; }

private:
    void addUpdateSearchPaths();
    SdkInit sdkInit_;
    engine::Scheduler::Id purgeId_ = 0;
};
