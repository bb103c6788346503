#pragma once

// The supply-line window is SupplyLineView; the older name stays for its callers.
#include "app/views/accessories/SupplyLineView.h"

using SupplyLineWindow = SupplyLineView;
