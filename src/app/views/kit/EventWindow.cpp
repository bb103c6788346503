/*
 * Controls the life of event windows: building the panel, closing once, and cutting off replies
 * and pushes that come too late. A side list, keyed by weak pointers, records for a window whether
 * it has closed and which pushes it listens to. Both close and markClosed set that flag and drop
 * the pushes, and isClosed is the test that handles, push handlers and the close button go
 * through. Leaving for another screen marks and removes the whole hub at once, skipping slide and
 * reload.
 */
#include "app/views/kit/EventWindow.h"

#include <set>
#include <vector>

#include "app/cfg/StringRes.h"
#include "app/util/ScreenHooks.h"
#include "app/views/kit/CommonWidgets.h"
#include "app/views/kit/DialogUtil.h"
#include "app/views/kit/NodeTranslator.h"
#include "engine/Button.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Text.h"

namespace EventWindow {

namespace {

// What close() keeps of a window: that it has run, and the pushes to drop.
// Kept beside the window, not on it, so its own data stays free.
struct Closing {
    std::weak_ptr<engine::Node> window;
    bool closed = false;
    std::set<std::string> pushes;
};

std::vector<Closing>& marks() {
    static std::vector<Closing> list;
    return list;
}

Closing* closingOf(const engine::Node* node) {
    auto& list = marks();
    // Pruning during lookup is the list's only cleanup. Comparing through lock() means a new node
    // at a reused address cannot inherit an old window's mark.
    std::erase_if(list, [](const Closing& c) { return c.window.expired(); });
    for (Closing& c : list) {
        if (c.window.lock().get() == node) return &c;
    }
    return nullptr;
}

Closing& ensureClosing(engine::Node* node) {
    if (auto c = closingOf(node)) return *c;
    // The node must already be owned by a shared_ptr for shared_from_this to work. The reference
    // returned is good only until the list is next pruned or extended.
    marks().push_back(Closing{node->shared_from_this(), false, {}});
    return marks().back();
}

void dropPushes(engine::Node* node) {
    if (auto c = closingOf(node)) {
        for (const auto& name : c->pushes) Connect::unregister(name);
        c->pushes.clear();
    }
}

}  // namespace

std::shared_ptr<engine::Node> hubOf(const engine::NodePtr& node) {
    for (engine::Node* n = node.get(); n; n = n->getParent()) {
        if (dynamic_cast<Hub*>(n)) return n->shared_from_this();
    }
    return nullptr;
}

void reloadHub(const engine::NodePtr& parent) {
    auto hub = hubOf(parent);
    // A hub already closing is left alone, so a child window that finishes late does not trigger
    // another fetch.
    if (!hub || isClosed(hub.get())) return;
    if (auto h = dynamic_cast<Hub*>(hub.get())) h->getActivityList();
}

void removeHubThenGo(const engine::NodePtr& from, Fn go) {
    if (auto hub = hubOf(from)) {
        markClosed(hub);
        hub->removeFromParent();
    }
    if (go) go();
}

void leaveAfterJump(const engine::NodePtr& window) {
    if (!window) return;
    if (hubOf(window)) {
        removeHubThenGo(window, {});
        return;
    }
    markClosed(window);
    window->removeFromParent();
}

bool isClosed(const engine::Node* window) {
    if (!window) return true;
    if (auto c = closingOf(window); c && c->closed) return true;
    // A window that is built but not yet added to a parent also counts as closed, so replies
    // arriving before show() are dropped.
    if (window->getParent()) return false;
    // A scene has no parent: it is open while it runs.
    const auto running = engine::Director::getInstance().getRunningScene();
    return !running || running.get() != window;
}

void close(const engine::NodePtr& window, CloseStyle style) {
    if (!window) return;
    Closing& c = ensureClosing(window.get());
    if (c.closed) return;
    // Set before the slide starts, so a second tap during it returns above. The reference c must
    // not be used after dropPushes, whose lookup prunes the list and can move its elements.
    c.closed = true;
    dropPushes(window.get());
    // The parent is taken now because the window has none once removed, and finish holds it
    // strongly so that it outlives the slide.
    engine::NodePtr parent = window->getParent() ? window->getParent()->shared_from_this() : nullptr;
    std::weak_ptr<engine::Node> weak = window;
    auto finish = [weak, parent, style] {
        if (auto w = weak.lock()) w->removeFromParent();
        // The reload follows the removal and still looks for a hub from the saved parent upwards.
        if (style.reloadHub) reloadHub(parent);
    };
    if (style.slide) {
        NodeTranslator::transDown(window, finish);
    } else {
        finish();
    }
}

void markClosed(const engine::NodePtr& window) {
    if (!window) return;
    ensureClosing(window.get()).closed = true;
    dropPushes(window.get());
}

void listen(const engine::NodePtr& window, const std::string& push, Connect::PushHandler handler) {
    if (!window) return;
    ensureClosing(window.get()).pushes.insert(push);
    // A weak pointer keeps the registration from holding the window alive. The test inside also
    // covers a window that left its parent without close() being called.
    std::weak_ptr<engine::Node> weak = window;
    Connect::register_(push, [weak, handler = std::move(handler)](const Json& data, int code) {
        auto w = weak.lock();
        if (!w || isClosed(w.get())) return;
        if (handler) handler(data, code);
    });
}

void withGold(long long price, Fn fn) { DialogUtil::buy2(price, std::move(fn)); }

void setClaimButton(const std::shared_ptr<engine::Button>& button, int64_t state, Fn claim) {
    if (!button) return;
    const char* caption = "act_not_yet";
    bool bright = false;
    Fn action;
    switch (state) {
        case kClaimable:
            caption = "act_claim";
            bright = true;
            action = std::move(claim);
            break;
        case kClaimed:
            caption = "act_claimed";
            break;
        case kNotEntitled:
            caption = "act_not_entitled";
            bright = true;
            action = [] { ScreenHooks::dialogs()->toast(StringRes::text("new_server_combat1")); };
            break;
        default:
            break;
    }
    Common::setButtonEnabled(button, bright);
    button->setTitleText(StringRes::text(caption));
    // onTouchEnded leaves the touch setting made just above alone, whereas addClickEvent would
    // turn touches back on for a disabled button. Wiring on each call also replaces the action of
    // the previous state.
    DialogUtil::onTouchEnded(button, [action] {
        if (action) action();
    });
}

void Window::closeWindow() { close(shared_from_this(), style_); }

bool Window::initPanel(std::string_view title, CloseStyle style) {
    style_ = style;
    panel_ = engine::LayoutLoader::load(kLargePanel);
    if (!panel_) {
        engine::logf("EventWindow: no layout {}; the window is not built", kLargePanel);
        return false;
    }
    addChild(panel_.root);
    title_ = panel_.find<engine::Text>("text_title");
    if (title_) title_->setString(std::string(title));
    // This needs the window to be owned by a shared_ptr already, so initPanel cannot be called
    // from a constructor. The weak pointer avoids a cycle, since the button belongs to the window.
    std::weak_ptr<engine::Node> weak = shared_from_this();
    DialogUtil::onTouchEnded(panel_.find("btn_close"), [weak] {
        auto self = std::dynamic_pointer_cast<Window>(weak.lock());
        if (self && !isClosed(self.get())) self->closeWindow();
    });
    return true;
}

void Window::show(const engine::NodePtr& parent, const std::shared_ptr<Window>& window, bool slide) {
    if (!parent || !window) return;
    parent->addChild(window);
    if (slide) NodeTranslator::transUp(window);
}

}  // namespace EventWindow
