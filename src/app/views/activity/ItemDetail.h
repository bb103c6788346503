#pragma once

#include "engine/Node.h"
#include "engine/Types.h"

// The item detail pop-up ({icon, bg or absent, title, des, count}). Not built
// yet: its entry point shows the not-open-yet toast (NotOpenYet).
namespace ItemDetail {

void show(const engine::NodePtr& parent, const engine::Json& info);

}  // namespace ItemDetail
