/*
 * Compares an army group's level with a technology's unlock level; equality unlocks.
 */
#include "app/data/gGuildtech.h"

namespace gGuildtech {

bool isUnlocked(const Row& row, int guildLv) { return guildLv >= row.unlocklv; }

}  // namespace gGuildtech
