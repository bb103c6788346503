/*
 * Shows a toast and arranges its removal by two routes: the last frame of the layout's timeline,
 * and a timer as a backstop. Both end in close(), and whichever comes second finds nothing left to
 * do. The notification node owns the toast, so the callbacks hold it weakly and do not keep it
 * alive.
 */
#include "app/views/prompt/FlyWordPrompt.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Text.h"

std::shared_ptr<FlyWordPrompt> FlyWordPrompt::prompt(std::string_view text) {
    auto parent = engine::Director::getInstance().getNotificationNode();
    if (!parent) {
        engine::log("FlyWordPrompt: no notification node; the toast is dropped");
        return nullptr;
    }
    auto layout = engine::LayoutLoader::load(kLayout);
    if (!layout) return nullptr;

    // The constructor is private, so std::make_shared could not reach it.
    std::shared_ptr<FlyWordPrompt> toast(new FlyWordPrompt());
    toast->setName("FlyWordPrompt");
    toast->MainPage = layout.root;
    toast->UIBackImage = layout.find("pop_notification");
    if (auto label = layout.find<engine::Text>("pop_notification/Text_content")) label->setString(text);
    toast->timeline_ = layout.timeline;
    toast->addChild(layout.root);
    parent->addChild(toast);

    std::weak_ptr<FlyWordPrompt> weak = toast;
    auto& tl = *toast->timeline_;
    float seconds = kFallbackSeconds;
    // With 60 frames at 60 frames per second the timer is set to 1.5 s; 1200 frames would give
    // 20.5 s and are cut to 10 s.
    if (tl.getDuration() > 0 && tl.getFrameRate() > 0) {
        tl.setLastFrameCallback([weak] {
            if (auto t = weak.lock()) {
                t->timeline_->clearLastFrameCallback();
                t->close();
            }
        });
        tl.playTimeline(0, tl.getDuration(), false);
        // A margin past the last frame, in case playback never gets there.
        seconds = std::min(kMaxSeconds, tl.getDuration() / tl.getFrameRate() + 0.5f);
    } else {
        engine::logf("layout {}: no timeline; the toast goes after {} s", kLayout, kFallbackSeconds);
    }
    toast->scheduleOnce(
        [weak](float) {
            if (auto t = weak.lock()) t->close();
        },
        seconds, "close");
    return toast;
}

void FlyWordPrompt::close() {
    // Without a parent the toast has already gone, which makes a second call a no-op.
    if (!getParent()) return;
    if (timeline_) timeline_->stop();
    removeFromParent();
}
