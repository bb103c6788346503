/*
 * Shows a menu of captions in rows and turns a tap on an item into the next menu or the start of a
 * walkthrough. open() stores the parent, the type and the record before init(), because fill()
 * reads them to choose its captions. Item taps go to choose(), which, like returnBack(), hands its
 * follow-up to close() so that it runs after this menu has been removed. The parent is held
 * weakly, and follow-ups that need it do nothing once it is gone.
 */
#include "app/views/guide/AssistantView.h"

#include <algorithm>

#include "app/cfg/StringRes.h"
#include "app/data/AssistantData.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/guide/AssistantGuide.h"
#include "engine/Button.h"
#include "engine/Layout.h"
#include "engine/ListView.h"
#include "engine/Log.h"
#include "engine/Text.h"

std::shared_ptr<AssistantView> AssistantView::open(const engine::NodePtr& parent, const std::string& title, int type,
                                                   std::vector<int> record) {
    if (!parent) {
        engine::log("AssistantView: open without a parent");
        return nullptr;
    }
    // The view must be owned by a shared pointer before init() runs, because init() and fill()
    // call shared_from_this().
    std::shared_ptr<AssistantView> view(new AssistantView());
    view->parent_ = parent;
    view->type_ = type;
    view->record_ = std::move(record);
    view->init(title);
    parent->addChild(view);
    return view;
}

void AssistantView::init(const std::string& title) {
    setName("AssistantView");
    layout_ = engine::LayoutLoader::load(kLayout);
    if (!layout_) {
        engine::log("AssistantView: the menu's layout did not load");
        // The view is still added to the parent by open(), only without content; close() then
        // finds no panel and removes it directly.
        return;
    }
    addChild(layout_.root);
    if (auto text = layout_.find<engine::Text>("text_title")) {
        text->setString(title.empty() ? StringRes::text("little_assistant") : title);
    }
    // The click handlers hold the view weakly, since they are stored on its own child nodes and a
    // strong reference would keep the menu alive for good.
    std::weak_ptr<AssistantView> weak = std::static_pointer_cast<AssistantView>(shared_from_this());
    DialogUtil::addClickEvent(layout_.find("icon_women"), [weak] {
        if (auto v = weak.lock()) v->returnBack();
    });
    // A tap on the mask around the panel closes; the panel takes its own taps.
    DialogUtil::addClickEvent(layout_.find("panel_mask"), [weak] {
        if (auto v = weak.lock()) v->close();
    });
    // Without this, taps on the panel could reach the mask and close the menu.
    if (auto panel = layout_.find<engine::Widget>("panel_bg")) panel->setTouchEnabled(true);
    fill();
    if (auto panel = layout_.find("panel_bg")) NodeTranslator::transZoomOut(panel);
}

void AssistantView::fill() {
    auto list = layout_.find<engine::ListView>("ListView_1");
    auto model = layout_.find<engine::Widget>("btn_01");
    if (!list || !model) {
        engine::log("AssistantView: the menu's list or item is missing");
        return;
    }
    // The item from the layout serves only as a template; the local pointer keeps it alive for
    // cloning after it leaves the tree.
    model->removeFromParent();
    std::vector<std::string> captions;
    if (type_ == kTopics) {
        for (const auto& topic : assistantdata::rows()) captions.push_back(StringRes::text(topic.name));
    } else {
        for (int id : record_) {
            const auto* step = assistantstepdata::get(id);
            // An unknown step id gets an empty caption instead of being skipped, so that the
            // position of a caption stays equal to its index in record_.
            captions.push_back(step ? StringRes::text(step->name) : std::string());
        }
    }
    const engine::Size cell = model->getContentSize();
    const float width = list->getContentSize().width;
    // The free width is shared among the columns, with half a gap at either edge. A list 600 wide
    // with cells of 180 gives a gap of 20 and item centres at 100, 300 and 500. Cells too wide for
    // the list give a gap of 0.
    const float gap = std::max(0.0f, (width - cell.width * kPerRow) / kPerRow);
    std::weak_ptr<AssistantView> weak = std::static_pointer_cast<AssistantView>(shared_from_this());
    for (size_t i = 0; i < captions.size(); i += kPerRow) {
        auto row = engine::Layout::create();
        row->setContentSize({width, cell.height + 10});
        // The last row may be short: with 7 captions the third row starts at index 6 and holds one
        // item, placed in the first column.
        for (size_t k = i; k < std::min(captions.size(), i + kPerRow); ++k) {
            auto item = std::dynamic_pointer_cast<engine::Widget>(model->clone());
            if (!item) continue;
            item->setName("btn_" + std::to_string(k + 1));
            if (auto button = std::dynamic_pointer_cast<engine::Button>(item)) button->setTitleText(captions[k]);
            if (auto text = std::dynamic_pointer_cast<engine::Text>(item->seekNodeByName("text_name"))) {
                text->setString(captions[k]);
            }
            const float column = static_cast<float>(k - i);
            item->setAnchorPoint({0.5f, 0.5f});
            item->setPosition({gap / 2 + cell.width / 2 + column * (cell.width + gap), (cell.height + 10) / 2});
            // The index k counts over the whole menu, not within the row, and choose() uses it
            // directly on the topics or on record_.
            DialogUtil::addClickEvent(item, [weak, k] {
                if (auto v = weak.lock()) v->choose(k);
            });
            row->addChild(item);
            items_.push_back(item);
        }
        list->pushBackCustomItem(row);
    }
}

void AssistantView::choose(size_t index) {
    if (type_ == kTopics) {
        const auto& topics = assistantdata::rows();
        if (index >= topics.size()) return;
        // The topic and the parent are copied because the callback runs when this view may already
        // be destroyed.
        const auto topic = topics[index];
        auto parent = parent_;
        close([parent, topic] {
            if (auto p = parent.lock()) AssistantView::open(p, StringRes::text(topic.name), kWalkthroughs, topic.events);
        });
        return;
    }
    if (index >= record_.size()) return;
    const int id = record_[index];
    // The walkthrough starts only after the menu has gone; the id is captured by value for the
    // same reason as the topic above.
    close([id] { AssistantGuide::handle(id); });
}

void AssistantView::returnBack() {
    if (type_ != kWalkthroughs) {
        close();
        return;
    }
    auto parent = parent_;
    close([parent] {
        if (auto p = parent.lock()) AssistantView::open(p, "", kTopics);
    });
}

void AssistantView::close(std::function<void()> callback) {
    // A second call during the shrinking is ignored together with its callback, so a double tap on
    // an item cannot open two menus.
    if (closing_) return;
    closing_ = true;
    std::weak_ptr<engine::Node> weak = shared_from_this();
    // The removal comes before the callback, which may add another menu to the same parent. The
    // callback runs even if the view has already been destroyed.
    auto finish = [weak, callback = std::move(callback)] {
        if (auto v = weak.lock()) v->removeFromParent();
        if (callback) callback();
    };
    auto panel = layout_ ? layout_.find("panel_bg") : nullptr;
    // With no panel to animate, the menu is removed and the callback runs before close() returns.
    if (!panel) {
        finish();
        return;
    }
    NodeTranslator::transZoomIn(panel, std::move(finish));
}
