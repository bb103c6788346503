/*
 * A panel with an optional background that can line up its child widgets in a column or a row.
 * doLayout() walks the children in order and places them; it runs when the type changes, and for
 * those two types also on a resize and on entering the scene. With other types the children keep
 * their positions.
 */
#include "engine/Layout.h"

namespace engine {

Layout::Layout() = default;

std::shared_ptr<Layout> Layout::create() { return std::shared_ptr<Layout>(new Layout()); }

void Layout::setBackGroundImage(const std::string& imageName) {
    // The same name returns early, so the size rule below is not applied a second time.
    if (imageName == bgImage_.name()) return;
    bgImage_ = TextureHandle(imageName);
    // An image on a panel without a size gives the panel the image's size.
    Size s = bgImage_.size();
    if (getCustomSize() == Size() && (s.width > 0 || s.height > 0)) setContentSize(s);
}

Size Layout::getBackGroundImageTextureSize() const { return bgImage_.size(); }

void Layout::setLayoutType(Type type) {
    if (type == layoutType_) return;
    layoutType_ = type;
    doLayout();
}

void Layout::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (layoutType_ == Type::VERTICAL || layoutType_ == Type::HORIZONTAL) doLayout();
}

void Layout::onEnter() {
    // Places children added since the last layout, before the base class handles the entry.
    if (layoutType_ == Type::VERTICAL || layoutType_ == Type::HORIZONTAL) doLayout();
    Widget::onEnter();
}

void Layout::doLayout() {
    layoutDirty_ = false;
    if (layoutType_ != Type::VERTICAL && layoutType_ != Type::HORIZONTAL) return;
    const Size& box = getContentSize();
    float top = box.height;  // vertical: the next child's top edge
    float left = 0;          // horizontal: the next child's left edge
    for (const auto& c : getChildren()) {
        auto* w = dynamic_cast<Widget*>(c.get());
        // Children that are not widgets keep their position and take up no room in the line.
        if (!w) continue;
        const Margin& m = w->getLayoutParameter().margin;
        LinearGravity g = w->getLayoutParameter().gravity;
        // Uses the scaled size, so a child at scale 2 takes twice its content size.
        Size cs(c->getContentSize().width * c->getScaleX(), c->getContentSize().height * c->getScaleY());
        const Vec2& ap = c->getAnchorPoint();
        Vec2 pos;
        if (layoutType_ == Type::VERTICAL) {
            // Works from the child's top edge to its anchor. With top at 100, a child 20 high,
            // anchor 0.5 and margins of 5, y is 100 - 10 - 5 = 85, and the next child starts at 85
            // - 10 - 5 = 70.
            pos.y = top - (1 - ap.y) * cs.height - m.top;
            switch (g) {
                case LinearGravity::RIGHT:
                    pos.x = box.width - (1 - ap.x) * cs.width - m.right;
                    break;
                case LinearGravity::CENTER_HORIZONTAL:
                    // Centres the child whatever its anchor: 40 wide in a 200 box with anchor 0
                    // gives x = 80. Unequal margins shift it from there.
                    pos.x = box.width / 2 - cs.width * (0.5f - ap.x) + m.left - m.right;
                    break;
                default:
                    pos.x = ap.x * cs.width + m.left;
                    break;
            }
            top = pos.y - ap.y * cs.height - m.bottom;
        } else {
            pos.x = left + ap.x * cs.width + m.left;
            switch (g) {
                case LinearGravity::BOTTOM:
                    pos.y = ap.y * cs.height + m.bottom;
                    break;
                case LinearGravity::CENTER_VERTICAL:
                    pos.y = box.height / 2 - cs.height * (0.5f - ap.y) - m.top + m.bottom;
                    break;
                default:
                    // Other gravities align to the top of the row, as the vertical case falls back
                    // to the left.
                    pos.y = box.height - (1 - ap.y) * cs.height - m.top;
                    break;
            }
            left = pos.x + (1 - ap.x) * cs.width + m.right;
        }
        c->setPosition(pos);
    }
}

NodePtr Layout::createCloneInstance() const { return create(); }

void Layout::copyPropertiesTo(Node& target) const {
    Widget::copyPropertiesTo(target);
    auto& t = static_cast<Layout&>(target);
    t.colorType_ = colorType_;
    t.bgColor_ = bgColor_;
    t.startColor_ = startColor_;
    t.endColor_ = endColor_;
    t.colorVector_ = colorVector_;
    t.colorOpacity_ = colorOpacity_;
    t.bgImage_ = bgImage_;
    t.bgScale9_ = bgScale9_;
    t.bgCapInsets_ = bgCapInsets_;
    t.bgImageColor_ = bgImageColor_;
    t.bgImageOpacity_ = bgImageOpacity_;
    t.clipping_ = clipping_;
    t.clippingType_ = clippingType_;
    // Assigned directly and not through setLayoutType(), so copying does not move the target's
    // children here.
    t.layoutType_ = layoutType_;
}

}  // namespace engine
