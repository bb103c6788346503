#pragma once

#include <cstdint>
#include <optional>

#include "engine/Types.h"

// Replays of reports. Only the arena's reports (types above 7) exist yet;
// they are asked for again and replayed in the battle scene.
namespace ReportInterface {

// {id, type}: sends ArenaAction replayRecord for a type above 7; other types
// are logged and left alone.
void play(const engine::Json& record, std::optional<int64_t> senderId = std::nullopt, bool chat = false);

}  // namespace ReportInterface
