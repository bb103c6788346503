/*
 * Takes the logo screen from loading to its ready state. open() picks the path by isLoadResource:
 * either preload(), startPool(), warmUp() and complete() follow one another through callbacks, or
 * complete() runs at once. state_ guards that chain, so progress is shown only while preloading
 * and a second complete() does nothing. The callbacks hold the view weakly, so one that arrives
 * after the view is gone has no effect. PresentServer comes from the recent list, the
 * default-server request or the picker, and updatePreServer() turns it into the server line and
 * the notice check.
 */
#include "app/views/login/LogoView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "app/cfg/StringRes.h"
#include "app/cfg/TextTemplate.h"
#include "app/net/Session.h"
#include "app/util/Common.h"
#include "app/views/kit/DialogUtil.h"
#include "app/util/JsonRecord.h"
#include "app/net/LoginService.h"
#include "app/util/MyAudio.h"
#include "app/net/SDKPlatform.h"
#include "app/views/activity/NoticeDlg.h"
#include "app/views/login/LoginView.h"
#include "app/views/login/ServerListView.h"
#include "engine/LoadingBar.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Text.h"
#include "engine/Timeline.h"
#include "engine/UserDefault.h"
#include "engine/Widget.h"

namespace {

constexpr const char* kSlider = "Slider_update";
constexpr const char* kProgressText = "Text_update";
constexpr const char* kLogin = "Button_login";
constexpr const char* kGuestLogin = "Button_guestlogin";
constexpr const char* kServerText = "Text_server";
constexpr const char* kServerPicker = "Image_server";
constexpr const char* kVersion = "text_version";
constexpr const char* kName = "Logo_name";
constexpr const char* kParticle1 = "Particle_1";
constexpr const char* kParticle2 = "Particle_2";
constexpr const char* kWarmUpKey = "LogoView.warmUp";
// The resource version the patch step records.
constexpr const char* kResourceVersionKey = "current-version-code";

struct Loaders {
    LogoView::PreloadFn preload;
    LogoView::PoolFn pool;
};

// A function-local static is built on first use, so the pair exists whenever setLoaders() or a
// loading step asks for it.
Loaders& loaders() {
    static Loaders l;
    return l;
}

// The part of a timeline that belongs to one frame range: the tracks whose
// first key-frame lies in it. One player runs the background loop while
// another runs the entrance, so each must move only its own nodes.
engine::TimelineData slice(const engine::TimelineData& all, int start, int end) {
    // Copying everything and then refilling the two lists carries the other fields of the timeline
    // data over unchanged.
    engine::TimelineData part = all;
    part.tracks.clear();
    part.events.clear();
    for (const auto& t : all.tracks) {
        if (t.frames.empty()) continue;
        // The first key-frame decides for the whole track. For the range 205 to 220, a track that
        // starts at 210 is kept entire, while one that starts at 100 is left out even if it has
        // later frames inside the range.
        const int first = t.frames.front().frame;
        if (first >= start && first <= end) part.tracks.push_back(t);
    }
    for (const auto& e : all.events) {
        if (e.frame >= start && e.frame <= end) part.events.push_back(e);
    }
    return part;
}

}  // namespace

void LogoView::resetForTests() {
    isLoadResource = false;
    isClickedLogin = false;
}

void LogoView::setLoaders(PreloadFn preload, PoolFn pool) { loaders() = {std::move(preload), std::move(pool)}; }

// Maps the pool's report onto what the screen preload left over: with p0 = 30, q = 50 gives 30 +
// 50 * 70 / 100 = 65, and q = 100 gives 100. The sum is done in double, so no fraction is lost
// before shownPercent() rounds down.
double LogoView::poolPercent(double p0, int q) { return p0 + q * (100 - p0) / 100; }

int LogoView::shownPercent(double percent) {
    // Casting a NaN to int is undefined, so it must not get past this line. Infinity also reads as
    // 0 here, not as 100.
    if (!std::isfinite(percent)) return 0;
    // A hair of slack so that 30 computed as 29.999... still reads 30.
    return static_cast<int>(std::floor(std::clamp(percent, 0.0, 100.0) + 1e-9));
}

std::shared_ptr<LogoView> LogoView::open(const std::shared_ptr<engine::Scene>& scene, bool autoLogin) {
    if (!scene) {
        engine::log("LogoView: open without a scene");
        return nullptr;
    }
    // The constructor is private, so make_shared() cannot call it. The setup sits in init()
    // because shared_from_this() needs a shared_ptr that already owns the view.
    std::shared_ptr<LogoView> view(new LogoView());
    view->init(scene, autoLogin);
    scene->addChild(view);
    // The flag is set in complete(), so a view opened before an earlier one got that far runs the
    // preload again.
    if (!isLoadResource) {
        view->preload();
    } else {
        view->complete();
    }
    return view;
}

void LogoView::init(const std::shared_ptr<engine::Scene>& scene, bool autoLogin) {
    setName("LogoView");
    scene_ = scene;
    autoLogin_ = autoLogin;
    layout_ = engine::LayoutLoader::load(kLayout);
    // When the layout fails to load, the view still goes through its states; the methods that
    // touch nodes test layout_ first.
    if (layout_) addChild(layout_.root);

    // The handlers below capture the view weakly, since a strong pointer held by a button inside
    // the view would form a cycle and keep it alive.
    std::weak_ptr<LogoView> weak = std::static_pointer_cast<LogoView>(shared_from_this());
    if (layout_) {
        DialogUtil::onTouchEnded(layout_.find<engine::Widget>(kGuestLogin), [weak] {
            if (auto v = weak.lock()) v->clickLogin(v->scene_.lock());
        });
        DialogUtil::onTouchEnded(layout_.find<engine::Widget>(kLogin), [weak] {
            auto v = weak.lock();
            if (!v) return;
            if (auto s = v->scene_.lock()) LoginView::open(s, v->autoLogin_);
        });
        DialogUtil::onTouchEnded(layout_.find<engine::Widget>(kServerPicker), [weak] {
            auto v = weak.lock();
            if (!v || !isLoadResource) return;
            ServerListView::open(v, [weak](const engine::Json& server) {
                if (auto self = weak.lock()) self->callBack(server);
            });
        });
    }

    // Runs before open() goes on to preload() or complete(), so a recent server is already current
    // by then. A default server arrives whenever its request is answered.
    loadPresentServer();
    auto& store = engine::UserDefault::getInstance();
    // Any stored type other than "1" counts as a guest, and so does a type that was never stored.
    // complete() reads the result to show or hide the guest button.
    PreAccountIsGuest = store.getStringForKey("type") != "1" && SDKPlatform::isSelfProgram();
    if (layout_) {
        if (auto version = layout_.find<engine::Text>(kVersion)) {
            version->setString(
                TextTemplate::format("V.%s(%s)", {Common::getVersion(), store.getStringForKey(kResourceVersionKey)}));
        }
    }
}

void LogoView::loadPresentServer() {
    engine::Json recent = Session::preServers();
    if (!recent.empty()) {
        // The newest server is the last entry. If it is no object, PresentServer stays as it was
        // and no default is requested, since the request is made only for an empty list.
        if (recent.back().is_object()) {
            PresentServer = recent.back();
        } else {
            engine::log("LogoView: the newest recent server is no server record; none is current");
        }
        return;
    }
    std::weak_ptr<LogoView> weak = std::static_pointer_cast<LogoView>(shared_from_this());
    Session::getDefaultServer([weak](const engine::Json& server) {
        auto v = weak.lock();
        if (!v) return;
        v->PresentServer = server;
        // The answer may come in any state. Passing false refreshes the line without a notice
        // check; if complete() is still to come, it makes that check.
        v->updatePreServer(false);
    });
}

void LogoView::setShown(const char* name, bool shown) const {
    if (!layout_) return;
    if (auto n = layout_.find(name)) n->setVisible(shown);
}

void LogoView::preload() {
    // Must be set before setProgress(0) below, which ignores calls in any other state.
    state_ = State::Preloading;
    for (const char* name : {kServerText, kServerPicker, kLogin, kGuestLogin, kParticle1, kParticle2, kName}) {
        setShown(name, false);
    }
    setShown(kSlider, true);
    setShown(kProgressText, true);
    setProgress(0);
    MyAudio::preloadEffects();

    std::weak_ptr<LogoView> weak = std::static_pointer_cast<LogoView>(shared_from_this());
    auto onPercent = [weak](double percent) {
        if (auto v = weak.lock()) v->setProgress(percent);
    };
    // The value the screen preload ends at, p0, becomes the base from which startPool() spreads
    // the pool's progress.
    auto onDone = [weak](double p0) {
        if (auto v = weak.lock()) v->startPool(p0);
    };
    if (loaders().preload) {
        loaders().preload(onPercent, onDone);
    } else {
        PreLoadView::run(onPercent, onDone);
    }
}

void LogoView::startPool(double p0) {
    setProgress(p0);
    std::weak_ptr<LogoView> weak = std::static_pointer_cast<LogoView>(shared_from_this());
    auto onProgress = [weak, p0](int q) {
        if (auto v = weak.lock()) v->setProgress(poolPercent(p0, q));
    };
    auto onComplete = [weak] {
        if (auto v = weak.lock()) v->warmUp();
    };
    if (loaders().pool) {
        loaders().pool(onProgress, onComplete);
    } else {
        preLoad::start(onProgress, onComplete);
    }
}

void LogoView::setProgress(double percent) {
    // Reports that come in after warmUp() has hidden the bar are dropped here.
    if (!layout_ || state_ != State::Preloading) return;
    const int shown = shownPercent(percent);
    if (auto bar = layout_.find<engine::LoadingBar>(kSlider)) bar->setPercent(static_cast<float>(shown));
    if (auto text = layout_.find<engine::Text>(kProgressText))
        text->setString(StringRes::format("update_slider", shown));
}

void LogoView::warmUp() {
    // Only the first completion counts. A repeated one would schedule the timer again, or take a
    // ready view back to warming up.
    if (state_ != State::Preloading) return;
    // From here on updatePreServer() leaves the server line alone, so a default server that
    // arrives now cannot overwrite the warm-up text.
    state_ = State::WarmingUp;
    setShown(kServerText, true);
    if (layout_) {
        if (auto text = layout_.find<engine::Text>(kServerText)) text->setString(StringRes::text("engine_preheating"));
    }
    for (const char* name : {kServerPicker, kSlider, kProgressText, kLogin, kGuestLogin}) setShown(name, false);
    std::weak_ptr<LogoView> weak = std::static_pointer_cast<LogoView>(shared_from_this());
    // The key names the timer so that complete(), which is public and may be called earlier, can
    // cancel it.
    scheduleOnce(
        [weak](float) {
            if (auto v = weak.lock()) v->complete();
        },
        kWarmUpSeconds, kWarmUpKey);
}

void LogoView::complete() {
    // A second call would create the timeline players anew and repeat the notice check.
    if (state_ == State::Ready) return;
    isLoadResource = true;
    // Has to change before updatePreServer() below, which does not write the server line while the
    // state is WarmingUp.
    state_ = State::Ready;
    unschedule(kWarmUpKey);
    for (const char* name : {kParticle1, kParticle2, kServerText, kServerPicker, kLogin, kName}) setShown(name, true);
    setShown(kSlider, false);
    setShown(kProgressText, false);
    setShown(kGuestLogin, PreAccountIsGuest);
    updatePreServer(true);
    playTimelines();
}

void LogoView::playTimelines() {
    if (!layout_ || !layout_.timeline) return;
    const engine::TimelineData& all = layout_.timeline->data();
    loop_ = engine::TimelinePlayer::create(layout_.root, slice(all, kLoopStart, kLoopEnd), layout_.path);
    entrance_ = engine::TimelinePlayer::create(layout_.root, slice(all, kEntranceStart, kEntranceEnd), layout_.path);
    std::weak_ptr<LogoView> weak = std::static_pointer_cast<LogoView>(shared_from_this());
    // Set before the entrance starts to play, so that its last frame cannot pass without the
    // callback.
    entrance_->setLastFrameCallback([weak] {
        if (auto v = weak.lock()) v->onEntranceEnd();
    });
    loop_->playTimeline(kLoopStart, kLoopEnd, true);
    entrance_->playTimeline(kEntranceStart, kEntranceEnd, false);
}

void LogoView::onEntranceEnd() {
    // The login opens by itself only outside self-account mode, once per process and with no
    // stored account. The flag is set only when the login does open, so a visit that finds a
    // stored account leaves the chance to a later one.
    if (SDKPlatform::isSelfProgram() || isClickedLogin) return;
    if (!engine::UserDefault::getInstance().getStringForKey("account").empty()) return;
    isClickedLogin = true;
    LoginView::open(scene_.lock(), autoLogin_);
}

void LogoView::updatePreServer(bool isShow) {
    // Anything but an object, null included, counts as no server: the line then asks for a choice,
    // and no notice is checked even with isShow.
    const bool haveServer = PresentServer.is_object();
    // While warming up the line says so; the ready state shows the server.
    if (layout_ && state_ != State::WarmingUp) {
        if (auto text = layout_.find<engine::Text>(kServerText)) {
            text->setString(haveServer ? StringRes::format("present_server", JsonRecord::getText(PresentServer, "name"))
                                       : StringRes::text("select_server"));
        }
    }
    if (isShow && haveServer) NoticeDlg::checkNotice(shared_from_this(), JsonRecord::field(PresentServer, "id"));
}

void LogoView::callBack(const engine::Json& server) {
    // Returns before PresentServer is touched, so the former server stays current and no notice
    // check runs.
    if (!server.is_object()) {
        engine::log("LogoView: the chosen server is no server record; ignored");
        return;
    }
    PresentServer = server;
    updatePreServer(true);
}

void LogoView::clickLogin(const std::shared_ptr<engine::Scene>&) { LoginService::guestLogin(); }
