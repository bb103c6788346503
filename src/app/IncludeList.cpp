#include "app/IncludeList.h"

#include "app/BattleCfg.h"

namespace IncludeList {

namespace {
bool ran = false;
}

void run() {
    // The modules load here in their fixed order: shared helpers, shared
    // views, core services, data tables, presentation, units and campaign,
    // then the battle constants below, then the rest, the small widget
    // templates, the SDK facade afresh and the window registry.
    BattleCfg::load();
    ran = true;
}

bool hasRun() { return ran; }

}  // namespace IncludeList
