/*
 * Turns touches along a bar into a whole number from 0 to maxPercent_ and reports changes through
 * a callback. A touch the base widget accepts starts a drag; percentAt converts each point, and
 * moveTo stores and reports it if the value differs. The ball's position is worked out from
 * percent_ and not stored.
 */
#include "engine/Slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

Slider::Slider() {
    setAnchorPoint({0.5f, 0.5f});
    ignoreContentAdaptWithSize(true);
    setTouchEnabled(true);
}

std::shared_ptr<Slider> Slider::create() { return std::shared_ptr<Slider>(new Slider()); }

std::shared_ptr<Slider> Slider::create(const std::string& barImage, const std::string& ballNormalImage,
                                       TextureResType resType) {
    auto s = create();
    s->loadBarTexture(barImage, resType);
    s->loadSlidBallTextureNormal(ballNormalImage, resType);
    return s;
}

namespace {
// An unchanged name keeps the present handle and with it any texture already looked up.
void load(TextureHandle& h, const std::string& name) {
    if (name != h.name()) h = TextureHandle(name);
}
}  // namespace

void Slider::loadBarTexture(const std::string& name, TextureResType resType) {
    // One resType_ serves the bar, progress and ball textures, so the last load call decides it.
    resType_ = resType;
    load(bar_, name);
    updateContentSize();
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType resType) {
    resType_ = resType;
    load(progress_, name);
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType resType) {
    loadSlidBallTextureNormal(normal, resType);
    loadSlidBallTexturePressed(pressed, resType);
    loadSlidBallTextureDisabled(disabled, resType);
}

void Slider::loadSlidBallTextureNormal(const std::string& name, TextureResType resType) {
    resType_ = resType;
    load(ballNormal_, name);
}

void Slider::loadSlidBallTexturePressed(const std::string& name, TextureResType resType) {
    resType_ = resType;
    load(ballPressed_, name);
}

void Slider::loadSlidBallTextureDisabled(const std::string& name, TextureResType resType) {
    resType_ = resType;
    load(ballDisabled_, name);
}

// Setting the value from code sends no event, unlike moveTo.
void Slider::setPercent(int percent) { percent_ = std::clamp(percent, 0, maxPercent_); }

void Slider::setMaxPercent(int max) {
    // At least 1, because getBallPosition divides by it. Lowering the maximum from 100 to 50 also
    // brings a value of 80 down to 50.
    maxPercent_ = std::max(1, max);
    setPercent(percent_);
}

Vec2 Slider::getBallPosition() const {
    const Size& s = getContentSize();
    return {s.width * static_cast<float>(percent_) / static_cast<float>(maxPercent_), s.height / 2};
}

void Slider::setScale9Enabled(bool enabled) {
    scale9_ = enabled;
    ignoreContentAdaptWithSize(!enabled);
}

int Slider::percentAt(const Vec2& world) const {
    float w = getContentSize().width;
    // Without a width no point can be converted; the present value makes moveTo do nothing.
    if (w <= 0) return percent_;
    float x = convertToNodeSpace(world).x;
    // Points beyond the ends count as the ends. At x 33 on a bar 200 wide with a maximum of 10,
    // 1.65 rounds to 2.
    float p = std::clamp(x / w, 0.0f, 1.0f) * static_cast<float>(maxPercent_);
    return static_cast<int>(std::lround(p));
}

void Slider::fire(EventType event) {
    if (!callback_) return;
    // The copy survives a callback that replaces callback_.
    auto cb = callback_;
    cb(this, event);
}

void Slider::moveTo(const Vec2& world) {
    int p = percentAt(world);
    if (p == percent_) return;
    percent_ = p;
    fire(EventType::ON_PERCENTAGE_CHANGED);
}

bool Slider::onTouchBegan(Touch& touch) {
    if (!Widget::onTouchBegan(touch)) return false;
    NodePtr self = shared_from_this();
    dragging_ = true;
    fire(EventType::ON_SLIDEBALL_DOWN);
    // Checked again because the callback may have ended the drag. The ball goes to the touched
    // point at once, without waiting for a move.
    if (dragging_) moveTo(touch.location);
    return true;
}

void Slider::onTouchMoved(Touch& touch) {
    NodePtr self = shared_from_this();
    Widget::onTouchMoved(touch);
    if (dragging_ && isEnabled()) moveTo(touch.location);
}

void Slider::onTouchEnded(Touch& touch) {
    NodePtr self = shared_from_this();
    // Remembered because dragging_ is cleared before the base class runs, while the event follows
    // after it.
    bool was = dragging_;
    dragging_ = false;
    Widget::onTouchEnded(touch);
    if (was) fire(EventType::ON_SLIDEBALL_UP);
}

void Slider::onTouchCancelled(Touch& touch) {
    NodePtr self = shared_from_this();
    bool was = dragging_;
    // The value reached so far stays; cancelling does not restore the old one.
    dragging_ = false;
    Widget::onTouchCancelled(touch);
    if (was) fire(EventType::ON_SLIDEBALL_CANCEL);
}

NodePtr Slider::createCloneInstance() const { return create(); }

void Slider::copyPropertiesTo(Node& target) const {
    Widget::copyPropertiesTo(target);
    // Needs a Slider as target, which createCloneInstance provides.
    auto& t = static_cast<Slider&>(target);
    t.bar_ = bar_;
    t.progress_ = progress_;
    t.ballNormal_ = ballNormal_;
    t.ballPressed_ = ballPressed_;
    t.ballDisabled_ = ballDisabled_;
    t.resType_ = resType_;
    t.percent_ = percent_;
    t.maxPercent_ = maxPercent_;
    t.scale9_ = scale9_;
    t.capInsets_ = capInsets_;
}

}  // namespace engine
