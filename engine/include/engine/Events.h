#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Node;

struct Event {
    std::string name;  // as dispatched
    Json data;
};

// The event component: listeners by name, names matched without regard to case.
// Listeners may add or remove listeners during a dispatch; one removed during a
// dispatch is not called afterwards, one added is called from the next dispatch on.
class Events {
public:
    using Listener = std::function<void(const Event&)>;
    using Handle = uint64_t;

    Events() = default;
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    // An owner, when given, ties the listener to a node: once the node is gone
    // the listener is dropped without being called.
    Handle addEventListener(std::string_view name, Listener fn, std::weak_ptr<Node> owner = {});
    void removeEventListener(Handle handle);
    void removeEventListenersByEvent(std::string_view name);
    void removeAllEventListeners();
    bool hasEventListener(std::string_view name) const;
    size_t listenerCount() const;

    // Runs each listener guarded; returns how many were called. The data is
    // copied once into the event; listeners get it by reference.
    size_t dispatchEvent(std::string_view name, const Json& data = Json());
    // As above, taking the data over without a copy (a frame's whole tree).
    size_t dispatchEvent(std::string_view name, Json&& data);

private:
    struct Entry {
        Handle handle;
        std::string key;  // lower-cased name
        Listener fn;
        std::weak_ptr<Node> owner;
        bool hasOwner;
        bool alive = true;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    Handle next_ = 1;
    int dispatching_ = 0;
    static bool isLive(const Entry& e) { return e.alive && !(e.hasOwner && e.owner.expired()); }
    void sweep();
};

std::string toLowerAscii(std::string_view s);

}  // namespace engine
