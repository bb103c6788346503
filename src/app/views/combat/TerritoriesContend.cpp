#include "app/views/combat/TerritoriesContend.h"

#include "engine/Log.h"

void TerritoriesContend::updateServer(double dt) {
    engine::logf("TerritoriesContend: updateServer {} (the territory is not read yet)", dt);
}
