/*
 * Starts replays, opens what a chat line points to, and shares a record into a chat channel. The
 * record's type steers the work: it picks the server action and, when sharing, the wording and the
 * chat type. Sharing runs through nested callbacks, from the chosen channel to the request for the
 * public copy to the toast and the chat line.
 */
#include "app/views/report/ReportInterface.h"

#include "app/BattleCfg.h"
#include "app/cfg/StringRes.h"
#include "app/net/ChatServer.h"
#include "app/net/Connect.h"
#include "app/scenes/BattleScene.h"
#include "app/unit/PlayerData.h"
#include "app/unit/WarRecord.h"
#include "app/util/JsonRecord.h"
#include "app/views/prompt/FlyWordPrompt.h"
#include "app/views/prompt/PromptView.h"
#include "app/views/report/ReportView.h"
#include "engine/Log.h"

namespace ReportInterface {

namespace {

using engine::Json;

// The id is 0 while no player data exists; asking hasInstance first keeps this from reaching for
// it too early.
int64_t ownId() { return PlayerData::hasInstance() ? PlayerData::getInstanse()->basic().playerId : 0; }

}  // namespace

void play(const Json& record, std::optional<int64_t> fromId, bool chat) {
    const int64_t type = JsonRecord::getInt(record, "type");
    const Json data{
        {"id", JsonRecord::getInt(record, "id")}, {"pid", fromId.value_or(ownId())}, {"type", chat ? 1 : 0}};
    // Type 7, a return, still goes to MailAction, while the 100 of a chat replay goes to
    // ArenaAction.
    const char* action = type > WarRecord::kReturn ? "ArenaAction" : "MailAction";
    Connect::sendMsg(action, "replayRecord", data, [](const Json& reply) {
        if (!reply.is_object()) {
            engine::log("ReportInterface: a replay that is no record; nothing to play");
            return;
        }
        // One battle layer at a time.
        if (IS_BATTLING) return;
        // The battle check above runs when the reply arrives, so a battle begun during the wait
        // also stops the replay.
        if (auto scene = BattleScene::create(reply)) scene->pushScene();
    });
}

void chatReport(const engine::NodePtr& parent, int64_t id, std::optional<int64_t> fromId, bool playIt) {
    if (playIt) {
        // The chat flag stays false here, so the request carries type 0 although the record came
        // from chat; the parent is not used on this path.
        play(Json{{"id", id}, {"type", WarRecord::kChatReplay}}, fromId, false);
        return;
    }
    ReportView::open(parent, ReportView::kMailbox, Json{{"id", id}}, fromId, true);
}

ShareLine shareLine(const Json& record, const Json& mail) {
    const int64_t type = JsonRecord::getInt(record, "type");
    const int64_t result = JsonRecord::getInt(record, "result");
    const std::string other = JsonRecord::getText(record, "tarPlayerName");
    if (type == WarRecord::kArenaChallenge)
        return {StringRes::format("challenge_report", other, StringRes::text(result == 1 ? "win" : "fail")), 4};
    // The result becomes part of the text key: result 1 looks up "be_challenged_1". Other record
    // types fall through to the mail's title.
    if (type == WarRecord::kArenaChallenged)
        return {StringRes::format("be_challenged_" + std::to_string(result), other), 4};
    return {JsonRecord::getText(mail, "title"), 3};
}

void share(const Json& record, const Json& mail) {
    // Both records are captured by value because the channel is picked after share() has returned.
    PromptView::chat([record, mail](int channel) {
        const int64_t id = JsonRecord::getInt(record, "id");
        const bool arena = JsonRecord::getInt(record, "type") >= WarRecord::kArenaChallenge;
        const ShareLine line = shareLine(record, mail);
        // The line goes out once the public copy stands, so that it never
        // points at a record others cannot open.
        Connect::sendMsg(arena ? "ArenaAction" : "MailAction", "addPubRecord", Json{{"id", id}, {"pid", ownId()}},
                         [channel, line, id](const Json&) {
                             FlyWordPrompt::prompt(StringRes::text("already_chat"));
                             ChatServer::sendrecord(channel, line.text, "", line.chatType, id);
                         });
    });
}

}  // namespace ReportInterface
