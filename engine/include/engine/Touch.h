#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Node;

struct Touch {
    int id = 0;
    Vec2 start;     // where it began, design coordinates (y up)
    Vec2 location;  // where it is now
    Vec2 previous;
};

// Attached to a node with Node::setTouchListener. The dispatcher offers a new
// touch to the listeners of visible nodes in the running scene and the
// notification node, topmost drawn first; a listener claims the touch by
// returning true from onBegan and, when it swallows, nothing below sees it.
// `swallow` is read again after each onMoved and onEnded, so a listener may
// decide per phase: a swallowed move goes no further down the claimers, and
// below a swallowed end the other claimers get onCancelled instead.
struct TouchListener {
    bool enabled = true;
    bool swallow = false;
    std::function<bool(Touch&)> onBegan;
    std::function<void(Touch&)> onMoved;
    std::function<void(Touch&)> onEnded;
    std::function<void(Touch&)> onCancelled;
    // A mouse wheel turned over `location` (design coordinates) by `steps`
    // notches, positive away from the user. True when the listener used the
    // turn or lies over the point and blocks what is below; the wheel then
    // goes no further. Listeners without it are passed over.
    std::function<bool(const Vec2& location, float steps)> onWheel;
};

class TouchDispatcher {
public:
    void touchBegan(int id, const Vec2& p);
    void touchMoved(int id, const Vec2& p);
    void touchEnded(int id, const Vec2& p);
    void touchCancelled(int id);
    void cancelAll();
    bool isTracking(int id) const;
    // Offers a wheel turn to the listeners topmost first (as a new touch is
    // offered) until one takes it. True when one did.
    bool wheel(const Vec2& location, float steps);

    // Nodes with an enabled listener, topmost first (for tests and scripts).
    std::vector<std::shared_ptr<Node>> listenersInOrder() const;

private:
    struct Claim {
        std::weak_ptr<Node> node;
        std::shared_ptr<TouchListener> listener;
    };
    struct Active {
        Touch touch;
        std::vector<Claim> claims;
    };
    std::vector<Active> active_;
    Active* find(int id);
};

}  // namespace engine
