#include "app/views/chat/ChatServer.h"

void ChatServer::connect() {}
void ChatServer::disconect() {}
