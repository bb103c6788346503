/*
 * Keeps one overlay on the running scene and refills it for each guide step from a JSON record
 * holding the head, frame and arrow. The frame's outline node doubles as the touch area: the touch
 * handlers test points against its bounding box and leave the swallow flag to match. A touch
 * ending inside is passed to NoviceGuide::complete, which moves the guide on. Closing only hides
 * the content, so the node and its listener go on working until destroy, or until the node leaves
 * the scene.
 */
#include "app/views/guide/NoviceGuideView.h"

#include <cmath>
#include <numbers>

#include "app/cfg/StringRes.h"
#include "app/util/JsonRecord.h"
#include "app/util/MyAudio.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/guide/NoviceGuide.h"
#include "app/views/prompt/PromptView.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Touch.h"

namespace {

// The one overlay, held until it leaves the scene graph.
std::shared_ptr<NoviceGuideView> gInstance;
// Absence means the guide is asked. A stored false is an answer too, so lastStep tests for
// presence before it reads the value.
std::optional<bool> gLastStepForTests;

// Reads the nested pos record: {"pos": {"x": 10, "y": 20}} gives (10, 20). Head, frame and arrow
// all place their node through it.
engine::Vec2 point(const engine::Json& rec) {
    const auto& pos = JsonRecord::field(rec, "pos");
    return {static_cast<float>(JsonRecord::getNumber(pos, "x")), static_cast<float>(JsonRecord::getNumber(pos, "y"))};
}

bool lastStep() { return gLastStepForTests ? *gLastStepForTests : NoviceGuide::isEndId(); }

}  // namespace

void NoviceGuideView::open(const engine::Json& ui) {
    // Built on first use, and again after destroy or onExit has cleared the pointer, so a new
    // scene gets its own overlay.
    if (!gInstance) {
        auto running = engine::Director::getInstance().getRunningScene();
        if (!running) {
            engine::log("NoviceGuideView: no running scene for the guide overlay");
            return;
        }
        auto view = std::shared_ptr<NoviceGuideView>(new NoviceGuideView());
        view->init();
        gInstance = view;
        running->addChild(view, kZOrder);
    }
    auto view = gInstance;
    // Undoes the hiding done by close. The arrow and frame actions that close stopped are started
    // again by setData.
    if (view->content_) view->content_.root->setVisible(true);
    view->setData(ui);
    view->fadeAnimation(true);
}

void NoviceGuideView::close() {
    auto view = gInstance;
    if (!view) return;
    view->fadeAnimation(false);
    // The content goes, the layer with its listener stays: between steps the
    // overlay still filters touches by the last frame it showed.
    if (view->content_) view->content_.root->setVisible(false);
    view->stopAllAnimation();
}

// The local pointer keeps the overlay alive through removeFromParent, during which onExit may
// already clear gInstance.
void NoviceGuideView::destroy() {
    auto view = gInstance;
    if (!view) return;
    view->removeFromParent();
    gInstance.reset();  // also when it had no parent
}

std::shared_ptr<NoviceGuideView> NoviceGuideView::current() { return gInstance; }

void NoviceGuideView::setLastStepForTests(std::optional<bool> last) { gLastStepForTests = last; }

void NoviceGuideView::init() {
    setName(kName);
    content_ = engine::LayoutLoader::load(kLayout);
    if (content_) {
        addChild(content_.root);
        if (auto skip = content_.find<engine::Button>("btn_close")) {
            skip->setTitleText(StringRes::text("guide_skip"));
            skip->setTouchEnabled(true);
            skip->addTouchEventListener([](engine::Widget*, engine::TouchEventType type) {
                if (type != engine::TouchEventType::ENDED) return;
                MyAudio::playButtonEffect();
                // A tap on the skip button only asks; the guide is ended from the prompt's
                // callback.
                PromptView::type2(StringRes::text("notice"), StringRes::text("jump_guide"), StringRes::text("ok"),
                                  StringRes::text("cancel"), [] { NoviceGuide::endGuide(); });
            });
        }
    } else {
        engine::log("NoviceGuideView: the overlay's layout did not load; it filters touches with an empty frame");
    }

    // Every touch is claimed; the handlers decide the swallowing per phase. The
    // listener lives with this node, and the dispatcher calls it only while
    // the node is alive.
    auto listener = std::make_shared<engine::TouchListener>();
    listener->swallow = true;
    // The handlers capture a raw pointer because a shared one stored inside the listener's own
    // callbacks would make it own itself and never be freed.
    auto* l = listener.get();
    listener->onBegan = [this, l](engine::Touch& t) {
        touchState_ = inside(t.location);
        // Inside the frame on an ordinary step the touch goes through to the control beneath.
        // Outside it, or on the last step, it stops here; on the last step a touch ending inside
        // still completes the step.
        l->swallow = !touchState_ || lastStep();
        return true;
    };
    listener->onMoved = [this, l](engine::Touch&) {
        touchState_ = false;
        l->swallow = true;
    };
    listener->onEnded = [this, l](engine::Touch& t) {
        touchState_ = inside(t.location);
        l->swallow = !touchState_ || lastStep();
        // The place where the touch ends decides alone: one that began in the frame and ended
        // outside reports nothing, while one that slid in from outside does report.
        if (!touchState_) return;
        touchState_ = false;
        // Last: the guide may end and remove this overlay.
        NoviceGuide::complete("0", "0");
    };
    // A cancelled touch completes no step.
    listener->onCancelled = [this](engine::Touch&) { touchState_ = false; };
    setTouchListener(listener);
}

void NoviceGuideView::onExit() {
    engine::Layer::onExit();
    // Compared first, so that an overlay leaving late cannot clear the pointer to a newer one.
    if (gInstance.get() == this) gInstance.reset();
}

void NoviceGuideView::setData(const engine::Json& ui) {
    setArrow(JsonRecord::field(ui, "arrow"));
    setClipRect(JsonRecord::field(ui, "frame"));
    setHeadInfo(JsonRecord::field(ui, "head"));
}

// One flag shows or hides the portrait and the skip button together, so a step without the
// portrait offers no skipping either. Text and panel position are set in both cases.
void NoviceGuideView::setHeadInfo(const engine::Json& head) {
    if (!content_) return;
    const bool shown = JsonRecord::getBool(head, "visible");
    if (auto girl = content_.find("panel_girl")) girl->setVisible(shown);
    if (auto skip = content_.find("btn_close")) skip->setVisible(shown);
    if (auto text = content_.find<engine::Text>("text_desc"))
        text->setString(StringRes::text(JsonRecord::getText(head, "str")));
    if (auto panel = content_.find("panel_guide_bg")) panel->setPosition(point(head));
}

// Moves the outline, and with it the area in which touches count, so what the player sees and what
// is accepted stay the same rectangle. The earlier pulse is stopped before a new one starts, or
// both would run on one node.
void NoviceGuideView::setClipRect(const engine::Json& frame) {
    auto outline = content_ ? content_.find("icon_outline") : nullptr;
    if (!outline) return;
    const auto& size = JsonRecord::field(frame, "size");
    outline->stopAllActions();
    outline->setColor({255, 255, 255});
    outline->setPosition(point(frame));
    // Negative sizes become zero: a width of -5 gives 0, which inside() refuses, so every touch is
    // then swallowed.
    outline->setContentSize({std::max(0.0f, static_cast<float>(JsonRecord::getNumber(size, "width"))),
                             std::max(0.0f, static_cast<float>(JsonRecord::getNumber(size, "height")))});
    NodeTranslator::transAlpha(outline);
}

void NoviceGuideView::setArrow(const engine::Json& arrow) {
    auto icon = content_ ? content_.find("icon_arrow") : nullptr;
    if (!icon) return;
    // The record holds degrees, used as they are for the rotation and turned into radians for the
    // bobbing direction: 90 becomes about 1.571. An infinite or NaN angle counts as 0.
    double angle = JsonRecord::getNumber(arrow, "angle");
    if (!std::isfinite(angle)) angle = 0;
    icon->stopAllActions();
    icon->setPosition(point(arrow));
    icon->setRotation(static_cast<float>(angle));
    NodeTranslator::transUpAndDown(icon, static_cast<float>(angle * std::numbers::pi / 180.0));
}

// Fades the portrait panel in or out. Without that panel the callback runs at once, so a caller
// waiting on it still goes on.
void NoviceGuideView::fadeAnimation(bool opening, std::function<void()> callback) {
    auto girl = content_ ? content_.find("panel_girl") : nullptr;
    if (!girl) {
        if (callback) callback();
        return;
    }
    girl->stopAllActions();
    // Starts from fully transparent, whatever opacity an interrupted fade left behind.
    if (opening) girl->setOpacity(0);
    NodeTranslator::transAlphaOnce(girl, opening, std::move(callback));
}

// Stops the two repeating animations and turns the outline white again. The portrait's fade is not
// touched, so close can start it before calling this.
void NoviceGuideView::stopAllAnimation() {
    if (!content_) return;
    if (auto icon = content_.find("icon_arrow")) icon->stopAllActions();
    if (auto outline = content_.find("icon_outline")) {
        outline->stopAllActions();
        outline->setColor({255, 255, 255});
    }
}

// Taken from the live node on each call, so it follows the last setClipRect even while the content
// is hidden. A missing outline gives an empty rectangle.
engine::Rect NoviceGuideView::frameRect() const {
    auto outline = content_ ? content_.find("icon_outline") : nullptr;
    return outline ? outline->getWorldBoundingBox() : engine::Rect{};
}

// The size check makes an empty frame contain nothing, not even a point on its corner.
bool NoviceGuideView::inside(const engine::Vec2& p) const {
    const auto r = frameRect();
    return r.size.width > 0 && r.size.height > 0 && r.containsPoint(p);
}
