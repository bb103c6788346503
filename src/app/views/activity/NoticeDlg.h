#pragma once

#include <string>

#include "engine/Node.h"

// The login notice of a server.
namespace NoticeDlg {

// GET g_Gonggao?channel_id=..&server_id=..; a non-empty 200 reply opens as a
// long-text pop-up on the parent. Every failure is silent.
void checkNotice(const engine::NodePtr& parent, long long serverId);

}  // namespace NoticeDlg
