#pragma once

#include <string>

#include "engine/Types.h"

// The scripted first battle of the novice guide: a whole battle report,
// marked as the guide's, kept as JSON text.
namespace FirstBattleCfg {

// The report's JSON text with the two side names filled from the texts
// `myarmy` (the player's side) and `mysteriousgroup` (the enemy).
std::string get();
// The report as it stands in the client, names not filled.
const char* raw();

}  // namespace FirstBattleCfg
