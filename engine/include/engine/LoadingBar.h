#pragma once

#include "engine/Sprite.h"
#include "engine/Widget.h"

namespace engine {

// A progress bar: the image shown up to the percentage from the left (LEFT)
// or from the right (RIGHT). Content size: the image's when known (nine-sliced
// bars use the size given), else the size given.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static std::shared_ptr<LoadingBar> create();
    static std::shared_ptr<LoadingBar> create(const std::string& imageName, float percent = 0);
    static std::shared_ptr<LoadingBar> create(const std::string& imageName, TextureResType resType, float percent = 0);
    std::string typeName() const override { return "LoadingBar"; }

    void loadTexture(const std::string& imageName, TextureResType resType = TextureResType::LOCAL);
    const std::string& getTextureName() const { return image_.name(); }
    const TextureHandle& getImage() const { return image_; }
    TextureResType getTextureResType() const { return resType_; }
    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }

    Size getVirtualRendererSize() const override { return image_.size(); }

protected:
    LoadingBar();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    TextureHandle image_;
    TextureResType resType_ = TextureResType::LOCAL;
    float percent_ = 0;
    Direction direction_ = Direction::LEFT;
    bool scale9_ = false;
    Rect capInsets_;
};

}  // namespace engine
