/*
 * Keeps one registry of windows for the whole process, reached through reg(): a list of weak
 * references in opening order, a map of names and two sets of observers. OpenView adds an entry,
 * tells the open observers and hangs a hidden child on the window. When that child leaves the
 * scene, its listener calls CloseView, which drops the entry and tells the close observers.
 */
#include "app/views/public/ViewManager.h"

#include <algorithm>

namespace {

struct Registry {
    // A window opened twice stands here twice, and one CloseView takes out one of the two entries.
    std::vector<std::weak_ptr<engine::Node>> list;
    // Keyed by address; the weak reference tells a reused address from the window.
    std::map<const engine::Node*, std::pair<std::weak_ptr<engine::Node>, std::string>> names;
    std::map<std::string, ViewManager::Observer> openObservers;
    std::map<std::string, ViewManager::Observer> closeObservers;
};

Registry& reg() {
    static Registry r;
    return r;
}

// Drops entries whose windows are gone, so the list never grows with dead ones.
void prune() {
    auto& l = reg().list;
    l.erase(std::remove_if(l.begin(), l.end(), [](const auto& w) { return w.expired(); }), l.end());
    auto& names = reg().names;
    for (auto it = names.begin(); it != names.end();) {
        // erase returns the iterator after the removed entry, so the loop stays valid without a
        // separate increment.
        it = it->second.first.expired() ? names.erase(it) : std::next(it);
    }
}

// Observers may register or remove observers while they run: call a copy.
void notify(const std::map<std::string, ViewManager::Observer>& observers, const engine::NodePtr& view) {
    auto copy = observers;
    for (auto& [name, fn] : copy) {
        if (fn) fn(view);
    }
}

}  // namespace

void ViewManager::OpenView(const engine::NodePtr& view, bool autoClose, const std::string& name) {
    if (!view) return;
    prune();
    reg().list.push_back(view);
    if (!name.empty()) reg().names[view.get()] = {view, name};
    notify(reg().openObservers, view);
    if (!autoClose) return;
    auto watcher = engine::Node::create();
    watcher->setVisible(false);
    // The window owns the watcher and the watcher its listener, so a strong reference here would
    // keep the window alive through its own child.
    std::weak_ptr<engine::Node> weak = view;
    watcher->addNodeEventListener([weak](engine::NodeEvent ev) {
        if (ev != engine::NodeEvent::Exit) return;
        if (auto v = weak.lock()) CloseView(v);
    });
    view->addChild(watcher, 0, kWatcherName);
}

void ViewManager::CloseView(const engine::NodePtr& view) {
    if (!view) return;
    auto& l = reg().list;
    for (auto it = l.rbegin(); it != l.rend(); ++it) {
        if (it->lock() == view) {
            // A reverse iterator's base() lies one past its element, hence the step first: in A,
            // B, A the search stops at index 2, and std::next(it).base() is index 2 too.
            l.erase(std::next(it).base());
            break;
        }
    }
    // The name of a living window survives this, so a close observer can still ask MyNodeName for
    // it.
    prune();
    notify(reg().closeObservers, view);
}

bool ViewManager::isViewOpen(const engine::NodePtr& view) {
    if (!view) return false;
    for (auto& w : reg().list) {
        if (w.lock() == view) return true;
    }
    return false;
}

int ViewManager::getViewCount() {
    prune();
    return static_cast<int>(reg().list.size());
}

std::string ViewManager::MyNodeName(const engine::NodePtr& view) {
    auto it = reg().names.find(view.get());
    // The second test rejects a new window that sits at the address of a dead one.
    if (it == reg().names.end() || it->second.first.lock() != view) return {};
    return it->second.second;
}

std::vector<engine::NodePtr> ViewManager::views() {
    std::vector<engine::NodePtr> out;
    for (auto& w : reg().list) {
        if (auto v = w.lock()) out.push_back(v);
    }
    return out;
}

void ViewManager::registerOpenFunction(const std::string& name, Observer fn) {
    if (name.empty() || !fn) return;
    reg().openObservers[name] = std::move(fn);
}

void ViewManager::removeOpenFunctionByName(const std::string& name) { reg().openObservers.erase(name); }

void ViewManager::registerCloseFunction(const std::string& name, Observer fn) {
    if (name.empty() || !fn) return;
    reg().closeObservers[name] = std::move(fn);
}

void ViewManager::removeCloseFunctionByName(const std::string& name) { reg().closeObservers.erase(name); }

// Watchers on living windows stay attached; their exit still calls CloseView, which then reaches
// the observers registered by that time.
void ViewManager::reset() { reg() = Registry{}; }
