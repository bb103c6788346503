#pragma once

#include "app/net/ChatServer.h"
#include "engine/Node.h"

// The screens' part of the chat client: the little chat panel of the main
// city (the last line, "chatShow") and its floating chat button
// ("chatShowTopBtn", at gTopLay), and the hook that hands received lines to
// the chat window and to the panel.
namespace ChatServer {

inline constexpr const char* kPanelLayout = "res/csd/chat/ui_chat_panel.csb";
inline constexpr const char* kTopBtnName = "chatShowTopBtn";
inline constexpr const char* kLittleName = "chatShow";
// How long the floating button stays highlighted when a line comes.
inline constexpr float kFlashSeconds = 0.1f;

// Adds the little panel and the floating button to `parent` once, the button
// hidden; both open the chat window.
void showLittle(const engine::NodePtr& parent);
// Shows or hides the floating button of the main city; a request to show is
// ignored while the novice guide runs.
void setLittleVisible(bool visible);
// Writes the line into the main city's little panel (made when missing).
void setLittleWords(const ChatLine& line);
// Received lines go to the chat window's pushWords, then to setLittleWords.
void registerScreens();

}  // namespace ChatServer
