#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "app/views/kit/EventWindow.h"

// The announcement reader and the login notice.
//
// The reader shows one noticeVO ({id, title, time, content}) of the player's
// announcements on the large panel; its close button removes it at once. The
// body is one line per line break (CRLF counting as one; a text without a real
// line break splits at the two characters backslash and n).
//
// checkNotice asks the notice address for the text of a server and shows a
// non-empty 200 body as a long-text pop-up on the parent.
class NoticeDlg : public EventWindow::Window {
public:
    static constexpr const char* kName = "NoticeDlg";
    static constexpr const char* kLayout =
        "res/csd/mainmap_left/activity_announcement/announcement/ui_announcement.csb";
    // Kind of the long-text pop-up that shows a notice (the announcement).
    static constexpr int kNoticeKind = 1;
    // A notice body above this size is refused by the transfer (logged, nothing shown).
    static constexpr size_t kMaxNoticeBytes = 64 * 1024;
    static constexpr float kBodySize = 24;

    // The reader, not added anywhere; null (logged) when a layout is missing.
    static std::shared_ptr<NoticeDlg> create();
    // Fills the reader from a noticeVO; nothing without a player record.
    void setData(const engine::Json& notice);
    std::string typeName() const override { return kName; }
    const engine::LayoutResult& page() const { return page_; }

    // GET g_Gonggao?channel_id=..&server_id=.. (each value percent-encoded).
    // Every failure is silent but for a log line; a non-200 status logs
    // "code:" and the number. The parent is held weakly: nothing opens once it
    // has left the scene. A newer check replaces one still waiting, so only
    // the server chosen last can show its notice.
    static void checkNotice(const engine::NodePtr& parent, const std::string& serverId);
    // The same for the id of a server record: a whole number or a text; any
    // other value is sent as an empty id.
    static void checkNotice(const engine::NodePtr& parent, const engine::Json& serverId);

private:
    NoticeDlg() = default;
    bool build();

    engine::LayoutResult page_;
};
