#pragma once

#include <cstdint>
#include <optional>

#include "engine/Node.h"
#include "engine/Types.h"

// Replays of reports, the reports and replays that chat lines carry, and the
// sharing of a report into a chat channel.
namespace ReportInterface {

// Sends {id, pid = fromId or the own id, type = 1 when chat, else 0} to
// ArenaAction replayRecord (record type above 7) or MailAction replayRecord and
// plays the reply in the battle scene.
void play(const engine::Json& record, std::optional<int64_t> fromId = std::nullopt, bool chat = false);

// A chat line's record: with `play` the replay of {id, type 100} for the
// sender; otherwise the report, opened from chat (kind 1, chat flag set).
void chatReport(const engine::NodePtr& parent, int64_t id, std::optional<int64_t> fromId, bool play);

// The chat line of a shared record: text and chat type (3 report, 4 replay).
struct ShareLine {
    std::string text;
    int chatType = 3;
};
ShareLine shareLine(const engine::Json& record, const engine::Json& mail);

// The share dialog; on a channel the public copy is asked for and, on its
// code-1 reply, the toast shows and the chat line goes out.
void share(const engine::Json& record, const engine::Json& mail);

}  // namespace ReportInterface
