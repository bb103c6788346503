#include "app/views/guide/FirstBattleView.h"

#include "engine/Log.h"
#include "engine/Text.h"
#include "engine/Widget.h"

std::shared_ptr<FirstBattleView> FirstBattleView::open(const engine::NodePtr& parent, std::string_view text,
                                                       Callback callback, bool portrait) {
    auto view = std::shared_ptr<FirstBattleView>(new FirstBattleView());
    view->setName("FirstBattleView");
    view->callback_ = std::move(callback);
    view->content_ = engine::LayoutLoader::load(kLayout);
    if (view->content_) {
        view->addChild(view->content_.root);
        if (auto t = view->content_.find<engine::Text>("Text_content")) t->setString(text);
        if (auto p = view->content_.find("Image_portrait")) p->setVisible(portrait);
        if (auto touch = view->content_.find<engine::Widget>("panel_touch")) {
            std::weak_ptr<FirstBattleView> weak = view;
            touch->setTouchEnabled(true);
            touch->addTouchEventListener([weak](engine::Widget*, engine::TouchEventType type) {
                if (type != engine::TouchEventType::ENDED) return;
                if (auto self = weak.lock()) self->dismiss();
            });
        }
    }
    if (parent) {
        parent->addChild(view, kZOrder);
    } else {
        engine::log("FirstBattleView: no parent for the caption");
    }
    return view;
}

void FirstBattleView::dismiss() {
    if (done_) return;
    done_ = true;
    auto self = ptr();  // held while it leaves its parent
    auto callback = std::move(callback_);
    callback_ = nullptr;
    removeFromParent();
    if (callback) callback();
}
