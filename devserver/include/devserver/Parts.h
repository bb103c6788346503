#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "devserver/DevServer.h"

// The devserver's parts factory. Each role's parts, fragments, materials and
// part crystals are kept in its body under "partsState" ({partsVOs,
// crystalVO}; none is an empty factory), so a fixture may seed them.
//   PartsAction openPartsState (no data) -> {partsVOs, crystalVO,
//       openPartsStateVOs: [{type, set1lock .. set8lock}] for types 1 to 4,
//       a slot locked below its unlock level 8, 8, 15, 25, 35, 45, 55, 65}.
//   strengthenParts {id, count}: one strengthen step of an owned part for
//       10000 + strLv x 4250 x (1, 4, 8, 15 by quality) crystal, with `count`
//       toolboxes (part 243) spent; the chance is
//       (1 - (min(strLv, 60) + 1) x 0.015) x (1, 0.95, 0.9, 0.85 by quality)
//       + the VIP bonus (0, 0.1 from VIP 3, 0.2 from 6, 0.3 from 8)
//       + 0.05 x count, capped at 1, against the roll -> {state: 1 success
//       or 0 failure, crystal, boxCount}. Codes 3 no such part, 21 at the
//       player's level or the part's highest level, 4 not enough crystal,
//       10 more toolboxes than owned.
//   reformParts {id, count}: one reform step for (relv + 1) x quality x
//       (2500 components 241, 5 blueprints 238, 10 minerals 239, 50 drills
//       240); the part loses min(strLv, 3) strengthen levels unless count is
//       1, which spends 5 restore drawings (242) -> {strlv, relv, blueprint,
//       mineral, electrodrill, component, drawing}. Codes 3, 21 as above, 10
//       short of a material or of drawings.
// Templates follow the client's table: ids 1 to 128 are parts, kind
// (id - 1) % 4 + 1, quality (id - 1) / 4 % 4 + 1, slot (id - 1) / 16 + 1.
namespace devserver {

// A draw in [0, 1); unset: a generator seeded with a fixed number, so every run rolls alike.
using PartsRoll = std::function<double()>;

std::map<std::pair<std::string, std::string>, TcpHandler> partsHandlers(World& world, PartsRoll roll = {});
// Sets them on a running or stopped server (they replace handlers of the same names).
void installPartsHandlers(DevServer& server, PartsRoll roll = {});

// Adds n parts (or fragments, materials) of a template to a role's body.
void addPartsToBody(Json& body, int64_t templateId, int64_t n);

// The chance the server rolls against, as above.
double partsStrengthChance(int64_t strLv, int quality, int64_t vipLv, int64_t toolboxes);

}  // namespace devserver
