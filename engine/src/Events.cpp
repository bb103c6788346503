/*
 * Keeps a list of named listeners and calls the matching ones when an event is dispatched. Names
 * match without regard to ASCII case, because both sides are lowercased into a key. Removal just
 * clears an entry's alive flag; sweep() erases dead entries once no dispatch is running, so
 * listeners may add, remove or dispatch from inside a call.
 */
#include "engine/Events.h"

#include <algorithm>

#include "engine/Guard.h"

namespace engine {

std::string toLowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

namespace {
// Whether a weak pointer was ever given a node (it may be gone by now).
bool refersToSomething(const std::weak_ptr<Node>& w) {
    const std::weak_ptr<Node> none;
    return w.owner_before(none) || none.owner_before(w);
}
}  // namespace

Events::Handle Events::addEventListener(std::string_view name, Listener fn, std::weak_ptr<Node> owner) {
    // An owner already gone still counts: the listener is dropped uncalled.
    bool hasOwner = refersToSomething(owner);
    auto e = std::make_shared<Entry>(Entry{next_++, toLowerAscii(name), std::move(fn), std::move(owner), hasOwner});
    entries_.push_back(e);
    return e->handle;
}

void Events::removeEventListener(Handle handle) {
    for (auto& e : entries_) {
        if (e->handle == handle) e->alive = false;
    }
    sweep();
}

void Events::removeEventListenersByEvent(std::string_view name) {
    std::string key = toLowerAscii(name);
    for (auto& e : entries_) {
        if (e->key == key) e->alive = false;
    }
    sweep();
}

void Events::removeAllEventListeners() {
    for (auto& e : entries_) e->alive = false;
    sweep();
}

bool Events::hasEventListener(std::string_view name) const {
    std::string key = toLowerAscii(name);
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return isLive(*e) && e->key == key; });
}

size_t Events::listenerCount() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return isLive(*e); }));
}

// The explicit copy selects the overload below; passing data on as it is would call this one
// again.
size_t Events::dispatchEvent(std::string_view name, const Json& data) { return dispatchEvent(name, Json(data)); }

size_t Events::dispatchEvent(std::string_view name, Json&& data) {
    std::string key = toLowerAscii(name);
    // Listeners added during the dispatch are not in the snapshot and wait for the next one. Those
    // removed meanwhile are still in it but are skipped by the alive test.
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (auto& e : entries_) {
        if (e->alive && e->key == key) snapshot.push_back(e);
    }
    // Listeners get the name as the caller spelled it, not the lowercased key.
    Event ev{std::string(name), std::move(data)};
    size_t called = 0;
    ++dispatching_;
    for (auto& e : snapshot) {
        if (!e->alive) continue;
        if (e->hasOwner && e->owner.expired()) {
            e->alive = false;
            continue;
        }
        ++called;
        // Keep the function alive even if the listener removes itself.
        Listener fn = e->fn;
        runGuarded("event " + key, [&] { fn(ev); });
    }
    --dispatching_;
    sweep();
    return called;
}

// With nested dispatches the count stays above zero until the outermost one ends, and that one
// does the erasing.
void Events::sweep() {
    if (dispatching_ > 0) return;
    std::erase_if(entries_, [](const auto& e) { return !e->alive; });
}

}  // namespace engine
