#pragma once

#include "engine/Sprite.h"

namespace engine {

// Shows part of a sprite: a bar growing from the midpoint along the change
// rate, or a radial sweep around the midpoint (clockwise unless reversed).
// The sprite is not a child: the renderer draws it clipped to the percentage.
// Content size: the sprite's.
class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    static std::shared_ptr<ProgressTimer> create(const std::shared_ptr<Sprite>& sprite);
    static std::shared_ptr<ProgressTimer> create(const std::string& imageName);
    std::string typeName() const override { return "ProgressTimer"; }

    void setSprite(const std::shared_ptr<Sprite>& sprite);
    const std::shared_ptr<Sprite>& getSprite() const { return sprite_; }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float percent);
    float getPercentage() const { return percent_; }
    // In the sprite's unit square: where a bar starts or a sweep turns.
    void setMidpoint(const Vec2& p) { midpoint_ = p; }
    const Vec2& getMidpoint() const { return midpoint_; }
    // For bars: how much each axis grows with the percentage ((1, 0) horizontal).
    void setBarChangeRate(const Vec2& r) { barChangeRate_ = r; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setReverseDirection(bool r) { reverse_ = r; }
    bool isReverseDirection() const { return reverse_; }

protected:
    ProgressTimer() { setAnchorPoint({0.5f, 0.5f}); }
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    std::shared_ptr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    float percent_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;
};

}  // namespace engine
