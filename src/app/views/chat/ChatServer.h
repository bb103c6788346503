#pragma once

// The chat client's link to the chat server.
namespace ChatServer {

// Opens the chat link to the stored "chatIp"/"chatPort" and logs in.
void connect();
// Closes the chat link.
void disconect();

}  // namespace ChatServer
