/*
 * Shows one rich text in a loaded layout over a translucent black layer. Opening creates the view,
 * binds the layout, lays out the text and only then attaches the view to the parent. Closing plays
 * a zoom and detaches it.
 */
#include "app/views/public/DescriptView.h"

#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "engine/Log.h"
#include "engine/Widget.h"

std::shared_ptr<DescriptView> DescriptView::open(const engine::NodePtr& parent, const RichDescript& descript,
                                                 float interval) {
    if (!parent) {
        engine::log("DescriptView: open without a parent");
        return nullptr;
    }
    std::shared_ptr<DescriptView> view(new DescriptView());
    // Needs the shared pointer made above, because init calls shared_from_this.
    view->init(parent, descript, descript.interval.value_or(interval));
    view->update();
    parent->addChild(view);
    return view;
}

void DescriptView::init(const engine::NodePtr& parent, const RichDescript& descript, float interval) {
    setColor4B({0, 0, 0, static_cast<uint8_t>(0.3 * 255)});
    parent_ = parent;
    descript_ = descript;
    interval_ = interval;
    layout_ = engine::LayoutLoader::load(kLayout);
    // Without a layout only the dim layer remains; update then returns early, as rich_ is null.
    if (!layout_) return;
    layout_.root->setAnchorPoint({0.5f, 0.5f});
    layout_.root->setPosition({320, 568});
    back_ = layout_.find<engine::Widget>("Panel_back");
    rich_ = layout_.find("Panel_rich");
    image_ = layout_.find("Panel_image");
    // The sizes as designed are kept before update changes them, so a repeated update starts from
    // the same base.
    if (rich_) richSize_ = rich_->getContentSize();
    if (image_) imageSize_ = image_->getContentSize();
    std::weak_ptr<DescriptView> weak = std::static_pointer_cast<DescriptView>(shared_from_this());
    if (back_) {
        back_->setTouchEnabled(true);
        DialogUtil::onTouchEnded(back_, [weak] {
            if (auto self = weak.lock()) self->close();
        });
    }
    addChild(layout_.root);
    NodeTranslator::transZoomOut(layout_.root);
}

void DescriptView::update() {
    if (!rich_) return;
    SpecialView::addRichText(rich_, descript_, interval_);
    if (image_) {
        // The margin around the text stays constant: a panel designed 200 high in an image of 260,
        // with text 350 high, gives 350 + 260 - 200 = 410.
        const float h = rich_->getContentSize().height + imageSize_.height - richSize_.height;
        image_->setContentSize({imageSize_.width, h});
    }
}

void DescriptView::close() {
    // A second tap during the zoom must not start another one.
    if (closing_) return;
    closing_ = true;
    std::weak_ptr<engine::Node> weak = shared_from_this();
    auto finish = [weak] {
        if (auto self = weak.lock()) self->removeFromParent();
    };
    if (layout_) {
        NodeTranslator::transZoomIn(layout_.root, finish);
    } else {
        finish();
    }
}
