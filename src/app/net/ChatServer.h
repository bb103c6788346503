#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/util/ChatText.h"
#include "engine/Types.h"

class OrvSocketTCP;

// The z-order of the little chat button on the main city; the chat window
// uses 501 and the battle layer 502.
inline constexpr int gTopLay = 500;

// The chat client's own link to the chat server, opened to the address the
// login stored under "chatIp" and "chatPort", logged in with the session key
// and the player's record. Every frame carries the action "ChatAction" and the
// channel id as a number. A repeating 60 s heartbeat keeps the link alive and
// is the only thing that rebuilds a lost or failed one. Received lines go to
// the hook the screens register. Nothing of a request body or the session key
// is logged. (The screens' part, the little panel of the city, is in
// views/chat/ChatServer.h.)
namespace ChatServer {

inline constexpr const char* kAction = "ChatAction";
// The fixed callback names.
inline constexpr const char* kLoginCallback = "sesseionData";
inline constexpr const char* kHeartCallback = "heart";
inline constexpr const char* kChatCallback = "chat";
inline constexpr const char* kChatInfos = "chatInfos";
inline constexpr float kHeartSeconds = 60.0f;
// A heartbeat left unanswered this long counts the link lost (a half-open
// link is otherwise never noticed).
inline constexpr float kHeartReplyTimeout = 15.0f;

using Reply = std::function<void(const engine::Json&)>;

// Opens the link and logs in (loginInit) once it is up; `succCallback` runs
// with the login reply when the server accepts it. Does nothing while a link
// exists (being built or connected). Starts the heartbeat again in every
// other case, an empty stored address included, so that it retries.
void conect(Reply succCallback = {});
// Closes the link at once, without events, and stops the heartbeat.
void disconect();
// One heartbeat: "heart" on a connected link, conect without a link, nothing
// while one is being built.
void heart();

// One text line (type 1) on channel 1-3; false (nothing sent) without a
// connected link.
bool sendchat(int channel, const std::string& content, const std::string& toName);
// One line pointing at a battle record (type 3 report, 4 replay).
bool sendrecord(int channel, const std::string& content, const std::string& toName, int type, int64_t recordId);

// A request on the link named by the action, the method and the link's
// counter: code 1 runs `callback` with the reply body, another code goes to
// the result-code prompts. Nothing without a connected link (logged). A sink
// set (tests) takes ChatAction requests in place of the link.
bool sendMsg(const std::string& action, const std::string& method, const engine::Json& body, Reply callback = {});
using ChatHandler = Reply;
inline bool sendMsg(const std::string& method, const engine::Json& data, ChatHandler handler = {}) {
    return sendMsg(kAction, method, data, std::move(handler));
}
using ChatSink = std::function<void(const std::string& method, const engine::Json& data, ChatHandler handler)>;
void setSink(ChatSink sink);

// Where received lines go (the chat window, then the little panel), in the
// order they came; lines of an unknown channel are dropped before it.
using LineHook = std::function<void(const ChatLine&)>;
void setLineHook(LineHook hook);
// A received frame as the link hands it over ({"code", "data"}): "chat" and
// "chatInfos" go to the line hook, other names are ignored.
void receive(std::string_view name, const engine::Json& frame);
// The text of a system line: its "@" pieces, text keys replaced.
std::string systemText(const ChatLine& line);

// The current link (null when there is none), whether the server accepted
// the login on it, whether the heartbeat runs, and the link's next counter.
std::shared_ptr<OrvSocketTCP> socket();
bool isLoggedIn();
bool isHearing();
int sendCount();

}  // namespace ChatServer
