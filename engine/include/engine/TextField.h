#pragma once

#include <functional>
#include <memory>

#include "engine/TextMetrics.h"
#include "engine/Widget.h"

namespace engine {

// A single-line text input. Touching it down (while enabled) attaches it to
// the input method: it becomes the focused field, and the field focused
// before is detached. The window backend sends typed text to
// TextField::getFocused() through insertText and deleteBackward; scripts and
// tests may call them directly. The cursor is always at the end.
// With password mode on the display text is one mask per character while
// getString returns the plain text. The maximum length counts characters.
// Content size: the display text's (the placeholder's while empty) unless a
// size was given with the size not ignored; with a touch area on, hits are
// tested against that area centred on the field.
class TextField : public Widget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using Callback = std::function<void(TextField*, EventType)>;

    static std::shared_ptr<TextField> create();
    static std::shared_ptr<TextField> create(const std::string& placeholder, const std::string& fontName,
                                             float fontSize);
    std::string typeName() const override { return "TextField"; }
    // Masked in password mode, so dumps and logs never show a password.
    std::optional<std::string> textContent() const override { return password_ ? getDisplayText() : text_; }

    // --- text ---
    // Invalid UTF-8 is replaced; cut to the maximum length when it is on. No event.
    void setString(std::string_view text);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const { return TextMetrics::length(text_); }
    // What is drawn for the text: the string, or masks in password mode.
    std::string getDisplayText() const;
    // True while the string is empty: the placeholder is drawn instead.
    bool isPlaceholderShown() const { return text_.empty(); }

    void setPlaceHolder(std::string_view text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceHolderColor(const Color4B& color) { placeholderColor_ = color; }
    const Color4B& getPlaceHolderColor() const { return placeholderColor_; }
    void setTextColor(const Color4B& color) { textColor_ = color; }
    const Color4B& getTextColor() const { return textColor_; }
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextHorizontalAlignment(TextHAlignment a) { hAlign_ = a; }
    TextHAlignment getTextHorizontalAlignment() const { return hAlign_; }
    void setTextVerticalAlignment(TextVAlignment a) { vAlign_ = a; }
    TextVAlignment getTextVerticalAlignment() const { return vAlign_; }
    // Layout of the display text, or of the placeholder while empty.
    const TextLayout& getTextLayout() const { return layout_; }

    // --- limits and password ---
    void setMaxLengthEnabled(bool enabled) { maxLengthEnabled_ = enabled; }
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    // In characters.
    void setMaxLength(int length) { maxLength_ = length < 0 ? 0 : length; }
    int getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return password_; }
    // The mask: the first character of the text given (default "*").
    void setPasswordStyleText(std::string_view mask);
    const std::string& getPasswordStyleText() const { return mask_; }

    // --- input method ---
    void attachWithIME();
    void detachWithIME();
    bool isAttachedWithIME() const { return attached_; }
    // Appends text up to the maximum length. A "\n" ends the input: the text
    // before it is inserted and the field detaches. Other control characters
    // are dropped. INSERT_TEXT fires when something was inserted.
    void insertText(std::string_view utf8);
    // Removes the last character; DELETE_BACKWARD fires when there was one.
    void deleteBackward();
    // The attached field, if any.
    static std::shared_ptr<TextField> getFocused();

    // One listener; a new one replaces the old. Exceptions it throws are
    // reported and swallowed.
    void addEventListener(Callback callback) { callback_ = std::move(callback); }

    // --- touch area ---
    void setTouchAreaEnabled(bool enabled) { touchAreaEnabled_ = enabled; }
    bool isTouchAreaEnabled() const { return touchAreaEnabled_; }
    void setTouchSize(const Size& size) { touchSize_ = size; }
    const Size& getTouchSize() const { return touchSize_; }

    bool hitTestWorld(const Vec2& world) const override;
    bool onTouchBegan(Touch& touch) override;
    void onExit() override;
    Size getVirtualRendererSize() const override { return layout_.size; }

protected:
    TextField();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    void relayout();
    void fire(EventType event);
    std::string text_;
    std::string placeholder_;
    Color4B placeholderColor_{127, 127, 127, 255};
    Color4B textColor_;
    std::string fontName_;
    float fontSize_ = 20;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::CENTER;
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    bool password_ = false;
    std::string mask_ = "*";
    bool attached_ = false;
    bool touchAreaEnabled_ = false;
    Size touchSize_;
    TextLayout layout_;
    Callback callback_;
};

}  // namespace engine
