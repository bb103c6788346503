#pragma once

#include "engine/Node.h"

// The gift-code exchange.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class ExchangeView {
public:
    static void open(const engine::NodePtr& scene);
};
