#include "app/views/chat/ChatMainView.h"

std::shared_ptr<engine::Node> gChatMainView;
