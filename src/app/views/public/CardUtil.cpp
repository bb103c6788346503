/*
 * Helpers for filling layout nodes and for the life of a pop-up card. The setters take a generic
 * node and find its real type by casting, so callers need not know which widget a layout uses; a
 * null node is ignored. Pop zooms a panel in and later closes it, removing the root before the
 * caller's function runs.
 */
#include "app/views/public/CardUtil.h"

#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/ImageView.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TextField.h"

namespace CardUtil {

void setText(const engine::NodePtr& node, std::string_view text) {
    if (!node) return;
    if (auto t = engine::nodeCast<engine::Text>(node)) {
        t->setString(text);
    } else if (auto l = engine::nodeCast<engine::Label>(node)) {
        l->setString(text);
    } else if (auto b = engine::nodeCast<engine::Button>(node)) {
        b->setTitleText(text);
    } else if (auto f = engine::nodeCast<engine::TextField>(node)) {
        f->setString(text);
    } else {
        // Reached only by a node of another type, which points to a wrong name or a changed
        // layout.
        engine::logf("CardUtil: \"{}\" shows no text", node->getName());
    }
}

void setText(const engine::LayoutResult& layout, std::string_view name, std::string_view text) {
    setText(layout.find(name), text);
}

// Works like setText, with the casts tried for the three picture types.
void changePic(const engine::NodePtr& node, const std::string& image) {
    if (!node) return;
    if (auto iv = engine::nodeCast<engine::ImageView>(node)) {
        iv->loadTexture(image);
    } else if (auto s = engine::nodeCast<engine::Sprite>(node)) {
        s->setTexture(image);
    } else if (auto b = engine::nodeCast<engine::Button>(node)) {
        b->loadTextureNormal(image);
    } else {
        engine::logf("CardUtil: \"{}\" shows no picture", node->getName());
    }
}

void setVisible(const engine::LayoutResult& layout, std::string_view name, bool visible) {
    if (auto n = layout.find(name)) n->setVisible(visible);
}

void setTextColor(const engine::NodePtr& node, const engine::Color3B& color) {
    if (!node) return;
    if (auto t = engine::nodeCast<engine::Text>(node)) {
        // A Text has a text colour of its own with an alpha channel, set fully opaque here.
        t->setTextColor({color.r, color.g, color.b, 255});
    } else {
        node->setColor(color);
    }
}

void layerCenter(const engine::NodePtr& layer) {
    if (!layer) return;
    const engine::Size screen = engine::Director::getInstance().getVisibleSize();
    const engine::Size& size = layer->getContentSize();
    // Halves the spare space on each axis: a 960 wide layer on a 1136 wide screen stands at x =
    // 88. A layer larger than the screen gets a negative position and overhangs both sides
    // equally.
    layer->setPosition((screen.width - size.width) / 2, (screen.height - size.height) / 2);
}

std::shared_ptr<engine::Widget> cloneRow(const engine::NodePtr& row) {
    if (!row) return nullptr;
    auto copy = engine::nodeCast<engine::Widget>(row->clone());
    if (!copy) {
        engine::logf("CardUtil: the row template \"{}\" is not a widget", row->getName());
        return nullptr;
    }
    // Templates are usually hidden, and the copy would otherwise be hidden with them.
    copy->setVisible(true);
    return copy;
}

std::shared_ptr<Pop> tapToCloseCard(const engine::LayoutResult& layout, const std::string& panel) {
    layerCenter(layout.root);
    auto pop = std::make_shared<Pop>(layout.root, layout.find(panel));
    pop->popIn();
    // The handler shares ownership of the Pop, so the card still closes if the caller drops the
    // returned pointer.
    DialogUtil::addClickEvent2(layout.root, [pop] { pop->close(); });
    return pop;
}

void Pop::popIn() {
    if (auto panel = panel_.lock()) NodeTranslator::transZoomOut(panel);
}

void Pop::close(std::function<void()> after, bool popOut) {
    // The flag is set before the animation starts and is not reset, so taps during the animation
    // cannot run the function twice.
    if (*closing_) return;
    *closing_ = true;
    auto panel = panel_.lock();
    // Copied to a local so that the lambda does not capture this; the Pop may be gone when the
    // animation ends.
    std::weak_ptr<engine::Node> root = root_;
    auto finish = [root, after = std::move(after)] {
        if (auto r = root.lock()) r->removeFromParent();
        if (after) after();
    };
    // With no panel there is nothing to animate, so the root is removed and the function run
    // immediately.
    if (!panel) {
        finish();
        return;
    }
    if (popOut) {
        NodeTranslator::transZoomIn(panel, finish);
    } else {
        NodeTranslator::transZoomOut(panel, finish);
    }
}

}  // namespace CardUtil
