#pragma once

#include <functional>

#include "engine/Sprite.h"
#include "engine/Widget.h"

namespace engine {

// A slider: a bar, the progress part of it up to the percentage, and a ball
// at the percentage. A touch down on it moves the ball to the touch, and
// dragging moves it on (also outside the bar, clamped to the ends); each
// change by touch fires ON_PERCENTAGE_CHANGED. setPercent fires nothing.
// Content size: the bar image's when known (nine-sliced bars use the size
// given), else the size given.
class Slider : public Widget {
public:
    enum class EventType { ON_PERCENTAGE_CHANGED, ON_SLIDEBALL_DOWN, ON_SLIDEBALL_UP, ON_SLIDEBALL_CANCEL };
    using Callback = std::function<void(Slider*, EventType)>;

    static std::shared_ptr<Slider> create();
    static std::shared_ptr<Slider> create(const std::string& barImage, const std::string& ballNormalImage,
                                          TextureResType resType = TextureResType::LOCAL);
    std::string typeName() const override { return "Slider"; }

    void loadBarTexture(const std::string& name, TextureResType resType = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& name, TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& name, TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& name, TextureResType resType = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& name, TextureResType resType = TextureResType::LOCAL);
    const TextureHandle& getBarImage() const { return bar_; }
    const TextureHandle& getProgressBarImage() const { return progress_; }
    const TextureHandle& getBallNormalImage() const { return ballNormal_; }
    const TextureHandle& getBallPressedImage() const { return ballPressed_; }
    const TextureHandle& getBallDisabledImage() const { return ballDisabled_; }
    TextureResType getTextureResType() const { return resType_; }

    // Clamped to 0..max percent.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void setMaxPercent(int max);
    int getMaxPercent() const { return maxPercent_; }
    // The ball's centre in the slider's space.
    Vec2 getBallPosition() const;

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }

    // One listener; a new one replaces the old.
    void addEventListener(Callback callback) { callback_ = std::move(callback); }

    bool onTouchBegan(Touch& touch) override;
    void onTouchMoved(Touch& touch) override;
    void onTouchEnded(Touch& touch) override;
    void onTouchCancelled(Touch& touch) override;
    Size getVirtualRendererSize() const override { return bar_.size(); }

protected:
    Slider();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    int percentAt(const Vec2& world) const;
    void moveTo(const Vec2& world);
    void fire(EventType event);
    TextureHandle bar_, progress_, ballNormal_, ballPressed_, ballDisabled_;
    TextureResType resType_ = TextureResType::LOCAL;
    int percent_ = 0;
    int maxPercent_ = 100;
    bool scale9_ = false;
    Rect capInsets_;
    bool dragging_ = false;
    Callback callback_;
};

}  // namespace engine
