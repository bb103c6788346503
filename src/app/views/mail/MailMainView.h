#pragma once

#include "engine/Node.h"

// The mailbox.
// Not built yet: its entry point shows the not-open-yet toast (NotOpenYet).
class MailMainView {
public:
    static void open(const engine::NodePtr& scene);
};
