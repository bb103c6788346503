#pragma once

#include <functional>
#include <vector>

#include "engine/Node.h"
#include "engine/Types.h"

// The more-resources card of one resource: the items offered for it
// (gQuickbuy), how many the player owns and the gold price of one; the player
// uses one, or buys one and uses it at once. One card is open at a time. A
// tap on the backdrop closes it once it has popped in.
class MoreRes {
public:
    using Callback = std::function<void()>;
    static constexpr const char* kLayout = "res/csd/public/MoreRes.csb";

    // Opens the card of the resource tag (1 crystal, 2 ferrum, 3 oil, 4 lead,
    // 5 titanium) on the parent and asks the server what the player owns of
    // those items; the callback runs after each successful use, once the
    // player record has been refreshed. Returns the card's root (null when
    // it could not open).
    static engine::NodePtr show(const engine::NodePtr& parent, int tag, Callback callback = {});

    // What the card last shown listed and the last reply of the items owned.
    static std::vector<int> itemList;
    static engine::Json lastReply;
};
