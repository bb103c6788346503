/*
 * Holds a sprite with the settings for showing it as progress, and takes its own size from that
 * sprite.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>

namespace engine {

std::shared_ptr<ProgressTimer> ProgressTimer::create(const std::shared_ptr<Sprite>& sprite) {
    auto p = std::shared_ptr<ProgressTimer>(new ProgressTimer());
    p->setSprite(sprite);
    return p;
}

std::shared_ptr<ProgressTimer> ProgressTimer::create(const std::string& imageName) {
    return create(Sprite::create(imageName));
}

void ProgressTimer::setSprite(const std::shared_ptr<Sprite>& sprite) {
    sprite_ = sprite;
    // With a null sprite the former size stays.
    if (sprite_) setContentSize(sprite_->getContentSize());
}

void ProgressTimer::setPercentage(float percent) {
    // std::clamp would let NaN through, as its comparisons are all false. Other values are cut to
    // the range, so 130 becomes 100.
    if (std::isnan(percent)) percent = 0;
    percent_ = std::clamp(percent, 0.0f, 100.0f);
}

NodePtr ProgressTimer::createCloneInstance() const { return std::shared_ptr<ProgressTimer>(new ProgressTimer()); }

void ProgressTimer::copyPropertiesTo(Node& target) const {
    Node::copyPropertiesTo(target);
    // The target must be a ProgressTimer, as createCloneInstance makes it; the cast does not
    // check.
    auto& t = static_cast<ProgressTimer&>(target);
    // The sprite is cloned so that the two timers do not share one node.
    t.sprite_ = sprite_ ? nodeCast<Sprite>(sprite_->clone()) : nullptr;
    t.type_ = type_;
    t.percent_ = percent_;
    t.midpoint_ = midpoint_;
    t.barChangeRate_ = barChangeRate_;
    t.reverse_ = reverse_;
}

}  // namespace engine
