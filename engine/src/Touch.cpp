/*
 * Routes touches and mouse-wheel steps to the listeners on nodes, topmost first. touchBegan offers
 * a touch down the list from listenersInOrder, and the listeners that claim it are kept in active_
 * under the touch's id. touchMoved, touchEnded and touchCancelled then go to those claimers
 * without searching the tree again. Handlers may change the tree, the listeners or active_, so the
 * loops run over lists of their own.
 */
#include "engine/Touch.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Guard.h"
#include "engine/Node.h"

namespace engine {

namespace {
// Draw order: children below zero, the node, the rest. Hidden subtrees are skipped.
void collect(const NodePtr& n, std::vector<NodePtr>& out) {
    if (!n->isVisible()) return;
    const auto& children = n->getChildren();
    size_t i = 0;
    // Relies on the children being sorted by local z-order, since this loop stops at the first
    // child that is not below zero.
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(children[i], out);
    if (auto& l = n->getTouchListener(); l && l->enabled) out.push_back(n);
    for (; i < children.size(); ++i) collect(children[i], out);
}
// A claimer hears the rest of its touch while it is in the running tree: a
// node removed during a frame lives on until the frame ends, but is done with.
bool hears(const NodePtr& node) { return node && node->isRunning(); }
}  // namespace

std::vector<NodePtr> TouchDispatcher::listenersInOrder() const {
    std::vector<NodePtr> out;
    auto& d = Director::getInstance();
    if (auto s = d.getRunningScene()) collect(s, out);
    // Collected after the scene, so the reversal puts the notification node's listeners ahead of
    // the scene's.
    if (auto n = d.getNotificationNode()) collect(n, out);
    std::reverse(out.begin(), out.end());
    return out;
}

TouchDispatcher::Active* TouchDispatcher::find(int id) {
    for (auto& a : active_) {
        if (a.touch.id == id) return &a;
    }
    return nullptr;
}

bool TouchDispatcher::isTracking(int id) const {
    return std::any_of(active_.begin(), active_.end(), [&](const Active& a) { return a.touch.id == id; });
}

void TouchDispatcher::touchBegan(int id, const Vec2& p) {
    // When an id begins again without an end, its earlier claimers are told before the id is used
    // anew.
    if (find(id)) touchCancelled(id);
    Active a;
    a.touch.id = id;
    a.touch.start = a.touch.location = a.touch.previous = p;
    // Snapshot: listeners may remove nodes while we go.
    auto order = listenersInOrder();
    for (auto& node : order) {
        auto listener = node->getTouchListener();
        if (!listener || !listener->enabled || !node->isRunning() || !node->isVisibleInTree()) continue;
        bool claimed = false;
        if (listener->onBegan) {
            // Copies: a callback may replace its own listener's functions.
            auto fn = listener->onBegan;
            runGuarded("touch began", [&] { claimed = fn(a.touch); });
        }
        if (claimed) {
            // Keeps the listener that claimed, so later calls go to it even if the node is given
            // another one.
            a.claims.push_back({node, listener});
            if (listener->swallow) break;
        }
    }
    // A touch that nobody claimed is not tracked, and its later moves and end find nothing.
    if (!a.claims.empty()) active_.push_back(std::move(a));
}

void TouchDispatcher::touchMoved(int id, const Vec2& p) {
    Active* a = find(id);
    if (!a) return;
    a->touch.previous = a->touch.location;
    a->touch.location = p;
    // Copies, because a handler may cancel this touch and so erase the entry that a points to.
    Touch t = a->touch;
    auto claims = a->claims;
    for (auto& c : claims) {
        auto node = c.node.lock();
        if (!hears(node)) continue;
        if (c.listener->onMoved) {
            auto fn = c.listener->onMoved;
            runGuarded("touch moved", [&] { fn(t); });
        }
        // Read after the handler: it may decide per move.
        if (c.listener->swallow) break;
    }
}

void TouchDispatcher::touchEnded(int id, const Vec2& p) {
    Active* a = find(id);
    if (!a) return;
    a->touch.previous = a->touch.location;
    a->touch.location = p;
    Touch t = a->touch;
    auto claims = std::move(a->claims);
    // Erased before the handlers run, so one that calls cancelAll or begins a touch with the same
    // id does not meet this entry.
    std::erase_if(active_, [&](const Active& x) { return x.touch.id == id; });
    // Below a claimer that swallows the end, the others are cancelled.
    bool swallowed = false;
    // touchBegan goes no further than a claimer that swallows, so there are claimers below one
    // only where swallow was switched on later.
    for (auto& c : claims) {
        auto node = c.node.lock();
        if (!hears(node)) continue;
        auto fn = swallowed ? c.listener->onCancelled : c.listener->onEnded;
        if (fn) runGuarded(swallowed ? "touch cancelled" : "touch ended", [&] { fn(t); });
        if (!swallowed && c.listener->swallow) swallowed = true;
    }
}

void TouchDispatcher::touchCancelled(int id) {
    Active* a = find(id);
    if (!a) return;
    Touch t = a->touch;
    auto claims = std::move(a->claims);
    std::erase_if(active_, [&](const Active& x) { return x.touch.id == id; });
    // Swallow plays no part here: a claimer does not keep the cancel from those below it.
    for (auto& c : claims) {
        auto node = c.node.lock();
        if (!hears(node) || !c.listener->onCancelled) continue;
        auto fn = c.listener->onCancelled;
        runGuarded("touch cancelled", [&] { fn(t); });
    }
}

// Makes no claims and ignores swallow; the first handler to return true ends the search.
bool TouchDispatcher::wheel(const Vec2& location, float steps) {
    if (!std::isfinite(steps) || steps == 0 || !std::isfinite(location.x) || !std::isfinite(location.y)) return false;
    auto order = listenersInOrder();
    for (auto& node : order) {
        auto listener = node->getTouchListener();
        if (!listener || !listener->enabled || !listener->onWheel || !node->isRunning() || !node->isVisibleInTree())
            continue;
        bool taken = false;
        auto fn = listener->onWheel;
        runGuarded("mouse wheel", [&] { taken = fn(location, steps); });
        if (taken) return true;
    }
    return false;
}

// The front is read anew each time, as touchCancelled erases its entry and handlers may change the
// list.
void TouchDispatcher::cancelAll() {
    while (!active_.empty()) touchCancelled(active_.front().touch.id);
}

}  // namespace engine
