#pragma once

#include <optional>
#include <string>

#include "engine/Sprite.h"
#include "engine/Widget.h"

namespace engine {

// A panel: an optional background (solid colour, gradient, image with
// optional nine-slicing), optional clipping of its children to its content
// box, and a layout type. Absolute leaves children where they are; vertical
// stacks them top to bottom and horizontal left to right, using each child's
// LayoutParameter margins and gravity, when doLayout() runs (requestDoLayout
// marks it for whoever draws the frame; doLayout runs it now; it also runs
// on entering the scene, on a resize and on a change of layout type).
// With touch enabled it swallows the touches that land on it.
class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID, GRADIENT };
    enum class Type { ABSOLUTE, VERTICAL, HORIZONTAL, RELATIVE };
    enum class ClippingType { STENCIL, SCISSOR };

    static std::shared_ptr<Layout> create();
    std::string typeName() const override { return "Layout"; }

    // --- background colour ---
    void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return colorType_; }
    void setBackGroundColor(const Color3B& color) { bgColor_ = color; }
    // Gradient from start (bottom, along the vector) to end.
    void setBackGroundColor(const Color3B& start, const Color3B& end) {
        startColor_ = start;
        endColor_ = end;
    }
    const Color3B& getBackGroundColor() const { return bgColor_; }
    const Color3B& getBackGroundStartColor() const { return startColor_; }
    const Color3B& getBackGroundEndColor() const { return endColor_; }
    void setBackGroundColorVector(const Vec2& v) { colorVector_ = v; }
    const Vec2& getBackGroundColorVector() const { return colorVector_; }
    void setBackGroundColorOpacity(uint8_t opacity) { colorOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return colorOpacity_; }

    // --- background image (stretched over the content box) ---
    void setBackGroundImage(const std::string& imageName);
    const std::string& getBackGroundImageName() const { return bgImage_.name(); }
    const TextureHandle& getBackGroundImage() const { return bgImage_; }
    void removeBackGroundImage() { bgImage_.reset(); }
    void setBackGroundImageScale9Enabled(bool enabled) { bgScale9_ = enabled; }
    bool isBackGroundImageScale9Enabled() const { return bgScale9_; }
    void setBackGroundImageCapInsets(const Rect& insets) { bgCapInsets_ = insets; }
    const Rect& getBackGroundImageCapInsets() const { return bgCapInsets_; }
    // Size of the background image when its file was found, else zero.
    Size getBackGroundImageTextureSize() const;
    void setBackGroundImageColor(const Color3B& c) { bgImageColor_ = c; }
    const Color3B& getBackGroundImageColor() const { return bgImageColor_; }
    void setBackGroundImageOpacity(uint8_t o) { bgImageOpacity_ = o; }
    uint8_t getBackGroundImageOpacity() const { return bgImageOpacity_; }

    // --- clipping ---
    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }
    void setClippingType(ClippingType type) { clippingType_ = type; }
    ClippingType getClippingType() const { return clippingType_; }
    // The content box in world space (axis aligned).
    Rect getClippingRect() const { return getWorldBoundingBox(); }

    // --- layout ---
    void setLayoutType(Type type);
    Type getLayoutType() const { return layoutType_; }
    void requestDoLayout() { layoutDirty_ = true; }
    bool isLayoutDirty() const { return layoutDirty_; }
    // Places the children for a vertical or horizontal layout now.
    virtual void doLayout();

    void setContentSize(const Size& size) override;
    void onEnter() override;

protected:
    Layout();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    BackGroundColorType colorType_ = BackGroundColorType::NONE;
    Color3B bgColor_;
    Color3B startColor_;
    Color3B endColor_;
    Vec2 colorVector_{0, -1};
    uint8_t colorOpacity_ = 255;
    TextureHandle bgImage_;
    bool bgScale9_ = false;
    Rect bgCapInsets_;
    Color3B bgImageColor_;
    uint8_t bgImageOpacity_ = 255;
    bool clipping_ = false;
    ClippingType clippingType_ = ClippingType::SCISSOR;
    Type layoutType_ = Type::ABSOLUTE;
    bool layoutDirty_ = false;
};

}  // namespace engine
