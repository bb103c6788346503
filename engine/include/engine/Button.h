#pragma once

#include <string>

#include "engine/Sprite.h"
#include "engine/TextMetrics.h"
#include "engine/Widget.h"

namespace engine {

// A button: normal, pressed and disabled images (only the normal one is
// needed; the others fall back to it), optional nine-slicing, and a title
// drawn centred. Touch is enabled from the start. With the pressed action on,
// it is drawn zoomed by the zoom scale while pressed (the hit area stays).
// Content size: the normal image's when known (nine-sliced buttons use the
// size given), else the size given, else the title's.
class Button : public Widget {
public:
    enum class DisplayState { NORMAL, PRESSED, DISABLED };

    static std::shared_ptr<Button> create();
    static std::shared_ptr<Button> create(const std::string& normalImage, const std::string& pressedImage = "",
                                          const std::string& disabledImage = "",
                                          TextureResType resType = TextureResType::LOCAL);
    std::string typeName() const override { return "Button"; }
    std::optional<std::string> textContent() const override { return title_; }

    // --- images ---
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType resType = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType resType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType resType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType resType = TextureResType::LOCAL);
    const std::string& getNormalTextureName() const { return normal_.name(); }
    const std::string& getPressedTextureName() const { return pressed_.name(); }
    const std::string& getDisabledTextureName() const { return disabled_.name(); }
    const TextureHandle& getNormalImage() const { return normal_; }
    const TextureHandle& getPressedImage() const { return pressed_; }
    const TextureHandle& getDisabledImage() const { return disabled_; }
    TextureResType getTextureResType() const { return resType_; }

    // Nine-slicing: the image is stretched to the content size keeping the cap insets.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }

    // --- title ---
    void setTitleText(std::string_view text);
    const std::string& getTitleText() const { return title_; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleFontName(const std::string& name) { titleFontName_ = name; }
    const std::string& getTitleFontName() const { return titleFontName_; }
    void setTitleColor(const Color3B& color) { titleColor_ = color; }
    const Color3B& getTitleColor() const { return titleColor_; }
    void setTitleAlignment(TextHAlignment h, TextVAlignment v = TextVAlignment::CENTER) {
        titleHAlign_ = h;
        titleVAlign_ = v;
    }
    TextHAlignment getTitleHAlignment() const { return titleHAlign_; }
    TextVAlignment getTitleVAlignment() const { return titleVAlign_; }
    const TextLayout& getTitleTextLayout() const { return titleLayout_; }

    // --- pressed zoom ---
    void setPressedActionEnabled(bool enabled) { pressedAction_ = enabled; }
    bool isPressedActionEnabled() const { return pressedAction_; }
    // Extra scale while pressed (0.1: drawn 10% larger).
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    // --- disabled look ---
    // Off by default: a disabled button shows its disabled image, else its
    // normal one, in their own colours. On: whatever image it shows while
    // disabled (or not bright) is drawn grey; the title keeps its colour.
    void setDisabledLookGrey(bool grey) { disabledLookGrey_ = grey; }
    bool isDisabledLookGrey() const { return disabledLookGrey_; }

    // --- hit area ---
    // Off by default: the whole content box takes touches. On: only the part
    // where the normal image has a pixel that is not fully transparent, so
    // neighbours whose boxes overlap (the plots of an isometric map) each
    // take the touches on their own picture. A nine-sliced button, or one
    // whose image cannot be read, keeps its box.
    void setHitByImageAlpha(bool on) { hitByImageAlpha_ = on; }
    bool isHitByImageAlpha() const { return hitByImageAlpha_; }
    bool hitTestWorld(const Vec2& world) const override;

    // --- for the renderer ---
    DisplayState getDisplayState() const;
    // The image to draw now: the state's own image, else the normal one.
    const TextureHandle& getDisplayedImage() const;
    // 1, or 1 + zoom scale while pressed with the pressed action on.
    float getDisplayZoom() const;
    // Whether the displayed image is drawn grey now: disabled with the grey look on.
    bool isDisplayedImageGrey() const;

    Size getVirtualRendererSize() const override { return normal_.size(); }
    Size getFallbackContentSize() const override { return titleLayout_.size; }

protected:
    Button();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    void relayoutTitle();
    TextureHandle normal_, pressed_, disabled_;
    TextureResType resType_ = TextureResType::LOCAL;
    bool scale9_ = false;
    Rect capInsets_;
    std::string title_;
    float titleFontSize_ = 14;
    std::string titleFontName_;
    Color3B titleColor_;
    TextHAlignment titleHAlign_ = TextHAlignment::CENTER;
    TextVAlignment titleVAlign_ = TextVAlignment::CENTER;
    TextLayout titleLayout_;
    bool pressedAction_ = false;
    float zoomScale_ = 0.1f;
    bool disabledLookGrey_ = false;
    bool hitByImageAlpha_ = false;
};

}  // namespace engine
