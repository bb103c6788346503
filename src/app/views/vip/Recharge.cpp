#include "app/views/vip/Recharge.h"

#include "engine/Log.h"

engine::NodePtr Recharge::show(const engine::NodePtr& parent, std::optional<int> page) {
    if (!parent) {
        engine::log("Recharge: show without a parent; nothing opens");
        return nullptr;
    }
    // The window itself is not built yet.
    engine::logf("Recharge: show on \"{}\", page {}", parent->getName(), page.value_or(1));
    return nullptr;
}
