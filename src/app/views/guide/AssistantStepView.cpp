/*
 * Builds the overlay of one walkthrough step from its data row and turns touches on it into
 * progress or an abort. open() creates the view, init() loads the layout and arranges it in one of
 * two ways, hole or message, and the touch listener installed last reports to AssistantGuide. The
 * listener and targetRect() share target_, the node whose world rectangle decides whether a touch
 * counts as a hit. When no target is found, that rectangle is empty and a touch cannot hit.
 */
#include "app/views/guide/AssistantStepView.h"

#include <cmath>
#include <numbers>

#include "app/cfg/StringRes.h"
#include "app/views/kit/Animation.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/guide/AssistantGuide.h"
#include "engine/ClippingNode.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Touch.h"

namespace {

// The text box's width before its text wraps.
constexpr float kTextWidth = 400;

}  // namespace

std::shared_ptr<AssistantStepView> AssistantStepView::open(const engine::NodePtr& parent,
                                                           const assistantstepdata::Row& record) {
    // A null parent yields a null view, so callers have to check the result.
    if (!parent) {
        engine::log("AssistantStepView: open without a parent");
        return nullptr;
    }
    std::shared_ptr<AssistantStepView> view(new AssistantStepView());
    view->init(record);
    parent->addChild(view, kZOrder);
    return view;
}

void AssistantStepView::close() { removeFromParent(); }

void AssistantStepView::init(const assistantstepdata::Row& record) {
    setName("AssistantStepView");
    id_ = record.id;
    layout_ = engine::LayoutLoader::load(kLayout);
    // The touch listener is still installed after a failed load. With target_ null, inside() is
    // false for any point, so a finished tap takes the abandoning branch and the player is not
    // stuck.
    if (!layout_) {
        engine::log("AssistantStepView: the step's layout did not load; any tap ends the walkthrough");
    } else {
        const bool hole = record.type == assistantstepdata::kHole;
        if (hole) {
            // The hole: everything of the layout is cut away over the target.
            clip_ = engine::ClippingNode::create(engine::Rect(record.pos.x - record.width / 2,
                                                              record.pos.y - record.height / 2, record.width,
                                                              record.height));
            clip_->setInverted(true);
            clip_->setName("ClippingNode");
            addChild(clip_);
            clip_->addChild(layout_.root);
        } else {
            addChild(layout_.root);
        }
        target_ = layout_.find("icon_target");
        if (target_) {
            target_->setPosition({record.pos.x, record.pos.y});
            // Negative sizes become 0, and inside() rejects a rectangle with a zero side, so such
            // a step has no target to hit.
            target_->setContentSize({std::max(0.0f, record.width), std::max(0.0f, record.height)});
            if (hole) {
                // Drawn over the hole, outside the clipped layout.
                auto keep = target_;
                keep->removeFromParent();
                addChild(keep);
            }
        }
        auto title = layout_.find("panel_title_bg");
        auto box = layout_.find("panel_desc");
        const std::string desc = StringRes::text(record.desc);
        if (!hole) {
            if (box) box->setVisible(false);
            if (title) {
                title->setVisible(true);
                title->setPosition({record.textpos.x, record.textpos.y});
            }
            if (auto text = layout_.find<engine::Text>("text_desc")) text->setString(desc);
            // A negative x marks a message with no target on screen, and the tap hint is added to
            // the middle of Panel_ok for it.
            if (record.pos.x < 0) {
                if (auto ok = layout_.find("Panel_ok")) {
                    if (auto hint = Animation::createAnimation(kTapHint)) {
                        hint->setName("tap_hint");
                        hint->setPosition({ok->getContentSize().width / 2, ok->getContentSize().height / 2});
                        ok->addChild(hint);
                    }
                }
            }
        } else {
            if (title) title->setVisible(false);
            if (box) {
                box->setVisible(true);
                box->setPosition({record.textpos.x, record.textpos.y});
                if (auto text = layout_.find<engine::Text>("taext_desc")) {
                    // The area is reset first so that the size read next is that of the unwrapped
                    // text. A text 520 wide then gets an area of 400, and one 300 wide keeps its
                    // own size.
                    text->setTextAreaSize({0, 0});
                    text->setString(desc);
                    if (text->getContentSize().width > kTextWidth) text->setTextAreaSize({kTextWidth, 0});
                    const engine::Size size = text->getContentSize();
                    // The box follows the measured text with 10 to spare at each side and 5 above
                    // and below: a text of 300 by 40 gives a box of 320 by 50, with the text
                    // centred at (160, 25).
                    box->setContentSize({size.width + 20, size.height + 10});
                    text->setAnchorPoint({0.5f, 0.5f});
                    text->setPosition({(size.width + 20) / 2, (size.height + 10) / 2});
                }
            }
        }
        if (auto arrow = layout_.find("icon_arrow")) {
            double angle = record.arrowangle;
            // An infinite or NaN angle from the row would spoil both the rotation and the
            // movement, so it counts as 0.
            if (!std::isfinite(angle)) angle = 0;
            arrow->setPosition({record.arrowpos.x, record.arrowpos.y});
            arrow->setRotation(static_cast<float>(angle));
            // The rotation takes the angle in degrees and the movement takes it in radians, so 90
            // becomes about 1.571.
            NodeTranslator::transUpAndDown(arrow, static_cast<float>(angle * std::numbers::pi / 180.0));
        }
    }

    // Every touch is claimed; each phase decides whether it goes on below.
    auto listener = std::make_shared<engine::TouchListener>();
    listener->swallow = true;
    // The handlers use a raw pointer because a shared one, stored inside the listener's own
    // functions, would form a cycle and never be freed.
    auto* l = listener.get();
    listener->onBegan = [this, l](engine::Touch& t) {
        l->swallow = !inside(t.location);
        return true;
    };
    listener->onMoved = [l](engine::Touch&) { l->swallow = true; };
    listener->onEnded = [this, l](engine::Touch& t) {
        auto self = shared_from_this();  // the walkthrough may remove this overlay
        if (inside(t.location)) {
            // Set before complete(), since that call may remove this overlay.
            l->swallow = false;
            AssistantGuide::complete("0", "0");
            return;
        }
        l->swallow = true;
        // The step is ended before the whole walkthrough is closed; the check after both calls
        // covers an overlay that neither of them removed.
        AssistantGuide::endStep();
        AssistantGuide::over();
        // Abandoned while not the assistant's current overlay (a stray one): it goes too.
        if (getParent()) removeFromParent();
    };
    setTouchListener(listener);
}

engine::Rect AssistantStepView::targetRect() const {
    return target_ ? target_->getWorldBoundingBox() : engine::Rect{};
}

// The sides are tested first so that an empty rectangle cannot contain its own corner point.
bool AssistantStepView::inside(const engine::Vec2& world) const {
    const auto r = targetRect();
    return r.size.width > 0 && r.size.height > 0 && r.containsPoint(world);
}
