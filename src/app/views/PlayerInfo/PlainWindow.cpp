/*
 * Fills a caller's layer with a titled, closable background and then a content layout, either of
 * which is left out when its layout does not load.
 */
#include "app/views/PlayerInfo/PlainWindow.h"

#include "app/cfg/StringRes.h"
#include "app/views/PlayerInfo/PlayerInfoUtil.h"

namespace PlainWindow {

engine::LayoutResult build(const std::shared_ptr<engine::Layer>& layer, const char* titleKey,
                           const char* contentLayout) {
    if (auto bg = engine::LayoutLoader::load(kBackground)) {
        layer->addChild(bg.root);
        PlayerInfoUtil::setText(bg.root, "text_title", StringRes::text(titleKey));
        // The button sits in the layer's own tree, so a strong pointer in its handler would let
        // the layer keep itself alive.
        std::weak_ptr<engine::Layer> weak = layer;
        PlayerInfoUtil::onTap(bg.root, "btn_close", [weak] {
            if (auto self = weak.lock()) self->removeFromParent();
        });
    }
    auto content = engine::LayoutLoader::load(contentLayout);
    if (content) {
        PlayerInfoUtil::localise(content.root);
        layer->addChild(content.root);
    }
    return content;
}

}  // namespace PlainWindow
