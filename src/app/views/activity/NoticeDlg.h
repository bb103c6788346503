#pragma once

#include <string>

#include "engine/Node.h"

// The login notice of a server.
namespace NoticeDlg {

// Kind of the long-text pop-up that shows a notice (the announcement).
inline constexpr int kNoticeKind = 1;

// GET g_Gonggao?channel_id=..&server_id=..; a non-empty 200 reply opens as a
// long-text pop-up on the parent. Every failure is silent (a log line). The
// parent is held weakly: nothing opens once it has left the scene. A newer
// check replaces one still waiting, so only the last server asked about can
// show its notice.
void checkNotice(const engine::NodePtr& parent, long long serverId);

}  // namespace NoticeDlg
