/*
 * Wraps a TextField child that does the editing and turns its events into the box's own callback
 * events. Text, placeholder and font calls go through field(), which finds or makes the child on
 * first use and attaches the listener. Typed text returns through onFieldEvent, which filters it
 * by input mode and flag before telling the callback; setText uses the same filter. A shared_ptr
 * must own the box when field() first runs, because the listener needs weak_from_this(), so
 * create() calls it after construction.
 */
#include "engine/EditBox.h"

#include <algorithm>

#include "engine/Log.h"

namespace engine {

EditBox::EditBox() = default;

std::shared_ptr<EditBox> EditBox::create(const Size& size, const std::string& backgroundImage) {
    std::shared_ptr<EditBox> e(new EditBox());
    e->setAnchorPoint({0.5f, 0.5f});
    e->field();
    e->setContentSize(size);
    if (!backgroundImage.empty()) e->setBackgroundImage(backgroundImage);
    return e;
}

// The result is cached in field_, so the search and the listener setup run once. A TextField
// already among the children is adopted with the look it has, which avoids stacking a second one
// on it.
TextField& EditBox::field() const {
    if (!field_) {
        for (const auto& c : getChildren()) {
            if (auto f = std::dynamic_pointer_cast<TextField>(c)) {
                field_ = f;
                break;
            }
        }
        auto* self = const_cast<EditBox*>(this);
        if (!field_) {
            field_ = TextField::create();
            field_->setAnchorPoint({0, 0});
            field_->setPosition(0, 0);
            field_->ignoreContentAdaptWithSize(false);
            field_->setContentSize(getContentSize());
            field_->setTextVerticalAlignment(TextVAlignment::CENTER);
            field_->setTouchEnabled(true);
            self->Node::addChild(field_, 1);
        }
        // The box holds the field, so a strong pointer in the field's listener would be a cycle
        // that keeps both alive. With a weak one, an event arriving after the box is gone is
        // dropped.
        std::weak_ptr<Node> weak = self->weak_from_this();
        field_->addEventListener([weak](TextField*, TextField::EventType ev) {
            if (auto box = std::dynamic_pointer_cast<EditBox>(weak.lock())) box->onFieldEvent(ev);
        });
    }
    return *field_;
}

const std::shared_ptr<TextField>& EditBox::getTextField() const {
    field();
    return field_;
}

std::optional<std::string> EditBox::textContent() const {
    const TextField& f = field();
    return f.getString().empty() ? std::string() : f.getDisplayText();
}

// Calls a copy, since the callback may replace callback_ while it runs and would otherwise destroy
// the function being executed.
void EditBox::fire(EventType e) {
    if (!callback_) return;
    auto cb = callback_;
    cb(this, e);
}

void EditBox::onFieldEvent(TextField::EventType e) {
    // A callback may drop the last outside reference to the box; this one keeps it alive until the
    // switch ends, which matters between the two calls for a detach.
    NodePtr hold = shared_from_this();
    switch (e) {
        case TextField::EventType::ATTACH_WITH_IME:
            fire(EventType::EDITING_DID_BEGIN);
            break;
        case TextField::EventType::DETACH_WITH_IME:
            fire(EventType::EDITING_DID_END);
            fire(EventType::RETURN);
            break;
        case TextField::EventType::INSERT_TEXT: {
            // The whole text is filtered, not just the new character. The flag stops a second pass
            // if setString raises INSERT_TEXT itself.
            if (!filtering_) {
                std::string filtered = filterText(field().getString(), inputMode_, inputFlag_);
                if (filtered != field().getString()) {
                    filtering_ = true;
                    field().setString(filtered);
                    filtering_ = false;
                }
            }
            fire(EventType::TEXT_CHANGED);
            break;
        }
        case TextField::EventType::DELETE_BACKWARD:
            fire(EventType::TEXT_CHANGED);
            break;
    }
}

// Judges each character against what was kept so far, and continue drops it from the result. In
// DECIMAL mode "-1.2.3-" becomes "-1.23": the second dot goes because dot is set, the last minus
// because out is no longer empty. Control characters, line breaks among them, go in every mode,
// and the case flags change ASCII letters only.
std::string EditBox::filterText(std::string_view utf8, InputMode mode, InputFlag flag) {
    std::u32string in = TextMetrics::decode(utf8);
    std::u32string out;
    bool dot = false;
    for (char32_t c : in) {
        if (c < 0x20 || c == 0x7f) continue;
        bool digit = c >= U'0' && c <= U'9';
        switch (mode) {
            case InputMode::NUMERIC:
                if (!digit) continue;
                break;
            case InputMode::DECIMAL:
                if (c == U'.') {
                    if (dot) continue;
                    dot = true;
                } else if (!digit && !(c == U'-' && out.empty())) {
                    continue;
                }
                break;
            case InputMode::PHONE_NUMBER:
                if (!digit && std::u32string_view(U"+*#-() ").find(c) == std::u32string_view::npos) continue;
                break;
            case InputMode::EMAIL_ADDRESS:
            case InputMode::URL:
                if (c == U' ') continue;
                break;
            case InputMode::ANY:
            case InputMode::SINGLE_LINE:
                break;
        }
        if (flag == InputFlag::INITIAL_CAPS_ALL_CHARACTERS && c >= U'a' && c <= U'z') c = c - U'a' + U'A';
        if (flag == InputFlag::LOWERCASE_ALL_CHARACTERS && c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
        out.push_back(c);
    }
    return TextMetrics::encode(out);
}

// The text may be a view of the field's own string, as when setInputMode calls this; filterText
// builds a new string before the field changes.
void EditBox::setText(std::string_view text) {
    filtering_ = true;
    field().setString(filterText(text, inputMode_, inputFlag_));
    filtering_ = false;
}

const std::string& EditBox::getText() const { return field().getString(); }

void EditBox::setPlaceHolder(std::string_view text) { field().setPlaceHolder(text); }
const std::string& EditBox::getPlaceHolder() const { return field().getPlaceHolder(); }
void EditBox::setFontName(const std::string& name) { field().setFontName(name); }
const std::string& EditBox::getFontName() const { return field().getFontName(); }
void EditBox::setFontSize(float size) { field().setFontSize(size); }
float EditBox::getFontSize() const { return field().getFontSize(); }

void EditBox::setFontColor(const Color3B& c) {
    fontColor_ = c;
    field().setTextColor({c.r, c.g, c.b, 255});
}

void EditBox::setPlaceholderFontColor(const Color3B& c) {
    placeholderColor_ = c;
    field().setPlaceHolderColor({c.r, c.g, c.b, 255});
}

void EditBox::setTextHorizontalAlignment(TextHAlignment a) { field().setTextHorizontalAlignment(a); }
TextHAlignment EditBox::getTextHorizontalAlignment() const { return field().getTextHorizontalAlignment(); }

void EditBox::setMaxLength(int length) {
    // Zero means no limit, and a negative length counts as zero.
    maxLength_ = std::max(0, length);
    field().setMaxLengthEnabled(maxLength_ > 0);
    field().setMaxLength(maxLength_);
    if (maxLength_ > 0) field().setString(field().getString());  // cuts what is there
}

// Filters the present text again under the new mode. Characters an earlier mode dropped do not
// come back.
void EditBox::setInputMode(InputMode mode) {
    inputMode_ = mode;
    setText(field().getString());
}

void EditBox::setInputFlag(InputFlag flag) {
    inputFlag_ = flag;
    field().setPasswordEnabled(flag == InputFlag::PASSWORD);
    setText(field().getString());
}

void EditBox::openKeyboard() {
    if (!isEnabled()) return;
    field().attachWithIME();
}

void EditBox::closeKeyboard() {
    if (field().isAttachedWithIME()) field().detachWithIME();
}

bool EditBox::isEditing() const { return field().isAttachedWithIME(); }

void EditBox::setBackgroundImage(const std::string& name) { background_ = TextureHandle(name); }

void EditBox::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    // Does not call field(), so sizing a box without a field creates none; one made later takes
    // the box's size then.
    if (field_) field_->setContentSize(size);
}

void EditBox::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    field().setEnabled(enabled);
    if (!enabled) closeKeyboard();
}

NodePtr EditBox::createCloneInstance() const { return std::shared_ptr<EditBox>(new EditBox()); }

// Copies the box's own members without applying them to the target's field. A target that is no
// EditBox gets just the Widget part.
void EditBox::copyPropertiesTo(Node& target) const {
    Widget::copyPropertiesTo(target);
    if (auto* t = dynamic_cast<EditBox*>(&target)) {
        t->background_ = background_;
        t->capInsets_ = capInsets_;
        t->fontColor_ = fontColor_;
        t->placeholderColor_ = placeholderColor_;
        t->placeholderFontSize_ = placeholderFontSize_;
        t->maxLength_ = maxLength_;
        t->inputMode_ = inputMode_;
        t->inputFlag_ = inputFlag_;
        t->returnType_ = returnType_;
    }
}

}  // namespace engine
