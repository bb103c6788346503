#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/unit/Bag.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"

// The count chooser of the bag: how many of a stack to use, from 1 to the
// stack's count. The arrows step on every touch phase but the release (once
// on the touch, once per move, once when the touch is cancelled), so holding
// and wiggling a finger runs the count; Max takes the whole stack.
class ManyUseItem {
public:
    using UseFn = std::function<void(int64_t entryId, int64_t count)>;

    static constexpr const char* kName = "ManyUseItem";
    static constexpr const char* kLayout = "res/csd/public/ItemUse.csb";

    // Adds the chooser to the parent (centred, popped in); Use calls the
    // function with the entry's id and the count chosen, then removes it.
    // Returns the chooser's layout root; null without a parent or layout.
    static engine::NodePtr show(const engine::NodePtr& parent, const Bag::Entry& entry, UseFn use);
};
