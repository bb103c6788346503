/*
 * Keeps an editable string with an optional length limit, a placeholder and password masking, and
 * tracks which field has input focus. A touch or attachWithIME() gives focus, and attaching one
 * field first detaches the one that had it. insertText() and deleteBackward() change the text, lay
 * it out again and fire an event; they do not check for focus themselves. setString() changes the
 * text without an event.
 */
#include "engine/TextField.h"

#include "engine/Guard.h"

namespace engine {

namespace {
// Weak, so focus does not keep a field alive: once the field is destroyed, getFocused() returns
// null.
std::weak_ptr<TextField>& focusedSlot() {
    static std::weak_ptr<TextField> focused;
    return focused;
}
}  // namespace

TextField::TextField() {
    setAnchorPoint({0.5f, 0.5f});
    ignoreContentAdaptWithSize(true);
    setTouchEnabled(true);
    relayout();
}

std::shared_ptr<TextField> TextField::create() { return std::shared_ptr<TextField>(new TextField()); }

std::shared_ptr<TextField> TextField::create(const std::string& placeholder, const std::string& fontName,
                                             float fontSize) {
    auto f = create();
    f->fontName_ = fontName;
    f->fontSize_ = fontSize;
    f->setPlaceHolder(placeholder);
    return f;
}

// --- text ---

void TextField::setString(std::string_view text) {
    std::u32string chars = TextMetrics::decode(text);
    // The limit counts code points, so the cut cannot split a UTF-8 sequence.
    if (maxLengthEnabled_ && chars.size() > static_cast<size_t>(maxLength_)) chars.resize(maxLength_);
    text_ = TextMetrics::encode(chars);
    relayout();
}

std::string TextField::getDisplayText() const {
    if (!password_) return text_;
    // One mask per code point, not per byte: a three-letter text with mask # shows as ###.
    size_t n = TextMetrics::length(text_);
    std::string out;
    out.reserve(n * mask_.size());
    for (size_t i = 0; i < n; ++i) out += mask_;
    return out;
}

void TextField::setPlaceHolder(std::string_view text) {
    placeholder_ = TextMetrics::sanitize(text);
    relayout();
}

void TextField::setFontSize(float size) {
    fontSize_ = size;
    relayout();
}

void TextField::setPasswordEnabled(bool enabled) {
    password_ = enabled;
    relayout();
}

void TextField::setPasswordStyleText(std::string_view mask) {
    std::u32string chars = TextMetrics::decode(mask);
    // An empty mask would hide even the length of the text, so the old one stays. Of a longer mask
    // only the first code point is used.
    if (chars.empty()) return;
    mask_ = TextMetrics::encode(chars.substr(0, 1));
    relayout();
}

void TextField::relayout() {
    // The placeholder is measured as it is, even in password mode.
    layout_ = TextMetrics::layout(text_.empty() ? placeholder_ : getDisplayText(), fontSize_);
    updateContentSize();
}

// --- input method ---

std::shared_ptr<TextField> TextField::getFocused() { return focusedSlot().lock(); }

void TextField::fire(EventType event) {
    if (!callback_) return;
    // Run from a copy, so a handler that replaces callback_ does not destroy the function being
    // run.
    auto cb = callback_;
    runGuarded("text field event", [&] { cb(this, event); });
}

void TextField::attachWithIME() {
    if (attached_) return;
    // The field must be owned by a shared_ptr, or shared_from_this() throws.
    auto self = std::static_pointer_cast<TextField>(shared_from_this());
    if (auto previous = getFocused(); previous && previous != self) previous->detachWithIME();
    // Flag and slot are both set before the event, so the handler already finds this field
    // focused.
    attached_ = true;
    focusedSlot() = self;
    fire(EventType::ATTACH_WITH_IME);
}

void TextField::detachWithIME() {
    if (!attached_) return;
    // Keeps the field alive if the handler drops the last outside reference. Without an owner this
    // gives null, where shared_from_this() would throw.
    NodePtr hold = weak_from_this().lock();
    attached_ = false;
    if (focusedSlot().lock().get() == this) focusedSlot().reset();
    fire(EventType::DETACH_WITH_IME);
}

void TextField::insertText(std::string_view utf8) {
    NodePtr hold = shared_from_this();
    std::u32string in = TextMetrics::decode(utf8);
    bool enter = false;
    std::u32string add;
    for (char32_t c : in) {
        if (c == '\n') {
            // A line break ends the input: of "ab\ncd" only ab is added, and then the field
            // detaches.
            enter = true;
            break;
        }
        if (c < 0x20 || c == 0x7F) continue;
        add += c;
    }
    if (maxLengthEnabled_) {
        size_t have = TextMetrics::length(text_);
        // With limit 5 and 3 present, room is 2. Text already at or over the limit gets 0, as the
        // unsigned subtraction would wrap.
        size_t room = have >= static_cast<size_t>(maxLength_) ? 0 : maxLength_ - have;
        if (add.size() > room) add.resize(room);
    }
    if (!add.empty()) {
        text_ += TextMetrics::encode(add);
        relayout();
        fire(EventType::INSERT_TEXT);
    }
    if (enter) detachWithIME();
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    NodePtr hold = shared_from_this();
    // The text is valid UTF-8: step back over continuation bytes.
    size_t i = text_.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
    // For bytes 61 C3 A9, i has gone from 2 to 1, which leaves 61. A single code point goes, so a
    // combining mark is removed before its letter.
    text_.erase(i);
    relayout();
    fire(EventType::DELETE_BACKWARD);
}

// --- touch ---

bool TextField::hitTestWorld(const Vec2& world) const {
    if (!touchAreaEnabled_) return Widget::hitTestWorld(world);
    Vec2 p = convertToNodeSpace(world);
    const Size& cs = getContentSize();
    // The area is centred on the content box: 200 wide over a box of 100 gives x0 = -50 and
    // accepts x from -50 to 150.
    float x0 = (cs.width - touchSize_.width) / 2, y0 = (cs.height - touchSize_.height) / 2;
    return p.x >= x0 && p.y >= y0 && p.x <= x0 + touchSize_.width && p.y <= y0 + touchSize_.height;
}

bool TextField::onTouchBegan(Touch& touch) {
    bool accepted = Widget::onTouchBegan(touch);
    // Checked after the base handler, so a field disabled or stopped during it takes no focus.
    if (accepted && isEnabled() && isRunning()) attachWithIME();
    return accepted;
}

void TextField::onExit() {
    detachWithIME();
    Widget::onExit();
}

// --- copies ---

NodePtr TextField::createCloneInstance() const { return create(); }

void TextField::copyPropertiesTo(Node& target) const {
    Widget::copyPropertiesTo(target);
    auto& t = static_cast<TextField&>(target);
    t.text_ = text_;
    t.placeholder_ = placeholder_;
    t.placeholderColor_ = placeholderColor_;
    t.textColor_ = textColor_;
    t.fontName_ = fontName_;
    t.fontSize_ = fontSize_;
    t.hAlign_ = hAlign_;
    t.vAlign_ = vAlign_;
    t.maxLengthEnabled_ = maxLengthEnabled_;
    t.maxLength_ = maxLength_;
    t.password_ = password_;
    t.mask_ = mask_;
    t.touchAreaEnabled_ = touchAreaEnabled_;
    t.touchSize_ = touchSize_;
    // Focus and the event callback are not copied here.
    t.layout_ = layout_;
}

}  // namespace engine
