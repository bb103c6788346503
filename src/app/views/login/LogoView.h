#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/views/kit/preLoad.h"
#include "app/views/PreLoadView.h"
#include "engine/Layer.h"
#include "engine/LayoutLoader.h"
#include "engine/Types.h"

namespace engine {
class Scene;
class TimelinePlayer;
}  // namespace engine

// The logo screen of the login scene. On the first visit of the process it
// preloads the heavy screens and the widget pool behind a progress bar, then
// warms up for 2 s; afterwards (and at once on later visits) it shows the
// ways in: the login button, the guest button (a guest of self-account mode),
// the current server with its notice and the server picker.
class LogoView : public engine::Layer {
public:
    static constexpr const char* kLayout = "csd/LogoLayer.csb";
    static constexpr float kWarmUpSeconds = 2.0f;
    // Frames of the layout's timeline: the background loop and the entrance.
    static constexpr int kLoopStart = 0;
    static constexpr int kLoopEnd = 195;
    static constexpr int kEntranceStart = 205;
    static constexpr int kEntranceEnd = 220;
    // The share of the bar the screen preload fills; the pool fills the rest.
    static constexpr double kPreloadShare = 30;

    enum class State { Preloading, WarmingUp, Ready };

    // Process-wide, false at start and never set back (but by the tests):
    // the first visit's loading has finished (until then the picker ignores
    // taps), and the automatic channel-SDK login has been opened.
    static inline bool isLoadResource = false;
    static inline bool isClickedLogin = false;
    static void resetForTests();

    // What the preload runs: the screen preload and the widget pool. Tests
    // replace them; an empty function stands for the real one.
    using PreloadFn = std::function<void(PreLoadView::PercentFn onPercent, PreLoadView::PercentFn onDone)>;
    using PoolFn = std::function<void(preLoad::Progress onProgress, preLoad::Done onComplete)>;
    static void setLoaders(PreloadFn preload, PoolFn pool);

    // Builds the view on the scene and starts its preload, or its ready
    // state when the loading has been done in this process.
    static std::shared_ptr<LogoView> open(const std::shared_ptr<engine::Scene>& scene, bool autoLogin);
    std::string typeName() const override { return "LogoView"; }

    // The server-list window's answer: the chosen server becomes current.
    void callBack(const engine::Json& server);
    // The server line; with isShow the current server's notice is checked too.
    void updatePreServer(bool isShow);
    // The guest button: the guest login with the stored account.
    void clickLogin(const std::shared_ptr<engine::Scene>& scene);
    // The ready state.
    void complete();

    // The bar's percent for the pool's report q (0..100) after the screen
    // preload ended at p0: p0 + q (100 - p0) / 100.
    static double poolPercent(double p0, int q);
    // The whole percent the progress text shows (never more than reached).
    static int shownPercent(double percent);

    // The current server (a ServerInfo object; null when there is none).
    engine::Json PresentServer;
    // A stored guest (or first run) in self-account mode; fixed when built.
    bool PreAccountIsGuest = false;

    State state() const { return state_; }
    const engine::LayoutResult& layout() const { return layout_; }

private:
    LogoView() = default;
    void init(const std::shared_ptr<engine::Scene>& scene, bool autoLogin);
    void loadPresentServer();
    void preload();
    void startPool(double p0);
    void setProgress(double percent);
    void warmUp();
    void playTimelines();
    void onEntranceEnd();
    void setShown(const char* name, bool shown) const;

    engine::LayoutResult layout_;
    std::weak_ptr<engine::Scene> scene_;
    bool autoLogin_ = false;
    State state_ = State::Preloading;
    std::shared_ptr<engine::TimelinePlayer> loop_, entrance_;
};
