/*
 * Builds the upgrade window of one owned part and the drawing helpers its two pages share. open
 * checks the part, has build make both pages and register the handlers, adds the window to its
 * parent and only then selects a tab. Both pages stay alive while the window is open; show makes
 * one visible and updates that one. Closing destroys the pages, then runs the opener's callback.
 * The PartPageHead functions hold no state and work on the layout they are given.
 */
#include "app/views/accessories/AddAttributeView.h"

#include <fmt/format.h>

#include "app/cfg/PartsQualityCfg.h"
#include "app/cfg/StringRes.h"
#include "app/views/accessories/RemakeView.h"
#include "app/views/accessories/StrengthView.h"
#include "app/views/prompt/RewardPromptView.h"
#include "app/views/public/CardUtil.h"
#include "engine/Log.h"
#include "engine/Text.h"

// ---- the window ---------------------------------------------------------------------------

std::shared_ptr<AddAttributeView> AddAttributeView::open(const engine::NodePtr& parent, const PartPtr& part,
                                                         Callback callback, int tab) {
    // Only whole parts get past this point, so the pages never receive a fragment or an entry
    // without its template.
    if (!parent || !part || !part->data || !parts::isWholePart(*part->data)) {
        engine::log("AddAttributeView: needs a parent and an owned part; not opened");
        return nullptr;
    }
    auto view = PanelTabLayer::create<AddAttributeView>(
        parent, Data{StringRes::text("accessories"),
                     std::vector<std::string>{StringRes::text("strength"), StringRes::text("reform")}});
    view->setName("AddAttributeView");
    view->build(part, std::move(callback));
    parent->addChild(view);
    // Selected last, once build has registered the tab handlers. Any value other than 2 falls back
    // to the strength tab.
    view->setTabSelect(tab == kReformTab ? kReformTab : kStrengthTab);
    return view;
}

void AddAttributeView::build(const PartPtr& part, Callback callback) {
    part_ = part;
    strength_ = StrengthView::create(part);
    remake_ = RemakeView::create(part);
    if (strength_ && strength_->root()) addChild(strength_->root(), 1);
    if (remake_ && remake_->root()) addChild(remake_->root(), 1);
    // The window keeps these handlers itself, so they hold it weakly; a shared pointer would form
    // a cycle and keep it alive.
    std::weak_ptr<AddAttributeView> weak = std::static_pointer_cast<AddAttributeView>(shared_from_this());
    registerTabEvent(kStrengthTab, [weak] {
        if (auto self = weak.lock()) self->show(kStrengthTab);
    });
    registerTabEvent(kReformTab, [weak] {
        if (auto self = weak.lock()) self->show(kReformTab);
    });
    // The pages go first and the callback runs after them. It sits outside the lock, so the opener
    // is told even when the window is already gone.
    registerCloseEvent([weak, callback = std::move(callback)](const engine::NodePtr&) {
        if (auto self = weak.lock()) {
            if (self->strength_) self->strength_->destroy();
            if (self->remake_) self->remake_->destroy();
        }
        if (callback) callback();
    });
}

void AddAttributeView::show(int tab) {
    if (strength_ && strength_->root()) strength_->root()->setVisible(tab == kStrengthTab);
    if (remake_ && remake_->root()) remake_->root()->setVisible(tab == kReformTab);
    // Only the page being shown is updated, so a change made on one page reaches the other when
    // its tab is selected.
    if (tab == kStrengthTab && strength_) strength_->update();
    if (tab == kReformTab && remake_) remake_->update();
}

// ---- what both pages draw ------------------------------------------------------------------

namespace PartPageHead {

engine::LayoutResult load(const char* layoutPath, const char* name, const PartPtr& part) {
    auto layout = engine::LayoutLoader::load(layoutPath);
    if (!layout) {
        engine::logf("{}: no layout {}; the page stays empty", name, layoutPath);
        return layout;
    }
    layout.root->setName(name);
    if (part) drawPart(layout, *part);
    return layout;
}

void materialCard(int64_t templateId, int source) {
    if (const parts::Row* row = AccessoryItem::getDataById(templateId)) {
        RewardPromptView::partInfo(*row, source);
    } else {
        engine::logf("PartPageHead: the parts table has no row {}; no card", templateId);
    }
}

void drawPart(const engine::LayoutResult& layout, const PartEntry& part) {
    if (!layout || !part.data) return;
    if (auto q = PartsQualityCfg::get(part.que()))
        CardUtil::changePic(layout.find("Image_frame"), std::string(q->icon));
    CardUtil::changePic(layout.find("Image_icon"), part.data->icon);
    CardUtil::setText(layout.find("Text_name"), part.data->name);
}

double valueOf(const std::vector<parts::Bonus>& list, const std::string& attr) {
    for (const auto& b : list) {
        if (b.attr == attr) return b.value;
    }
    return 0;
}

// The x is the right edge of main: its position plus the share of its width right of the anchor.
// With x 100, width 80 and anchor 0.5 that is 140. Without main, side gets its text but keeps its
// place.
void besides(const engine::LayoutResult& layout, std::string_view main, std::string_view side, std::string_view text) {
    auto m = layout.find(main);
    auto s = layout.find(side);
    if (!s) return;
    CardUtil::setText(s, text);
    if (m)
        s->setPosition(m->getPositionX() + m->getContentSize().width * (1 - m->getAnchorPoint().x), m->getPositionY());
}

void drawAttributes(const engine::LayoutResult& layout, const PartEntry& part,
                    const std::function<double(const std::string& attr)>& gain) {
    const auto bonus = AccessoryItem::bonusOf(part);
    for (size_t i = 0; i < 2; ++i) {
        const std::string n = std::to_string(i + 1);
        const bool shown = i < bonus.size();
        if (auto t = layout.find("Text_attr_" + n)) t->setVisible(shown);
        if (auto t = layout.find("Text_attr_add_" + n)) t->setVisible(shown);
        if (!shown) continue;
        CardUtil::setText(layout.find("Text_attr_" + n), AccessoryItem::bonusLine(bonus[i]));
        // Must follow the setText above, because besides reads the width of the line as it is now.
        besides(layout, "Text_attr_" + n, "Text_attr_add_" + n,
                fmt::format("  ↑ +{}%", AccessoryItem::percentText(gain(bonus[i].attr))));
    }
}

}  // namespace PartPageHead
