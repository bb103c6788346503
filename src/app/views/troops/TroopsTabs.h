#pragma once

// The three tab contents of the troops window, in tab order: the formation
// editor, the march list and the repair list.
#include "app/views/troops/TroopsRepairView.h"
#include "app/views/troops/TroopsSetView.h"
#include "app/views/troops/TroopsTaskView.h"
