#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/Types.h"

class OrvSocketTCP;

// The z-order of the little chat button on the main city; the chat window
// uses 501 and the battle layer 502.
inline constexpr int gTopLay = 500;

// The chat client's own link to the chat server, opened to the address the
// login stored under "chatIp" and "chatPort". Every frame carries the action
// "ChatAction" and the channel id as a number. Nothing of a request body or
// the session key is logged.
namespace ChatServer {

// The callback name of the chat login and its reply.
inline constexpr const char* kLoginCallback = "sesseionData";

// Opens the chat link and logs in (ChatAction loginInit) once it is up. Does
// nothing while a link exists, being built or connected.
void connect();
// Closes the chat link at once, without events.
void disconect();

// The current link (null when there is none) and whether the chat server
// accepted the login on it.
std::shared_ptr<OrvSocketTCP> socket();
bool isLoggedIn();

// The little chat button of the main city ("chatShowTopBtn", at gTopLay) and
// the panel of the last chat line ("chatShow") on the scene; once a scene.
void showLittle(const engine::NodePtr& scene);
// Shows or hides the little chat button on the main city; it stays hidden
// while the novice guide runs.
void setLittleVisible(bool visible);

// A request on the chat link, its callback name the method followed by a
// number: code 1 runs the handler with the reply body, another code goes to
// the result-code prompts. Nothing without a link (logged). A sink set (tests)
// takes the request in place of the link.
using ChatHandler = std::function<void(const engine::Json&)>;
void sendMsg(const std::string& method, const engine::Json& data, ChatHandler handler = {});
using ChatSink = std::function<void(const std::string& method, const engine::Json& data, ChatHandler handler)>;
void setSink(ChatSink sink);

}  // namespace ChatServer
