/*
 * Puts a caption over a scene and waits for one tap on its background before handing control on.
 * open() fills the layout, wires the tap to close() and picks a draw order above the parent's
 * present children. close() is the single way to the callback and guards it with done_.
 */
#include "app/views/guide/FirstBattleView.h"

#include <algorithm>

#include "app/views/kit/Animation.h"
#include "app/views/kit/DialogUtil.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Widget.h"

std::shared_ptr<FirstBattleView> FirstBattleView::open(const engine::NodePtr& parent, std::string_view text,
                                                       Callback callback, bool portrait) {
    auto view = std::shared_ptr<FirstBattleView>(new FirstBattleView());
    view->setName(kName);
    view->callback_ = std::move(callback);
    view->content_ = engine::LayoutLoader::load(kLayout);
    if (view->content_) {
        view->addChild(view->content_.root);
        auto desc = view->content_.find<engine::Text>("text_desc");
        if (desc) desc->setString(text);
        if (auto girl = view->content_.find("panel_girl")) {
            // The layout's portrait is hidden unless asked for, and the text then keeps the
            // layout's own placement.
            girl->setVisible(portrait);
            if (portrait && desc) {
                // The text moves right of the portrait.
                desc->setAnchorPoint({0, 0.5f});
                // The text starts half the portrait's width plus 6 from its position: a portrait
                // at 100 that is 200 wide puts it at 206.
                desc->setPositionX(girl->getPositionX() + girl->getContentSize().width / 2 + 6);
                desc->setTextAreaSize({400, desc->getTextAreaSize().height});
                desc->setTextHorizontalAlignment(engine::TextHAlignment::LEFT);
            }
        }
        if (auto hint = view->content_.find("Panel_ok")) {
            if (auto arrow = Animation::createAnimation(kTapHint)) {
                const auto& size = hint->getContentSize();
                arrow->setPosition(size.width / 2, size.height / 2);
                hint->addChild(arrow);
            }
        }
        if (auto bg = view->content_.find<engine::Widget>("panel_bg")) {
            std::weak_ptr<FirstBattleView> weak = view;
            bg->setTouchEnabled(true);
            DialogUtil::onTouchEnded(bg, [weak] {
                if (auto self = weak.lock()) self->close();
            });
        }
    }
    // The view is returned unattached, with its callback not yet run; calling close() on it still
    // runs that callback.
    if (!parent) {
        engine::log("FirstBattleView: no parent for the caption");
        return view;
    }
    // Above whatever the parent holds, whatever orders its children use.
    int top = 0;
    // Children at orders 0 and 20 give 21. Starting from 0 keeps the caption from going below 0
    // when the others are all negative.
    for (const auto& c : parent->getChildren()) top = std::max(top, c->getLocalZOrder() + 1);
    parent->addChild(view, top);
    return view;
}

void FirstBattleView::close() {
    if (done_) return;
    done_ = true;
    auto self = ptr();  // held while it leaves its parent
    // The callback is taken out of the view before the removal and called last, so it can open
    // another caption or drop the parent without touching this view's fields.
    auto callback = std::move(callback_);
    callback_ = nullptr;
    removeFromParent();
    if (callback) callback();
}
