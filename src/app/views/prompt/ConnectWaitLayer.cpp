/*
 * Blocks the running scene with a touch-swallowing widget until close() is called. The scene owns
 * the blocker; this object keeps a weak reference to it and the timeline it plays, so a blocker
 * that goes down with its scene simply stops being current.
 */
#include "app/views/prompt/ConnectWaitLayer.h"

#include "app/net/Connect.h"
#include "engine/Director.h"
#include "engine/LayoutLoader.h"
#include "engine/Log.h"
#include "engine/Widget.h"

engine::NodePtr ConnectWaitLayer::open() {
    // Keeps to one blocker at a time; the old one goes even when there is no running scene and
    // nullptr is returned.
    close();
    auto scene = engine::Director::getInstance().getRunningScene();
    if (!scene) return nullptr;
    // A full-screen widget that swallows every touch holds the layout, so the
    // screen is blocked even when the layout is missing.
    auto blocker = engine::Widget::create();
    blocker->setName(Connect::kWaitLayerName);
    blocker->setAnchorPoint({0, 0});
    blocker->setPosition(0, 0);
    blocker->setContentSize(engine::Director::getInstance().getVisibleSize());
    blocker->setTouchEnabled(true);
    blocker->setSwallowTouches(true);
    auto layout = engine::LayoutLoader::load(Connect::kWaitLayout);
    if (layout.root) {
        blocker->addChild(layout.root);
    } else {
        engine::logf("ConnectWaitLayer: the wait layer {} did not load; showing a plain blocker", Connect::kWaitLayout);
    }
    scene->addChild(blocker, Connect::kWaitLayerZOrder);
    layer_ = blocker;
    timeline_ = layout.timeline;
    if (timeline_ && timeline_->getDuration() > 0) timeline_->playTimeline(0, timeline_->getDuration(), true);
    return blocker;
}

void ConnectWaitLayer::close() {
    if (auto layer = layer_.lock()) layer->removeFromParent();
    layer_.reset();
    timeline_.reset();
}

// A blocker without a parent does not count as open, even if something still holds the node.
engine::NodePtr ConnectWaitLayer::current() {
    auto layer = layer_.lock();
    return layer && layer->getParent() ? layer : nullptr;
}
