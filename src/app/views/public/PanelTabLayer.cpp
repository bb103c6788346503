/*
 * Builds a window frame with an optional tab bar and runs its tabs, badges, locks and closing. Tab
 * numbers count from 1 in the methods, while _Tabs counts from 0. initPanel comes first, since the
 * other methods work on what it finds in the layout; a tap on a tab then leads to setTabSelect,
 * which runs the function registered for that number. Closing either hides the window or runs the
 * close function and slides it away.
 */
#include "app/views/public/PanelTabLayer.h"

#include "app/views/kit/ViewGlobals.h"
#include "app/cfg/CommonColorCfg.h"
#include "app/views/kit/CityView.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "app/views/guide/AssistantGuide.h"
#include "app/views/guide/NoviceGuide.h"
#include "engine/Button.h"
#include "engine/ImageView.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Text.h"

namespace {

PanelTabLayer::CityRefresh& cityRefresh() {
    // Held in a function so that it exists from the first call on, whatever the order of static
    // initialisation.
    static PanelTabLayer::CityRefresh refresh;
    return refresh;
}

// The small widget templates; the include list loads them, a window opened
// before (a dev scene, a test) reads the sheet itself.
engine::NodePtr littleUi() {
    // The shared sheet wins whenever it is set. Otherwise a private copy is loaded once and kept,
    // and a failed load is tried again on the next call.
    if (gLittleUi) return gLittleUi;
    static engine::NodePtr own;
    if (!own) own = engine::LayoutLoader::load(kLittleUiLayout).root;
    return own;
}

engine::NodePtr cloneTemplate(const char* name) {
    auto sheet = littleUi();
    auto tmpl = sheet ? engine::LayoutLoader::find(sheet, name, kLittleUiLayout) : nullptr;
    // An empty node stands in for a missing template, so callers can position and attach the
    // result without a null test.
    if (!tmpl) return engine::Node::create();
    auto copy = tmpl->clone();
    copy->setVisible(true);
    return copy;
}

}  // namespace

std::weak_ptr<PanelTabLayer> PanelTabLayer::__CurView;

void PanelTabLayer::setCityRefresh(CityRefresh refresh) { cityRefresh() = std::move(refresh); }

const char* PanelTabLayer::layoutFor(size_t tabCount) {
    if (tabCount == 0) return kLayoutNoTabs;
    if (tabCount == 2) return kLayout2Tabs;
    // One tab also takes the three-tab layout; initPanel hides the buttons that have no title.
    return kLayout3Tabs;
}

void PanelTabLayer::initPanel(const engine::NodePtr& parent, const Data& data, bool unDestroy) {
    // The newest window built becomes the current one. This needs the object to be owned by a
    // shared_ptr already.
    __CurView = std::static_pointer_cast<PanelTabLayer>(shared_from_this());
    const size_t count = data.tabs ? data.tabs->size() : 0;
    layout_ = engine::LayoutLoader::load(layoutFor(count));
    _parent = parent;
    un_destroy = unDestroy;
    if (!layout_) {
        engine::log("PanelTabLayer: window layout missing, showing an empty window");
        return;
    }
    engine::NodePtr frame = layout_.root;
    if (count > 0) {
        const char* bar = count == 2 ? "ProjectNode_3" : "ProjectNode_2";
        auto tabBar = layout_.find(bar);
        // In the tabbed layouts the title and close button sit in a nested frame; without tabs
        // they are looked up from the root.
        frame = layout_.find("ProjectNode_1");
        if (tabBar) {
            const int buttons = count == 2 ? 2 : 3;
            for (int i = 1; i <= buttons; ++i) {
                auto tab =
                    engine::LayoutLoader::find<engine::Button>(tabBar, "tab" + std::to_string(i), layoutFor(count));
                if (tab) _Tabs.push_back(tab);
            }
            Imageback = engine::LayoutLoader::find<engine::ImageView>(tabBar, "Image_1", layoutFor(count));
        }
    }
    if (!frame) frame = layout_.root;
    title_ = engine::LayoutLoader::find<engine::Text>(frame, "text_title", layout_.path);
    setTitle(data.title);

    // The buttons belong to this window, so a strong capture in their handlers would keep it alive
    // for good.
    std::weak_ptr<PanelTabLayer> weak = __CurView;
    for (size_t k = 0; k < _Tabs.size(); ++k) {
        const int i = static_cast<int>(k) + 1;
        auto& tab = _Tabs[k];
        Badge badge;
        badge.node = cloneTemplate("Image_7");
        badge.number = std::dynamic_pointer_cast<engine::Text>(engine::LayoutLoader::lookup(badge.node, "Text_num"));
        // A badge without a text of its own gets one in its centre, so the count has somewhere to
        // appear.
        if (!badge.number) {
            badge.number = engine::Text::create("", "", 18);
            badge.number->setPosition(
                {badge.node->getContentSize().width / 2, badge.node->getContentSize().height / 2});
            badge.node->addChild(badge.number, 1, "Text_num");
        }
        const auto size = tab->getContentSize();
        // The badge goes to the tab's right edge, 5 units below its top.
        badge.node->setPosition({size.width, size.height - 5});
        tab->addChild(badge.node, 10, "warning");
        _warning_count[i] = badge;
        // With one title on three buttons, the first stays visible and the second and third are
        // hidden.
        if (k >= count) {
            tab->setVisible(false);
            continue;
        }
        tab->setVisible(true);
        tab->setTitleText((*data.tabs)[k]);
        DialogUtil::onTouchEnded(tab, [weak, i] {
            if (auto self = weak.lock()) self->setTabSelect(i);
        });
    }
    if (auto closeBtn = engine::LayoutLoader::find<engine::Button>(frame, "btn_close", layout_.path)) {
        DialogUtil::onTouchEnded(closeBtn, [weak] {
            if (auto self = weak.lock()) self->close();
        });
    }
    addChild(layout_.root);
    // Starting at zero hides every badge until a count above zero is set.
    for (size_t k = 0; k < _Tabs.size(); ++k) setWarningCount(static_cast<int>(k) + 1, 0);
    // Any tabbed window built ends an assistant step waiting for one.
    AssistantGuide::complete(kGuideAction, "0");
}

std::shared_ptr<engine::Button> PanelTabLayer::tabAt(int index) const {
    // Returns null for numbers outside 1 to the tab count, so setLocked ignores them.
    if (index < 1 || index > static_cast<int>(_Tabs.size())) return nullptr;
    return _Tabs[index - 1];
}

void PanelTabLayer::setTitle(std::string_view text) {
    if (title_) title_->setString(text);
}

void PanelTabLayer::registerTabEvent(int index, TabFn fn) { _tab_events[index] = std::move(fn); }

void PanelTabLayer::registerCloseEvent(CloseFn fn) { closeFn_ = std::move(fn); }

void PanelTabLayer::setTabSelect(int index) {
    for (size_t k = 0; k < _Tabs.size(); ++k) {
        // The current tab is disabled, so tapping it again does not rerun its function. A number
        // that matches no tab leaves them all enabled.
        const bool current = static_cast<int>(k) + 1 == index;
        auto& tab = _Tabs[k];
        tab->setBright(!current);
        tab->setEnabled(!current);
        tab->setTouchEnabled(!current);
        tab->setTitleColor(CommonColor::White);
    }
    // Copy: the function may register another in its place.
    auto it = _tab_events.find(index);
    if (it != _tab_events.end() && it->second) {
        auto fn = it->second;
        fn();
    }
    // Reported after the tab's function has run, so a guide step sees the content already
    // switched; tab 2 reports lab2.
    NoviceGuide::complete(kGuideAction, "lab" + std::to_string(index), ptr());
}

void PanelTabLayer::setWarningCount(int index, int count) {
    auto it = _warning_count.find(index);
    if (it == _warning_count.end()) return;
    auto& badge = it->second;
    badge.count = count;
    if (badge.number) badge.number->setString(std::to_string(count));
    // The stored count may fall below zero through addWarningCount; the badge shows only above
    // zero.
    if (badge.node) badge.node->setVisible(count > 0);
}

void PanelTabLayer::addWarningCount(int index, int amount) { setWarningCount(index, getWarningCount(index) + amount); }

int PanelTabLayer::getWarningCount(int index) const {
    auto it = _warning_count.find(index);
    return it == _warning_count.end() ? 0 : it->second.count;
}

void PanelTabLayer::setContentHeight(float height) {
    // Only tabbed layouts supply this image, so a window without tabs ignores the call.
    if (!Imageback) return;
    Imageback->setContentSize({Imageback->getContentSize().width, height});
}

// Repeating the same state changes nothing, so a tab never gets two lock pictures. The lock is a
// picture and a table entry; the tab's touch setting is left alone, and isLocked answers from the
// table.
void PanelTabLayer::setLocked(int index, bool locked) {
    auto tab = tabAt(index);
    if (!tab) return;
    auto it = _LabLockedTable.find(index);
    const bool has = it != _LabLockedTable.end();
    if (locked && !has) {
        auto lock = cloneTemplate("Image_11");
        lock->setPosition({0, tab->getContentSize().height / 2});
        lock->setScale(0.8f);
        tab->addChild(lock, 11, "lock");
        _LabLockedTable[index] = lock;
    } else if (!locked && has) {
        it->second->removeFromParent();
        _LabLockedTable.erase(it);
    }
}

bool PanelTabLayer::isLocked(int index) const { return _LabLockedTable.count(index) > 0; }

void PanelTabLayer::close() {
    auto self = shared_from_this();  // the close function may drop the last other reference
    if (auto city = gWorldScene.lock(); city && cityRefresh()) cityRefresh()(city);
    // A window kept for reuse is only hidden: it stays under its parent and its close function
    // does not run.
    if (un_destroy) {
        setVisible(false);
    } else {
        _destroy();
    }
    NoviceGuide::complete(kGuideAction, "close", self);
}

void PanelTabLayer::_destroy() {
    auto self = shared_from_this();
    if (closeFn_) {
        // Called through a copy, so the function may register another in its place. Its argument
        // is null if the parent is already gone.
        auto fn = closeFn_;
        fn(_parent.lock());
    }
    std::weak_ptr<engine::Node> weak = self;
    // The node leaves its parent only when the slide has ended; the weak capture allows for it
    // being destroyed before that.
    NodeTranslator::transDown(self, [weak] {
        if (auto v = weak.lock()) v->removeFromParent();
    });
}
