/*
 * Loads the chooser's layout and runs it from one shared Chooser that the button callbacks
 * capture. The arrows and Max change its n and redraw the "n/count" label; Use and Close take the
 * layout off its parent. Chooser sees its nodes through weak pointers, so removing the layout can
 * free the buttons, their callbacks and the Chooser together. The state must therefore be filled
 * before the first draw, and read before the layout is removed.
 */
#include "app/views/bag/ManyUseItem.h"

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/data/gItem.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/kit/showShader.h"
#include "app/views/public/CardUtil.h"
#include "app/views/public/SpecialView.h"
#include "engine/Button.h"
#include "engine/Log.h"

using engine::NodePtr;
using engine::TouchEventType;

namespace {

// Held by the chooser's buttons; it holds its nodes weakly, so the layout owns it and not the reverse.
struct Chooser {
    std::weak_ptr<engine::Node> root, num, leftArrow, rightArrow;
    Bag::Entry entry;
    int64_t n = 1;
    ManyUseItem::UseFn use;

    void draw() {
        CardUtil::setText(num.lock(), std::to_string(n) + "/" + std::to_string(entry.count));
        auto left = leftArrow.lock();
        auto right = rightArrow.lock();
        if (left) showShader::toNormal(left);
        if (right) showShader::toNormal(right);
        // The first test wins, so at 1/1 only the left arrow is greyed; at 5/5 it is the right
        // one.
        if (n <= 1) {
            if (left) showShader::toGray(left);
        } else if (n >= entry.count && right) {
            showShader::toGray(right);
        }
    }
    void step(int64_t by) {
        // The inner max keeps the upper bound at 1 or more, since std::clamp needs low <= high; a
        // count of 0 leaves n at 1. With a count of 5, stepping +1 from 5 gives 6 and is cut back
        // to 5.
        n = std::clamp<int64_t>(n + by, 1, std::max<int64_t>(entry.count, 1));
        draw();
    }
    void close() {
        if (auto r = root.lock()) r->removeFromParent();
    }
};

// Steps on began, moved and cancelled; the release does nothing and plays no sound.
void arrow(const engine::LayoutResult& ui, const std::shared_ptr<Chooser>& c, const char* name, int64_t by) {
    auto button = ui.find<engine::Widget>(name);
    if (!button) return;
    button->addTouchEventListener([c, by](engine::Widget*, TouchEventType type) {
        if (type != TouchEventType::ENDED) c->step(by);
    });
}

void onRelease(const engine::LayoutResult& ui, const char* name, std::function<void()> fn) {
    auto button = ui.find<engine::Widget>(name);
    if (!button) return;
    SpecialView::registerEvent(button, TouchEventType::ENDED,
                               [fn = std::move(fn)](engine::Widget*, TouchEventType) { fn(); });
}

}  // namespace

NodePtr ManyUseItem::show(const NodePtr& parent, const Bag::Entry& entry, UseFn use) {
    if (!parent) {
        engine::log("ManyUseItem: no parent; no chooser");
        return nullptr;
    }
    auto c = std::make_shared<Chooser>();
    auto ui = engine::LayoutLoader::load(kLayout);
    if (!ui.root) {
        engine::logf("ManyUseItem: no layout {}", kLayout);
        return nullptr;
    }
    c->root = ui.root;
    c->num = ui.find("Text_num");
    c->leftArrow = ui.find("Button_left");
    c->rightArrow = ui.find("Button_right");
    c->entry = entry;
    c->use = std::move(use);
    ui.root->setName(kName);
    // The range test comes before the cast to int, so a large 64-bit id cannot wrap round to
    // another item's row. Without a row the icon and texts stay as the layout has them.
    if (const gItem::Row* item = entry.templateId > 0 && entry.templateId <= INT32_MAX
                                     ? gItem::get(static_cast<int>(entry.templateId))
                                     : nullptr) {
        CardUtil::changePic(ui.find("Image_icon"), item->icon);
        CardUtil::setText(ui.find("Text_name"), StringRes::text(item->name));
        CardUtil::setText(ui.find("Text_desc"), StringRes::text(item->desc));
    }
    if (auto b = ui.find<engine::Button>("Button_use")) b->setTitleText(StringRes::text("use"));
    if (auto b = ui.find<engine::Button>("Button_max")) b->setTitleText(StringRes::text("max"));
    arrow(ui, c, "Button_left", -1);
    arrow(ui, c, "Button_right", +1);
    onRelease(ui, "Button_max", [c] {
        c->n = std::max<int64_t>(c->entry.count, 1);
        c->draw();
    });
    onRelease(ui, "Button_use", [c] {
        // Everything needed is copied out first, because close() can destroy the Chooser and this
        // callback. The function thus runs after the chooser has left the parent.
        auto fn = c->use;
        const int64_t id = c->entry.id;
        const int64_t n = c->n;
        c->close();
        if (fn) fn(id, n);
    });
    onRelease(ui, "Button_close", [c] { c->close(); });
    c->draw();
    parent->addChild(ui.root, 10);
    if (auto bg = ui.find("Image_bg")) NodeTranslator::transZoomOut(bg);
    return ui.root;
}
