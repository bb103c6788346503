/*
 * Range-checks a 64-bit id before narrowing it, so none wraps onto a row.
 */
#include "app/data/gGuildwarbuffshop.h"

namespace gGuildwarbuffshop {

const Row* find(int64_t id) { return id >= 1 && id <= kCount ? table.get(static_cast<int>(id)) : nullptr; }

}  // namespace gGuildwarbuffshop
