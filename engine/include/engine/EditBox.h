#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Sprite.h"
#include "engine/TextField.h"
#include "engine/Widget.h"

namespace engine {

// A single-line input box: a background image (nine-sliced over the box) and
// a TextField filling the box that does the typing. Touching the box attaches
// its field to the input method (TextField::getFocused()); the window backend
// and tests type through TextField::insertText / deleteBackward on it. The
// input mode filters what may be typed; the input flag sets password mode or
// the letter case. The maximum length counts characters (0: no limit).
// textContent() is the text as shown: masks in password mode.
class EditBox : public Widget {
public:
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag {
        PASSWORD,
        SENSITIVE,
        INITIAL_CAPS_WORD,
        INITIAL_CAPS_SENTENCE,
        INITIAL_CAPS_ALL_CHARACTERS,
        LOWERCASE_ALL_CHARACTERS,
    };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };
    enum class EventType { EDITING_DID_BEGIN, EDITING_DID_END, TEXT_CHANGED, RETURN };
    using Callback = std::function<void(EditBox* sender, EventType event)>;

    static std::shared_ptr<EditBox> create(const Size& size, const std::string& backgroundImage = "");
    std::string typeName() const override { return "EditBox"; }
    std::optional<std::string> textContent() const override;

    // --- text ---
    // Filtered and cut like typed text; no event.
    void setText(std::string_view text);
    const std::string& getText() const;
    void setPlaceHolder(std::string_view text);
    const std::string& getPlaceHolder() const;
    void setFontName(const std::string& name);
    const std::string& getFontName() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setFontColor(const Color3B& color);
    const Color3B& getFontColor() const { return fontColor_; }
    void setPlaceholderFontColor(const Color3B& color);
    const Color3B& getPlaceholderFontColor() const { return placeholderColor_; }
    void setPlaceholderFontSize(float size) { placeholderFontSize_ = size; }
    float getPlaceholderFontSize() const { return placeholderFontSize_; }
    void setTextHorizontalAlignment(TextHAlignment a);
    TextHAlignment getTextHorizontalAlignment() const;

    // --- input ---
    // 0: no limit.
    void setMaxLength(int length);
    int getMaxLength() const { return maxLength_; }
    void setInputMode(InputMode mode);
    InputMode getInputMode() const { return inputMode_; }
    void setInputFlag(InputFlag flag);
    InputFlag getInputFlag() const { return inputFlag_; }
    bool isPasswordEnabled() const { return inputFlag_ == InputFlag::PASSWORD; }
    void setReturnType(KeyboardReturnType t) { returnType_ = t; }
    KeyboardReturnType getReturnType() const { return returnType_; }

    // Attaches the field to the input method / detaches it.
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const;

    // --- look ---
    void setBackgroundImage(const std::string& name);
    const TextureHandle& getBackgroundImage() const { return background_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }

    // One listener; a new one replaces the old.
    void addEventListener(Callback cb) { callback_ = std::move(cb); }
    // The field that takes the typing.
    const std::shared_ptr<TextField>& getTextField() const;

    void setContentSize(const Size& size) override;
    void setEnabled(bool enabled) override;

    // The text as typing would leave it under a mode and flag (exposed for tests).
    static std::string filterText(std::string_view utf8, InputMode mode, InputFlag flag);

protected:
    EditBox();
    NodePtr createCloneInstance() const override;
    void copyPropertiesTo(Node& target) const override;

private:
    // The field: the one among the children (a copy brings its own) or a new one.
    TextField& field() const;
    void fire(EventType e);
    void onFieldEvent(TextField::EventType e);

    mutable std::shared_ptr<TextField> field_;
    TextureHandle background_;
    Rect capInsets_;
    Color3B fontColor_;
    Color3B placeholderColor_{127, 127, 127};
    float placeholderFontSize_ = 20;
    int maxLength_ = 0;
    InputMode inputMode_ = InputMode::SINGLE_LINE;
    InputFlag inputFlag_ = InputFlag::INITIAL_CAPS_SENTENCE;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    Callback callback_;
    bool filtering_ = false;
};

}  // namespace engine
