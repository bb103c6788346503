/*
 * Builds a tabbed help window from a loaded layout whose tab, heading and text nodes serve as
 * templates to clone. init makes one tab and one content list for each gHelp row, then selects the
 * first. A tab touch goes to select, which hides the old list and moves the mark, and on to
 * showDes, which fills a list on its first showing. Tabs and lists are matched by position, with
 * categories counted from 1 and vectors from 0.
 */
#include "app/views/help/Help.h"

#include "app/cfg/StringRes.h"
#include "app/data/gHelp.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/help/DescriptHelpCfg.h"
#include "app/views/public/SpecialView.h"
#include "app/views/public/ViewManager.h"
#include "engine/ImageView.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

// A null scene makes create return null, so the scene is not used after that check.
void Help::show(const engine::NodePtr& scene) {
    auto window = create(scene);
    if (!window) return;
    scene->addChild(window);
    ViewManager::OpenView(window);
    NodeTranslator::transUp(window);
}

std::shared_ptr<Help> Help::create(const engine::NodePtr& parent) {
    if (!parent) {
        engine::log("Help: no parent for the window");
        return nullptr;
    }
    std::shared_ptr<Help> window(new Help());
    // Called after the shared pointer exists, because init uses shared_from_this, which does not
    // work from a constructor.
    window->init();
    return window;
}

void Help::init() {
    setName("Help");
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        engine::log("Help: the window's layout did not load");
        return;
    }
    addChild(layout_.root);
    if (auto title = layout_.find<engine::Text>("text_title")) title->setString(StringRes::text("help_doc"));
    // The touch handlers sit on nodes this window holds, so a strong pointer in them would form a
    // cycle and keep the window alive after its removal.
    std::weak_ptr<Help> weak = std::static_pointer_cast<Help>(shared_from_this());
    DialogUtil::onTouchEnded(layout_.find("btn_close"), [weak] {
        if (auto v = weak.lock()) v->close();
    });
    auto tabList = layout_.find<engine::ListView>("listview_icon");
    auto tabModel = layout_.find<engine::Widget>("panel_bg");
    auto content = layout_.find<engine::ListView>("listview_content");
    heading_ = layout_.find("Panel_fadebg");
    text_ = layout_.find("text_infos");
    if (!tabList || !tabModel || !content || !heading_ || !text_) {
        engine::log("Help: the window's lists or templates are missing");
        return;
    }
    // Templates leave the tree so that they are not drawn themselves. heading_ and text_ stay in
    // members because showDes clones them later; the tab model is needed only in this loop.
    tabModel->removeFromParent();
    heading_->removeFromParent();
    text_->removeFromParent();
    content->setVisible(false);
    const auto& rows = gHelp::rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        auto tab = std::dynamic_pointer_cast<engine::Widget>(tabModel->clone());
        if (!tab) continue;
        tab->setName("tab_" + std::to_string(rows[i].id));
        if (auto mark = tab->seekNodeByName("panel_tab_point")) mark->setVisible(false);
        if (auto icon = std::dynamic_pointer_cast<engine::ImageView>(tab->seekNodeByName("icon-fortune"))) {
            icon->loadTexture(rows[i].icon);
        }
        // Tabs are numbered from 1, so row 0 answers to select(1).
        const int number = static_cast<int>(i) + 1;
        DialogUtil::onTouchEnded(tab, [weak, number] {
            if (auto v = weak.lock()) v->select(number);
        });
        tabList->pushBackCustomItem(tab);
        tabs_.push_back(tab);
        if (i == 0) {
            // The layout's own list serves the first category; the others get hidden copies beside
            // it.
            lists_.push_back(content);
        } else {
            auto copy = std::dynamic_pointer_cast<engine::ListView>(content->clone());
            if (!copy) continue;
            // showDes fills only an empty list, so items carried over by the clone would keep this
            // category from getting its own texts.
            copy->removeAllItems();
            copy->setVisible(false);
            copy->setName("listview_content_" + std::to_string(number));
            content->getParent()->addChild(copy);
            lists_.push_back(copy);
        }
    }
    // shown_ is still 0 here, so the call passes the check for a repeated tab. With no rows there
    // are no tabs, and it does nothing.
    select(1);
}

// With three tabs, 1 to 3 are accepted; 0 and 4 are ignored, as is the tab already shown. A shown_
// of 0 means that nothing has been shown yet and there is nothing to hide.
void Help::select(int tab) {
    if (tab == shown_ || tab < 1 || tab > static_cast<int>(tabs_.size())) return;
    if (shown_ > 0) {
        if (static_cast<size_t>(shown_) <= lists_.size()) lists_[shown_ - 1]->setVisible(false);
        if (auto mark = tabs_[shown_ - 1]->seekNodeByName("panel_tab_point")) mark->setVisible(false);
    }
    if (auto mark = tabs_[tab - 1]->seekNodeByName("panel_tab_point")) mark->setVisible(true);
    shown_ = tab;
    showDes(tab);
}

void Help::showDes(int category) {
    if (category < 1 || static_cast<size_t>(category) > lists_.size()) return;
    const auto& list = lists_[category - 1];
    list->setVisible(true);
    // A list filled earlier is only made visible again. The jump to the top below therefore
    // happens on the first filling alone.
    if (list->getItemCount() > 0) return;
    const auto& rows = gHelp::rows();
    if (static_cast<size_t>(category) > rows.size()) return;
    for (const auto& [headingKey, label] : gHelp::entries(rows[category - 1].content)) {
        // Each entry needs its own pair of clones, since a node can have only one parent. If
        // either clone fails, the entry is left out whole, so no heading stands without its text.
        auto heading = std::dynamic_pointer_cast<engine::Widget>(heading_->clone());
        auto text = std::dynamic_pointer_cast<engine::Widget>(text_->clone());
        if (!heading || !text) continue;
        if (auto faq = std::dynamic_pointer_cast<engine::Text>(heading->seekNodeByName("text_faq"))) {
            faq->setString(StringRes::text(headingKey));
        }
        heading->setPosition({0, 0});
        text->setPosition({0, 0});
        // An unknown label yields an empty description without an interval, hence the fallback to
        // 0; its heading is still listed.
        const RichDescript descript = DescriptHelpCfg::find(label);
        SpecialView::addRichText(text, descript, descript.interval.value_or(0));
        list->pushBackCustomItem(heading);
        list->pushBackCustomItem(text);
    }
    list->jumpToTop();
}

// The flag is never cleared, so further touches during the slide do not start a second one.
void Help::close() {
    if (closing_) return;
    closing_ = true;
    // Held weakly because the window may be gone, for example with its scene, before the slide
    // ends.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    NodeTranslator::transDown(shared_from_this(), [weak] {
        if (auto v = weak.lock()) v->removeFromParent();
    });
}
