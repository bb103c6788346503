#pragma once

#include <memory>

#include "engine/Node.h"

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

}  // namespace ChatServer
